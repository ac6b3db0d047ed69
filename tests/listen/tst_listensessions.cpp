// Inbound session windows: the call in the title, text both ways, the end of a
// session, reuse of windows, and the window and input line events.
#include "ListenFixture.h"
#include "SocketOption.h"
#include "tests/support/DialogExpectation.h"
#include "listen/CallersDialog.h"
#include "listen/WindowCascade.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHostAddress>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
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
// Handed to ListenFixture as the time a new caller is given to send its call. Tests pass it when
// the session must still be awaiting the call at the moment they look at it.
constexpr int LongWait = 60000; // a wait that no test sees run out
// The operator's lines in a caller's pane, as in every session view.
const QColor EchoColour = QColor::fromRgba(0xFF0050B0u);

// Callers connect from 127.0.0.1; the title shows it as such, not in the
// IPv4-mapped form the dual-stack server sees.
QString titlePrefix(CallerWindow*, const QTcpSocket* peer)
{
    // The caller's local port is the remote port on the server's side, so the two ends agree on
    // this number. The text ends in a blank, so a test can append the call directly, or compare it
    // as it stands while no call has come.
    return QStringLiteral("Inward Connect from 127.0.0.1:%1 Call ").arg(peer->localPort());
}

// Empty lines are left out, so the line end that closes the last line adds no entry, and "a\n\nb"
// gives the two entries "a" and "b". A test that cares about blank lines or the last line end must
// compare toPlainText() itself.
QStringList paneLines(CallerWindow* session)
{
    return session->view().terminalPane()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The pane fills the window's width above the input line, under the menu
// bar, and the input line runs along the window's foot.
void checkLayout(CallerWindow* s)
{
    // Both rectangles are mapped to the window's coordinates, since the two widgets sit inside the
    // session view and their own geometry() is relative to their parent. A failing QVERIFY here
    // returns from this helper; the calling test is marked failed but runs on.
    QPlainTextEdit* pane = s->view().terminalPane();
    QLineEdit* line = s->view().inputLine();
    const QRect paneRect(pane->mapTo(s, QPoint(0, 0)), pane->size());
    const QRect lineRect(line->mapTo(s, QPoint(0, 0)), line->size());
    // The menu bar is a direct child of the window, so its geometry() is in window coordinates
    // already and needs no mapping.
    const int barFoot = s->findChild<QMenuBar*>(QStringLiteral("callerMenuBar"))->geometry().bottom();
    QVERIFY2(paneRect.top() > barFoot, "the pane lies under the menu bar");
    QVERIFY2(paneRect.bottom() < lineRect.top(), "the pane lies above the input line");
    // QRect::bottom() is top plus height minus one, so two widgets that touch differ by 1 here,
    // not by 0. The bound leaves room for a layout's spacing but not for another widget of a
    // line's height.
    QVERIFY2(lineRect.top() - paneRect.bottom() < 20, "nothing but a gap between them");
    QVERIFY2(s->height() - lineRect.bottom() < 40, "the input line runs along the foot");
    QVERIFY2(paneRect.left() < 20 && s->width() - paneRect.right() < 20, "the pane fills the width");
    // The same left edge and the same width together mean that the right edges line up too.
    QCOMPARE(lineRect.left(), paneRect.left());
    QCOMPARE(lineRect.width(), paneRect.width());
    // Guards the stretch: the spare height has to go to the pane and not to the input line.
    QVERIFY(paneRect.height() > 4 * lineRect.height());
}
} // namespace

// QTest runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. Tests that need callers build their own
// ListenFixture on the stack, so sessions and windows go with the test that made them.
class ListenSessionsTest : public QObject {
    Q_OBJECT

private slots:
    void aNewWindowIsACallerWindow();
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
    void anInboundConnectionProbesForAVanishedPeer();
    void aMacroKeySendsToTheCallerAndSaysNoFileGoes();
};

// The caller's window in front with its input line focused, as when the
// operator types into it.
static bool focusInputLine(CallerWindow* window)
{
    // Caller windows are shown without activation, so the window has to be activated by hand.
    // Until it is active, setFocus() merely records which widget is to get the keyboard, and
    // hasFocus() stays false; hence the wait for activation before, and the wait for the focus
    // after.
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return false;
    window->view().inputLine()->setFocus();
    return QTest::qWaitFor([window] { return window->view().inputLine()->hasFocus(); });
}

