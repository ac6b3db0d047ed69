// The listen server as part of the main window: a port that cannot be opened
// shows in the terminal pane, closing the main window ends the inbound
// sessions with it (asking first while anything is connected), and the node
// connection probes for a vanished node as inbound ones do.
#include "DialogExpectation.h"
#include "MessageBoxCloser.h"
#include "SocketOption.h"
#include "TestSettings.h"
#include "access/Announcer.h"
#include "app/Morvane.h"
#include "find/FindBar.h"
#include "listen/CallersDialog.h"
#include "tests/listen/TcpCallerWindow.h"
#include "tests/app/FakeNode.h"
#include "tests/app/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHostAddress>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <vector>

namespace {
// Lists object name and title, so that a failed comparison with the empty list tells which window
// stayed open.
QStringList visibleTopLevelWindows()
{
    QStringList visible;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            visible << widget->objectName() + QLatin1Char(' ') + widget->windowTitle();
    }
    return visible;
}

// What the single-shot timer found when the close question was up.
struct Answer {
    // Stays false when no message box was up, which the test checks before it looks at the other
    // fields.
    bool asked = false;
    QString text;
    // True when both Enter and Escape lead to Cancel.
    bool cancelIsDefault = false;
};

// Answers the message box the next close() opens with `button`.
void answerCloseQuestion(Answer* answer, QMessageBox::StandardButton button)
{
    // Has to be called before close(), because the question blocks there in an event loop of its
    // own and the zero timer fires inside that loop. `answer` is written from the timer, so it
    // must still exist then.
    const DialogExpectation::Id expecting = DialogExpectation::begin();
    QTimer::singleShot(0, [answer, button, expecting] {
        DialogExpectation::end(expecting);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no message box there is nothing to press, and `asked` stays false so the test fails
        // on it.
        if (!box)
            return;
        answer->asked = true;
        answer->text = box->text();
        answer->cancelIsDefault = box->defaultButton() == box->button(QMessageBox::Cancel) &&
                                  box->escapeButton() == box->button(QMessageBox::Cancel);
        // Comes last: the click ends the question, so text and buttons have to be read before it.
        box->button(button)->click();
    });
}
} // namespace

class ListenMainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aListenPortInUseIsReportedInTheTerminalPane();
    void closingWithNothingConnectedAsksNothingAndClosesEveryWindow();
    void closingWhileConnectedAsksFirst_data();
    void closingWhileConnectedAsksFirst();
    void theNodeConnectionProbesForAVanishedNode();
    void aTurnedAwayCallerIsReportedOnALineAfterTheNodesPrompt();
    void theListenMenuListsCallersAndClosesTheWindowsOfThoseWhoLeft();
    void theStatusBarSaysAtOnceThatMorvaneListens();
    void savingListenSettingsSaysWhetherMorvaneListens_data();
    void savingListenSettingsSaysWhetherMorvaneListens();
    void aTcpCallerIsHeardByNameAndItsLeavingSaid_data();
    void aTcpCallerIsHeardByNameAndItsLeavingSaid();
    void findInACallersWindowIsSaid();

private:
    // A main window listening on a free port, with `callers` inbound sessions
    // that have sent their calls and, when `node` is set, a node connection.
    void openWindow(bool node, int callers);

    // The fake node, the window and the client sockets are members so that openWindow() can fill
    // them and cleanup() can take them down in a fixed order, even after a check has ended a test
    // early.
    std::unique_ptr<FakeNode> fakeNode;
    std::unique_ptr<Morvane> window;
    std::vector<std::unique_ptr<QTcpSocket>> peers;
};

// Settings are cleared before a test because Morvane reads them while it is constructed; a port
// left by the previous test would otherwise be opened.
void ListenMainWindowTest::init()
{
    TestSettings::clear();
    fakeNode = std::make_unique<FakeNode>();
}

void ListenMainWindowTest::cleanup()
{
    // The window goes first, while the peers and the node are still there, so that their closing
    // cannot reach it during its own destruction.
    window.reset();
    peers.clear();
    fakeNode.reset();
}

