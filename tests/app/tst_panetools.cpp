// What the operator does with a pane's text in a real window against a
// loopback node: timestamps at the heads of its lines (an injected clock),
// clearing it, saving it as UTF-8, and the mark of a pane scrolled back.
#include "AgwSimServer.h"
#include "FakeNode.h"
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "app/CallerWindow.h"
#include "app/Morvane.h"
#include "app/SessionView.h"
#include "find/FindBar.h"
#include "stream/PaneScrollMark.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
const QByteArray Login("\r\rKESTRALINK\r");
const QByteArray MonitorOn("\\\\\\\\4 1 1 0 1 0 1 1\r");

// Chooses `item` of the submenu `submenu` of the next context menu.
void ChooseFromContextMenu(const QString& submenu, const QString& item)
{
    WhenModalOpens([submenu, item](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        QVERIFY(menu);
        QMenu* target = menu;
        if (!submenu.isEmpty()) {
            target = nullptr;
            for (QAction* action : menu->actions())
                if (action->text() == submenu)
                    target = action->menu();
        }
        QVERIFY(target);
        QAction* chosen = nullptr;
        for (QAction* action : target->actions())
            if (action->text() == item)
                chosen = action;
        QVERIFY(chosen);
        menu->close();
        chosen->trigger();
    });
}

QStringList linesOf(const QPlainTextEdit* pane)
{
    return pane->toPlainText().split(QLatin1Char('\n'));
}
} // namespace

class TestPaneTools : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void timestampsBeginEachLineWithItsArrival();
    void clearEmptiesOnlyThatPane();
    void saveWritesThePanesTextAsUtf8();
    void saveAsFromTheEditMenu();
    void theMarkCountsNewLinesUntilThePaneFollowsAgain();
    void toolsActOnThePaneLastUsedInThisWindow_data();
    void toolsActOnThePaneLastUsedInThisWindow();

private:
    void start();
    QPlainTextEdit* terminal() { return window->terminalPaneWidget(); }
    // Sends lines and waits until the pane shows the last.
    void showLines(const QByteArray& lines, const QString& last);

    std::unique_ptr<FakeNode> node;
    std::unique_ptr<Morvane> window;
    QDateTime now;
};

void TestPaneTools::init()
{
    TestSettings::clear();
    node = std::make_unique<FakeNode>();
    TestSettings::setValue("HostParams0", QStringLiteral("127.0.0.1|%1|||").arg(node->port()));
    now = QDateTime(QDate(2026, 12, 21), QTime(21, 4, 5), Qt::LocalTime);
}

void TestPaneTools::cleanup()
{
    window.reset();
    node.reset();
}

void TestPaneTools::start()
{
    window = std::make_unique<Morvane>();
    window->setPause([](int) {});
    window->show();
    window->view(0).clock = [this] { return now; };
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    QVERIFY(node->waitForBytes(Login.size() + MonitorOn.size()));
    window->view(0).clearPane(terminal());
}

void TestPaneTools::showLines(const QByteArray& lines, const QString& last)
{
    node->send(lines);
    QVERIFY2(WaitUntil([this, last] { return terminal()->toPlainText().contains(last); }),
             qPrintable(terminal()->toPlainText()));
}

void TestPaneTools::timestampsBeginEachLineWithItsArrival()
{
    start();
    showLines("before\r", "before");
    ChooseFromContextMenu(QStringLiteral("Timestamps"), QStringLiteral("HH:MM:SS"));
    emit terminal()->customContextMenuRequested(QPoint(5, 5));
    QTRY_COMPARE(window->settingsStore().TerminalTimestamps, QStringLiteral("seconds"));
    showLines("one\rtwo and", "two and");
    now = now.addSecs(70);
    showLines(" more\r\r", "more");
    now = now.addSecs(1);
    showLines("last\r", "last");
    // A typed line's echo is a line of the pane too, and the node's answer
    // after it begins one of its own.
    window->inputLineWidget()->setText(QStringLiteral("typed"));
    QTest::keyClick(window->inputLineWidget(), Qt::Key_Return);
    showLines("reply\r", "reply");
    QCOMPARE(linesOf(terminal()),
             (QStringList{"before", "21:04:05 one", "21:04:05 two and more", "21:05:15 ",
                          "21:05:16 last", "21:05:16 typed", "21:05:16 reply", ""}));
    // The monitor pane has its own setting, still off.
    QCOMPARE(TestSettings::value("MonitorTimestamps").toString(), QStringLiteral("off"));
    QCOMPARE(TestSettings::value("TerminalTimestamps").toString(), QStringLiteral("seconds"));

    // HH:MM from the next line on, in every tab, and it comes back off.
    ChooseFromContextMenu(QStringLiteral("Timestamps"), QStringLiteral("HH:MM"));
    emit terminal()->customContextMenuRequested(QPoint(5, 5));
    QTRY_COMPARE(window->settingsStore().TerminalTimestamps, QStringLiteral("minutes"));
    showLines("short\r", "short");
    QCOMPARE(linesOf(terminal()).at(7), QStringLiteral("21:05 short"));
    ChooseFromContextMenu(QStringLiteral("Timestamps"), QStringLiteral("Off"));
    emit terminal()->customContextMenuRequested(QPoint(5, 5));
    QTRY_COMPARE(window->settingsStore().TerminalTimestamps, QStringLiteral("off"));
    showLines("bare\r", "bare");
    QCOMPARE(linesOf(terminal()).at(8), QStringLiteral("bare"));
}