void ListenSessionsTest::aNewWindowIsACallerWindow()
{
    // With the long wait and a caller that has connected but sent nothing, the window is examined
    // in the state before any call is known.
    ListenFixture f(LongWait);
    QTcpSocket* peer = f.dial();
    QVERIFY(peer);
    CallerWindow* s = f.waitForSession(peer);
    QVERIFY(s);

    // The widgets are found by their object names in the window the operator
    // sees, and they are the ones the record works with.
    QWidget* window = s;
    // Other tests and the lookups below depend on these object names, so renaming a widget in the
    // window breaks them here first.
    QCOMPARE(window->objectName(), QStringLiteral("callerWindow"));
    QVERIFY(!window->parent());
    QVERIFY(window->isVisible());
    // Smaller than the form, so that a few callers do not cover the screen.
    QCOMPARE(window->size(), QSize(640, 440));
    // The call is still awaited; where the caller comes from shows already.
    QCOMPARE(window->windowTitle(), titlePrefix(s, peer));
    auto* central = window->findChild<QWidget*>(QStringLiteral("sessionView"));
    QVERIFY(central);
    // Compared by address: the widget found by name must be the very one that view() returns, not
    // a second one with the same name.
    QCOMPARE(&s->view(), central);
    auto* pane = window->findChild<QPlainTextEdit*>(QStringLiteral("terminalPane"));
    QVERIFY(pane);
    QCOMPARE(s->view().terminalPane(), pane);
    QVERIFY(central->isAncestorOf(pane));
    // Read, not edited: the caret is for reading with the keyboard.
    QVERIFY(pane->isReadOnly());
    QVERIFY(pane->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    auto* line = window->findChild<QLineEdit*>(QStringLiteral("inputLine"));
    QVERIFY(line);
    QCOMPARE(s->view().inputLine(), line);
    QVERIFY(central->isAncestorOf(line));
    checkLayout(s);
    auto* menubar = window->findChild<QMenuBar*>(QStringLiteral("callerMenuBar"));
    QVERIFY(menubar);
    QCOMPARE(menubar->parentWidget(), window);
    QCOMPARE(menubar->actions().size(), 1);
    // The bar holds the action itself and no menu, so the item is the same object that other tests
    // trigger through disconnectAction().
    QCOMPARE(menubar->actions().first(), s->disconnectAction());
    QCOMPARE(menubar->actions().first()->text(), QStringLiteral("&Disconnect"));
    // With this policy Qt delivers right button events to the line itself and does not pass them
    // on to the parent as a context menu request. The line needs them, because a right click
    // pastes.
    QCOMPARE(line->contextMenuPolicy(), Qt::PreventContextMenu);

    // With nothing stored, the pane font is the default one.
    QCOMPARE(pane->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(pane->font().pointSize(), 10);
    QCOMPARE(pane->font().weight(), QFont::Normal);
    QCOMPARE(line->font(), pane->font());

    // The beep comes with the connection: no data has been sent here, and it has sounded once.
    QCOMPARE(f.beeps.count, 1);
}

void ListenSessionsTest::aCallerGetsOneTopLevelWindowAndNoHiddenOne()
{
    ListenFixture f(LongWait);
    // Taken after the fixture is built, so windows that the fixture itself may own are not counted
    // as added by a caller.
    const QWidgetList before = QApplication::topLevelWidgets();
    QTcpSocket* first = f.dial();
    QVERIFY(first);
    CallerWindow* s = f.waitForSession(first);
    QVERIFY(s);

    // Nothing but the visible window is added: no hidden window stands
    // behind it. (Its menus are popups, not windows.)
    const auto windowsOf = [](const QWidgetList& widgets) {
        // Popups are filtered out on both sides of the later count, so a menu that Qt creates
        // along with a window does not upset it.
        QWidgetList windows;
        for (QWidget* widget : widgets)
            if (widget->windowType() != Qt::Popup)
                windows << widget;
        return windows;
    };
    QWidgetList added;
    for (QWidget* widget : windowsOf(QApplication::topLevelWidgets())) {
        if (!before.contains(widget))
            added << widget;
    }
    // The whole list is compared, not its size, so a hidden extra window would show up by name in
    // the failure message.
    QCOMPARE(added, QWidgetList({s}));
    QVERIFY(s->isWindow());
    QVERIFY(s->isVisible());
    // window() climbs to the nearest top-level ancestor. That it ends at the caller's window shows
    // the widgets are really inside it and not in a window of their own.
    QCOMPARE(s->view().terminalPane()->window(), s);
    QCOMPARE(s->view().inputLine()->window(), s);
    QCOMPARE(s->findChild<QMenuBar*>(QStringLiteral("callerMenuBar"))->window(), s);

    // A second caller adds exactly one more window; the record deletes it.
    QTcpSocket* second = f.dial();
    QVERIFY(second);
    CallerWindow* other = f.waitForSession(second);
    QVERIFY(other);
    QCOMPARE(windowsOf(QApplication::topLevelWidgets()).size(), windowsOf(before).size() + 2);
    // A QPointer turns null when its widget is destroyed, which is what tells deletion from mere
    // hiding below.
    QPointer<QWidget> window = other;
    // Destroying the window record must take both callers' windows with it; after this line s and
    // other point to nothing.
    f.windows.reset();
    QVERIFY(window.isNull());
    // This count is not filtered, so popups that came with the two windows must have gone as well.
    QCOMPARE(QApplication::topLevelWidgets().size(), before.size());
}

void ListenSessionsTest::aNewCallerIsAnnouncedWithoutTakingTheKeyboard()
{
    // With the fixture's default wait and a call sent at once, the session is past its wait when
    // callIn() returns.
    ListenFixture f;
    QTcpSocket* first = f.callIn("G4AAA\r");
    QVERIFY(first);
    CallerWindow* s = f.sessionFor(first);
    QVERIFY(s);
    // Shown without activation, so the window manager leaves the keyboard
    // where the operator was typing; the beep and the attention hint say
    // that someone called.
    QVERIFY(s->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(s->isVisible());
    // The fixture collects the windows for which attention was asked. Comparing the whole list
    // shows that the hint came once and for this window.
    QCOMPARE(f.attention, QList<QWidget*>({s}));
    QCOMPARE(f.beeps.count, 1);

    // The next caller, after the operator closed the first window, is
    // announced the same way in a window of its own.
    s->closeWithoutAsking();
    // The connection ends through the event loop, after the window has closed. The session can
    // still be asked about its socket, since closing hides the window and does not delete it.
    QTRY_VERIFY(!tcpOf(s)->socket());
    QTcpSocket* second = f.callIn("G4BBB\r");
    QVERIFY(second);
    CallerWindow* t = f.sessionFor(second);
    // The closed window is still in existence, so the second caller could have been given it; the
    // pointers must differ.
    QVERIFY(t && t != s);
    QVERIFY(t->isVisible());
    QVERIFY(!s->isVisible());
    QVERIFY(t->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(f.attention, QList<QWidget*>({s, t}));
    QCOMPARE(f.beeps.count, 2);
}

// The rule behind the rows: the call ends at the first NUL, and at most two bytes that are CR or
// LF are taken off the end, in whichever order they come. "ABC\r\r\n" thus loses the LF and one CR
// and keeps the other. Blanks, and line ends further in, are kept.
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
    // The length is given because a QByteArray made from a plain literal would stop at the NUL.
    // "AB\0CD\r\n" has seven bytes, and without the 7 the row would test "AB" alone.
    QTest::newRow("the call ends at its first NUL")
        << QByteArray("AB\0CD\r\n", 7) << QByteArray("AB");
    QTest::newRow("a NUL just before the line end ends the call")
        << QByteArray("ABC\0\r", 5) << QByteArray("ABC");
}

void ListenSessionsTest::theCallIsTheFirstDataWithoutItsLineEnd()
{
    QFETCH(QByteArray, firstData);
    QFETCH(QByteArray, call);
    // The function is called directly, with no socket or window, so rows such as empty data can be
    // tested that a connection could not deliver as a read.
    QCOMPARE(TcpCallerSession::callFromFirstData(firstData), call);
}

// These rows take a few of the same cases through a real connection, to see that the bytes reach
// the title unharmed. The expected call is text here, not bytes, since the title is compared as a
// QString.
void ListenSessionsTest::theCallGoesToTheTitleNeverToThePane_data()
{
    QTest::addColumn<QByteArray>("firstData");
    QTest::addColumn<QString>("call");

    QTest::newRow("ABC followed by CR and LF is the call ABC") << QByteArray("ABC\r\n") << "ABC";
    QTest::newRow("a call ended by CR alone is shown whole") << QByteArray("G4XYZ\r") << "G4XYZ";
    QTest::newRow("a call without a line end is shown whole") << QByteArray("2E0LMN") << "2E0LMN";
    QTest::newRow("a first data of one line end is an empty call") << QByteArray("\r") << "";
    // Would come out changed if the call were ever used as a format string on its way to the
    // title.
    QTest::newRow("%d and %s in the call are shown as they are")
        << QByteArray("%d%s %x\r\n") << "%d%s %x";
    QTest::newRow("the call ends at its first NUL") << QByteArray("AB\0CD\r\n", 7) << "AB";
    // Two bytes on the wire, c3 ab, become one character in the title.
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
    CallerWindow* s = f.sessionFor(peer);
    QVERIFY(s);
    // For the empty call the title is the bare prefix, the same as while the call is awaited.
    QCOMPARE(s->windowTitle(), titlePrefix(s, peer) + call);
    // The raw pane text is compared, not paneLines(), so even a stray line end left over from the
    // call would be caught.
    QCOMPARE(s->view().terminalPane()->toPlainText(), QString());
}

// The title is limited to 127 bytes of UTF-8. With a five-digit port the prefix takes 41 bytes,
// which leaves 86, or 43 whole characters of two bytes each, out of the 100 sent.
void ListenSessionsTest::aLongCallIsCutWithoutSplittingACharacter()
{
    ListenFixture f;
    QByteArray call;
    for (int i = 0; i < 100; ++i)
        call += "\xc3\xa9"; // e acute, two bytes
    QTcpSocket* peer = f.callIn(call + "\r\n");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);
    QVERIFY(s);

    const QString title = s->windowTitle();
    const QByteArray bytes = title.toUtf8();
    QVERIFY(title.startsWith(titlePrefix(s, peer)));
    // Two sizes are accepted because the length of the port number decides whether the room left
    // is even. With a four-digit port 87 bytes remain, 43 characters fill 86 of them, and the
    // title ends at 126, since half a character must not be added.
    QVERIFY2(bytes.size() <= 127 && bytes.size() >= 126, bytes.constData());
    // A character cut in half would decode to the replacement character.
    QVERIFY(!title.contains(QChar::ReplacementCharacter));
    QVERIFY(title.endsWith(QString::fromUtf8("\xc3\xa9")));
}

void ListenSessionsTest::textAfterTheCallShowsInThePane()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("G4XYZ\r\n");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);

    // A bare CR is the packet line end, and the pane has to break the line there although no LF
    // follows.
    peer->write("hello\rworld\r");
    QTRY_COMPARE(paneLines(s), QStringList({"hello", "world"}));

    // More than one WriteTerminalText piece in one read: nothing lost, in order.
    QByteArray block;
    // Starts from what the pane already shows, so the final comparison also proves that the
    // earlier lines are still there, ahead of the new ones.
    QStringList expected = paneLines(s);
    for (int i = 0; i < 2000; ++i) {
        const QByteArray line = "line " + QByteArray::number(i).rightJustified(5, '0');
        block += line + '\r';
        expected << QString::fromLatin1(line);
    }
    QVERIFY(block.size() > 8192); // more than one read of the pane writer
    peer->write(block);
    // The block arrives in several reads, so the count is waited for first; the full comparison
    // then runs once on the complete text.
    QTRY_COMPARE(paneLines(s).size(), expected.size());
    QCOMPARE(paneLines(s), expected);
    // Text that follows the call must leave the title alone.
    QVERIFY(s->windowTitle().endsWith(QStringLiteral("Call G4XYZ")));
}

