// Inbound session windows: the call in the title, text both ways, the end of a
// session, reuse of windows, and the window and input line events.
#include "ListenFixture.h"
#include "SocketOption.h"
#include "listen/CallersDialog.h"
#include "listen/WindowCascade.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHostAddress>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {
constexpr int LongWait = 60000; // a wait that no test sees run out

// Callers connect from 127.0.0.1; the title shows it as such, not in the
// IPv4-mapped form the dual-stack server sees.
QString titlePrefix(Ui_ListenSession*, const QTcpSocket* peer)
{
    return QStringLiteral("Inward Connect from 127.0.0.1:%1 Call ").arg(peer->localPort());
}

QStringList paneLines(Ui_ListenSession* session)
{
    return session->textEdit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// An owner of the event filter, as the main window is: the sessions come first.
class FilterOwner : public QObject {
public:
    ListenSessions* sessions = nullptr;
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        ++seen;
        if (sessions && sessions->sessionEventFilter(watched, event))
            return true;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

class ListenSessionsTest : public QObject {
    Q_OBJECT

private slots:
    void aNewWindowIsTheListenSessionForm();
    void aCallerGetsOneTopLevelWindowAndNoHiddenOne();
    void aNewCallerIsAnnouncedWithoutTakingTheKeyboard();
    void theCallIsTheFirstDataWithoutItsLineEnd_data();
    void theCallIsTheFirstDataWithoutItsLineEnd();
    void theCallGoesToTheTitleNeverToThePane_data();
    void theCallGoesToTheTitleNeverToThePane();
    void aLongCallIsCutWithoutSplittingACharacter();
    void textAfterTheCallShowsInThePane();
    void aCallAfterTheWaitStillNamesTheCaller_data();
    void aCallAfterTheWaitStillNamesTheCaller();
    void theCallerListShowsThePortAndTheWayACallerCame();
    void ctrl1AndCtrl2GoToThePaneAndBack_data();
    void ctrl1AndCtrl2GoToThePaneAndBack();
    void aCallerLeavingDuringTheWaitEndsAtOnce();
    void aSecondCallerDuringAWaitGetsAWindowOfItsOwn();
    void silentCallersDoNotHoldUpTheNodeText();
    void aNewCallerNeverTakesTheWindowOfOneWhoLeft();
    void newWindowsCascade();
    void theCallerListRaisesAWindow();
    void returnSendsTheLineWithCrAndFilesIt();
    void aTypedBlockGoesOutLineByLineAndIsEchoed_data();
    void aTypedBlockGoesOutLineByLineAndIsEchoed();
    void aLineWhileTheSocketIsClosingShowsNotConnected();
    void closingALiveWindowDisconnectsIt();
    void theEndIsShownOnALineAfterTheCallersPrompt();
    void theDisconnectItemEndsALiveSession();
    void anEndedWindowGetsNoSpecialHandling();
    void aResizeLaysOutALiveWindow();
    void anOwnersFilterServesTheSessions();
    void anInboundConnectionProbesForAVanishedPeer();
};

void ListenSessionsTest::aNewWindowIsTheListenSessionForm()
{
    ListenFixture f(LongWait);
    QTcpSocket* peer = f.dial();
    QVERIFY(peer);
    Ui_ListenSession* s = f.waitForSession(peer);
    QVERIFY(s);

    // The widgets are found by their object names in the window the operator
    // sees, and they are the ones the record works with.
    QMainWindow* window = s->sessionWindow;
    QCOMPARE(window->objectName(), QStringLiteral("ListenSession"));
    QVERIFY(!window->parent());
    QVERIFY(window->isVisible());
    // Smaller than the form, so that a few callers do not cover the screen.
    QCOMPARE(window->size(), QSize(640, 440));
    // The call is still awaited; where the caller comes from shows already.
    QCOMPARE(window->windowTitle(), titlePrefix(s, peer));
    auto* central = window->findChild<QWidget*>(QStringLiteral("centralwidget"));
    QVERIFY(central);
    QCOMPARE(window->centralWidget(), central);
    QCOMPARE(s->centralwidget, central);
    auto* pane = window->findChild<QPlainTextEdit*>(QStringLiteral("textEdit"));
    QVERIFY(pane);
    QCOMPARE(s->textEdit, pane);
    QCOMPARE(pane->parentWidget(), central);
    // Read, not edited: the caret is for reading with the keyboard.
    QVERIFY(pane->isReadOnly());
    QVERIFY(pane->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    auto* line = window->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    QVERIFY(line);
    QCOMPARE(s->lineEdit, line);
    QCOMPARE(line->parentWidget(), central);
    QCOMPARE(pane->geometry(), QRect(5, 10, 630, 372));
    QCOMPARE(line->geometry(), QRect(5, 386, 630, 25));
    auto* menubar = window->findChild<QMenuBar*>(QStringLiteral("menubar"));
    QVERIFY(menubar);
    QCOMPARE(window->menuBar(), menubar);
    QCOMPARE(s->menubar, menubar);
    QCOMPARE(menubar->actions().size(), 1);
    QCOMPARE(menubar->actions().first(), s->disconnectAction);
    QCOMPARE(menubar->actions().first()->text(), QStringLiteral("&Disconnect"));
    QCOMPARE(line->contextMenuPolicy(), Qt::PreventContextMenu);

    // With nothing stored, the pane font is the default one.
    QCOMPARE(pane->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(pane->font().pointSize(), 10);
    QCOMPARE(pane->font().weight(), QFont::Normal);
    QCOMPARE(line->font(), pane->font());

    QCOMPARE(f.beeps.count, 1);
}

void ListenSessionsTest::aCallerGetsOneTopLevelWindowAndNoHiddenOne()
{
    ListenFixture f(LongWait);
    const QWidgetList before = QApplication::topLevelWidgets();
    QTcpSocket* first = f.dial();
    QVERIFY(first);
    Ui_ListenSession* s = f.waitForSession(first);
    QVERIFY(s);

    // Nothing but the visible window is added: no hidden window stands
    // behind it, and the record is no widget of its own.
    QWidgetList added;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget))
            added << widget;
    }
    QCOMPARE(added, QWidgetList({s->sessionWindow}));
    QVERIFY(s->sessionWindow->isWindow());
    QVERIFY(s->sessionWindow->isVisible());
    QCOMPARE(s->textEdit->window(), s->sessionWindow);
    QCOMPARE(s->lineEdit->window(), s->sessionWindow);
    QCOMPARE(s->menubar->window(), s->sessionWindow);

    // A second caller adds exactly one more window; the record deletes it.
    QTcpSocket* second = f.dial();
    QVERIFY(second);
    Ui_ListenSession* other = f.waitForSession(second);
    QVERIFY(other);
    QCOMPARE(QApplication::topLevelWidgets().size(), before.size() + 2);
    QPointer<QMainWindow> window = other->sessionWindow;
    f.sessions.reset();
    QVERIFY(window.isNull());
    QCOMPARE(QApplication::topLevelWidgets().size(), before.size());
}

void ListenSessionsTest::aNewCallerIsAnnouncedWithoutTakingTheKeyboard()
{
    ListenFixture f;
    QTcpSocket* first = f.callIn("G4AAA\r");
    QVERIFY(first);
    Ui_ListenSession* s = f.sessionFor(first);
    QVERIFY(s);
    // Shown without activation, so the window manager leaves the keyboard
    // where the operator was typing; the beep and the attention hint say
    // that someone called.
    QVERIFY(s->sessionWindow->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(s->sessionWindow->isVisible());
    QCOMPARE(f.attention, QList<QWidget*>({s->sessionWindow}));
    QCOMPARE(f.beeps.count, 1);

    // The next caller, after the operator closed the first window, is
    // announced the same way in a window of its own.
    s->sessionWindow->close();
    QTRY_VERIFY(!s->session->socket());
    QTcpSocket* second = f.callIn("G4BBB\r");
    QVERIFY(second);
    Ui_ListenSession* t = f.sessionFor(second);
    QVERIFY(t && t != s);
    QVERIFY(t->sessionWindow->isVisible());
    QVERIFY(!s->sessionWindow->isVisible());
    QVERIFY(t->sessionWindow->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(f.attention, QList<QWidget*>({s->sessionWindow, t->sessionWindow}));
    QCOMPARE(f.beeps.count, 2);
}

void ListenSessionsTest::theCallIsTheFirstDataWithoutItsLineEnd_data()
{
    QTest::addColumn<QByteArray>("firstData");
    QTest::addColumn<QByteArray>("call");

    QTest::newRow("a CR alone, the packet line end, is dropped")
        << QByteArray("G4XYZ\r") << QByteArray("G4XYZ");
    QTest::newRow("CR and LF are dropped") << QByteArray("ABC\r\n") << QByteArray("ABC");
    QTest::newRow("LF and CR in the other order are dropped")
        << QByteArray("ABC\n\r") << QByteArray("ABC");
    QTest::newRow("an LF alone is dropped") << QByteArray("ABC\n") << QByteArray("ABC");
    QTest::newRow("two CRs are dropped") << QByteArray("ABC\r\r") << QByteArray("ABC");
    QTest::newRow("no more than two line-end bytes are dropped")
        << QByteArray("ABC\r\r\n") << QByteArray("ABC\r");
    QTest::newRow("a call without a line end is kept whole")
        << QByteArray("2E0LMN") << QByteArray("2E0LMN");
    QTest::newRow("one byte that is no line end is the call") << QByteArray("X") << QByteArray("X");
    QTest::newRow("a blank before the line end is part of the call")
        << QByteArray("ABC \r") << QByteArray("ABC ");
    QTest::newRow("a line end inside the data stays")
        << QByteArray("AB\rCD") << QByteArray("AB\rCD");
    QTest::newRow("a line end alone is an empty call") << QByteArray("\r\n") << QByteArray();
    QTest::newRow("no data is an empty call") << QByteArray() << QByteArray();
    QTest::newRow("the call ends at its first NUL")
        << QByteArray("AB\0CD\r\n", 7) << QByteArray("AB");
    QTest::newRow("a NUL just before the line end ends the call")
        << QByteArray("ABC\0\r", 5) << QByteArray("ABC");
}

void ListenSessionsTest::theCallIsTheFirstDataWithoutItsLineEnd()
{
    QFETCH(QByteArray, firstData);
    QFETCH(QByteArray, call);
    QCOMPARE(TcpCallerSession::callFromFirstData(firstData), call);
}

void ListenSessionsTest::theCallGoesToTheTitleNeverToThePane_data()
{
    QTest::addColumn<QByteArray>("firstData");
    QTest::addColumn<QString>("call");

    QTest::newRow("ABC followed by CR and LF is the call ABC") << QByteArray("ABC\r\n") << "ABC";
    QTest::newRow("a call ended by CR alone is shown whole") << QByteArray("G4XYZ\r") << "G4XYZ";
    QTest::newRow("a call without a line end is shown whole") << QByteArray("2E0LMN") << "2E0LMN";
    QTest::newRow("a first data of one line end is an empty call") << QByteArray("\r") << "";
    QTest::newRow("%d and %s in the call are shown as they are")
        << QByteArray("%d%s %x\r\n") << "%d%s %x";
    QTest::newRow("the call ends at its first NUL") << QByteArray("AB\0CD\r\n", 7) << "AB";
    QTest::newRow("UTF-8 in the call is shown as text")
        << QByteArray("Zo\xc3\xab\r\n") << QString::fromUtf8("Zo\xc3\xab");
}

void ListenSessionsTest::theCallGoesToTheTitleNeverToThePane()
{
    QFETCH(QByteArray, firstData);
    QFETCH(QString, call);

    ListenFixture f;
    QTcpSocket* peer = f.callIn(firstData);
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);
    QVERIFY(s);
    QCOMPARE(s->sessionWindow->windowTitle(), titlePrefix(s, peer) + call);
    QCOMPARE(s->textEdit->toPlainText(), QString());
}

void ListenSessionsTest::aLongCallIsCutWithoutSplittingACharacter()
{
    ListenFixture f;
    QByteArray call;
    for (int i = 0; i < 100; ++i)
        call += "\xc3\xa9"; // e acute, two bytes
    QTcpSocket* peer = f.callIn(call + "\r\n");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);
    QVERIFY(s);

    const QString title = s->sessionWindow->windowTitle();
    const QByteArray bytes = title.toUtf8();
    QVERIFY(title.startsWith(titlePrefix(s, peer)));
    QVERIFY2(bytes.size() <= 127 && bytes.size() >= 126, bytes.constData());
    QVERIFY(!title.contains(QChar::ReplacementCharacter));
    QVERIFY(title.endsWith(QString::fromUtf8("\xc3\xa9")));
}

void ListenSessionsTest::textAfterTheCallShowsInThePane()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("G4XYZ\r\n");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);

    peer->write("hello\rworld\r");
    QTRY_COMPARE(paneLines(s), QStringList({"hello", "world"}));

    // More than one WriteTerminalText piece in one read: nothing lost, in order.
    QByteArray block;
    QStringList expected = paneLines(s);
    for (int i = 0; i < 2000; ++i) {
        const QByteArray line = "line " + QByteArray::number(i).rightJustified(5, '0');
        block += line + '\r';
        expected << QString::fromLatin1(line);
    }
    QVERIFY(block.size() > 8192); // more than one read of the pane writer
    peer->write(block);
    QTRY_COMPARE(paneLines(s).size(), expected.size());
    QCOMPARE(paneLines(s), expected);
    QVERIFY(s->sessionWindow->windowTitle().endsWith(QStringLiteral("Call G4XYZ")));
}

