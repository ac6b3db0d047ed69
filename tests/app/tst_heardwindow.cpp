#include "FakeNode.h"
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "app/HeardWindow.h"
#include "app/Morvane.h"
#include "app/SessionView.h"
#include "heard/HeardList.h"
#include "monitor/MonitorFlags.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

namespace {
const QByteArray Login("\r\rKESTRALINK\r");

QStringList calls(const QTableView* table)
{
    QStringList out;
    const QAbstractItemModel* model = table->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->data(model->index(row, 0)).toString();
    return out;
}

QString selectedCall(const QTableView* table)
{
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    if (rows.size() != 1 || table->currentIndex().row() != rows.first().row())
        return QString();
    return rows.first().data().toString();
}

HeardFrame Frame(const QString& call, int port = 1)
{
    HeardFrame frame;
    frame.call = call;
    frame.port = port;
    return frame;
}

// A heard list of `count` stations G0AA0.., each heard a second after the
// one before, on a clock the test moves on.
struct Heard {
    HeardList list;
    QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(12, 0));
    explicit Heard(int count)
    {
        list.setClock([this] { return now = now.addSecs(1); });
        for (int i = 0; i < count; ++i)
            list.record(Frame(QStringLiteral("G0AA%1").arg(i)));
    }
};
} // namespace

// The Heard Stations window, fed by the monitor frames of the current tab's
// host, as the operator opens it from the Monitor menu.
class TestHeardWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stationsOfTheCurrentHostAppearAsTheyAreHeard();
    void theWindowOpensOnTheScreen();
    void closes_data();
    void closes();
    void theSelectedStationStaysSelectedAsFramesArrive_data();
    void theSelectedStationStaysSelectedAsFramesArrive();
    void enterOnAStationOfANodeHostSaysHowToCall_data();
    void enterOnAStationOfANodeHostSaysHowToCall();

private:
    void connectTab(int host, FakeNode& node);

    std::unique_ptr<FakeNode> first;
    std::unique_ptr<FakeNode> second;
    std::unique_ptr<Morvane> window;
};

void TestHeardWindow::init()
{
    TestSettings::clear();
    first = std::make_unique<FakeNode>();
    second = std::make_unique<FakeNode>();
    TestSettings::setValue("HostParams0",
                           QStringLiteral("127.0.0.1|%1|G4OWN||").arg(first->port()));
    TestSettings::setValue("HostParams1",
                           QStringLiteral("127.0.0.1|%1|G4OWN||").arg(second->port()));
    window = std::make_unique<Morvane>();
    window->setPause([](int) {});
    window->show();
}

void TestHeardWindow::cleanup()
{
    window.reset();
    first.reset();
    second.reset();
}

void TestHeardWindow::connectTab(int host, FakeNode& node)
{
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, host)));
    QVERIFY(node.waitForClient());
    QVERIFY(WaitUntil([this] { return window->session(window->currentIndex()).isConnected(); }));
}

void TestHeardWindow::stationsOfTheCurrentHostAppearAsTheyAreHeard()
{
    connectTab(0, *first);
    first->send("\xFF\x1b\x11"
                "12:00:01R G4ABC>SIMNOD Port=1 <I C P S3 R2>:\r"
                "\x1b\x11Hello G8PQR>G4ABC Port=1 <I> from the text\r"
                "\x1b\x10"
                "12:00:02T SIMNOD>G4ABC Port=1 <RR R F R4>\r\xFE");
    QVERIFY(WaitUntil(
        [this] { return window->view(0).monitorPane()->toPlainText().contains("RR R F"); }));

    QAction* heard = FindAction(window.get(), "Heard Stations");
    QVERIFY(heard);
    QCOMPARE(heard->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    heard->trigger();
    auto* heardWindow = window->findChild<HeardWindow*>("heardWindow");
    QVERIFY(heardWindow);
    QVERIFY(heardWindow->isVisible());
    QTableView* table = heardWindow->table();
    // The frame's text and the node's own frame name no station.
    QCOMPARE(calls(table), QStringList{"G4ABC"});
    QVERIFY(heardWindow->windowTitle().contains(QString::number(first->port())));

    // The open window follows new frames...
    first->send("\xFF\x1b\x11"
                "12:00:09R M0KTE-2>ID,G8DIG* Port=3 <UI C>:\r\xFE");
    QVERIFY(WaitUntil([table] { return table->model()->rowCount() == 2; }));
    QCOMPARE(calls(table).first(), QStringLiteral("M0KTE-2")); // the newest first

    // ...and the current tab: another host has its own list.
    window->newTab();
    connectTab(1, *second);
    QVERIFY(WaitUntil([table] { return table->model()->rowCount() == 0; }));
    second->send("\xFF\x1b\x11"
                 "12:00:09R 2E0LMN>CQ Port=2 <UI C>:\r\xFE");
    QVERIFY(WaitUntil([table] { return calls(table) == QStringList{"2E0LMN"}; }));
    window->setCurrentIndex(0);
    QVERIFY(WaitUntil([table] { return table->model()->rowCount() == 2; }));
}

void TestHeardWindow::theWindowOpensOnTheScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The main window near the screen's bottom right corner.
    window->move(area.bottomRight() - QPoint(300, 200));
    QAction* heard = FindAction(window.get(), "Heard Stations");
    QVERIFY(heard);
    heard->trigger();
    auto* heardWindow = window->findChild<HeardWindow*>("heardWindow");
    QVERIFY(heardWindow);
    QVERIFY(QTest::qWaitForWindowExposed(heardWindow));
    QVERIFY(area.contains(heardWindow->frameGeometry()));

    // Left off the screen (a screen that went, say), it comes back when reopened.
    heardWindow->close();
    heardWindow->move(area.bottomRight() + QPoint(100, 100));
    heard->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(heardWindow));
    QVERIFY(area.contains(heardWindow->frameGeometry()));
}