// Running out of the wait does not settle who the caller is: the first data may still name it
// later. What settles it is the operator sending a line first, because the caller's next data is
// then an answer.
void ListenSessionsTest::aCallAfterTheWaitStillNamesTheCaller_data()
{
    QTest::addColumn<bool>("operatorSpoke"); // a line was sent before the caller's first data
    QTest::newRow("the first data after the wait is the call") << false;
    QTest::newRow("once the operator has sent a line, what comes is text") << true;
}

void ListenSessionsTest::aCallAfterTheWaitStillNamesTheCaller()
{
    QFETCH(bool, operatorSpoke);
    // A very short wait, so that it runs out while the caller is still silent.
    ListenFixture f(5);
    // Each name the caller is told by, and how: arrived, or named late.
    QStringList arrived;
    // callerTaken comes before the caller's own signals, so connecting to them in this handler
    // misses none. The late name is recorded with a prefix, to tell the two signals apart in one
    // list and to check their order.
    QObject::connect(f.sessions.get(), &ListenSessions::callerTaken, [&arrived](TcpCallerSession* caller) {
        QObject::connect(caller, &TcpCallerSession::callTaken,
                         [&arrived](const QString& call) { arrived << call; });
        QObject::connect(caller, &TcpCallerSession::namedLate, [&arrived](const QString& call) {
            arrived << QStringLiteral("late: ") + call;
        });
    });
    QTcpSocket* peer = f.dial();
    QVERIFY(peer);
    CallerWindow* s = f.waitForSession(peer);
    QVERIFY(s);
    // Ends when the wait has run out; from here on the caller has been let in without a call.
    QTRY_VERIFY(!tcpOf(s)->awaitingCall());
    QCOMPARE(s->windowTitle(), titlePrefix(s, peer));
    // Until its call comes the caller is known by its address.
    const QString address = QStringLiteral("127.0.0.1:%1").arg(peer->localPort());
    QCOMPARE(s->view().terminalPane()->accessibleName(), QStringLiteral("Session with %1").arg(address));
    // Letting the silent caller in is announced through callTaken with its address in place of a
    // call.
    QCOMPARE(arrived, QStringList{address});

    if (operatorSpoke) {
        s->view().inputLine()->setText(QStringLiteral("who is there?"));
        QTest::keyClick(s->view().inputLine(), Qt::Key_Return);
        // Thirteen characters and the CR. Reading them at the caller's end makes sure the
        // operator's line has really gone out before the caller answers.
        QCOMPARE(f.readExactly(peer, 14), QByteArray("who is there?\r"));
    }
    peer->write("G8LATE\r\n");
    if (operatorSpoke) {
        // After the operator's line the same bytes are ordinary text: they show in the pane, and
        // neither the title nor the announced name changes.
        QTRY_VERIFY(paneLines(s).contains(QStringLiteral("G8LATE")));
        QCOMPARE(s->windowTitle(), titlePrefix(s, peer));
        QCOMPARE(arrived, QStringList{address});
        return;
    }
    // Without the operator's line they are the call. Title, accessible names and the namedLate
    // signal all have to follow, or a screen reader would go on announcing the address.
    QTRY_COMPARE(s->windowTitle(), titlePrefix(s, peer) + QStringLiteral("G8LATE"));
    QCOMPARE(s->view().terminalPane()->accessibleName(), QStringLiteral("Session with G8LATE"));
    QCOMPARE(s->view().inputLine()->accessibleName(), QStringLiteral("Command line to G8LATE"));
    QCOMPARE(arrived, QStringList({address, QStringLiteral("late: G8LATE")}));
    // A late call is used up by the title, just like one that came in time.
    QVERIFY(paneLines(s).isEmpty());
    // What follows is the caller's text.
    peer->write("ABC\r\n");
    // The first data names the caller once; the next data is text even though it looks like a
    // call.
    QTRY_COMPARE(paneLines(s), QStringList({"ABC"}));
    QCOMPARE(s->windowTitle(), titlePrefix(s, peer) + QStringLiteral("G8LATE"));
}