void ListenSessionsTest::aCallAfterTheWaitStillNamesTheCaller_data()
{
    QTest::addColumn<bool>("operatorSpoke"); // a line was sent before the caller's first data
    QTest::newRow("the first data after the wait is the call") << false;
    QTest::newRow("once the operator has sent a line, what comes is text") << true;
}

void ListenSessionsTest::aCallAfterTheWaitStillNamesTheCaller()
{
    QFETCH(bool, operatorSpoke);
    ListenFixture f(5);
    // Each name the caller is told by, and how: arrived, or named late.
    QStringList arrived;
    f.sessions->callerArrived = [&arrived](Ui_ListenSession*, const QString& call) {
        arrived << call;
    };
    f.sessions->callerNamedLate = [&arrived](Ui_ListenSession*, const QString& call) {
        arrived << QStringLiteral("late: ") + call;
    };
    QTcpSocket* peer = f.dial();
    QVERIFY(peer);
    Ui_ListenSession* s = f.waitForSession(peer);
    QVERIFY(s);
    QTRY_VERIFY(!s->session->awaitingCall());
    QCOMPARE(s->sessionWindow->windowTitle(), titlePrefix(s, peer));
    // Until its call comes the caller is known by its address.
    const QString address = QStringLiteral("127.0.0.1:%1").arg(peer->localPort());
    QCOMPARE(s->textEdit->accessibleName(), QStringLiteral("Session with %1").arg(address));
    QCOMPARE(arrived, QStringList{address});

    if (operatorSpoke) {
        s->lineEdit->setText(QStringLiteral("who is there?"));
        f.sessions->sendTypedLine(s);
        QCOMPARE(f.readExactly(peer, 14), QByteArray("who is there?\r"));
    }
    peer->write("G8LATE\r\n");
    if (operatorSpoke) {
        QTRY_VERIFY(paneLines(s).contains(QStringLiteral("G8LATE")));
        QCOMPARE(s->sessionWindow->windowTitle(), titlePrefix(s, peer));
        QCOMPARE(arrived, QStringList{address});
        return;
    }
    QTRY_COMPARE(s->sessionWindow->windowTitle(), titlePrefix(s, peer) + QStringLiteral("G8LATE"));
    QCOMPARE(s->textEdit->accessibleName(), QStringLiteral("Session with G8LATE"));
    QCOMPARE(s->lineEdit->accessibleName(), QStringLiteral("Command line to G8LATE"));
    QCOMPARE(arrived, QStringList({address, QStringLiteral("late: G8LATE")}));
    QVERIFY(paneLines(s).isEmpty());
    // What follows is the caller's text.
    peer->write("ABC\r\n");
    QTRY_COMPARE(paneLines(s), QStringList({"ABC"}));
    QCOMPARE(s->sessionWindow->windowTitle(), titlePrefix(s, peer) + QStringLiteral("G8LATE"));
}

