#include "FakeNode.h"
#include "RecordingSessionView.h"
#include "TestSettings.h"

#include "monitor/MonitorFlags.h"
#include "session/NodeSession.h"
#include "session/ReconnectBackoff.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

// Connecting again by itself: the waits between attempts, what an attempt
// that gets through sends, what stops the attempts, and the lines typed while
// not connected. The session's clock is moved by hand and its countdown
// ticked by the test; nothing waits for the real seconds.
class TestReconnect : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void waitsDoubleUpToFiveMinutes_data();
    void waitsDoubleUpToFiveMinutes();
    void onlyASteadyLinkStartsTheWaitsAgain_data();
    void onlyASteadyLinkStartsTheWaitsAgain();

    void failedAttemptsAreRetriedOnTheSchedule();
    void aRetryThatGetsThroughLogsInAndSendsTheMonitorCommand();
    void aLinkThatHeldAMinuteStartsTheWaitsAgain();
    void disconnectStopsAPendingRetry();
    void noRetry_data();
    void noRetry();

    void linesTypedWhileNotConnectedFollowTheLogin();
    void linesTypedForAFailedConnectionAreDropped_data();
    void linesTypedForAFailedConnectionAreDropped();
    void anEmptyReturnOnlyConnects();

private:
    // Host entry 0 at `port`, with the setting as given.
    void useHost(quint16 port, bool reconnect);
    // A loopback port where nothing listens: every attempt is refused.
    static quint16 refusingPort();
    void connectSession();
    QByteArray loginAndMonitorCommand() const;
    QString shown() const { return view.terminal.lines().join('\n'); }
    // Runs what the event loop holds already (the queued end of a link).
    static void settle() { QCoreApplication::processEvents(); }
    // Moves the clock and ticks the countdown.
    void advance(qint64 ms);

    std::unique_ptr<FakeNode> node;
    std::unique_ptr<SettingsStore> settings;
    IdleBell idleBell;
    std::unique_ptr<NodeSession> session;
    RecordingSessionView view;
    qint64 clockMs = 5000000;
};

void TestReconnect::init()
{
    TestSettings::clear();
    node = std::make_unique<FakeNode>();
    settings = std::make_unique<SettingsStore>();
    settings->GetSettings();
    idleBell.setClock([] { return qint64(1700000000); });
    view = RecordingSessionView();
    session = std::make_unique<NodeSession>(*settings, idleBell);
    session->setView(&view);
    session->setPause([](int) {});
    clockMs = 5000000;
    session->setClock([this] { return clockMs; });
}

void TestReconnect::cleanup()
{
    session.reset();
    settings.reset();
    node.reset();
}

void TestReconnect::useHost(quint16 port, bool reconnect)
{
    settings->Hosts[0].params.HostName = "127.0.0.1";
    settings->Hosts[0].params.Port = port;
    settings->Hosts[0].params.User = "G0ABC";
    settings->Hosts[0].params.Password = "secret";
    settings->Hosts[0].reconnect = reconnect;
}

quint16 TestReconnect::refusingPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when it goes
}

QByteArray TestReconnect::loginAndMonitorCommand() const
{
    return "G0ABC\rsecret\rKESTRALINK\r" + MonitorCommand(MonitorFlags());
}

void TestReconnect::connectSession()
{
    session->Connect(0);
    QVERIFY(node->waitForClient());
    QVERIFY(WaitUntil([this] { return session->isConnected(); }));
    QVERIFY(node->waitForBytes(loginAndMonitorCommand().size()));
    node->received.clear();
}

void TestReconnect::advance(qint64 ms)
{
    clockMs += ms;
    session->reconnectTick();
}

void TestReconnect::waitsDoubleUpToFiveMinutes_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<int>("wait");
    QTest::newRow("the first retry waits 2 s") << 1 << 2;
    QTest::newRow("the second waits 4 s") << 2 << 4;
    QTest::newRow("the third waits 8 s") << 3 << 8;
    QTest::newRow("the eighth waits 256 s") << 8 << 256;
    QTest::newRow("the ninth would wait 512 s and waits 300 s") << 9 << 300;
    QTest::newRow("the fortieth still waits 300 s") << 40 << 300;
}

void TestReconnect::waitsDoubleUpToFiveMinutes()
{
    QFETCH(int, attempt);
    QFETCH(int, wait);
    ReconnectBackoff backoff;
    int last = 0;
    for (int n = 1; n <= attempt; ++n)
        last = backoff.next();
    QCOMPARE(last, wait);
    backoff.reset();
    QCOMPARE(backoff.next(), ReconnectBackoff::FirstSeconds);
}