void ListenSessionsTest::theCallerListShowsThePortAndTheWayACallerCame()
{
    ListenFixture f;
    QStringList left;
    // Connected before the caller dials, so the handler is in place when the session is made. The
    // name is read at the moment of leaving, which shows that it is still available then.
    QObject::connect(f.sessions.get(), &ListenSessions::callerTaken, [&left](TcpCallerSession* caller) {
        QObject::connect(caller, &TcpCallerSession::callerLeft,
                         [&left, caller] { left << caller->callerName(); });
    });
    QTcpSocket* peer = f.callIn("G4AAA\r");
    QVERIFY(peer);
    // The dialog stays open for the rest of the test, so the later checks also show that it
    // follows changes by itself.
    CallersDialog* dialog = f.sessions->showCallers();
    QTreeWidget* list = dialog->list();
    QCOMPARE(list->headerItem()->text(3), QStringLiteral("Port"));
    QCOMPARE(list->headerItem()->text(4), QStringLiteral("By"));
    // This is the port that the program listens on, not the caller's own port as in the window
    // title.
    QCOMPARE(list->topLevelItem(0)->text(3), QString::number(f.port()));
    QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("TCP"));
    // Leaving is told once, by the caller's call.
    peer->disconnectFromHost();
    QTRY_COMPARE(list->topLevelItem(0)->text(2), QStringLiteral("left"));
    QCOMPARE(left, QStringList{"G4AAA"});
    // The row outlives the connection, and the port must not be lost along with the socket.
    QCOMPARE(list->topLevelItem(0)->text(3), QString::number(f.port()));
}

void ListenSessionsTest::ctrl1AndCtrl2GoToThePaneAndBack_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("toThePane"); // a caller's window has no monitor pane
    // The key is stored as an int to match its column; QTest checks at run time that the two types
    // agree.
    QTest::newRow("Ctrl+1, the terminal pane's key") << int(Qt::Key_1) << true;
    QTest::newRow("Ctrl+2, the monitor pane's key, leaves the keyboard in the line")
        << int(Qt::Key_2) << false;
}

void ListenSessionsTest::ctrl1AndCtrl2GoToThePaneAndBack()
{
    QFETCH(int, key);
    QFETCH(bool, toThePane);
    ListenFixture f;
    QTcpSocket* peer = f.callIn("G4AAA\r");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);
    // The focus is what this test is about, so it must really be in the line at the start and not
    // merely be asked for.
    QVERIFY(focusInputLine(s));
    QTest::keyClick(s->view().inputLine(), Qt::Key(key), Qt::ControlModifier);
    if (toThePane) {
        QVERIFY(s->view().terminalPane()->hasFocus());
        // The same key leads back. It is sent to the pane, since that is where the keyboard now
        // is.
        QTest::keyClick(s->view().terminalPane(), Qt::Key(key), Qt::ControlModifier);
    }
    QVERIFY(s->view().inputLine()->hasFocus());
    // isHidden() asks whether the pane itself was hidden. A plain !isVisible() would also hold if
    // some parent were not shown.
    QVERIFY(s->view().monitorPane()->isHidden());
    // Nothing of the keys went into the line.
    QCOMPARE(s->view().inputLine()->text(), QString());
}

// The caller hangs up without having sent a byte. The session must notice the closed connection at
// once and not sit out the long wait, and having no call it is titled by its address.
void ListenSessionsTest::aCallerLeavingDuringTheWaitEndsAtOnce()
{
    ListenFixture f(LongWait);
    QTcpSocket* peer = f.dial();
    QVERIFY(peer);
    CallerWindow* s = f.waitForSession(peer);
    QVERIFY(s);
    QVERIFY(tcpOf(s)->awaitingCall());

    const QString left = QStringLiteral("127.0.0.1:%1 (left)").arg(peer->localPort());
    peer->disconnectFromHost();
    QTRY_COMPARE(s->windowTitle(), left);
    // The wait has to end along with the connection, or its timer could later take in a caller who
    // has gone.
    QVERIFY(!tcpOf(s)->awaitingCall());
    QVERIFY(!tcpOf(s)->socket());
    QVERIFY(f.sessions->liveSessions().isEmpty());
    // The end is the single line in the pane: an unfinished wait leaves no other message.
    QCOMPARE(paneLines(s), QStringList({"Disconnected"}));
    // Red, darkened to 4.5 : 1 on the white pane.
    QCOMPARE(ListenFixture::colourOf(s->view().terminalPane(), "Disconnected"), QColor::fromRgba(0xFFEE0000u));

    // The next caller gets a window of its own.
    QTcpSocket* next = f.callIn("N0CALL\r\n");
    QVERIFY(next);
    CallerWindow* n = f.sessionFor(next);
    // The window of the caller who left without a name is not reused either.
    QVERIFY(n && n != s);
    QCOMPARE(f.windows->windows().size(), 2);
    QCOMPARE(n->windowTitle(), titlePrefix(n, next) + "N0CALL");
    QCOMPARE(s->windowTitle(), left);
}