// Writes the settings, builds the window and returns once the asked-for connections are fully up.
// A caller counts as up when its call has been taken, so tests can rely on names and titles
// straight away. The listen server has to be running as soon as the window is constructed.
void ListenMainWindowTest::openWindow(bool node, int callers)
{
    TestSettings::setValue("listenPort", 0);
    TestSettings::setValue("listenEnable", true);
    // Entry 0 is pointed at the port the fake node really has, and it is the one that Connect is
    // asked for below.
    TestSettings::setValue("HostParams0",
                           QStringLiteral("127.0.0.1|%1|G4ME|secret|").arg(fakeNode->port()));
    window = std::make_unique<Morvane>();
    // The pause function is replaced by one that returns at once, so that the tests do not sit
    // through it.
    window->setPause([](int) {});
    window->show();
    ListenSessions& listen = window->listenSessions();
    QVERIFY(listen.tcpServer.isListening());

    if (node) {
        // Connect is called by name through the meta-object; the call returns false if no such
        // method with an int argument exists.
        QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
        QVERIFY(fakeNode->waitForClient());
        // Both ends are checked, since the node can see the connection before the window has dealt
        // with it.
        QVERIFY(WaitUntil([this] { return window->nodeSession().isConnected(); }));
    }
    for (int i = 0; i < callers; ++i) {
        peers.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket* peer = peers.back().get();
        peer->connectToHost(QHostAddress::LocalHost, listen.tcpServer.serverPort());
        QVERIFY(peer->waitForConnected(10000));
        peer->write("CALL" + QByteArray::number(i) + '\r');
    }
    // Waits for the exact number of live sessions and then for the calls. The number alone would
    // be reached while calls are still on their way.
    QVERIFY(WaitUntil([this, &listen, callers] {
        if (listen.liveSessionCount() != callers)
            return false;
        for (CallerWindow* record : window->callerWindows()) {
            if (tcpOf(record)->awaitingCall())
                return false;
        }
        return true;
    }));
}

// Tries the taken port twice, first when the window is constructed and then when the unchanged
// settings are saved, and expects one more report in the pane each time.
void ListenMainWindowTest::aListenPortInUseIsReportedInTheTerminalPane()
{
    QTcpServer holder;
    // Holding the port on all IPv4 and IPv6 addresses makes the window's own attempt to listen on
    // it fail.
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    TestSettings::setValue("listenPort", holder.serverPort());
    TestSettings::setValue("listenEnable", true);
    const QString failed = QStringLiteral("Listen on port %1 failed: ").arg(holder.serverPort());

    Morvane main;
    QVERIFY(!main.listenSessions().tcpServer.isListening());
    QCOMPARE(main.terminalPaneWidget()->toPlainText().count(failed), 1);

    QAction* listenItem = FindAction(&main, QStringLiteral("Listen Settings..."));
    QVERIFY(listenItem);
    // The dialog does not block: trigger() returns and the test goes on to press Save itself.
    listenItem->trigger();
    QCOMPARE(main.listenSessions().server.listenDialogs().size(), 1);
    QDialog* dialog = main.listenSessions().server.listenDialogs().first();
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    QCOMPARE(main.terminalPaneWidget()->toPlainText().count(failed), 2);
    QVERIFY(main.terminalPaneWidget()->toPlainText().contains(
        main.listenSessions().tcpServer.errorString()));
    // The failure leaves the settings alone, so port and switch are still as the user saved them.
    QCOMPARE(main.settingsStore().listenPort, int(holder.serverPort()));
    QVERIFY(main.settingsStore().listenEnable);
}