void TestPaneTools::clearEmptiesOnlyThatPane()
{
    start();
    showLines("kept for now\r", "kept for now");
    QPlainTextEdit* monitor = window->monitorPaneWidget();
    monitor->setPlainText(QStringLiteral("heard"));
    ChooseFromContextMenu(QString(), QStringLiteral("Clear Pane"));
    emit terminal()->customContextMenuRequested(QPoint(5, 5));
    QTRY_COMPARE(terminal()->toPlainText(), QString());
    QCOMPARE(monitor->toPlainText(), QStringLiteral("heard"));
    // Text goes on arriving into the emptied pane, following its end.
    showLines("after\r", "after");
    QCOMPARE(linesOf(terminal()), (QStringList{"after", ""}));
    // The Edit menu clears the pane last used. Focus goes only to a
    // widget of the active window.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    monitor->setFocus();
    QTRY_VERIFY(monitor->hasFocus());
    FindAction(window.get(), "Clear Pane")->trigger();
    QCOMPARE(monitor->toPlainText(), QString());
    QCOMPARE(linesOf(terminal()), (QStringList{"after", ""}));
}

void TestPaneTools::saveWritesThePanesTextAsUtf8()
{
    start();
    // A colour code, a character beyond ASCII, a line not yet complete.
    showLines("\x1b\x15red h\xc3\xa9llo\rplain\rprompt>", "prompt>");
    QTemporaryDir dir;
    const QString path = dir.filePath("pane.txt");
    QString error;
    QVERIFY(window->view(0).savePane(terminal(), path, &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("red h\xc3\xa9llo\nplain\nprompt>\n"));

    // A place that cannot be written says why and leaves nothing.
    const QString blocked = dir.filePath("no-such-folder/pane.txt");
    QVERIFY(!window->view(0).savePane(terminal(), blocked, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(blocked));
}

void TestPaneTools::saveAsFromTheEditMenu()
{
    start();
    showLines("to the file\r", "to the file");
    QTemporaryDir dir;
    const QString path = dir.filePath("chosen.txt");
    WhenModalOpens([path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        ChooseInFileDialog(dialog, path);
    });
    QAction* save = FindAction(window.get(), "Save Pane As...");
    QCOMPARE(save->shortcut(), QKeySequence(QKeySequence::Save));
    save->trigger();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("to the file\n"));
}

void TestPaneTools::theMarkCountsNewLinesUntilThePaneFollowsAgain()
{
    start();
    window->resize(800, 500);
    QByteArray flood;
    for (int i = 0; i < 300; ++i)
        flood += "flood line " + QByteArray::number(i) + '\r';
    showLines(flood, "flood line 299");
    PaneScrollMark* mark = window->view(0).scrollMark(terminal());
    QVERIFY(mark->isHidden());
    // The operator scrolls back; new lines are counted at the pane's foot.
    QScrollBar* bar = terminal()->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    const int held = bar->value();
    QByteArray more;
    for (int i = 0; i < 25; ++i)
        more += "more " + QByteArray::number(i) + '\r';
    showLines(more, "more 24");
    QTRY_VERIFY(mark->isVisible());
    QCOMPARE(mark->count(), 25);
    QCOMPARE(mark->findChild<QPushButton*>()->text(),
             QStringLiteral("25 new lines below \u2014 End to follow"));
    QCOMPARE(bar->value(), held);
    // At the foot of the pane's view, and still there when the window is
    // made taller or narrower with the mark up.
    QCOMPARE(mark->geometry().bottom(), terminal()->viewport()->geometry().bottom());
    for (const QSize& size : {QSize(800, 700), QSize(500, 700)}) {
        window->resize(size);
        QTRY_COMPARE(mark->geometry().bottom(), terminal()->viewport()->geometry().bottom());
        QCOMPARE(mark->geometry().width(), terminal()->viewport()->geometry().width());
    }
    // A click goes back to the end and to following.
    QTest::mouseClick(mark->findChild<QPushButton*>(), Qt::LeftButton);
    QVERIFY(mark->isHidden());
    QCOMPARE(bar->value(), bar->maximum());
    showLines("followed\r", "followed");
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(mark->isHidden());

    // End in the pane does the same.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    showLines("one more\r", "one more");
    QTRY_COMPARE(mark->count(), 1);
    QCOMPARE(mark->findChild<QPushButton*>()->text(),
             QStringLiteral("1 new line below \u2014 End to follow"));
    QTest::keyClick(terminal(), Qt::Key_End);
    QVERIFY(mark->isHidden());
    QCOMPARE(bar->value(), bar->maximum());
}

void TestPaneTools::toolsActOnThePaneLastUsedInThisWindow_data()
{
    QTest::addColumn<QString>("used");   // none, click, keys: how the monitor pane was used
    QTest::addColumn<bool>("caller");    // a station calls over the air afterwards
    QTest::addColumn<QString>("tool");   // the Edit menu's item
    QTest::addColumn<QString>("target"); // the pane it acts on
    const QStringList tools{"Clear Pane", "Find...", "Save Pane As..."};
    for (const QString& tool : tools) {
        QTest::addRow("%s acts on the terminal pane while no pane was used", qPrintable(tool))
            << "none" << false << tool << "terminal";
        QTest::addRow("%s acts on the monitor pane after a click into it", qPrintable(tool))
            << "click" << false << tool << "monitor";
        QTest::addRow("%s acts on the terminal pane after a caller's window opened",
                      qPrintable(tool))
            << "none" << true << tool << "terminal";
        QTest::addRow("%s still acts on the monitor pane, read with Ctrl+2, after a caller's "
                      "window opened",
                      qPrintable(tool))
            << "keys" << true << tool << "monitor";
    }
}

void TestPaneTools::toolsActOnThePaneLastUsedInThisWindow()
{
    QFETCH(QString, used);
    QFETCH(bool, caller);
    QFETCH(QString, tool);
    QFETCH(QString, target);
    // On an AGWPE server's channel: the monitor pane fills, and stations may call.
    AgwSimServer sim;
    QVERIFY(sim.listen() != 0);
    TestSettings::setValue(SettingsStore::hostKey(1),
                           QStringLiteral("127.0.0.1|%1|G4XYZ||1 1 1 0 0 0").arg(sim.port()));
    TestSettings::setValue(SettingsStore::kindKey(1), QStringLiteral("agw"));
    window = std::make_unique<Morvane>();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->stayOnChannel(1);
    QTRY_VERIFY(window->sessionStatusText().contains(QLatin1String("calls to G4XYZ taken")));
    SessionView& view = window->view(0);
    view.monitorPane()->setPlainText(QStringLiteral("heard"));
    view.terminalPane()->setPlainText(QStringLiteral("said"));
    QLineEdit* input = view.inputLine();
    QTRY_VERIFY(input->hasFocus());
    if (used == QLatin1String("click")) {
        QTest::mouseClick(view.monitorPane()->viewport(), Qt::LeftButton);
        QTRY_VERIFY(view.monitorPane()->hasFocus());
    } else if (used == QLatin1String("keys")) {
        QTest::keyClick(input, Qt::Key_2, Qt::ControlModifier);
        QTRY_VERIFY(view.monitorPane()->hasFocus());
        QTest::keyClick(view.monitorPane(), Qt::Key_Escape);
        QTRY_VERIFY(input->hasFocus());
    }
    if (caller) {
        QVERIFY(sim.callClient("G9FAR-2", "G4XYZ", 0));
        QTRY_COMPARE(window->callerWindows().size(), 1);
        CallerWindow* far = window->callerWindows().first();
        QVERIFY(QTest::qWaitForWindowExposed(far));
        // The operator comes back to the main window.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    QPlainTextEdit* expected =
        target == QLatin1String("monitor") ? view.monitorPane() : view.terminalPane();
    QPlainTextEdit* other =
        target == QLatin1String("monitor") ? view.terminalPane() : view.monitorPane();
    const QString otherText = other->toPlainText();
    if (tool == QLatin1String("Clear Pane")) {
        FindAction(window.get(), tool)->trigger();
        QCOMPARE(expected->toPlainText(), QString());
        QCOMPARE(other->toPlainText(), otherText);
    } else if (tool == QLatin1String("Find...")) {
        FindAction(window.get(), tool)->trigger();
        QTRY_VERIFY(view.findBar()->isVisible());
        QCOMPARE(view.findBar()->pane(), expected);
    } else {
        QString offered;
        WhenModalOpens([&offered](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->reject();
        });
        FindAction(window.get(), tool)->trigger();
        QVERIFY2(offered.startsWith(target + QLatin1Char('-')), qPrintable(offered));
    }
}

QTEST_MAIN(TestPaneTools)
#include "tst_panetools.moc"