void ListenSessionsTest::aSecondCallerDuringAWaitGetsAWindowOfItsOwn()
{
    ListenFixture f(LongWait);
    QTcpSocket* first = f.dial();
    QVERIFY(first);
    CallerWindow* firstSession = f.waitForSession(first);
    QVERIFY(firstSession);

    QTcpSocket* second = f.callIn("SECOND\r\n");
    QVERIFY(second);
    CallerWindow* secondSession = f.sessionFor(second);
    QVERIFY(secondSession && secondSession != firstSession);
    QCOMPARE(f.windows->windows().size(), 2);
    // The second caller's call must not end the first caller's wait, as it would if the wait were
    // kept for the listener as a whole and not per session.
    QVERIFY(tcpOf(firstSession)->awaitingCall());
    QCOMPARE(firstSession->windowTitle(), titlePrefix(firstSession, first));

    // The first caller can still give its call after the second one has been served, and it goes
    // to the first window.
    first->write("FIRST\r\n");
    QTRY_COMPARE(firstSession->windowTitle(),
                 titlePrefix(firstSession, first) + "FIRST");
    QCOMPARE(secondSession->windowTitle(),
             titlePrefix(secondSession, second) + "SECOND");
}

void ListenSessionsTest::silentCallersDoNotHoldUpTheNodeText()
{
    ListenFixture f(LongWait);
    QList<CallerWindow*> waiting;
    // Ten waits at once: if a wait held up the event loop, the node text below would not come
    // through until they had run out.
    for (int i = 0; i < 10; ++i) {
        QTcpSocket* peer = f.dial();
        QVERIFY(peer);
        CallerWindow* s = f.waitForSession(peer);
        QVERIFY(s);
        waiting << s;
    }

    // The node connection as the main window has it: its text goes to the
    // terminal pane while every caller above is still being waited for.
    QTcpServer node;
    // Port 0 lets the system pick a free port, so the test does not collide with anything already
    // listening.
    QVERIFY(node.listen(QHostAddress::LocalHost, 0));
    QTcpSocket link;
    QPlainTextEdit terminal;
    PendingLine terminalPending;
    connect(&link, &QTcpSocket::readyRead, this, [&] {
        const QByteArray data = link.readAll();
        f.output.WriteTerminalText(data.constData(), data.size(), &terminal, &terminalPending);
    });
    link.connectToHost(QHostAddress::LocalHost, node.serverPort());
    // nextPendingConnection() returns null until the connection has arrived, so it has to be
    // waited for first.
    QTRY_VERIFY(node.hasPendingConnections());
    QTcpSocket* nodeSide = node.nextPendingConnection();
    nodeSide->write("node says hello\r");
    QTRY_VERIFY(terminal.toPlainText().contains(QStringLiteral("node says hello")));

    // Checked after the node's text has come, to show that it arrived during the waits and not
    // after they had ended.
    for (CallerWindow* s : qAsConst(waiting))
        QVERIFY(tcpOf(s)->awaitingCall());
}