void ListenSessionsTest::theCallerListShowsThePortAndTheWayACallerCame()
{
    ListenFixture f;
    QStringList left;
    f.sessions->callerLeft = [&left](Ui_ListenSession* window) { left << window->callerName(); };
    QTcpSocket* peer = f.callIn("G4AAA\r");
    QVERIFY(peer);
    CallersDialog* dialog = f.sessions->showCallers();
    QTreeWidget* list = dialog->list();
    QCOMPARE(list->headerItem()->text(3), QStringLiteral("Port"));
    QCOMPARE(list->headerItem()->text(4), QStringLiteral("By"));
    QCOMPARE(list->topLevelItem(0)->text(3), QString::number(f.port()));
    QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("TCP"));
    // Leaving is told once, by the caller's call.
    peer->disconnectFromHost();
    QTRY_COMPARE(list->topLevelItem(0)->text(2), QStringLiteral("left"));
    QCOMPARE(left, QStringList{"G4AAA"});
    QCOMPARE(list->topLevelItem(0)->text(3), QString::number(f.port()));
}

void ListenSessionsTest::ctrl1AndCtrl2GoToThePaneAndBack_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+1, the terminal pane's key") << int(Qt::Key_1);
    QTest::newRow("Ctrl+2, the monitor pane's key, to the window's one pane") << int(Qt::Key_2);
}