void TestReconnect::onlyASteadyLinkStartsTheWaitsAgain_data()
{
    QTest::addColumn<qint64>("heldMs");
    QTest::addColumn<int>("wait");
    QTest::newRow("a link dropped at once keeps the waits growing") << qint64(0) << 16;
    QTest::newRow("a link of 59.999 s keeps them growing") << qint64(59999) << 16;
    QTest::newRow("a link of a minute starts them again") << qint64(60000) << 2;
    QTest::newRow("a link of an hour starts them again") << qint64(3600000) << 2;
}

void TestReconnect::onlyASteadyLinkStartsTheWaitsAgain()
{
    QFETCH(qint64, heldMs);
    QFETCH(int, wait);
    ReconnectBackoff backoff;
    QCOMPARE(backoff.next(), 2);
    QCOMPARE(backoff.next(), 4);
    QCOMPARE(backoff.next(), 8);
    backoff.linkHeld(heldMs);
    QCOMPARE(backoff.next(), wait);
}

void TestReconnect::failedAttemptsAreRetriedOnTheSchedule()
{
    useHost(refusingPort(), true);
    session->Connect(0);
    const QList<int> schedule{2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
    for (int wait : schedule) {
        QVERIFY2(WaitUntil([this] { return session->reconnectPending(); }),
                 qPrintable(QStringLiteral("no retry planned before the %1 s wait").arg(wait)));
        QCOMPARE(session->reconnectSecondsLeft(), wait);
        QVERIFY(session->isActive()); // Disconnect stays there to stop it
        QVERIFY(shown().endsWith(QStringLiteral("FFFF0000:Reconnecting in %1 s\n").arg(wait)));
        // A second on: the countdown is reported, no attempt yet.
        const int changes = view.stateChanges;
        advance(1000);
        QCOMPARE(session->reconnectSecondsLeft(), wait - 1);
        QVERIFY(view.stateChanges > changes);
        advance(qint64(wait) * 1000 - 1001);
        QVERIFY(session->reconnectPending());
        QCOMPARE(session->clientSocket()->state(), QAbstractSocket::UnconnectedState);
        advance(1);
        QVERIFY(!session->reconnectPending());
        QVERIFY(session->clientSocket()->state() != QAbstractSocket::UnconnectedState);
    }
    // The failures are said in the pane, not in a message box for each.
    QVERIFY(view.errors.isEmpty());
    QVERIFY2(shown().contains("FFFF0000:Connection failed: "), qPrintable(shown()));
}

void TestReconnect::aRetryThatGetsThroughLogsInAndSendsTheMonitorCommand()
{
    useHost(node->port(), true);
    connectSession();
    node->closeClient();
    QVERIFY(WaitUntil([this] { return session->reconnectPending(); }));
    QCOMPARE(session->reconnectSecondsLeft(), 2);
    QVERIFY(shown().endsWith("FFFF0000:*** Disconnected\nFFFF0000:Reconnecting in 2 s\n"));

    node->client = nullptr;
    advance(2000);
    QVERIFY(node->waitForClient());
    QVERIFY(WaitUntil([this] { return session->isConnected(); }));
    QVERIFY(node->waitForBytes(loginAndMonitorCommand().size()));
    QVERIFY(node->received == loginAndMonitorCommand()); // no QCOMPARE: it would print the password
    QVERIFY(!session->reconnectPending());
    QCOMPARE(session->reconnectSecondsLeft(), 0);
}

void TestReconnect::aLinkThatHeldAMinuteStartsTheWaitsAgain()
{
    useHost(node->port(), true);
    connectSession();
    // A node that takes the call and hangs up at once: the waits grow.
    for (int wait : {2, 4}) {
        node->closeClient();
        QVERIFY(WaitUntil([this] { return session->reconnectPending(); }));
        QCOMPARE(session->reconnectSecondsLeft(), wait);
        node->client = nullptr;
        advance(qint64(wait) * 1000);
        QVERIFY(node->waitForClient());
        QVERIFY(WaitUntil([this] { return session->isConnected(); }));
    }
    clockMs += ReconnectBackoff::SteadyLinkMs;
    node->closeClient();
    QVERIFY(WaitUntil([this] { return session->reconnectPending(); }));
    QCOMPARE(session->reconnectSecondsLeft(), 2);
}

void TestReconnect::disconnectStopsAPendingRetry()
{
    useHost(refusingPort(), true);
    session->Connect(0);
    QVERIFY(WaitUntil([this] { return session->reconnectPending(); }));
    session->Disconnect();
    QVERIFY(!session->reconnectPending());
    QVERIFY(!session->isActive());
    QVERIFY(shown().endsWith("FFFF0000:Reconnect stopped\n"));
    advance(3600 * 1000);
    QCOMPARE(session->clientSocket()->state(), QAbstractSocket::UnconnectedState);
    settle();
    QVERIFY(!session->reconnectPending());
}

void TestReconnect::noRetry_data()
{
    QTest::addColumn<bool>("reconnect");
    QTest::addColumn<bool>("operatorDisconnects");
    QTest::addColumn<bool>("refused");
    QTest::newRow("with the setting off the node's close is not retried")
        << false << false << false;
    QTest::newRow("with the setting off a refused attempt is reported and not retried")
        << false << false << true;
    QTest::newRow("after the operator's Disconnect no retry follows") << true << true << false;
    QTest::newRow("after the operator's Disconnect with the setting off neither")
        << false << true << false;
}

void TestReconnect::noRetry()
{
    QFETCH(bool, reconnect);
    QFETCH(bool, operatorDisconnects);
    QFETCH(bool, refused);
    if (refused) {
        useHost(refusingPort(), reconnect);
        session->Connect(0);
        // The message box's report, as before the setting existed.
        QVERIFY(WaitUntil([this] { return !view.errors.isEmpty(); }));
        QCOMPARE(view.errors.first(), QAbstractSocket::ConnectionRefusedError);
    } else {
        useHost(node->port(), reconnect);
        connectSession();
        if (operatorDisconnects)
            session->Disconnect();
        else
            node->closeClient();
        QVERIFY(WaitUntil([this] { return shown().contains("*** Disconnected"); }));
    }
    settle();
    QVERIFY(!session->reconnectPending());
    QVERIFY(!session->isActive());
    advance(3600 * 1000);
    QCOMPARE(session->clientSocket()->state(), QAbstractSocket::UnconnectedState);
    QVERIFY2(!shown().contains("Reconnecting"), qPrintable(shown()));
}

void TestReconnect::linesTypedWhileNotConnectedFollowTheLogin()
{
    useHost(node->port(), false);
    session->returnPressed("mheard\nbye");
    session->returnPressed("ports");
    QCOMPARE(view.terminal.lines(),
             (QStringList{"FFFF0000:Connecting....", "FF808080:mheard  (sent once connected)",
                          "FF808080:bye  (sent once connected)", "FFFF0000:Connecting....",
                          "FF808080:ports  (sent once connected)", ""}));
    QVERIFY(node->waitForClient());
    const QByteArray expected = loginAndMonitorCommand() + "mheard\rbye\rports\r";
    QVERIFY(node->waitForBytes(expected.size()));
    QVERIFY(node->received == expected);
    QVERIFY(shown().endsWith("FF000000:mheard\nFF000000:bye\nFF000000:ports\n"));
    QCOMPARE(*session->history().History[0], QByteArray("ports"));
    QCOMPARE(*session->history().History[1], QByteArray("mheard\nbye"));

    // Sent once: the next connection has nothing to send after its login.
    session->Disconnect();
    QVERIFY(WaitUntil([this] { return !session->isActive(); }));
    node->client = nullptr;
    session->Connect(0);
    QVERIFY(node->waitForClient());
    QVERIFY(node->waitForBytes(loginAndMonitorCommand().size()));
    session->returnPressed("after");
    QVERIFY(node->waitForBytes(loginAndMonitorCommand().size() + 6));
    QVERIFY(node->received == loginAndMonitorCommand() + "after\r");
}

void TestReconnect::linesTypedForAFailedConnectionAreDropped_data()
{
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("without the setting the failed attempt drops them") << false;
    QTest::newRow("with the setting the retry does not send them") << true;
}

void TestReconnect::linesTypedForAFailedConnectionAreDropped()
{
    QFETCH(bool, reconnect);
    const quint16 nothing = refusingPort();
    useHost(nothing, reconnect);
    session->returnPressed("hello");
    session->returnPressed("again");
    QVERIFY(WaitUntil([this] { return shown().contains("not sent"); }));
    QVERIFY2(shown().contains("FFFF0000:2 typed lines not sent: the connection failed"),
             qPrintable(shown()));

    // The node is there now: what gets through sends only the login.
    useHost(node->port(), reconnect);
    if (reconnect) {
        QVERIFY(WaitUntil([this] { return session->reconnectPending(); }));
        advance(qint64(session->reconnectSecondsLeft()) * 1000);
    } else {
        session->Connect(0);
    }
    QVERIFY(node->waitForClient());
    QVERIFY(WaitUntil([this] { return session->isConnected(); }));
    // A line typed now comes straight after the login: nothing went between.
    session->returnPressed("x");
    QVERIFY(node->waitForBytes(loginAndMonitorCommand().size() + 2));
    QVERIFY(node->received == loginAndMonitorCommand() + "x\r");
}

void TestReconnect::anEmptyReturnOnlyConnects()
{
    useHost(node->port(), false);
    session->returnPressed("");
    QVERIFY(node->waitForClient());
    QVERIFY(WaitUntil([this] { return session->isConnected(); }));
    session->returnPressed("x");
    QVERIFY(node->waitForBytes(loginAndMonitorCommand().size() + 2));
    // The empty line was the wish to connect, not a line for the node.
    QVERIFY(node->received == loginAndMonitorCommand() + "x\r");
}

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
