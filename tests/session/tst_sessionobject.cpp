#include "FakeNode.h"
#include "RecordingSessionView.h"
#include "TestSettings.h"

#include "monitor/MonitorFlags.h"
#include "session/NodeSession.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"
#include "yapp/YappCodes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The node session on its own, without a window: what it sends and what it
// reports, against a loopback node.
class TestSessionObject : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loginThenMonitorCommand();
    void textMonitorFramesAndPortsReachTheView();
    void receivesAFile();
    void keepaliveOnTheFiftyFifthQuietTick();
    void typedLinesGoOutAndAreEchoed();

private:
    void connectSession();
    QByteArray expectedMonitorCommand() const;

    std::unique_ptr<FakeNode> node;
    std::unique_ptr<SettingsStore> settings;
    IdleBell idleBell;
    std::unique_ptr<NodeSession> session;
    RecordingSessionView view;
    QTemporaryDir receiveDir;
    QList<int> pauses;
};

void TestSessionObject::init()
{
    TestSettings::clear();
    node = std::make_unique<FakeNode>();
    TestSettings::setValue(QStringLiteral("HostParams0"),
                           QStringLiteral("127.0.0.1|%1|G0ABC|secret|").arg(node->port()));
    settings = std::make_unique<SettingsStore>();
    settings->GetSettings();
    settings->YAPPPath = receiveDir.path().toUtf8();
    idleBell.setClock([] { return qint64(1700000000); });
    view = RecordingSessionView();
    pauses.clear();
    session = std::make_unique<NodeSession>(*settings, idleBell);
    session->setView(&view);
    session->setPause([this](int ms) { pauses << ms; });
}

void TestSessionObject::cleanup()
{
    session.reset();
    settings.reset();
    node.reset();
}

QByteArray TestSessionObject::expectedMonitorCommand() const
{
    return MonitorCommand(MonitorFlags());
}

void TestSessionObject::connectSession()
{
    session->Connect(0);
    QVERIFY(node->waitForClient());
    QVERIFY(WaitUntil([this] { return session->isConnected(); }));
    const QByteArray first = "G0ABC\rsecret\rKESTRALINK\r" + expectedMonitorCommand();
    QVERIFY(node->waitForBytes(first.size()));
    node->received.clear();
}

void TestSessionObject::loginThenMonitorCommand()
{
    session->Connect(0);
    QVERIFY(node->waitForClient());
    const QByteArray expected = "G0ABC\rsecret\rKESTRALINK\r" + expectedMonitorCommand();
    QVERIFY(node->waitForBytes(expected.size()));
    QVERIFY(node->received == expected); // no QCOMPARE: it would print the password
    QVERIFY(session->isConnected());
    QVERIFY(view.stateChanges > 0);
    // The command is kept with the host, without its leading backslashes.
    QCOMPARE(settings->HostTable[0].MonitorField,
             MonitorFieldFromCommand(expectedMonitorCommand()));
}

void TestSessionObject::textMonitorFramesAndPortsReachTheView()
{
    connectSession();
    node->send("Welcome\rG0SIM} ");
    node->send("\x1b\x22"
               "answer\r\xFF\x1b\x11"
               "1:Fm G8ABC\r\xFE\xFF\xFF"
               "2|1 2m|3 HF|");
    QVERIFY(WaitUntil([this] { return view.visiblePorts().size() == 2; }));
    QCOMPARE(view.terminal.lines(),
             (QStringList{"FF4000C0:Welcome", "FF4000C0:G0SIM}  | FF0000FF:answer", ""}));
    QCOMPARE(view.monitor.lines(), (QStringList{"FF0000C0:1:Fm G8ABC", ""}));
    QCOMPARE(view.visiblePorts(), (QStringList{"Port 1 2m", "Port 3 HF ticked"}));
    QCOMPARE(session->portItem(3).label, QStringLiteral("Port 3 HF"));
}

void TestSessionObject::receivesAFile()
{
    connectSession();
    node->send(QByteArray("\x05\x01", 2));
    const QByteArray ready = MonitorOffCommand() + QByteArray("\x06\x01", 2);
    QVERIFY(node->waitForBytes(ready.size()));
    QCOMPARE(node->received, ready);
    QCOMPARE(pauses, QList<int>{YappEngine::Pause});
    QVERIFY(session->transferActive());

    node->received.clear();
    node->send(QByteArray("\x01\x0a"
                          "A.TXT\0"
                          "12\0",
                          12));
    node->send(QByteArray("\x02\x0c"
                          "hello, node!"
                          "\x03\x01",
                          16));
    QVERIFY(node->waitForBytes(4));
    node->send(QByteArray("\x04\x01", 2));
    const QByteArray answers = QByteArray("\x06\x02\x06\x03\x06\x04", 6) + expectedMonitorCommand();
    QVERIFY(node->waitForBytes(answers.size()));
    QCOMPARE(node->received, answers);
    QVERIFY(!session->transferActive());

    QFile file(receiveDir.filePath("A.TXT"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("hello, node!"));
    QVERIFY(view.terminal.lines().join('\n').contains("Reception of file"));
}

void TestSessionObject::keepaliveOnTheFiftyFifthQuietTick()
{
    settings->ChatMode = 1;
    connectSession();
    // A write goes into the socket's buffer at once: none is there yet.
    for (int tick = 1; tick < NodeSession::KeepaliveTicks; ++tick)
        session->MyTimerSlot();
    QCOMPARE(session->clientSocket()->bytesToWrite(), qint64(0));
    session->MyTimerSlot();
    QCOMPARE(session->clientSocket()->bytesToWrite(), qint64(1));
    QVERIFY(node->waitForBytes(1));
    QCOMPARE(node->received, QByteArray(1, '\0'));

    // Session text from the node starts the count again.
    for (int tick = 1; tick < NodeSession::KeepaliveTicks; ++tick)
        session->MyTimerSlot();
    node->send("still here\r");
    QVERIFY(WaitUntil([this] { return session->KeepaliveCount == 0; }));
    session->MyTimerSlot();
    QCOMPARE(session->KeepaliveCount, 1);
    QCOMPARE(session->clientSocket()->bytesToWrite(), qint64(0));
}

void TestSessionObject::typedLinesGoOutAndAreEchoed()
{
    connectSession();
    session->returnPressed("ls\nmheard");
    QVERIFY(node->waitForBytes(10));
    QCOMPARE(node->received, QByteArray("ls\rmheard\r"));
    QCOMPARE(view.terminal.lines(), (QStringList{"FF000000:ls", "FF000000:mheard", ""}));
    QCOMPARE(*session->history().History[0], QByteArray("ls\nmheard"));
}

QTEST_MAIN(TestSessionObject)
#include "tst_sessionobject.moc"