void TestHeardWindow::closes_data()
{
    QTest::addColumn<QKeySequence>("keys"); // none: the Close button
    QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    QTest::newRow("Close button") << QKeySequence();
}

void TestHeardWindow::closes()
{
    QFETCH(QKeySequence, keys);
    connectTab(0, *first);
    const int tabs = window->sessionCount();
    FindAction(window.get(), "Heard Stations")->trigger();
    auto* heardWindow = window->findChild<HeardWindow*>("heardWindow");
    QVERIFY(heardWindow);
    QVERIFY(QTest::qWaitForWindowActive(heardWindow));
    heardWindow->table()->setFocus();
    if (keys.isEmpty()) {
        auto* buttons = heardWindow->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QPushButton* close = buttons->button(QDialogButtonBox::Close);
        QVERIFY(close);
        close->click();
    } else {
        QTest::keySequence(heardWindow->table(), keys);
    }
    QTRY_VERIFY(!heardWindow->isVisible());
    // Only the heard window: the tab stays.
    QCOMPARE(window->sessionCount(), tabs);
    QVERIFY(window->session(window->currentIndex()).isConnected());
}

void TestHeardWindow::theSelectedStationStaysSelectedAsFramesArrive_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("heard");
    // G0AA0 the oldest, at the bottom; G0AA39 the newest, at the top.
    QTest::newRow("the selected station heard again") << "G0AA0" << "G0AA0";
    QTest::newRow("another station heard again") << "G0AA0" << "G0AA5";
    QTest::newRow("a new station") << "G0AA0" << "M0NEW";
    QTest::newRow("the newest selected, an older one heard") << "G0AA39" << "G0AA3";
    // None heard: the main window shows the same list again, as it does
    // when its state changes.
    QTest::newRow("the list shown again") << "G0AA0" << QString();
}

void TestHeardWindow::theSelectedStationStaysSelectedAsFramesArrive()
{
    QFETCH(QString, selected);
    QFETCH(QString, heard);
    window.reset();
    Heard stations(40);
    HeardWindow heardWindow;
    heardWindow.showList(&stations.list, "node:1", true);
    heardWindow.resize(500, 240);
    heardWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&heardWindow));
    QTableView* table = heardWindow.table();
    const int row = calls(table).indexOf(selected);
    QVERIFY(row >= 0);
    const QModelIndex index = table->model()->index(row, 0);
    table->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(index);
    QCOMPARE(selectedCall(table), selected);

    if (heard.isEmpty()) {
        heardWindow.showList(&stations.list, "node:1", true);
    } else {
        stations.list.record(Frame(heard));
        QTRY_COMPARE(calls(table).first(), heard); // re-sorted: newest first
    }
    QCOMPARE(selectedCall(table), selected);
    const QRect shown = table->visualRect(table->currentIndex());
    QVERIFY(table->viewport()->rect().contains(shown));
}

void TestHeardWindow::enterOnAStationOfANodeHostSaysHowToCall_data()
{
    QTest::addColumn<bool>("canConnect");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("status");
    QTest::newRow("a node host") << false << 0
                                 << "Calls from the heard list go through an AGWPE server or a "
                                    "KISS TNC. On a node, type C G0AA1 in the input line to call "
                                    "it.";
    QTest::newRow("an AGWPE host") << true << 1 << QString();
}

void TestHeardWindow::enterOnAStationOfANodeHostSaysHowToCall()
{
    QFETCH(bool, canConnect);
    QFETCH(int, chosen);
    QFETCH(QString, status);
    window.reset();
    Heard stations(2);
    HeardWindow heardWindow;
    QSignalSpy spy(&heardWindow, &HeardWindow::stationChosen);
    heardWindow.showList(&stations.list, "host:1", canConnect);
    heardWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&heardWindow));
    QTableView* table = heardWindow.table();
    QCOMPARE(calls(table).first(), QStringLiteral("G0AA1"));
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(spy.count(), chosen);
    QCOMPARE(heardWindow.statusText(), status);
    if (!status.isEmpty()) {
        auto* label = heardWindow.findChild<QLabel*>("heardStatus");
        QVERIFY(label && label->isVisible());
    }
}

QTEST_MAIN(TestHeardWindow)
#include "tst_heardwindow.moc"