void ListenSessionsTest::ctrl1AndCtrl2GoToThePaneAndBack()
{
    QFETCH(int, key);
    ListenFixture f;
    QTcpSocket* peer = f.callIn("G4AAA\r");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);
    QApplication::setActiveWindow(s->sessionWindow);
    QVERIFY(QTest::qWaitForWindowActive(s->sessionWindow));
    s->lineEdit->setFocus();
    QTRY_VERIFY(s->lineEdit->hasFocus());
    QTest::keyClick(s->lineEdit, Qt::Key(key), Qt::ControlModifier);
    QVERIFY(s->textEdit->hasFocus());
    QTest::keyClick(s->textEdit, Qt::Key(key), Qt::ControlModifier);
    QVERIFY(s->lineEdit->hasFocus());
    // Nothing of the keys went into the line.
    QCOMPARE(s->lineEdit->text(), QString());
}

void ListenSessionsTest::aCallerLeavingDuringTheWaitEndsAtOnce()
{
    ListenFixture f(LongWait);
    QTcpSocket* peer = f.dial();
    QVERIFY(peer);
    Ui_ListenSession* s = f.waitForSession(peer);
    QVERIFY(s);
    QVERIFY(s->session->awaitingCall());

    const QString left = QStringLiteral("127.0.0.1:%1 (left)").arg(peer->localPort());
    peer->disconnectFromHost();
    QTRY_COMPARE(s->sessionWindow->windowTitle(), left);
    QVERIFY(!s->session->awaitingCall());
    QVERIFY(!s->session->socket());
    QVERIFY(f.sessions->inboundSockets.isEmpty());
    QCOMPARE(paneLines(s), QStringList({"Disconnected"}));
    // Red, darkened to 4.5 : 1 on the white pane.
    QCOMPARE(ListenFixture::colourOf(s->textEdit, "Disconnected"), QColor::fromRgba(0xFFEE0000u));

    // The next caller gets a window of its own.
    QTcpSocket* next = f.callIn("N0CALL\r\n");
    QVERIFY(next);
    Ui_ListenSession* n = f.sessionFor(next);
    QVERIFY(n && n != s);
    QCOMPARE(f.sessions->listenSessions.size(), 2);
    QCOMPARE(n->sessionWindow->windowTitle(), titlePrefix(n, next) + "N0CALL");
    QCOMPARE(s->sessionWindow->windowTitle(), left);
}