// Nothing is connected here, yet two further windows are open: that of a caller who left and a
// listen dialog. Closing the main window has to take both along without a question.
void ListenMainWindowTest::closingWithNothingConnectedAsksNothingAndClosesEveryWindow()
{
    openWindow(false, 1);
    ListenSessions& listen = window->listenSessions();
    // A caller that has left still has its window open, and so has a listen dialog.
    CallerWindow* ended = window->callerWindows().first();
    peers.front()->disconnectFromHost();
    QVERIFY(WaitUntil([&listen] { return listen.liveSessionCount() == 0; }));
    QVERIFY(ended->isVisible());
    // A QPointer turns null when the dialog is deleted, which the last check relies on.
    QPointer<QDialog> dialog = listen.server.ListenSlot();
    QVERIFY(dialog->isVisible());

    MessageBoxCloser closer;
    QVERIFY(window->close());
    // No text collected means that no message box came up during close().
    QVERIFY(closer.texts.isEmpty());
    QVERIFY(!window->isVisible());
    QVERIFY(!ended->isVisible());
    QVERIFY(!listen.tcpServer.isListening());
    // With no window of the program left, the event loop returns.
    QTRY_COMPARE(visibleTopLevelWindows(), QStringList());
    // Polled, as the deletion may come only when the event loop runs again.
    QTRY_VERIFY(dialog.isNull());
}

// The rows cover callers alone, the node alone and both together, with the singular and the plural
// wording. Where Cancel and Close share a question, the two rows differ just in what must be left
// afterwards.
void ListenMainWindowTest::closingWhileConnectedAsksFirst_data()
{
    QTest::addColumn<bool>("node");
    QTest::addColumn<int>("callers");
    QTest::addColumn<bool>("transfer");
    // The button travels as an int and is cast back to a StandardButton in the test.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("question");

    QTest::newRow("one caller, and Cancel keeps everything")
        << false << 1 << false << int(QMessageBox::Cancel)
        << QStringLiteral("Close Morvane? 1 caller is connected.");
    QTest::newRow("one caller, and Close ends it")
        << false << 1 << false << int(QMessageBox::Close)
        << QStringLiteral("Close Morvane? 1 caller is connected.");
    QTest::newRow("two callers")
        << false << 2 << false << int(QMessageBox::Close)
        << QStringLiteral("Close Morvane? 2 callers are connected.");
    QTest::newRow("the node alone counts as a session")
        << true << 0 << false << int(QMessageBox::Close)
        << QStringLiteral("Close Morvane? 1 node session is connected.");
    // The transfer adds a sentence of its own after the one that counts the sessions.
    QTest::newRow("a YAPP transfer on the node is named, and Cancel keeps it")
        << true << 0 << true << int(QMessageBox::Cancel)
        << QStringLiteral(
               "Close Morvane? 1 node session is connected. A YAPP transfer is running.");
    QTest::newRow("the node and two callers, and Cancel keeps all three")
        << true << 2 << false << int(QMessageBox::Cancel)
        << QStringLiteral("Close Morvane? 1 node session and 2 callers are connected.");
    QTest::newRow("the node and two callers, and Close ends all three")
        << true << 2 << false << int(QMessageBox::Close)
        << QStringLiteral("Close Morvane? 1 node session and 2 callers are connected.");
}

