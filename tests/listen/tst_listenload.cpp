// Callers the operator does not control: many at once, more than the limit,
// floods, and callers that drop or reset their connections.
#include "ListenFixture.h"

#include <QHostAddress>
#include <QLineEdit>
#include <QTest>
#include <QPlainTextEdit>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The two tests that use this raise the session limit to the same number, so none of their callers
// is turned away.
constexpr int Callers = 100;
constexpr int LoadTimeout = 60000;
constexpr int LongWait = 60000; // a call wait that no test sees run out
// The whole line with its closing carriage return, 28 bytes. Tests read this many bytes and
// compare them exactly.
const QByteArray Busy("Busy - too many connections\r");

// A caller on a plain, non-blocking socket: it sees whether its connection
// ended with the end of the stream or with a reset, which QTcpSocket does
// not tell apart.
class RawCaller {
public:
    // The descriptor still blocks while connect() runs and is switched to non-blocking afterwards,
    // so that readEnded() can poll it. A failed connection throws nothing; the test has to check
    // `connected`.
    explicit RawCaller(quint16 port) : fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // On loopback the connection is made before connect() returns, even
        // non-blocking; what is sent next is in the server's queue at once.
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    ~RawCaller() { ::close(fd); }
    // The destructor closes the descriptor, so a copy would close the same number a second time.
    RawCaller(const RawCaller&) = delete;
    RawCaller& operator=(const RawCaller&) = delete;

    bool send(const QByteArray& bytes) const
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would kill the test. A partial write counts as failure too.
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // Reads what is there; true once the connection has ended (`reset` says how).
    bool readEnded()
    {
        char buffer[512];
        // Reads until the queue is empty. Zero bytes mean the orderly end of the stream, while
        // EAGAIN means the connection is open with nothing waiting. Other errors count as an end,
        // and `reset` is set just for ECONNRESET.
        for (;;) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got > 0) {
                received.append(buffer, int(got));
                continue;
            }
            if (got == 0)
                return true;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return false;
            reset = errno == ECONNRESET;
            return true;
        }
    }

    int fd;
    bool connected = false;
    bool reset = false;
    // Grows over repeated readEnded() calls, so a line that comes in pieces is still whole here.
    QByteArray received;
};

// Empty parts are skipped, so the newline after the last line adds no entry to the list.
QStringList paneLines(CallerWindow* session)
{
    return session->view().terminalPane()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

// The tests build their own ListenFixture, so limits, beeps, reports and the clock start afresh in
// each.
class ListenLoadTest : public QObject {
    Q_OBJECT

private slots:
    void aHundredCallersEachGetTheirOwnWindow();
    void aHundredCallersDroppingAtOnceLeaveEveryWindowFree();
    void callersBeyondTheLimitAreTurnedAwayAndReportedOnceAMinute();
    void aCrowdOfFloodingCallersGetsNoMoreThanTheLimit();
    void aFloodingCallerDoesNotDisturbAnotherSession();
    void aCallerThatResetsItsConnectionEndsItsSession();
    void aTurnedAwayCallerReadsBusyAndAnOrderlyEnd_data();
    void aTurnedAwayCallerReadsBusyAndAnOrderlyEnd();
    void oneSessionHeldIsReportedInTheSingular();
};

// The sockets are opened without waiting for one another, so many connections are pending
// together. The test then follows each caller by its number, from the call in the window title to
// its text and its leaving.
void ListenLoadTest::aHundredCallersEachGetTheirOwnWindow()
{
    ListenFixture f;
    f.settings.listenMaxSessions = Callers;
    std::vector<QTcpSocket*> peers;
    for (int i = 0; i < Callers; ++i) {
        f.peers.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket* peer = f.peers.back().get();
        // The number is captured by value because the loop has moved on by the time the connection
        // is made.
        connect(peer, &QTcpSocket::connected, peer,
                [peer, i] { peer->write("CALL" + QByteArray::number(i) + "\r\n"); });
        peer->connectToHost(QHostAddress::LocalHost, f.port());
        peers.push_back(peer);
    }

    // Filled while the callers are connected. After they leave, sessionFor() can no longer find
    // them by port, so the checks further down need these pointers.
    std::map<int, CallerWindow*> sessionOfCaller;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (int i = 0; i < Callers; ++i) {
                CallerWindow* s = f.sessionFor(peers[i]);
                if (!s || tcpOf(s)->awaitingCall())
                    return false;
                sessionOfCaller[i] = s;
            }
            return true;
        }(),
        LoadTimeout);
    QCOMPARE(f.windows->windows().size(), Callers);
    QCOMPARE(f.beeps.count, Callers);
    for (int i = 0; i < Callers; ++i) {
        QVERIFY(sessionOfCaller[i]->windowTitle().endsWith(" Call CALL" +
                                                                          QString::number(i)));
    }

    for (int i = 0; i < Callers; ++i) {
        const QByteArray n = QByteArray::number(i);
        // disconnectFromHost() sends what is still buffered before it closes. Caller 7 therefore
        // gets 7.1, 7.2 and 7.3 through, and its pane ends with Disconnected after them.
        peers[i]->write(n + ".1\r" + n + ".2\r" + n + ".3\r");
        peers[i]->disconnectFromHost();
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.sessions->liveSessions().isEmpty(), LoadTimeout);

    for (int i = 0; i < Callers; ++i) {
        const QString n = QString::number(i);
        CallerWindow* s = sessionOfCaller[i];
        QCOMPARE(paneLines(s), QStringList({n + ".1", n + ".2", n + ".3", "Disconnected"}));
        QCOMPARE(s->windowTitle(), "CALL" + n + " (left)");
    }

    // Still answering: the next caller gets a window of its own.
    QTcpSocket* next = f.callIn("NEXT\r\n");
    QVERIFY(next);
    QCOMPARE(f.sessionFor(next), f.windows->windows().last());
    // The windows of callers who left are still counted, hence one more than a hundred.
    QCOMPARE(f.windows->windows().size(), Callers + 1);
}