void ListenSessionsTest::aSecondCallerDuringAWaitGetsAWindowOfItsOwn()
{
    ListenFixture f(LongWait);
    QTcpSocket* first = f.dial();
    QVERIFY(first);
    Ui_ListenSession* firstSession = f.waitForSession(first);
    QVERIFY(firstSession);

    QTcpSocket* second = f.callIn("SECOND\r\n");
    QVERIFY(second);
    Ui_ListenSession* secondSession = f.sessionFor(second);
    QVERIFY(secondSession && secondSession != firstSession);
    QCOMPARE(f.sessions->listenSessions.size(), 2);
    QVERIFY(firstSession->session->awaitingCall());
    QCOMPARE(firstSession->sessionWindow->windowTitle(), titlePrefix(firstSession, first));

    first->write("FIRST\r\n");
    QTRY_COMPARE(firstSession->sessionWindow->windowTitle(),
                 titlePrefix(firstSession, first) + "FIRST");
    QCOMPARE(secondSession->sessionWindow->windowTitle(),
             titlePrefix(secondSession, second) + "SECOND");
}

void ListenSessionsTest::silentCallersDoNotHoldUpTheNodeText()
{
    ListenFixture f(LongWait);
    QList<Ui_ListenSession*> waiting;
    for (int i = 0; i < 10; ++i) {
        QTcpSocket* peer = f.dial();
        QVERIFY(peer);
        Ui_ListenSession* s = f.waitForSession(peer);
        QVERIFY(s);
        waiting << s;
    }

    // The node connection as the main window has it: its text goes to the
    // terminal pane while every caller above is still being waited for.
    QTcpServer node;
    QVERIFY(node.listen(QHostAddress::LocalHost, 0));
    QTcpSocket link;
    QPlainTextEdit terminal;
    PendingLine terminalPending;
    connect(&link, &QTcpSocket::readyRead, this, [&] {
        const QByteArray data = link.readAll();
        f.output.WriteTerminalText(data.constData(), data.size(), &terminal, &terminalPending);
    });
    link.connectToHost(QHostAddress::LocalHost, node.serverPort());
    QTRY_VERIFY(node.hasPendingConnections());
    QTcpSocket* nodeSide = node.nextPendingConnection();
    nodeSide->write("node says hello\r");
    QTRY_VERIFY(terminal.toPlainText().contains(QStringLiteral("node says hello")));

    for (Ui_ListenSession* s : qAsConst(waiting))
        QVERIFY(s->session->awaitingCall());
}