// Presses the row's button on the close question and then checks one of two outcomes: after Cancel
// everything still works, after Close both ends of the connections have ended.
void ListenMainWindowTest::closingWhileConnectedAsksFirst()
{
    QFETCH(bool, node);
    QFETCH(int, callers);
    QFETCH(bool, transfer);
    QFETCH(int, button);
    QFETCH(QString, question);

    openWindow(node, callers);
    ListenSessions& listen = window->listenSessions();
    // Copied before closing, because the windows themselves are looked at afterwards, whatever the
    // main window's own list holds by then.
    const QList<CallerWindow*> records = window->callerWindows();
    QCOMPARE(records.size(), callers);
    if (transfer) {
        // Starting to receive is enough to make a transfer count as active; the node need not send
        // anything.
        window->yappEngine().StartYAPPReceive();
        QVERIFY(window->yappEngine().transferActive());
    }

    Answer answer;
    // Set up first, since close() does not return until the question has been answered.
    answerCloseQuestion(&answer, QMessageBox::StandardButton(button));
    const bool closed = window->close();
    QVERIFY(answer.asked);
    QCOMPARE(answer.text, question);
    // Enter does not end the sessions by mistake.
    QVERIFY(answer.cancelIsDefault);

    if (button == QMessageBox::Cancel) {
        QVERIFY(!closed);
        QVERIFY(window->isVisible());
        QVERIFY(listen.tcpServer.isListening());
        QCOMPARE(listen.liveSessionCount(), callers);
        QCOMPARE(window->nodeSession().isConnected(), node);
        QCOMPARE(window->yappEngine().transferActive(), transfer);
        for (int i = 0; i < callers; ++i) {
            QVERIFY(records[i]->isVisible());
            // A count of live sessions would not show a connection that no longer carries data, so
            // each caller sends a line that has to arrive in its pane.
            peers[i]->write("after cancel\r");
        }
        QVERIFY(WaitUntil([&records] {
            for (CallerWindow* record : records) {
                if (!record->view().terminalPane()->toPlainText().contains(QStringLiteral("after cancel")))
                    return false;
            }
            return true;
        }));
        // The Cancel rows end here; what follows holds for Close.
        return;
    }

    QVERIFY(closed);
    QVERIFY(!window->isVisible());
    QVERIFY(!listen.tcpServer.isListening());
    for (CallerWindow* record : records)
        QVERIFY(!record->isVisible());
    // Every caller and the node see the connection closed, not left hanging.
    QVERIFY(WaitUntil([this] {
        // Checked at the clients' end, because a hidden window alone would not prove that its
        // connection was closed.
        for (const auto& peer : peers) {
            if (peer->state() != QAbstractSocket::UnconnectedState)
                return false;
        }
        return true;
    }));
    // Without a node connection there is no client at the fake node to look at.
    if (node) {
        QVERIFY(WaitUntil(
            [this] { return fakeNode->client->state() == QAbstractSocket::UnconnectedState; }));
    }
    QCOMPARE(listen.liveSessionCount(), 0);
    QCOMPARE(visibleTopLevelWindows(), QStringList());
}

// Reads the options back from the socket. After 60 idle seconds the kernel probes every 10 seconds
// and gives up after 6 unanswered probes, so a vanished node is noticed after about 60 + 6 * 10 =
// 120 seconds.
void ListenMainWindowTest::theNodeConnectionProbesForAVanishedNode()
{
    openWindow(true, 0);
    const QTcpSocket* link = window->clientSocket();
    QCOMPARE(SocketOption(link, SOL_SOCKET, SO_KEEPALIVE), 1);
    QCOMPARE(SocketOption(link, IPPROTO_TCP, TCP_KEEPIDLE), 60);
    QCOMPARE(SocketOption(link, IPPROTO_TCP, TCP_KEEPINTVL), 10);
    QCOMPARE(SocketOption(link, IPPROTO_TCP, TCP_KEEPCNT), 6);
    // Nagle stays off beside it.
    QCOMPARE(SocketOption(link, IPPROTO_TCP, TCP_NODELAY), 1);
}

