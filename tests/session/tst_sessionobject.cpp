#include "FakeNode.h"
#include "RecordingSessionView.h"
#include "TypingAcrossALine.h"
#include "TestSettings.h"

#include "monitor/MonitorFlags.h"
#include "session/NodeSession.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"
#include "yapp/YappCodes.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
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
    void theEchoNeverCutsTheNodesLine_data();
    void theEchoNeverCutsTheNodesLine();
    void whatEndsLikeAPrompt_data();
    void whatEndsLikeAPrompt();
    void anEchoWaitsForAQuietLineAtMost();
    void ownMessagesWaitForTheLineToo();
    void cancelWhileReceivingTellsTheFarStationAndKeepsNothing();
    void cancelWhileSending();
    void aSendCancelledMidWayIsNotReportedAsArrived();
    void theWaitAfterACancelEndsAfterThreeQuietSeconds();
    void aFarStationThatGoesQuietIsCancelled();
    void linesTypedDuringATransferGoOutAfterIt();
    void noKeepaliveDuringATransfer();
    void thePauseBeforeTheReadyFrameHoldsTheWireNotTheWindow();
    void sendingKeepsLittleUnsentAndCountsWhatTheNodeTook();
    void theStatusSaysWhereTheSessionStands();
    void theOperatorsCallInTheNodesTextIsNoticed();
    void aTransferEndsWithItsLink_data();
    void aTransferEndsWithItsLink();
    void linesHeldForOneLinkNeverGoOutOnTheNext();
    void yappDataKeepsAQuietTransferAlive();
    void whatArrivesDuringAPauseIsReadWhenItEnds();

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
    qint64 clockMs = 1000000;

    // The far station's send request, answered with the ready frame, and a
    // header for `name` of `size` bytes, answered too.
    void startReceiving(const QByteArray& name, int size);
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
    clockMs = 1000000;
    session->setClock([this] { return clockMs; });
}