// Two callers come and leave, then a third arrives. Whatever belonged to the first two (text,
// history, font, title) must stay with their windows, and the third must start empty.
void ListenSessionsTest::aNewCallerNeverTakesTheWindowOfOneWhoLeft()
{
    ListenFixture f;
    SettingsStore settings;
    settings.GetSettings();
    settings.Font = {QStringLiteral("DejaVu Sans Mono"), 13, 75};
    // The font is stored through a store local to this test, so it reaches the windows by way of
    // the saved settings. It must be saved before the callers dial.
    settings.SaveSettings();

    QTcpSocket* a = f.callIn("AAA\r\n");
    QTcpSocket* b = f.callIn("BBB\r\n");
    QVERIFY(a && b);
    CallerWindow* sa = f.sessionFor(a);
    CallerWindow* sb = f.sessionFor(b);
    QVERIFY(sa && sb && sa != sb);
    // The record lists the windows in the order in which the callers came.
    QCOMPARE(f.windows->windows(), QList<CallerWindow*>({sa, sb}));
    QCOMPARE(sa->view().terminalPane()->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(sa->view().terminalPane()->font().weight(), QFont::Bold);

    a->write("from A\r");
    b->write("from B\r");
    QTRY_COMPARE(paneLines(sa), QStringList({"from A"}));
    QTRY_COMPARE(paneLines(sb), QStringList({"from B"}));
    sa->view().inputLine()->setText(QStringLiteral("typed in A"));
    QTest::keyClick(sa->view().inputLine(), Qt::Key_Return);
    // Ten characters and the CR. The line sent from the first window reaches that window's caller,
    // and it also puts an entry in the history that the third window must not show.
    QCOMPARE(ListenFixture::readExactly(a, 11), QByteArray("typed in A\r"));

    settings.Font = {QStringLiteral("Liberation Serif"), 9, 50};
    // Saved while the first two windows are open, so the third caller's window is the first to
    // open with this font.
    settings.SaveSettings();
    a->disconnectFromHost();
    b->disconnectFromHost();
    // The windows of callers who left keep their calls and what was said.
    QTRY_COMPARE(sa->windowTitle(), QStringLiteral("AAA (left)"));
    QTRY_COMPARE(sb->windowTitle(), QStringLiteral("BBB (left)"));
    QVERIFY(f.sessions->liveSessions().isEmpty());
    // Both sessions have left the live list and are still counted, because their windows remain.
    QCOMPARE(f.sessions->leftCount(), 2);

    QTcpSocket* c = f.callIn("CCC\r\n");
    QVERIFY(c);
    CallerWindow* sc = f.sessionFor(c);
    QVERIFY(sc && sc != sa && sc != sb);
    QCOMPARE(f.windows->windows(), QList<CallerWindow*>({sa, sb, sc}));
    QCOMPARE(sc->windowTitle(), titlePrefix(sc, c) + "CCC");
    QCOMPARE(sc->view().terminalPane()->toPlainText(), QString());
    QCOMPARE(sc->view().terminalPane()->font().family(), QStringLiteral("Liberation Serif"));
    // Up recalls the newest entry of a session's history, so with an empty history the line stays
    // empty.
    QTest::keyClick(sc->view().inputLine(), Qt::Key_Up);
    QCOMPARE(sc->view().inputLine()->text(), QString()); // nothing of A's history
    QCOMPARE(sa->windowTitle(), QStringLiteral("AAA (left)"));
    // The echoed line stands between the caller's text and the end, in the order in which things
    // happened.
    QCOMPARE(paneLines(sa), QStringList({"from A", "typed in A", "Disconnected"}));
    QCOMPARE(f.beeps.count, 3);

    // Closing the windows of callers who left takes those two only.
    QPointer<QWidget> windowA = sa;
    QPointer<QWidget> windowB = sb;
    f.sessions->closeWindowsOfCallersWhoLeft();
    // These windows are deleted and not just hidden. sa and sb must not be used from here on.
    QVERIFY(windowA.isNull() && windowB.isNull());
    QCOMPARE(f.windows->windows(), QList<CallerWindow*>({sc}));
    QCOMPARE(f.sessions->leftCount(), 0);
    c->write("still here\r");
    // The remaining session goes on receiving, so the clean-up did not touch its connection.
    QTRY_COMPARE(paneLines(sc), QStringList({"still here"}));
}

void ListenSessionsTest::newWindowsCascade()
{
    ListenFixture f;
    QList<QPoint> places;
    for (int i = 0; i < 3; ++i) {
        QTcpSocket* peer = f.callIn("C" + QByteArray::number(i) + "\r");
        QVERIFY(peer);
        CallerWindow* s = f.sessionFor(peer);
        QVERIFY(s);
        QCOMPARE(s->size(), WindowCascade::DefaultSize);
        places << s->pos();
    }
    const QPoint step(WindowCascade::StepPixels, WindowCascade::StepPixels);
    // Differences are compared and not the places themselves, so the test does not depend on where
    // on the screen the cascade starts.
    QCOMPARE(places.at(1) - places.at(0), step);
    QCOMPARE(places.at(2) - places.at(1), step);

    // A window the operator sized sets the size of the next ones.
    CallerWindow* first = f.windows->windows().first();
    // Resized away from the default size, then closed, so the next window must get its size from
    // what the operator chose and not from a window still on the screen.
    first->resize(500, 300);
    first->closeWithoutAsking();
    QTcpSocket* next = f.callIn("NEXT\r");
    QVERIFY(next);
    QCOMPARE(f.sessionFor(next)->size(), QSize(500, 300));
}

void ListenSessionsTest::theCallerListRaisesAWindow()
{
    ListenFixture f;
    // The clock is set before each caller dials, because the list shows the time of the
    // connection. The date is made in local time and the list shows local time, so the expected
    // text holds in any time zone.
    f.clock.seconds = QDateTime(QDate(2026, 12, 21), QTime(9, 30)).toSecsSinceEpoch();
    QTcpSocket* a = f.callIn("G4AAA\r");
    f.clock.seconds = QDateTime(QDate(2026, 12, 21), QTime(9, 45)).toSecsSinceEpoch();
    QTcpSocket* b = f.callIn("G4BBB\r");
    QVERIFY(a && b);
    CallerWindow* sa = f.sessionFor(a);
    CallerWindow* sb = f.sessionFor(b);
    a->disconnectFromHost();
    // Waited for, since closing a window whose contact is still up would ask the operator first.
    QTRY_VERIFY(!sa->live());
    sa->close();
    // Hidden but kept: the list must be able to bring it back.
    QVERIFY(!sa->isVisible());

    CallersDialog* dialog = f.sessions->showCallers();
    QTreeWidget* list = dialog->findChild<QTreeWidget*>(QStringLiteral("callersList"));
    QVERIFY(list);
    // Looks the item up anew at each call, so QTRY_COMPARE sees the current row on each try.
    auto row = [list](int i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        return QStringList({item->text(0), item->text(1), item->text(2)});
    };
    QCOMPARE(list->topLevelItemCount(), 2);
    // The latest caller stands first, so G4BBB is row 0 although it connected second.
    QCOMPARE(row(0), QStringList({"G4BBB", "2026-12-21 09:45", "connected"}));
    QCOMPARE(row(1), QStringList({"G4AAA", "2026-12-21 09:30", "left"}));

    list->setCurrentItem(list->topLevelItem(1));
    // Works on the row that was made current just before, which belongs to a hidden window.
    dialog->findChild<QPushButton*>(QStringLiteral("showCallerWindow"))->click();
    QVERIFY(sa->isVisible());

    // The list follows callers coming and going, the chosen one kept.
    b->disconnectFromHost();
    QTRY_COMPARE(row(0), QStringList({"G4BBB", "2026-12-21 09:45", "left"}));
    // An update of another row must not move the operator's choice.
    QCOMPARE(list->currentItem(), list->topLevelItem(1));
    QVERIFY(!sb->live());
    f.sessions->closeWindowsOfCallersWhoLeft();
    // Both callers have left by now, so both windows go and their rows with them.
    QCOMPARE(list->topLevelItemCount(), 0);
}

void ListenSessionsTest::returnSendsTheLineWithCrAndFilesIt()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);

    QTest::keyClick(s->view().inputLine(), Qt::Key_Return);
    // Return on an empty line is sent too, as a lone CR, which a caller may need as an answer to a
    // prompt.
    QCOMPARE(ListenFixture::readExactly(peer, 1), QByteArray("\r"));
    // An entry that was never filed has no value, while this one has a value that is empty. The
    // check must come before the dereference in the next line.
    QVERIFY(tcpOf(s)->history().History[0].has_value());
    QCOMPARE(*tcpOf(s)->history().History[0], QByteArray());

    // Moves the clock on so that the activity time set by the next send can be told from that of
    // the empty line.
    f.clock.advance(1000);
    s->view().inputLine()->setText(QStringLiteral("hello"));
    // The Enter key of the number pad must do the same as Return.
    QTest::keyClick(s->view().inputLine(), Qt::Key_Enter);
    QCOMPARE(ListenFixture::readExactly(peer, 6), QByteArray("hello\r"));
    QCOMPARE(s->view().inputLine()->text(), QString());
    // Sending counts as activity for the idle bell, and the time is taken from the fixture's
    // clock.
    QCOMPARE(f.output.idleBell().LastActivityTime, f.clock.seconds);
    QCOMPARE(ListenFixture::colourOf(s->view().terminalPane(), "hello"), EchoColour);

    // Up after a send recalls that line; the next Up shows the empty entry.
    QTest::keyClick(s->view().inputLine(), Qt::Key_Up);
    QCOMPARE(s->view().inputLine()->text(), QStringLiteral("hello"));
    QTest::keyClick(s->view().inputLine(), Qt::Key_Up);
    QCOMPARE(s->view().inputLine()->text(), QString());
    // The history now holds "hello" as the newest entry and the empty line behind it. Two presses
    // of Up went to the older one, so Down comes back to "hello".
    QTest::keyClick(s->view().inputLine(), Qt::Key_Down);
    QCOMPARE(s->view().inputLine()->text(), QStringLiteral("hello"));

    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // Emptied first, because Down has left "hello" in the line and the paste would be added to it.
    s->view().inputLine()->clear();
    QTest::mouseClick(s->view().inputLine(), Qt::RightButton);
    QCOMPARE(s->view().inputLine()->text(), QStringLiteral("pasted"));
}