void ListenLoadTest::aHundredCallersDroppingAtOnceLeaveEveryWindowFree()
{
    // With a call wait of 60000 ms, awaitingCall() is meant to end because the caller dropped and
    // not because time ran out.
    ListenFixture f(LoadTimeout);
    f.settings.listenMaxSessions = Callers;
    for (int i = 0; i < Callers; ++i) {
        f.peers.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket* peer = f.peers.back().get();
        // These callers close as soon as they are connected and never send a call, so their
        // sessions end while still waiting for one.
        connect(peer, &QTcpSocket::connected, peer, [peer] { peer->disconnectFromHost(); });
        peer->connectToHost(QHostAddress::LocalHost, f.port());
    }
    // The beep count shows that all hundred were taken in. Without it, the empty list of live
    // sessions would already satisfy the wait before the first caller arrived.
    QTRY_VERIFY_WITH_TIMEOUT(f.beeps.count == Callers && f.sessions->liveSessions().isEmpty(),
                             LoadTimeout);
    for (CallerWindow* s : f.windows->windows()) {
        QVERIFY(!tcpOf(s)->socket());
        QVERIFY(!tcpOf(s)->awaitingCall());
        QVERIFY(s->windowTitle().endsWith(" (left)"));
    }

    QTcpSocket* next = f.callIn("NEXT\r\n");
    QVERIFY(next);
    QCOMPARE(f.sessionFor(next), f.windows->windows().last());
}

// Fills a limit of three, then sends three more callers against it at chosen clock times: the
// first is reported, the second comes one second too early for another report, and the third comes
// exactly when one is due.
void ListenLoadTest::callersBeyondTheLimitAreTurnedAwayAndReportedOnceAMinute()
{
    ListenFixture f(LongWait);
    f.settings.listenMaxSessions = 3;
    QTcpSocket* a = f.callIn("AAA\r");
    QTcpSocket* b = f.callIn("BBB\r");
    QVERIFY(a && b);
    // One still sending its call counts as well.
    QTcpSocket* c = f.dial();
    QVERIFY(c && f.waitForSession(c));
    QCOMPARE(f.sessions->liveSessionCount(), 3);

    // Turned away means the exact busy line, then a closed connection, and no session for the
    // caller.
    auto turnedAway = [&f](QTcpSocket* peer) {
        const QByteArray got = ListenFixture::readExactly(peer, Busy.size());
        const bool closed = QTest::qWaitFor(
            [peer] { return peer->state() == QAbstractSocket::UnconnectedState; }, 10000);
        return got == Busy && closed && !f.sessionFor(peer);
    };
    QTcpSocket* fourth = f.dial();
    QVERIFY(fourth);
    QVERIFY(turnedAway(fourth));
    // Still three of each: the fourth caller got no window, no beep and no request for attention.
    QCOMPARE(f.windows->windows().size(), 3);
    QCOMPARE(f.beeps.count, 3);
    QCOMPARE(f.attention.size(), 3);
    QCOMPARE(f.reports, QStringList({"Too many inbound connections: a caller from 127.0.0.1 was "
                                     "turned away (3 sessions connected)"}));

    // More within the minute are turned away without a word in the pane.
    f.clock.advance(ListenServer::BusyReportSeconds - 1);
    QTcpSocket* fifth = f.dial();
    QVERIFY(fifth);
    QVERIFY(turnedAway(fifth));
    QCOMPARE(f.reports.size(), 1);
    // This completes the interval counted from the first report. Had the silent fifth caller
    // restarted it, the sixth would go unreported as well.
    f.clock.advance(1);
    QTcpSocket* sixth = f.dial();
    QVERIFY(sixth);
    QVERIFY(turnedAway(sixth));
    QCOMPARE(f.reports.size(), 2);

    // The sessions held go on undisturbed, and the turned-away sockets are released.
    a->write("still here\r");
    QTRY_COMPARE(paneLines(f.sessionFor(a)), QStringList({"still here"}));
    // Only the sockets of the three sessions remain. The wait is needed because the server may let
    // go of a turned-away socket after the client has seen the close.
    QTRY_COMPARE(f.heldSockets(), 3);

    // Once one ends there is room again.
    b->disconnectFromHost();
    QTRY_COMPARE(f.sessions->liveSessionCount(), 2);
    QTcpSocket* next = f.callIn("NEXT\r");
    QVERIFY(next);
    QVERIFY(f.sessionFor(next));
    // The window of the caller who left stays in the list: three from before and the new one.
    QCOMPARE(f.windows->windows().size(), 4);
    QCOMPARE(f.reports.size(), 2);
}