void ListenSessionsTest::aNewCallerNeverTakesTheWindowOfOneWhoLeft()
{
    ListenFixture f;
    SettingsStore settings;
    settings.GetSettings();
    settings.Font = {QStringLiteral("DejaVu Sans Mono"), 13, 75};
    settings.SaveSettings();

    QTcpSocket* a = f.callIn("AAA\r\n");
    QTcpSocket* b = f.callIn("BBB\r\n");
    QVERIFY(a && b);
    Ui_ListenSession* sa = f.sessionFor(a);
    Ui_ListenSession* sb = f.sessionFor(b);
    QVERIFY(sa && sb && sa != sb);
    QCOMPARE(f.sessions->listenSessions, QList<Ui_ListenSession*>({sa, sb}));
    QCOMPARE(sa->textEdit->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(sa->textEdit->font().weight(), QFont::Bold);

    a->write("from A\r");
    b->write("from B\r");
    QTRY_COMPARE(paneLines(sa), QStringList({"from A"}));
    QTRY_COMPARE(paneLines(sb), QStringList({"from B"}));
    sa->lineEdit->setText(QStringLiteral("typed in A"));
    QTest::keyClick(sa->lineEdit, Qt::Key_Return);
    QCOMPARE(ListenFixture::readExactly(a, 11), QByteArray("typed in A\r"));

    settings.Font = {QStringLiteral("Liberation Serif"), 9, 50};
    settings.SaveSettings();
    a->disconnectFromHost();
    b->disconnectFromHost();
    // The windows of callers who left keep their calls and what was said.
    QTRY_COMPARE(sa->sessionWindow->windowTitle(), QStringLiteral("AAA (left)"));
    QTRY_COMPARE(sb->sessionWindow->windowTitle(), QStringLiteral("BBB (left)"));
    QVERIFY(f.sessions->inboundSockets.isEmpty());
    QCOMPARE(f.sessions->leftCount(), 2);

    QTcpSocket* c = f.callIn("CCC\r\n");
    QVERIFY(c);
    Ui_ListenSession* sc = f.sessionFor(c);
    QVERIFY(sc && sc != sa && sc != sb);
    QCOMPARE(f.sessions->listenSessions, QList<Ui_ListenSession*>({sa, sb, sc}));
    QCOMPARE(sc->sessionWindow->windowTitle(), titlePrefix(sc, c) + "CCC");
    QCOMPARE(sc->textEdit->toPlainText(), QString());
    QCOMPARE(sc->textEdit->font().family(), QStringLiteral("Liberation Serif"));
    QTest::keyClick(sc->lineEdit, Qt::Key_Up);
    QCOMPARE(sc->lineEdit->text(), QString()); // nothing of A's history
    QCOMPARE(sa->sessionWindow->windowTitle(), QStringLiteral("AAA (left)"));
    QCOMPARE(paneLines(sa), QStringList({"from A", "typed in A", "Disconnected"}));
    QCOMPARE(f.beeps.count, 3);

    // Closing the windows of callers who left takes those two only.
    QPointer<QMainWindow> windowA = sa->sessionWindow;
    QPointer<QMainWindow> windowB = sb->sessionWindow;
    f.sessions->closeWindowsOfCallersWhoLeft();
    QVERIFY(windowA.isNull() && windowB.isNull());
    QCOMPARE(f.sessions->listenSessions, QList<Ui_ListenSession*>({sc}));
    QCOMPARE(f.sessions->leftCount(), 0);
    c->write("still here\r");
    QTRY_COMPARE(paneLines(sc), QStringList({"still here"}));
}

void ListenSessionsTest::newWindowsCascade()
{
    ListenFixture f;
    QList<QPoint> places;
    for (int i = 0; i < 3; ++i) {
        QTcpSocket* peer = f.callIn("C" + QByteArray::number(i) + "\r");
        QVERIFY(peer);
        Ui_ListenSession* s = f.sessionFor(peer);
        QVERIFY(s);
        QCOMPARE(s->sessionWindow->size(), WindowCascade::DefaultSize);
        places << s->sessionWindow->pos();
    }
    const QPoint step(WindowCascade::StepPixels, WindowCascade::StepPixels);
    QCOMPARE(places.at(1) - places.at(0), step);
    QCOMPARE(places.at(2) - places.at(1), step);

    // A window the operator sized sets the size of the next ones.
    Ui_ListenSession* first = f.sessions->listenSessions.first();
    first->sessionWindow->resize(500, 300);
    first->sessionWindow->close();
    QTcpSocket* next = f.callIn("NEXT\r");
    QVERIFY(next);
    QCOMPARE(f.sessionFor(next)->sessionWindow->size(), QSize(500, 300));
}

void ListenSessionsTest::theCallerListRaisesAWindow()
{
    ListenFixture f;
    f.clock.seconds = QDateTime(QDate(2026, 12, 21), QTime(9, 30)).toSecsSinceEpoch();
    QTcpSocket* a = f.callIn("G4AAA\r");
    f.clock.seconds = QDateTime(QDate(2026, 12, 21), QTime(9, 45)).toSecsSinceEpoch();
    QTcpSocket* b = f.callIn("G4BBB\r");
    QVERIFY(a && b);
    Ui_ListenSession* sa = f.sessionFor(a);
    Ui_ListenSession* sb = f.sessionFor(b);
    a->disconnectFromHost();
    QTRY_VERIFY(sa->left());
    sa->sessionWindow->close();
    QVERIFY(!sa->sessionWindow->isVisible());

    CallersDialog* dialog = f.sessions->showCallers();
    QTreeWidget* list = dialog->findChild<QTreeWidget*>(QStringLiteral("callersList"));
    QVERIFY(list);
    auto row = [list](int i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        return QStringList({item->text(0), item->text(1), item->text(2)});
    };
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(row(0), QStringList({"G4BBB", "2026-12-21 09:45", "connected"}));
    QCOMPARE(row(1), QStringList({"G4AAA", "2026-12-21 09:30", "left"}));

    list->setCurrentItem(list->topLevelItem(1));
    dialog->findChild<QPushButton*>(QStringLiteral("showCallerWindow"))->click();
    QVERIFY(sa->sessionWindow->isVisible());

    // The list follows callers coming and going, the chosen one kept.
    b->disconnectFromHost();
    QTRY_COMPARE(row(0), QStringList({"G4BBB", "2026-12-21 09:45", "left"}));
    QCOMPARE(list->currentItem(), list->topLevelItem(1));
    QVERIFY(sb->left());
    f.sessions->closeWindowsOfCallersWhoLeft();
    QCOMPARE(list->topLevelItemCount(), 0);
}

void ListenSessionsTest::returnSendsTheLineWithCrAndFilesIt()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);

    QTest::keyClick(s->lineEdit, Qt::Key_Return);
    QCOMPARE(ListenFixture::readExactly(peer, 1), QByteArray("\r"));
    QVERIFY(s->session->history().History[0].has_value());
    QCOMPARE(*s->session->history().History[0], QByteArray());

    f.clock.advance(1000);
    s->lineEdit->setText(QStringLiteral("hello"));
    QTest::keyClick(s->lineEdit, Qt::Key_Enter);
    QCOMPARE(ListenFixture::readExactly(peer, 6), QByteArray("hello\r"));
    QCOMPARE(s->lineEdit->text(), QString());
    QCOMPARE(f.output.idleBell().LastActivityTime, f.clock.seconds);
    QCOMPARE(ListenFixture::colourOf(s->textEdit, "hello"), QColor(Qt::black));

    // Up after a send recalls that line; the next Up shows the empty entry.
    QTest::keyClick(s->lineEdit, Qt::Key_Up);
    QCOMPARE(s->lineEdit->text(), QStringLiteral("hello"));
    QTest::keyClick(s->lineEdit, Qt::Key_Up);
    QCOMPARE(s->lineEdit->text(), QString());
    QTest::keyClick(s->lineEdit, Qt::Key_Down);
    QCOMPARE(s->lineEdit->text(), QStringLiteral("hello"));

    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    s->lineEdit->clear();
    QTest::mouseClick(s->lineEdit, Qt::RightButton);
    QCOMPARE(s->lineEdit->text(), QStringLiteral("pasted"));
}