// The typed text is split at each LF, and each piece goes out with a CR: "a\n\nb" has the pieces
// "a", "" and "b" and is sent as "a\r\rb\r". The echo column leaves out the empty piece because
// paneLines() drops blank lines.
void ListenSessionsTest::aTypedBlockGoesOutLineByLineAndIsEchoed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("echoed");

    // The bare literal is stored as a QString, which is what the first column expects.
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
    CallerWindow* s = f.sessionFor(peer);
    QVERIFY(s);

    s->view().inputLine()->setText(typed);
    QTest::keyClick(s->view().inputLine(), Qt::Key_Return);
    // Reading as many bytes as expected runs the event loop until they are there; the row then
    // fails on any difference in content.
    QCOMPARE(ListenFixture::readExactly(peer, sent.size()), sent);
    // The echo is written by the program itself: the caller in this test sends nothing back.
    QCOMPARE(paneLines(s), echoed);
    for (const QString& line : echoed)
        QCOMPARE(ListenFixture::colourOf(s->view().terminalPane(), line), EchoColour);
    // The block is filed whole, as one history entry.
    QCOMPARE(*tcpOf(s)->history().History[0], typed.toUtf8());
    // A block of several lines must not fill several entries, or Up would bring back its last line
    // instead of the whole block.
    QVERIFY(!tcpOf(s)->history().History[1].has_value());
}

// Between the request to disconnect and the end of the connection the socket still exists but
// takes no more lines. The test holds the session in that state.
void ListenSessionsTest::aLineWhileTheSocketIsClosingShowsNotConnected()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);

    // Data still going out keeps the socket closing after "&Disconnect".
    const QByteArray blob(1 << 20, 'x');
    // One mebibyte is written straight to the socket. QTcpSocket keeps a disconnecting socket in
    // ClosingState until its buffered data has been written.
    tcpOf(s)->socket()->write(blob);
    s->disconnectAction()->trigger();
    // No event loop has run since the trigger, so the state is seen before it can move on.
    QVERIFY(tcpOf(s)->socket());
    QCOMPARE(tcpOf(s)->socket()->state(), QAbstractSocket::ClosingState);

    s->view().inputLine()->setText(QStringLiteral("too late"));
    QTest::keyClick(s->view().inputLine(), Qt::Key_Return);
    QCOMPARE(paneLines(s).last(), QStringLiteral("Not Connected"));
    // Red, darkened to 4.5 : 1 on the white pane.
    QCOMPARE(ListenFixture::colourOf(s->view().terminalPane(), "Not Connected"), QColor::fromRgba(0xFFEE0000u));
    QCOMPARE(s->view().inputLine()->text(), QString());
    // The refused line is cleared from the input but still filed, so the operator can recall it
    // with Up.
    QCOMPARE(*tcpOf(s)->history().History[0], QByteArray("too late"));

    // The peer gets the data and nothing of the line.
    QByteArray got;
    // The comma expression drains the socket on each try before it looks at the state, so the data
    // keeps flowing while the test waits. The longer limit allows for the size of the data.
    QTRY_VERIFY_WITH_TIMEOUT(
        (got += peer->readAll(), peer->state() == QAbstractSocket::UnconnectedState), 20000);
    // Takes whatever arrived between the last read and the change of state.
    got += peer->readAll();
    // The size is compared first, because a wrong length is far easier to read than a difference
    // between two arrays this long.
    QCOMPARE(got.size(), blob.size());
    QCOMPARE(got, blob);
    QTRY_COMPARE(s->windowTitle(), QStringLiteral("AAA (left)"));
}

void ListenSessionsTest::closingALiveWindowDisconnectsIt()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);

    // Asked first while the contact is up, as over the air.
    bool asked = false;
    const DialogExpectation::Id expecting = DialogExpectation::begin();
    // close() runs the question in an event loop of its own and does not return until it is
    // answered. The timer is therefore started beforehand and fires inside that loop, when the box
    // is the active modal widget.
    QTimer::singleShot(0, [&asked, expecting] {
        DialogExpectation::end(expecting);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The result is kept in a variable and checked after close() has returned. A QCOMPARE
        // failing in here would return from the lambda before the click and leave the box open.
        asked = box->text() == QLatin1String("Close this window? The contact with AAA is connected.");
        box->button(QMessageBox::Close)->click();
    });
    s->close();
    QVERIFY(asked);
    // The window is gone from the screen at once, while the connection ends later through the
    // event loop, which is why the next checks wait.
    QVERIFY(!s->isVisible());
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(s->windowTitle(), QStringLiteral("AAA (left)"));
    QCOMPARE(paneLines(s), QStringList({"Disconnected"}));
    // Red, darkened to 4.5 : 1 on the white pane.
    QCOMPARE(ListenFixture::colourOf(s->view().terminalPane(), "Disconnected"), QColor::fromRgba(0xFFEE0000u));
    QVERIFY(!tcpOf(s)->socket());
    QVERIFY(f.sessions->liveSessions().isEmpty());
}