void ListenLoadTest::aCrowdOfFloodingCallersGetsNoMoreThanTheLimit()
{
    // Each caller connects and at once sends 64 KB; the default limit holds.
    constexpr int Crowd = 300;
    // Taken from the settings class, so the expected numbers follow a changed default.
    constexpr int Limit = SettingsStore::DefaultListenMaxSessions;
    ListenFixture f;
    QCOMPARE(f.settings.listenMaxSessions, Limit);
    QByteArray flood;
    // A line is 18 bytes with its carriage return, so the loop stops after 3641 lines at 65538
    // bytes, the first total not below 65536.
    for (int line = 0; flood.size() < 64 * 1024; ++line)
        flood += "flood line " + QByteArray::number(line).rightJustified(6, '0') + '\r';
    for (int i = 0; i < Crowd; ++i) {
        f.peers.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket* peer = f.peers.back().get();
        connect(peer, &QTcpSocket::connected, peer, [peer, &flood] { peer->write(flood); });
        peer->connectToHost(QHostAddress::LocalHost, f.port());
    }

    // connectToHost() leaves the unconnected state at once, so a socket still on its way is not
    // counted as ended.
    auto ended = [&f] {
        int count = 0;
        for (const auto& peer : f.peers)
            count += peer->state() == QAbstractSocket::UnconnectedState;
        return count;
    };
    QTRY_COMPARE_WITH_TIMEOUT(ended(), Crowd - Limit, LoadTimeout);
    QCOMPARE(f.windows->windows().size(), Limit);
    QCOMPARE(f.sessions->liveSessionCount(), Limit);
    QCOMPARE(f.beeps.count, Limit);
    // Nothing advances the fixture's clock in this test, so all the refusals fall within one
    // report interval.
    QCOMPARE(f.reports.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(f.heldSockets(), Limit,
                              LoadTimeout);
    for (const auto& peer : f.peers) {
        // A client still connected has to be one of those with a session, not one forgotten
        // between accepting and refusing.
        if (peer->state() == QAbstractSocket::ConnectedState)
            QVERIFY(f.sessionFor(peer.get()));
    }
}

// Sends 20000 lines on one connection while the other holds a short exchange in both directions.
// The quiet side is checked before anything waits for the flood to finish.
void ListenLoadTest::aFloodingCallerDoesNotDisturbAnotherSession()
{
    ListenFixture f;
    QTcpSocket* flood = f.callIn("FLOOD\r\n");
    QTcpSocket* quiet = f.callIn("QUIET\r\n");
    QVERIFY(flood && quiet);
    CallerWindow* floodSession = f.sessionFor(flood);
    CallerWindow* quietSession = f.sessionFor(quiet);

    constexpr int FloodLines = 20000;
    QByteArray text;
    QStringList expected;
    for (int i = 0; i < FloodLines; ++i) {
        // Padding to five digits gives lines such as flood 00042, so a lost or swapped line shows
        // up in the comparison.
        const QByteArray line = "flood " + QByteArray::number(i).rightJustified(5, '0');
        text += line + '\r';
        expected << QString::fromLatin1(line);
    }
    flood->write(text);
    quiet->write("quiet one\r");
    QTRY_COMPARE(paneLines(quietSession), QStringList({"quiet one"}));
    quietSession->view().inputLine()->setText(QStringLiteral("answer"));
    QTest::keyClick(quietSession->view().inputLine(), Qt::Key_Return);
    QCOMPARE(ListenFixture::readExactly(quiet, 7), QByteArray("answer\r"));
    quiet->write("quiet two\r");

    QTRY_COMPARE_WITH_TIMEOUT(paneLines(floodSession).size(), FloodLines, LoadTimeout);
    // The wait above looks just at the number of lines; this compares their content and order.
    QCOMPARE(paneLines(floodSession), expected);
    // The operator's own line is echoed into the pane, between the two lines of the caller.
    QTRY_COMPARE(paneLines(quietSession), QStringList({"quiet one", "answer", "quiet two"}));
}

void ListenLoadTest::aCallerThatResetsItsConnectionEndsItsSession()
{
    ListenFixture f;
    QTcpSocket* gone = f.callIn("GONE\r\n");
    QTcpSocket* stays = f.callIn("STAYS\r\n");
    QVERIFY(gone && stays);
    CallerWindow* goneSession = f.sessionFor(gone);
    CallerWindow* staysSession = f.sessionFor(stays);

    // Lingering zero seconds makes the close a reset, as a crashed peer's would be.
    const linger reset{1, 0};
    // The option has to be set while the descriptor is still open, so before abort() closes it.
    QVERIFY(::setsockopt(int(gone->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset,
                         sizeof reset) == 0);
    gone->abort();

    QTRY_COMPARE(goneSession->windowTitle(), QStringLiteral("GONE (left)"));
    QVERIFY(!tcpOf(goneSession)->socket());
    // One live session is left, that of the caller who stayed.
    QCOMPARE(f.sessions->liveSessions().size(), 1);

    stays->write("unharmed\r");
    QTRY_COMPARE(paneLines(staysSession), QStringList({"unharmed"}));
}

// The two flags give all four combinations of speaking before and after the busy line.
void ListenLoadTest::aTurnedAwayCallerReadsBusyAndAnOrderlyEnd_data()
{
    QTest::addColumn<bool>("callAtOnce");
    QTest::addColumn<bool>("callAfterBusy");

    QTest::newRow("a caller that sends its call the moment it connects") << true << false;
    QTest::newRow("a caller that sends its call after the busy line came") << false << true;
    QTest::newRow("a caller that sends its call, reads the line and keeps typing") << true << true;
    QTest::newRow("a caller that sends nothing") << false << false;
}

// Closing a socket that has unread input makes the kernel send a reset, which can cost the caller
// the busy line. The rows in which the caller speaks check that it still reads the line and an
// orderly end, which takes a RawCaller to tell apart.
void ListenLoadTest::aTurnedAwayCallerReadsBusyAndAnOrderlyEnd()
{
    QFETCH(bool, callAtOnce);
    QFETCH(bool, callAfterBusy);
    ListenFixture f(LongWait);
    f.settings.listenMaxSessions = 1;
    QVERIFY(f.callIn("HELD\r"));

    RawCaller caller(f.port());
    QVERIFY(caller.connected);
    if (callAtOnce)
        QVERIFY(caller.send("G4XYZ\r\n"));
    // Polling stops as soon as the full line is in, without waiting for the end, so the next step
    // can send while the connection may still be open.
    QTRY_VERIFY(caller.received.size() >= Busy.size() || caller.readEnded());
    QCOMPARE(caller.received.left(Busy.size()), Busy);
    if (callAfterBusy)
        QVERIFY(caller.send("G4XYZ\r\nhello?\r"));
    QTRY_VERIFY(caller.readEnded());
    QVERIFY2(!caller.reset, "the connection ended with a reset");
    // Nothing may follow the busy line, even when the caller went on typing.
    QCOMPARE(caller.received, Busy);

    // Once the caller has closed its side, nothing of it is left.
    ::shutdown(caller.fd, SHUT_WR);
    // The one socket left belongs to the session that fills the limit.
    QTRY_COMPARE(f.heldSockets(), 1);
    QCOMPARE(f.windows->windows().size(), 1);
}

void ListenLoadTest::oneSessionHeldIsReportedInTheSingular()
{
    ListenFixture f(LongWait);
    f.settings.listenMaxSessions = 1;
    QVERIFY(f.callIn("HELD\r"));
    QTcpSocket* turned = f.dial();
    QVERIFY(turned);
    // Reading the line runs the event loop until the refusal has taken place; the report is
    // compared straight after.
    QCOMPARE(ListenFixture::readExactly(turned, Busy.size()), Busy);
    QCOMPARE(f.reports, QStringList({"Too many inbound connections: a caller from 127.0.0.1 was "
                                     "turned away (1 session connected)"}));
}

QTEST_MAIN(ListenLoadTest)
#include "tst_listenload.moc"