void TestSessionObject::startReceiving(const QByteArray& name, int size)
{
    node->send(QByteArray("\x05\x01", 2));
    const QByteArray ready = MonitorOffCommand() + QByteArray("\x06\x01", 2);
    QVERIFY(node->waitForBytes(ready.size()));
    node->received.clear();
    const QByteArray body = name + '\0' + QByteArray::number(size) + '\0';
    node->send(QByteArray(1, YappCodes::SOH) + char(body.size()) + body);
    QVERIFY(node->waitForBytes(2));
    QCOMPARE(node->received, QByteArray("\x06\x02", 2));
    node->received.clear();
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
    QCOMPARE(settings->Hosts[0].params.MonitorField,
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
    QVERIFY(session->transferRunning());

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
    QVERIFY(!session->transferRunning());

    QFile file(receiveDir.filePath("A.TXT"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("hello, node!"));
    const QString shown = view.terminal.lines().join('\n');
    QVERIFY2(shown.contains("Reception of file"), qPrintable(shown));
    // After the message, what came and how fast, the whole file counted.
    QVERIFY2(shown.contains("FF808080:12 bytes in 0 s"), qPrintable(shown));
    QCOMPARE(view.finished, QStringList{"A.TXT ended"});
}

void TestSessionObject::keepaliveOnTheFiftyFifthQuietTick()
{
    settings->ChatMode = 1;
    connectSession();
    // A write goes into the socket's buffer at once: none is there yet.
    for (int tick = 1; tick < NodeSession::KeepaliveTicks; ++tick)
        session->keepaliveTick();
    QCOMPARE(session->clientSocket()->bytesToWrite(), qint64(0));
    session->keepaliveTick();
    QCOMPARE(session->clientSocket()->bytesToWrite(), qint64(1));
    QVERIFY(node->waitForBytes(1));
    QCOMPARE(node->received, QByteArray(1, '\0'));

    // Session text from the node starts the count again.
    for (int tick = 1; tick < NodeSession::KeepaliveTicks; ++tick)
        session->keepaliveTick();
    node->send("still here\r");
    QVERIFY(WaitUntil([this] { return session->quietTicks() == 0; }));
    session->keepaliveTick();
    QCOMPARE(session->quietTicks(), 1);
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

void TestSessionObject::theEchoNeverCutsTheNodesLine_data()
{
    TypingAcrossALine::addRows();
}

void TestSessionObject::theEchoNeverCutsTheNodesLine()
{
    // The node's text is cut where the operator types PORTS; the rest comes
    // a byte at a time.
    using namespace TypingAcrossALine;
    QFETCH(QByteArray, text);
    QFETCH(int, cut);
    connectSession();
    session->WriteToTerminalPane(text.constData(), cut);
    clockMs += 100;
    session->returnPressed("PORTS");
    // The line goes out at once, whatever its echo does.
    QVERIFY(node->waitForBytes(6));
    QCOMPARE(node->received, QByteArray("PORTS\r"));
    QCOMPARE(view.terminal.lines().join('\n').contains("PORTS"), !echoWaits(text, cut));
    for (int at = cut; at < text.size(); ++at) {
        clockMs += 1000; // a slow link: each byte a second after the last
        session->WriteToTerminalPane(text.constData() + at, 1);
    }
    QCOMPARE(view.terminal.lines(), shownAfter(text, cut));
}

void TestSessionObject::whatEndsLikeAPrompt_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("prompt");
    QTest::newRow("brace and space") << QByteArray("SIM} ") << true;
    QTest::newRow("brace") << QByteArray("SIM}") << true;
    QTest::newRow("angle") << QByteArray("BBS>") << true;
    QTest::newRow("colon and spaces") << QByteArray("Name:   ") << true;
    QTest::newRow("hash") << QByteArray("#") << true;
    QTest::newRow("question") << QByteArray("More? ") << true;
    QTest::newRow("cut in a word") << QByteArray("This is how to take the n") << false;
    QTest::newRow("cut after a word") << QByteArray("This is how to take the ") << false;
    QTest::newRow("a colour code") << QByteArray("\x1b\x22") << false;
    QTest::newRow("a NUL") << QByteArray("SIM\0", 4) << false;
    QTest::newRow("spaces") << QByteArray("   ") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestSessionObject::whatEndsLikeAPrompt()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, prompt);
    QCOMPARE(NodeSession::endsLikePrompt(line), prompt);
}

void TestSessionObject::anEchoWaitsForAQuietLineAtMost()
{
    connectSession();
    const auto nodeText = [this](const QByteArray& text) {
        session->WriteToTerminalPane(text.constData(), text.size());
    };
    const auto echoed = [this] { return view.terminal.lines().join('\n').contains("PORTS"); };
    nodeText("This is how to take the n");
    clockMs += 100;
    session->returnPressed("PORTS");
    QVERIFY(node->waitForBytes(6));
    QCOMPARE(node->received, QByteArray("PORTS\r"));
    // Longer than a message waits, and the line is still open.
    clockMs += NodeSession::LineQuietMs;
    session->ownTextTick();
    QVERIFY(!echoed());
    // More of the line: the quiet counts from its last byte.
    nodeText("ext file");
    clockMs += NodeSession::EchoQuietMs - 1;
    session->ownTextTick();
    QVERIFY(!echoed());
    clockMs += 1;
    session->ownTextTick();
    QCOMPARE(view.terminal.lines(),
             (QStringList{"FF4000C0:This is how to take the next file | FF000000:PORTS", ""}));
    // What the node sends after that has a line of its own.
    nodeText(" you send\r");
    QCOMPARE(view.terminal.lines(),
             (QStringList{"FF4000C0:This is how to take the next file | FF000000:PORTS",
                          "FF4000C0: you send", ""}));
}

void TestSessionObject::ownMessagesWaitForTheLineToo()
{
    connectSession();
    const auto nodeText = [this](const QByteArray& text) {
        session->WriteToTerminalPane(text.constData(), text.size());
    };
    nodeText("\x1b\x22Line one of ");
    clockMs += 100;
    session->showLocalLine(QStringLiteral("Settings could not be saved\r"), 0xFFFF0000);
    session->returnPressed("BYE");
    QVERIFY(!view.terminal.lines().join('\n').contains("Settings"));
    // Still growing at the next tick: they wait on.
    clockMs += NodeSession::LineQuietMs - 1;
    nodeText("two");
    clockMs += NodeSession::LineQuietMs - 1;
    session->ownTextTick();
    QVERIFY(!view.terminal.lines().join('\n').contains("Settings"));
    nodeText(" parts\rSIM} ");
    QCOMPARE(view.terminal.lines(),
             (QStringList{"FF0000FF:Line one of two parts", "FFFF0000:Settings could not be saved",
                          "FF000000:BYE", "FF4000C0:SIM} "}));
}

void TestSessionObject::cancelWhileReceivingTellsTheFarStationAndKeepsNothing()
{
    connectSession();
    startReceiving("PART.TXT", 10);
    node->send(QByteArray("\x02\x04"
                          "half",
                          6));
    QVERIFY(WaitUntil([this] { return session->transferProgress().done == 4; }));
    session->cancelTransfer();
    const QByteArray cancel = QByteArray("\x18\x15") + "Cancelled by operator";
    QVERIFY(node->waitForBytes(cancel.size()));
    QCOMPARE(node->received, cancel);
    QVERIFY(!session->transferRunning());
    QVERIFY(!QFile::exists(receiveDir.filePath("PART.TXT")));
    QCOMPARE(view.finished, QStringList{"PART.TXT cancelled"});

    // Frames it sent before it saw the cancel, and its answer, are taken;
    // the node's text after them is shown.
    node->send(QByteArray("\x02\x06"
                          "rest\xFF\xFE\x03\x01\x06\x05",
                          12) +
               "Back at the node\r");
    QVERIFY(WaitUntil([this] { return view.terminal.lines().join('\n').contains("Back at"); }));
    const QString shown = view.terminal.lines().join('\n');
    QVERIFY2(shown.contains("YAPP Transfer cancelled by operator"), qPrintable(shown));
    QVERIFY2(shown.contains("4 bytes in 0 s"), qPrintable(shown));
    QVERIFY2(
        shown.contains("Dropped 10 bytes of the cancelled transfer that were still on their way"),
        qPrintable(shown));
    QVERIFY2(shown.contains("FF4000C0:Back at the node"), qPrintable(shown));
    // Monitoring came back once the frames on their way had passed.
    QVERIFY(node->waitForBytes(cancel.size() + expectedMonitorCommand().size()));
    QCOMPARE(node->received, cancel + expectedMonitorCommand());
    QVERIFY2(!shown.contains(QChar(0x06)) && !shown.contains("rest"), qPrintable(shown));
}

void TestSessionObject::cancelWhileSending()
{
    connectSession();
    QFile file(receiveDir.filePath("OUT.BIN"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(600, 'x'));
    file.close();
    session->beginFileChoice();
    session->fileChosen(file.fileName().toUtf8());
    QVERIFY(session->transferRunning());
    const QByteArray request = MonitorOffCommand() + QByteArray("\x05\x01", 2);
    QVERIFY(node->waitForBytes(request.size()));
    QCOMPARE(node->received, request);
    node->received.clear();
    session->cancelTransfer();
    const QByteArray cancel = QByteArray("\x18\x15") + "Cancelled by operator";
    QVERIFY(node->waitForBytes(cancel.size()));
    QCOMPARE(node->received, cancel);
    QVERIFY(!session->transferRunning());
    // The far station's answer ends the wait; monitoring comes back on.
    node->send(QByteArray("\x06\x05", 2));
    QVERIFY(node->waitForBytes(cancel.size() + expectedMonitorCommand().size()));
    QCOMPARE(node->received, cancel + expectedMonitorCommand());
}

void TestSessionObject::aSendCancelledMidWayIsNotReportedAsArrived()
{
    connectSession();
    QFile file(receiveDir.filePath("OUT.BIN"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(600, 'x'));
    file.close();
    session->beginFileChoice();
    session->fileChosen(file.fileName().toUtf8());
    node->send(QByteArray("\x06\x01", 2)); // ready: the header goes out
    QVERIFY(node->waitForBytes(MonitorOffCommand().size() + 2 + 14)); // ENQ, then SOH "OUT.BIN" "600"
    node->received.clear();
    node->send(QByteArray("\x06\x02", 2)); // the header is taken: the data goes out
    QVERIFY(node->waitForBytes(300));
    session->cancelTransfer();
    node->send(QByteArray("\x06\x05", 2));
    QTRY_VERIFY(view.terminal.lines().join(QLatin1Char('\n')).contains(QLatin1String(" in ")));
    // Nothing of it was confirmed: the summary says what the node took, and
    // never that the file arrived.
    const QString shown = view.terminal.lines().join(QLatin1Char('\n'));
    QVERIFY2(shown.contains(QLatin1String("bytes sent to the node in ")) &&
                 shown.contains(QLatin1String("not confirmed by the far station")) &&
                 !shown.contains(QLatin1String("arrived")),
             qPrintable(shown));
}

void TestSessionObject::theWaitAfterACancelEndsAfterThreeQuietSeconds()
{
    connectSession();
    startReceiving("GONE.TXT", 300);
    session->cancelTransfer();
    const QByteArray cancel = QByteArray("\x18\x15") + "Cancelled by operator";
    QVERIFY(node->waitForBytes(cancel.size()));
    node->received.clear();
    // A frame still on its way, in two pieces; the far station never answers.
    const QByteArray late = QByteArray("\x02\x05") + "Line ";
    node->send(late.left(3));
    QVERIFY(WaitUntil([this] { return session->yappEngine().frameBufferLength() == 3; }));
    clockMs += NodeSession::DrainQuietMs - 1;
    session->transferTick();
    QVERIFY(session->yappEngine().draining());
    node->send(late.mid(3));
    QVERIFY(WaitUntil([this] { return session->yappEngine().frameBufferLength() == 0; }));
    clockMs += NodeSession::DrainQuietMs - 1;
    session->transferTick();
    QVERIFY(session->yappEngine().draining());
    QVERIFY(node->received.isEmpty()); // monitoring stays off meanwhile
    clockMs += 1;
    session->transferTick();
    QVERIFY(!session->yappEngine().draining());
    QVERIFY(node->waitForBytes(expectedMonitorCommand().size()));
    QCOMPARE(node->received, expectedMonitorCommand());
    // What comes now is text again.
    node->send("SIM} ");
    QVERIFY(WaitUntil([this] { return view.terminal.lines().join('\n').endsWith("SIM} "); }));
    const QStringList lines = view.terminal.lines();
    QCOMPARE(lines.mid(lines.size() - 2),
             (QStringList{"FF4000C0:Dropped 7 bytes of the cancelled transfer that were still on "
                          "their way",
                          "FF4000C0:SIM} "}));
}

void TestSessionObject::aFarStationThatGoesQuietIsCancelled()
{
    settings->YAPPTimeout = 120;
    connectSession();
    startReceiving("SLOW.TXT", 100);
    clockMs += 119 * 1000;
    session->transferTick();
    QVERIFY(session->transferRunning());
    clockMs += 1000;
    session->transferTick();
    QVERIFY(!session->transferRunning());
    const QByteArray cancel = QByteArray("\x18\x17") + "No data for 120 seconds";
    QVERIFY(node->waitForBytes(cancel.size()));
    QVERIFY(node->received.startsWith(cancel));
    QVERIFY(view.terminal.lines().join('\n').contains(
        "YAPP Transfer cancelled - No data for 120 seconds"));

    // With the timeout off, a quiet far station is waited for.
    settings->YAPPTimeout = 0;
    node->received.clear();
    startReceiving("WAIT.TXT", 100);
    clockMs += 24 * 3600 * 1000;
    session->transferTick();
    QVERIFY(session->transferRunning());
}

void TestSessionObject::linesTypedDuringATransferGoOutAfterIt()
{
    connectSession();
    startReceiving("HELD.TXT", 2);
    session->returnPressed("mheard");
    session->returnPressed("bye");
    node->send(QByteArray("\x02\x02"
                          "ok\x03\x01",
                          6));
    QVERIFY(node->waitForBytes(2));
    QCOMPARE(node->received, QByteArray("\x06\x03", 2)); // nothing typed among the frames
    node->send(QByteArray("\x04\x01", 2));
    const QByteArray after = QByteArray("\x06\x04", 2) + expectedMonitorCommand() + "mheard\rbye\r";
    QVERIFY(node->waitForBytes(2 + after.size()));
    QCOMPARE(node->received, QByteArray("\x06\x03", 2) + after);
    const QString shown = view.terminal.lines().join('\n');
    QVERIFY2(shown.contains("mheard  (held until the transfer ends)"), qPrintable(shown));
}

void TestSessionObject::noKeepaliveDuringATransfer()
{
    settings->ChatMode = 1;
    connectSession();
    startReceiving("LONG.TXT", 1000);
    for (int tick = 0; tick < 3 * NodeSession::KeepaliveTicks; ++tick)
        session->keepaliveTick();
    QCOMPARE(session->clientSocket()->bytesToWrite(), qint64(0));
    QCOMPARE(session->quietTicks(), 0);
}

void TestSessionObject::thePauseBeforeTheReadyFrameHoldsTheWireNotTheWindow()
{
    connectSession();
    // The test ends the pause itself, after its own timer has fired.
    std::function<void()> endPause;
    int pauseMs = 0;
    session->setPauseTimer([&](int ms, std::function<void()> release) {
        pauseMs = ms;
        endPause = std::move(release);
    });
    node->send(QByteArray("\x05\x01", 2));
    QVERIFY(WaitUntil([&] { return bool(endPause); }));
    QCOMPARE(pauseMs, YappEngine::Pause);
    bool timerFired = false;
    QTimer::singleShot(0, this, [&] { timerFired = true; });
    QVERIFY(WaitUntil([&] { return timerFired; }));
    session->returnPressed("typed meanwhile");
    QVERIFY(view.terminal.lines().join('\n').contains("typed meanwhile  (held"));
    // Only the monitor-off command has gone out; the ready frame waits.
    QVERIFY(node->waitForBytes(MonitorOffCommand().size()));
    QCOMPARE(node->received, MonitorOffCommand());
    endPause();
    const QByteArray ready = MonitorOffCommand() + QByteArray("\x06\x01", 2);
    QVERIFY(node->waitForBytes(ready.size()));
    QCOMPARE(node->received, ready); // the held line is not among the frames
}

void TestSessionObject::sendingKeepsLittleUnsentAndCountsWhatTheNodeTook()
{
    connectSession();
    const int size = 20000;
    QFile file(receiveDir.filePath("BIG.BIN"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'y'));
    file.close();
    session->beginFileChoice();
    session->fileChosen(file.fileName().toUtf8());
    const QByteArray request = MonitorOffCommand() + QByteArray("\x05\x01", 2);
    QVERIFY(node->waitForBytes(request.size()));
    node->received.clear();
    node->send(QByteArray("\x06\x01", 2));
    QVERIFY(node->waitForBytes(1));
    node->send(QByteArray("\x06\x02", 2));
    // The whole file goes out, frame by frame, as the node takes it.
    int lastDone = -1;
    QVERIFY(WaitUntil([&] {
        session->transferTick();
        const YappEngine::Progress p = session->transferProgress();
        if (p.total == size)
            lastDone = int(p.done);
        return node->received.endsWith(QByteArray("\x03\x01", 2));
    }));
    QVERIFY(lastDone >= 0 && lastDone <= size);
    const int frames = (size + YappEngine::SendChunk - 1) / YappEngine::SendChunk;
    const int header = 2 + int(sizeof("BIG.BIN")) + int(sizeof("20000"));
    QCOMPARE(node->received.size(), header + 2 * frames + size + 2); // then the end of file
    QVERIFY(session->transferStatus().startsWith("Sending BIG.BIN"));
}

void TestSessionObject::theStatusSaysWhereTheSessionStands()
{
    QCOMPARE(session->statusText(), QStringLiteral("Not connected"));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(node->port());
    connectSession();
    QCOMPARE(session->statusText(), host + "  connected for 0 min");
    clockMs += 60 * 1000;
    QCOMPARE(session->statusText(), host + "  connected for 1 min");
    clockMs += (2 * 60 + 4) * 60 * 1000;
    QCOMPARE(session->statusText(), host + "  connected for 2 h 05 min");
    node->closeClient();
    QVERIFY(WaitUntil([this] { return !session->isActive(); }));
    QCOMPARE(session->statusText(), host + "  disconnected: closed by the node");

    // The operator's own Disconnect gives no reason, least of all itself.
    connectSession();
    session->Disconnect();
    QVERIFY(WaitUntil([this] { return !session->isActive(); }));
    QCOMPARE(session->statusText(), host + "  disconnected");
}

void TestSessionObject::theOperatorsCallInTheNodesTextIsNoticed()
{
    connectSession();
    // In any case, cut between two reads, but not in what the operator typed.
    session->returnPressed("c g0abc");
    node->send("M0XYZ de g0");
    node->send("aBc: hello\rnothing here\r");
    QVERIFY(WaitUntil([this] { return view.terminal.lines().join('\n').contains("nothing"); }));
    QCOMPARE(view.mentions, QStringList{"M0XYZ de g0aBc: hello"});
}

void TestSessionObject::aTransferEndsWithItsLink_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("the node closes the link") << "close"
                                              << "Connection lost";
    QTest::newRow("the link is reset") << "reset"
                                       << "Connection lost";
    QTest::newRow("the operator disconnects") << "disconnect"
                                              << "Disconnected";
    QTest::newRow("the session is closed with its tab or the program") << "delete"
                                                                       << "Disconnected";
}

void TestSessionObject::aTransferEndsWithItsLink()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    settings->YAPPTimeout = 120;
    connectSession();
    startReceiving("HALF.TXT", 300);
    node->send(QByteArray("\x02\x64", 2) + QByteArray(100, 'h'));
    QVERIFY(WaitUntil([this] { return session->transferProgress().done == 100; }));
    session->returnPressed("typed meanwhile");
    QVERIFY(session->transferStatus().startsWith("Receiving HALF.TXT  100 of 300 bytes"));
    QList<QPointer<QTimer>> timers;
    for (QTimer* timer : session->findChildren<QTimer*>())
        timers << timer;

    if (how == "close") {
        node->closeClient();
    } else if (how == "reset") {
        node->client->abort();
    } else if (how == "disconnect") {
        session->Disconnect();
    } else {
        session.reset();
    }
    if (session)
        QVERIFY(WaitUntil([this] { return !session->isActive(); }));

    const QString shown = view.terminal.lines().join('\n');
    QVERIFY2(shown.contains("YAPP Transfer cancelled - " + message), qPrintable(shown));
    QVERIFY2(shown.contains("FF808080:100 bytes in 0 s"), qPrintable(shown));
    QVERIFY2(shown.contains("FFFF0000:1 held line not sent: the connection ended"),
             qPrintable(shown));
    QCOMPARE(view.finished, QStringList{"HALF.TXT cancelled"});
    QCOMPARE(QDir(receiveDir.path()).entryList({"HALF*"}, QDir::AllEntries | QDir::Hidden),
             QStringList());
    if (session) {
        QVERIFY(!session->transferRunning());
        QCOMPARE(session->transferStatus(), QString());
        // Nothing goes on ticking for it: the stall check least of all.
        for (const QPointer<QTimer>& timer : qAsConst(timers))
            QVERIFY(!timer->isActive());
        clockMs += 3600 * 1000;
        session->transferTick();
        QVERIFY(!view.terminal.lines().join('\n').contains("No data for"));
    }
    QVERIFY(!node->received.contains("typed meanwhile"));
}

void TestSessionObject::linesHeldForOneLinkNeverGoOutOnTheNext()
{
    connectSession();
    startReceiving("FIRST.TXT", 300);
    session->returnPressed("meant for the first link");
    node->closeClient();
    QVERIFY(WaitUntil([this] { return !session->isActive(); }));

    // Connected again, a whole transfer comes and goes: what ends it sends
    // only what was typed during it.
    node->client = nullptr;
    connectSession();
    startReceiving("SECOND.TXT", 2);
    session->returnPressed("meant for the second");
    node->send(QByteArray("\x02\x02"
                          "ok\x03\x01\x04\x01",
                          8));
    QVERIFY(WaitUntil([this] { return !session->transferRunning(); }));
    session->SocketWrite("sentinel\r");
    QVERIFY(node->waitForSentinel("sentinel\r"));
    QCOMPARE(node->received, QByteArray("\x06\x03\x06\x04", 4) + expectedMonitorCommand() +
                                 "meant for the second\r");
}

void TestSessionObject::yappDataKeepsAQuietTransferAlive()
{
    settings->YAPPTimeout = 120;
    connectSession();
    startReceiving("SLOW.TXT", 300);
    // Data every 100 s: never 120 s without any, however long it all takes.
    for (int frame = 1; frame <= 3; ++frame) {
        clockMs += 100 * 1000;
        node->send(QByteArray("\x02\x64", 2) + QByteArray(100, 's'));
        QVERIFY(WaitUntil([&] { return session->transferProgress().done == 100 * frame; }));
        session->transferTick();
        QVERIFY2(session->transferRunning(), qPrintable(view.terminal.lines().join('\n')));
    }
    // The clock runs from the last data on.
    clockMs += 120 * 1000;
    session->transferTick();
    QVERIFY(!session->transferRunning());
}

void TestSessionObject::whatArrivesDuringAPauseIsReadWhenItEnds()
{
    connectSession();
    std::function<void()> endPause;
    session->setPauseTimer(
        [&](int, std::function<void()> release) { endPause = std::move(release); });
    node->send(QByteArray("\x05\x01", 2));
    QVERIFY(WaitUntil([&] { return bool(endPause); }));
    // The far station does not wait for the ready frame: its header is here
    // before the pause ends, and nothing else will come until it is answered.
    node->send(QByteArray("\x01\x09"
                          "B.TXT\0"
                          "5\0",
                          11));
    QVERIFY(WaitUntil([this] { return session->clientSocket()->bytesAvailable() == 11; }));
    QCOMPARE(node->received, MonitorOffCommand());
    endPause();
    const QByteArray answers = MonitorOffCommand() + QByteArray("\x06\x01\x06\x02", 4);
    QVERIFY(node->waitForBytes(answers.size()));
    QCOMPARE(node->received, answers);
    QVERIFY(session->transferStatus().startsWith("Receiving B.TXT  0 of 5 bytes"));
}

QTEST_MAIN(TestSessionObject)
#include "tst_sessionobject.moc"