void ListenMainWindowTest::aTurnedAwayCallerIsReportedOnALineAfterTheNodesPrompt()
{
    // Has to be written before openWindow() constructs the window. The one caller opened there
    // then fills the limit.
    TestSettings::setValue("listenMaxSessions", 1);
    openWindow(true, 1);
    // The prompt has no carriage return after it, so the pane's last line is still open when the
    // notice arrives.
    fakeNode->send("Welcome\rG4ME de NODE> ");
    QPlainTextEdit* pane = window->terminalPaneWidget();
    // The prompt has to be on screen before the next caller dials, or the notice could come ahead
    // of it.
    QVERIFY(WaitUntil([pane] { return pane->toPlainText().endsWith("NODE> "); }));

    peers.push_back(std::make_unique<QTcpSocket>());
    QTcpSocket* turned = peers.back().get();
    turned->connectToHost(QHostAddress::LocalHost, window->listenSessions().tcpServer.serverPort());
    const QString notice = QStringLiteral(
        "Too many inbound connections: a caller from 127.0.0.1 was turned away (1 session "
        "connected)");
    QVERIFY(WaitUntil([pane, &notice] { return pane->toPlainText().contains(notice); }));
    // The notice neither runs on from the prompt nor leaves its own line open: a newline stands
    // before it and another after it.
    QVERIFY2(pane->toPlainText().endsWith("G4ME de NODE> \n" + notice + "\n"),
             qPrintable(pane->toPlainText()));
    // The Callers list names it too, newest first.
    CallersDialog* callers = window->listenSessions().showCallers();
    QTreeWidgetItem* newest = callers->list()->topLevelItem(0);
    QVERIFY(newest);
    // This caller is listed by its address, as it never sent a call.
    QCOMPARE(newest->text(0), QStringLiteral("127.0.0.1"));
    QCOMPARE(newest->text(2), QStringLiteral("turned away: too many callers"));
    callers->close();

    // The node's next line starts on a line of its own as well.
    fakeNode->send("answer\r");
    QVERIFY(WaitUntil([pane] { return pane->toPlainText().endsWith("answer\n"); }));
    // Exactly one newline lies between the notice and the answer, so no empty line appears either.
    QVERIFY(pane->toPlainText().endsWith(notice + "\nanswer\n"));
}

// Follows two callers, of whom the first leaves, through the Listen menu: the closing action is
// enabled only while there is a window to close, and the list shrinks together with the windows.
void ListenMainWindowTest::theListenMenuListsCallersAndClosesTheWindowsOfThoseWhoLeft()
{
    openWindow(false, 2);
    ListenSessions& listen = window->listenSessions();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("listenMenu"));
    QVERIFY(menu);
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->text();
    // Compares the full list, so an added, renamed or reordered entry fails here.
    QCOMPARE(items, QStringList(
                        {"Listen Settings...", "Callers...", "Close Windows of Callers Who Left"}));
    auto* closeLeft = window->findChild<QAction*>(QStringLiteral("closeLeftCallersAction"));
    QVERIFY(!closeLeft->isEnabled()); // nobody has left yet

    // The first window belongs to CALL0, the caller that hangs up on the next line. The QPointer
    // shows later whether the window was really deleted.
    QPointer<QWidget> leftWindow = window->callerWindows().first();
    peers.front()->disconnectFromHost();
    QVERIFY(WaitUntil([&listen] { return listen.leftCount() == 1; }));
    QCOMPARE(leftWindow->windowTitle(), QStringLiteral("CALL0 (left)"));
    QVERIFY(closeLeft->isEnabled());

    window->findChild<QAction*>(QStringLiteral("callersAction"))->trigger();
    QTreeWidget* callers = nullptr; // the list is a window of its own
    // The list is searched for in all top-level windows, and the first match is kept.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!callers)
            callers = top->findChild<QTreeWidget*>(QStringLiteral("callersList"));
    QVERIFY(callers && callers->isVisible());
    QCOMPARE(callers->topLevelItemCount(), 2);
    // Newest first: CALL1 dialled last and stands in row 0, so row 1 is CALL0, now marked as left.
    QCOMPARE(callers->topLevelItem(0)->text(0), QStringLiteral("CALL1"));
    QCOMPARE(callers->topLevelItem(1)->text(2), QStringLiteral("left"));

    closeLeft->trigger();
    // No event loop runs between the click and this check, so the window has to be gone by the
    // time trigger() returns.
    QVERIFY(leftWindow.isNull());
    QCOMPARE(window->callerWindows().size(), 1);
    QVERIFY(!closeLeft->isEnabled());
    QCOMPARE(callers->topLevelItemCount(), 1);
}