void ListenSessionsTest::aTypedBlockGoesOutLineByLineAndIsEchoed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("echoed");

    QTest::newRow("one line goes out with a CR")
        << "hello" << QByteArray("hello\r") << QStringList({"hello"});
    QTest::newRow("a pasted block goes out one CR-ended line per LF")
        << "first\nsecond" << QByteArray("first\rsecond\r") << QStringList({"first", "second"});
    QTest::newRow("an empty piece between two LFs is a lone CR")
        << "a\n\nb" << QByteArray("a\r\rb\r") << QStringList({"a", "b"});
    QTest::newRow("UTF-8 goes out as it was typed")
        << QStringLiteral("gr\u00fc\u00df") << QByteArray("gr\xc3\xbc\xc3\x9f\r")
        << QStringList({QStringLiteral("gr\u00fc\u00df")});
}

void ListenSessionsTest::aTypedBlockGoesOutLineByLineAndIsEchoed()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, echoed);

    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);
    QVERIFY(s);

    s->lineEdit->setText(typed);
    QTest::keyClick(s->lineEdit, Qt::Key_Return);
    QCOMPARE(ListenFixture::readExactly(peer, sent.size()), sent);
    QCOMPARE(paneLines(s), echoed);
    for (const QString& line : echoed)
        QCOMPARE(ListenFixture::colourOf(s->textEdit, line), QColor(Qt::black));
    // The block is filed whole, as one history entry.
    QCOMPARE(*s->session->history().History[0], typed.toUtf8());
    QVERIFY(!s->session->history().History[1].has_value());
}

void ListenSessionsTest::aLineWhileTheSocketIsClosingShowsNotConnected()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);

    // Data still going out keeps the socket closing after "&Disconnect".
    const QByteArray blob(1 << 20, 'x');
    s->session->socket()->write(blob);
    s->disconnectAction->trigger();
    QVERIFY(s->session->socket());
    QCOMPARE(s->session->socket()->state(), QAbstractSocket::ClosingState);

    s->lineEdit->setText(QStringLiteral("too late"));
    QTest::keyClick(s->lineEdit, Qt::Key_Return);
    QCOMPARE(paneLines(s).last(), QStringLiteral("Not Connected"));
    // Red, darkened to 4.5 : 1 on the white pane.
    QCOMPARE(ListenFixture::colourOf(s->textEdit, "Not Connected"), QColor::fromRgba(0xFFEE0000u));
    QCOMPARE(s->lineEdit->text(), QString());
    QCOMPARE(*s->session->history().History[0], QByteArray("too late"));

    // The peer gets the data and nothing of the line.
    QByteArray got;
    QTRY_VERIFY_WITH_TIMEOUT(
        (got += peer->readAll(), peer->state() == QAbstractSocket::UnconnectedState), 20000);
    got += peer->readAll();
    QCOMPARE(got.size(), blob.size());
    QCOMPARE(got, blob);
    QTRY_COMPARE(s->sessionWindow->windowTitle(), QStringLiteral("AAA (left)"));
}

