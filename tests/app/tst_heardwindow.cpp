#include "FakeNode.h"
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "app/HeardWindow.h"
#include "app/Morvane.h"
#include "app/SessionView.h"
#include "monitor/MonitorFlags.h"

#include <QAbstractItemModel>
#include <QAction>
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
} // namespace

// The Heard Stations window, fed by the monitor frames of the current tab's
// host, as the operator opens it from the Monitor menu.
class TestHeardWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stationsOfTheCurrentHostAppearAsTheyAreHeard();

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

QTEST_MAIN(TestHeardWindow)
#include "tst_heardwindow.moc"