// A prompt has no line end, so the message would run on behind it as "Name? Disconnected" if the
// pane did not start a new line first.
void ListenSessionsTest::theEndIsShownOnALineAfterTheCallersPrompt()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);
    peer->write("Name? ");
    // The prompt must be on the pane before the caller hangs up, so that the end really meets an
    // unfinished line.
    QTRY_COMPARE(s->view().terminalPane()->toPlainText(), QStringLiteral("Name? "));
    peer->disconnectFromHost();
    QTRY_VERIFY(!tcpOf(s)->socket());
    // The full text is compared because the line break is the point here.
    QCOMPARE(s->view().terminalPane()->toPlainText(), QStringLiteral("Name? \nDisconnected\n"));
}

void ListenSessionsTest::theDisconnectItemEndsALiveSession()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);

    s->disconnectAction()->trigger();
    // No question is asked here, unlike when a live window is closed: the operator has chosen to
    // disconnect.
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(s->windowTitle(), QStringLiteral("AAA (left)"));
    // The window stays open, so what was said can still be read.
    QVERIFY(s->isVisible());
}

void ListenSessionsTest::anEndedWindowGetsNoSpecialHandling()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);
    s->view().inputLine()->setText(QStringLiteral("earlier"));
    QTest::keyClick(s->view().inputLine(), Qt::Key_Return);
    // While the session is live the line goes out, which gives the contrast for the line typed
    // after the end.
    QCOMPARE(ListenFixture::readExactly(peer, 8), QByteArray("earlier\r"));

    peer->disconnectFromHost();
    QTRY_COMPARE(s->windowTitle(), QStringLiteral("AAA (left)"));
    QVERIFY(!s->disconnectAction()->isEnabled());

    // A line typed now goes nowhere: the pane says so, as in every session
    // view without a link.
    s->view().inputLine()->setText(QStringLiteral("typed"));
    QTest::keyClick(s->view().inputLine(), Qt::Key_Return);
    QTRY_VERIFY(paneLines(s).contains(QStringLiteral("Not Connected")));
    // A line that was not sent is not echoed, so the pane does not suggest that the caller
    // received it.
    QVERIFY(!paneLines(s).contains(QStringLiteral("typed")));
    // Kept to show that neither the paste nor the disconnect item below adds anything to the pane.
    const QString pane = s->view().terminalPane()->toPlainText();
    // The right button pastes into the line, as in every session view.
    s->view().inputLine()->setText(QStringLiteral("typed"));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::mouseClick(s->view().inputLine(), Qt::RightButton);
    // setText() leaves the cursor at the end, so the pasted text is appended.
    QCOMPARE(s->view().inputLine()->text(), QStringLiteral("typedpasted"));

    // The action is disabled by now. Triggering it from code must not add a second "Disconnected"
    // or change the title.
    s->disconnectAction()->trigger();
    QCOMPARE(s->view().terminalPane()->toPlainText(), pane);
    QCOMPARE(s->windowTitle(), QStringLiteral("AAA (left)"));

    // Its window is still laid out, so what was said can be read at any size.
    s->resize(600, 400);
    // The layout follows the resize through events, so it is waited for here; checkLayout() itself
    // looks just once.
    QTRY_COMPARE(s->view().inputLine()->width(), s->view().terminalPane()->width());
    QTRY_VERIFY(s->view().terminalPane()->width() > 560);
    checkLayout(s);
}

void ListenSessionsTest::aResizeLaysOutALiveWindow()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("AAA\r\n");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);

    s->resize(600, 400);
    QTRY_COMPARE(s->view().inputLine()->width(), s->view().terminalPane()->width());
    // A window 600 wide leaves 40 pixels for both margins together, in line with the limit of 20 a
    // side in checkLayout().
    QTRY_VERIFY(s->view().terminalPane()->width() > 560);
    checkLayout(s);
}

void ListenSessionsTest::anInboundConnectionProbesForAVanishedPeer()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("G4KEE\r");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);
    QVERIFY(s && tcpOf(s)->socket());

    // Probes after a minute of quiet, every ten seconds, six of them: a peer
    // whose link died ends in about two minutes instead of staying connected.
    const QTcpSocket* inbound = tcpOf(s)->socket();
    // The three values below have an effect only while this option is on. They are read back from
    // the accepted socket, at the program's end of the connection.
    QCOMPARE(SocketOption(inbound, SOL_SOCKET, SO_KEEPALIVE), 1);
    QCOMPARE(SocketOption(inbound, IPPROTO_TCP, TCP_KEEPIDLE), 60);
    QCOMPARE(SocketOption(inbound, IPPROTO_TCP, TCP_KEEPINTVL), 10);
    // With the last data at second 0, the first probe goes out at 60 and five more follow up to
    // 110. If the sixth is unanswered too, the connection ends at 60 + 6 x 10 = 120 seconds.
    QCOMPARE(SocketOption(inbound, IPPROTO_TCP, TCP_KEEPCNT), 6);
}

// The macro has two lines. The first is sent as text, with %call replaced by nothing; the second
// asks for a file, which a TCP session refuses with a message to the operator.
void ListenSessionsTest::aMacroKeySendsToTheCallerAndSaysNoFileGoes()
{
    ListenFixture f;
    // The program-wide F1: a caller's session has no host entry of its own,
    // and so no user name for %call.
    f.settings.DefaultMacros[0].text = QStringLiteral("hello [%call]\n%file");
    QTcpSocket* peer = f.callIn("G4MAC\r");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);
    QVERIFY(focusInputLine(s));

    QTest::keyClick(s->view().inputLine(), Qt::Key_F1);
    // "hello []" is eight characters, and the CR makes nine. The brackets make the empty
    // replacement visible.
    QCOMPARE(ListenFixture::readExactly(peer, 9), QByteArray("hello []\r"));
    // No YAPP over TCP: the pane says so, in red, and nothing more goes out.
    QTRY_VERIFY(paneLines(s).contains(QStringLiteral("No file sent: a TCP caller cannot be sent files")));
    QCOMPARE(ListenFixture::colourOf(s->view().terminalPane(), "No file sent"),
             QColor::fromRgba(0xFFEE0000u));
    // Read after the message has appeared, so the macro has been worked through to its end and
    // would have sent any further text by then.
    QCOMPARE(peer->readAll(), QByteArray());
}

// Makes the QApplication that the widgets need and runs the tests. The moc output is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(ListenSessionsTest)
#include "tst_listensessions.moc"