void ListenSessionsTest::closingALiveWindowDisconnectsIt()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);

    s->sessionWindow->close();
    QVERIFY(!s->sessionWindow->isVisible());
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(s->sessionWindow->windowTitle(), QStringLiteral("AAA (left)"));
    QCOMPARE(paneLines(s), QStringList({"Disconnected"}));
    // Red, darkened to 4.5 : 1 on the white pane.
    QCOMPARE(ListenFixture::colourOf(s->textEdit, "Disconnected"), QColor::fromRgba(0xFFEE0000u));
    QVERIFY(!s->session->socket());
    QVERIFY(f.sessions->inboundSockets.isEmpty());
}

void ListenSessionsTest::theEndIsShownOnALineAfterTheCallersPrompt()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);
    peer->write("Name? ");
    QTRY_COMPARE(s->textEdit->toPlainText(), QStringLiteral("Name? "));
    peer->disconnectFromHost();
    QTRY_VERIFY(!s->session->socket());
    QCOMPARE(s->textEdit->toPlainText(), QStringLiteral("Name? \nDisconnected\n"));
}

void ListenSessionsTest::theDisconnectItemEndsALiveSession()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);

    s->disconnectAction->trigger();
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(s->sessionWindow->windowTitle(), QStringLiteral("AAA (left)"));
    QVERIFY(s->sessionWindow->isVisible());
}

void ListenSessionsTest::anEndedWindowGetsNoSpecialHandling()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);
    s->lineEdit->setText(QStringLiteral("earlier"));
    QTest::keyClick(s->lineEdit, Qt::Key_Return);
    QCOMPARE(ListenFixture::readExactly(peer, 8), QByteArray("earlier\r"));

    peer->disconnectFromHost();
    QTRY_COMPARE(s->sessionWindow->windowTitle(), QStringLiteral("AAA (left)"));
    const QString pane = s->textEdit->toPlainText();

    s->lineEdit->setText(QStringLiteral("typed"));
    QTest::keyClick(s->lineEdit, Qt::Key_Return);
    QCOMPARE(s->lineEdit->text(), QStringLiteral("typed"));
    QTest::keyClick(s->lineEdit, Qt::Key_Up);
    QCOMPARE(s->lineEdit->text(), QStringLiteral("typed"));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::mouseClick(s->lineEdit, Qt::RightButton);
    QCOMPARE(s->lineEdit->text(), QStringLiteral("typed"));

    s->disconnectAction->trigger();
    QCOMPARE(s->textEdit->toPlainText(), pane);
    QCOMPARE(s->sessionWindow->windowTitle(), QStringLiteral("AAA (left)"));

    // Its window is still laid out, so what was said can be read at any size.
    s->sessionWindow->resize(600, 400);
    QTRY_COMPARE(s->textEdit->geometry(), QRect(5, 10, 590, 332));
    QCOMPARE(s->lineEdit->geometry(), QRect(5, 346, 590, 25));
}

void ListenSessionsTest::aResizeLaysOutALiveWindow()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);

    s->sessionWindow->resize(600, 400);
    QTRY_COMPARE(s->textEdit->geometry(), QRect(5, 10, 590, 332));
    QCOMPARE(s->lineEdit->geometry(), QRect(5, 346, 590, 25));
}

void ListenSessionsTest::anOwnersFilterServesTheSessions()
{
    FilterOwner owner;
    ListenFixture f(30000, &owner);
    owner.sessions = f.sessions.get();
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);

    s->lineEdit->setText(QStringLiteral("via the owner"));
    owner.seen = 0;
    QTest::keyClick(s->lineEdit, Qt::Key_Return);
    QVERIFY(owner.seen > 0);
    QCOMPARE(ListenFixture::readExactly(peer, 14), QByteArray("via the owner\r"));
}

void ListenSessionsTest::anInboundConnectionProbesForAVanishedPeer()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("G4KEE\r");
    QVERIFY(peer);
    Ui_ListenSession* s = f.sessionFor(peer);
    QVERIFY(s && s->session->socket());

    // Probes after a minute of quiet, every ten seconds, six of them: a peer
    // whose link died ends in about two minutes instead of staying connected.
    const QTcpSocket* inbound = s->session->socket();
    QCOMPARE(SocketOption(inbound, SOL_SOCKET, SO_KEEPALIVE), 1);
    QCOMPARE(SocketOption(inbound, IPPROTO_TCP, TCP_KEEPIDLE), 60);
    QCOMPARE(SocketOption(inbound, IPPROTO_TCP, TCP_KEEPINTVL), 10);
    QCOMPARE(SocketOption(inbound, IPPROTO_TCP, TCP_KEEPCNT), 6);
}

QTEST_MAIN(ListenSessionsTest)
#include "tst_listensessions.moc"