// Starts from cleared settings, so the server is off at first, then switches it on and off again
// through the dialog and reads the status text directly after each Save.
void ListenMainWindowTest::theStatusBarSaysAtOnceThatMorvaneListens()
{
    Morvane main;
    QVERIFY(!main.sessionStatusText().contains(QStringLiteral("Listening")));
    QDialog* dialog = main.listenSessions().server.ListenSlot();
    // Port 0 asks for a free port, and the status bar has to name the port obtained instead of the
    // 0 typed in.
    dialog->findChild<QLineEdit*>(QStringLiteral("portNo"))->setText(QStringLiteral("0"));
    dialog->findChild<QCheckBox*>(QStringLiteral("Enabled"))->setChecked(true);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    const quint16 port = main.listenSessions().tcpServer.serverPort();
    QVERIFY(port != 0);
    // Not at the next minute's tick: straight after Save.
    QVERIFY2(main.sessionStatusText().endsWith(QStringLiteral("Listening on port %1").arg(port)),
             qPrintable(main.sessionStatusText()));

    // ListenSlot() is asked for the dialog again, as the pointer from before Save may no longer be
    // good.
    dialog = main.listenSessions().server.ListenSlot();
    dialog->findChild<QCheckBox*>(QStringLiteral("Enabled"))->setChecked(false);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    QVERIFY(!main.sessionStatusText().contains(QStringLiteral("Listening")));
}

void ListenMainWindowTest::savingListenSettingsSaysWhetherMorvaneListens_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("portInUse");
    // Holds a %1 only where the message names a port; the failure text stops before the system's
    // reason for it.
    QTest::addColumn<QString>("said"); // %1: the port
    QTest::newRow("switched on, on a free port") << true << false
                                                 << QStringLiteral("Listening on port %1");
    QTest::newRow("switched off") << false << false << QStringLiteral("Not listening");
    QTest::newRow("switched on, on a port in use")
        << true << true << QStringLiteral("Listen on port %1 failed: ");
}

// Saves the dialog in the state the row asks for and compares what is spoken with what the status
// bar shows. Success has to appear in both, whereas a failure or switching off must not leave the
// status bar claiming to listen.
void ListenMainWindowTest::savingListenSettingsSaysWhetherMorvaneListens()
{
    QFETCH(bool, enabled);
    QFETCH(bool, portInUse);
    QFETCH(QString, said);
    QTcpServer holder; // a port of the machine that is taken
    // Opened in all rows, but its port is typed into the dialog just for the row where the port is
    // in use.
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    Morvane main;
    QStringList messages;
    // Replacing `speak` collects the messages in a list instead of voicing them.
    main.findChild<Announcer*>()->speak = [&messages](const QString& message) {
        messages << message;
    };
    QDialog* dialog = main.listenSessions().server.ListenSlot();
    dialog->findChild<QLineEdit*>(QStringLiteral("portNo"))
        ->setText(QString::number(portInUse ? holder.serverPort() : 0));
    dialog->findChild<QCheckBox*>(QStringLiteral("Enabled"))->setChecked(enabled);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    // A free port is known only after Save, so the expected text cannot be put together earlier.
    const quint16 port = portInUse ? holder.serverPort() : main.listenSessions().tcpServer.serverPort();
    // QString::arg() warns when the text has no place marker, as with the switched-off row.
    const QString expected = said.contains(QLatin1String("%1")) ? said.arg(port) : said;
    // Brings out pending messages now, so the test need not wait for them.
    main.findChild<Announcer*>()->flush();
    // Only the beginning is compared, because the reason for a failed listen follows the expected
    // text.
    QVERIFY2(messages.join('\n').startsWith(expected), qPrintable(messages.join('\n')));
    if (enabled && !portInUse)
        QVERIFY2(main.sessionStatusText().endsWith(expected), qPrintable(main.sessionStatusText()));
    else
        QVERIFY(!main.sessionStatusText().contains(QStringLiteral("Listening on")));
}

// Both flags set means that the wait for the call ran out and the operator then wrote first, so
// the caller stays known by its address.
void ListenMainWindowTest::aTcpCallerIsHeardByNameAndItsLeavingSaid_data()
{
    QTest::addColumn<bool>("late");     // the call comes after the wait for it
    QTest::addColumn<bool>("answered"); // the operator sent a line first: no call comes
    QTest::newRow("a call sent at once") << false << false;
    QTest::newRow("a call sent after the wait") << true << false;
    QTest::newRow("no call, known by its address") << true << true;
}

// Follows one caller from its arrival through a line of text to its leaving, and checks at each
// step which name is spoken. The connection is made here and not in openWindow(), which would wait
// until the call had been taken.
void ListenMainWindowTest::aTcpCallerIsHeardByNameAndItsLeavingSaid()
{
    QFETCH(bool, late);
    QFETCH(bool, answered);
    openWindow(false, 0);
    window->settingsStore().SpeakNewText = 1;
    QStringList said;
    Announcer& announcer = *window->findChild<Announcer*>();
    announcer.speak = [&said](const QString& message) { said << message; };
    ListenSessions& listen = window->listenSessions();
    // Shortened before the caller dials, so that the wait is over before the call is sent.
    if (late)
        listen.server.callWaitMilliseconds = 1;
    peers.push_back(std::make_unique<QTcpSocket>());
    QTcpSocket* peer = peers.back().get();
    peer->connectToHost(QHostAddress::LocalHost, listen.tcpServer.serverPort());
    QVERIFY(peer->waitForConnected(10000));
    QVERIFY(WaitUntil([this] { return window->callerWindows().size() == 1; }));
    CallerWindow* record = window->callerWindows().first();
    // The call must not be sent while the session still waits for it, or the late rows would be
    // the same as the first.
    if (late)
        QVERIFY(WaitUntil([record] { return !tcpOf(record)->awaitingCall(); }));
    // Read after the wait, when it is settled whether the address or the call is the name to
    // expect.
    const QString name = answered ? tcpOf(record)->peer() : QStringLiteral("G4LATE");
    if (answered) {
        record->view().inputLine()->setText(QStringLiteral("who is there?"));
        QTest::keyClick(record->view().inputLine(), Qt::Key_Return);
    } else {
        peer->write("G4LATE\r");
        QVERIFY(WaitUntil([record] { return tcpOf(record)->call() == QLatin1String("G4LATE"); }));
    }
    announcer.flush();
    // A call that came late names the caller announced by its address: the
    // call is announced once.
    const QString arrival = late && !answered ? QStringLiteral("The caller is G4LATE")
                                              : QStringLiteral("Incoming call from %1").arg(name);
    QVERIFY2(said.join('\n').contains(arrival), qPrintable(said.join('\n')));
    // Holds for all three rows: a late call adds its own sentence and does not announce the
    // arrival a second time.
    QCOMPARE(said.join('\n').count(QStringLiteral("Incoming call from")), 1);
    // Its lines go with its call while the operator is elsewhere.
    window->activateWindow();
    // The main window has to be the active one, since the name is put before a line while the
    // caller's own window is not in use.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Cleared so that the arrival, which also holds the name, cannot satisfy the next check.
    said.clear();
    peer->write("good evening\r");
    QVERIFY(WaitUntil(
        [record] { return record->view().terminalPane()->toPlainText().contains(QLatin1String("good evening")); }));
    announcer.flush();
    QVERIFY2(said.join('\n').contains(QStringLiteral("%1: good evening").arg(name)),
             qPrintable(said.join('\n')));
    said.clear();
    peer->disconnectFromHost();
    QVERIFY(WaitUntil([record] { return !record->live(); }));
    announcer.flush();
    // Counted, so that a leaving announced twice fails as well.
    QCOMPARE(said.join('\n').count(QStringLiteral("%1 has left").arg(name)), 1);
}

// Shows that a caller's window speaks through the main window's Announcer: the bar is opened in
// the one, and the message is collected from the other.
void ListenMainWindowTest::findInACallersWindowIsSaid()
{
    openWindow(false, 1);
    window->settingsStore().SpeakNewText = 1;
    QStringList said;
    window->findChild<Announcer*>()->speak = [&said](const QString& message) { said << message; };
    CallerWindow* record = window->callerWindows().first();
    record->view().findBar()->open();
    window->findChild<Announcer*>()->flush();
    QVERIFY2(said.join('\n').contains(QLatin1String("Find")), qPrintable(said.join('\n')));
}

QTEST_MAIN(ListenMainWindowTest)
#include "tst_listenmainwindow.moc"
