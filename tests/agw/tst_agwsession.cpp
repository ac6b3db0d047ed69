// AX.25 sessions over an AGWPE link, against the simulator: registration,
// ports, monitoring kept on while anyone wants it, calls with digipeaters,
// lines both ways in frames of at most PACLEN, disconnects, a call nobody
// answers, the link's end, YAPP both ways and incoming calls, reconnects
// that follow who ended the link, the "Only Monitor UI Frames" switch, and
// the program's own text around the far station's line, as around a node's.

#include "../session/RecordingSessionView.h"
#include "AgwSimServer.h"
#include "TestSettings.h"

#include "agw/AgwLink.h"
#include "agw/AgwStations.h"
#include "agw/Ax25Session.h"
#include "agw/UnprotoSession.h"
#include "session/SessionLog.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

class TestAgwSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void registersAndListsThePorts();
    void refusedCallIsReported();
    void monitoringStaysOnWhileAnyoneWantsIt();
    void callsThroughDigipeatersAndChats();
    void linesGoInFramesOfAtMostPaclen();
    void callNobodyAnswersIsReported();
    void disconnectWhileCallingGoesAgainWhenAnswered();
    void linkEndEndsTheSession();
    void typedLinesWhileNotConnectedAreReported();
    void monitorFramesFollowTheFlags();
    void sendsAndReceivesFilesByYapp();
    void aSendNamesTheStationAndTheFile();
    void aSendCancelledAtOnceKeepsItsName();
    void aYappFrameAloneIsNoText_data();
    void aYappFrameAloneIsNoText();
    void incomingCallIsOffered();
    void hugeFrameClosesTheLink();
    void linkReconnectsWhenTheHostSaysSo();
    void reconnectFollowsWhoEndedTheLink_data();
    void reconnectFollowsWhoEndedTheLink();
    void reconnectCountsDownAndSaysTheServerIsBack_data();
    void reconnectCountsDownAndSaysTheServerIsBack();
    void onlyUiFramesShowsUiFramesAlone_data();
    void onlyUiFramesShowsUiFramesAlone();
    void portListTrustsItsCount_data();
    void portListTrustsItsCount();
    void unprotoLinesGoAsUiFramesAndTheChannelAnswers();
    void onlyAFreeCallingSessionIsTakenOver();
    void anEchoWaitsForTheStationsLineToEnd();
    void aTransferMessageStandsOnALineOfItsOwn();
    void aLogThatFailsIsSaidInTheSessionLog();

private:
    std::unique_ptr<AgwSimServer> sim;
    std::unique_ptr<SettingsStore> settings;
    // Sessions hold references to the link and the settings, so they must be gone before cleanup()
    // resets these. As locals of the test functions they are.
    std::unique_ptr<AgwLink> link;
    IdleBell idleBell;
    // The two folders last for the whole run and aren't emptied between tests, so a file name
    // should be used by one test alone.
    QTemporaryDir farDir;
    QTemporaryDir hereDir;

    std::unique_ptr<Ax25Session> session(RecordingSessionView& view);
    // A session connected to ECHO, on a clock the test moves; null if the
    // link did not come up.
    std::unique_ptr<Ax25Session> connectedToEcho(RecordingSessionView& view, qint64& clockMs);
    // A file of ours to send, under `name` in hereDir; its path, empty if
    // it could not be written.
    QString fileToSend(const QString& name, const QByteArray& content);
    QList<AgwFrame> sent(char kind) const;
    void useServer(quint16 port);
    // The session log of a day, as a session with Keep Logs writes it under
    // `folder` of the logs.
    QString loggedUnder(const QString& folder) const;
};

namespace {
bool shows(const RenderedPane& pane, const QString& text)
{
    return pane.lines().join(QLatin1Char('\n')).contains(text);
}

// A line holding `first` comes just before the line `next`, blank lines aside.
bool followedBy(const RenderedPane& pane, const QString& first, const QString& next)
{
    QStringList lines = pane.lines();
    lines.removeAll(QString());
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines.at(i).contains(first) && lines.at(i + 1) == next)
            return true;
    return false;
}
} // namespace

void TestAgwSession::init()
{
    TestSettings::clear();
    QDir(SessionLog::logsRoot()).removeRecursively();
    sim = std::make_unique<AgwSimServer>();
    sim->yappDir = farDir.path();
    sim->addStation("ECHO", AgwSimServer::Behaviour::Echo);
    sim->addStation("SILENT", AgwSimServer::Behaviour::Silent);
    QVERIFY(sim->listen() != 0);
    settings = std::make_unique<SettingsStore>();
    settings->Hosts[0].params.HostName = "127.0.0.1";
    settings->Hosts[0].params.User = "g4xyz-3";
    settings->Hosts[0].kind = SettingsStore::HostKind::Agw;
    settings->YAPPPath = hereDir.path().toUtf8();
    link = std::make_unique<AgwLink>();
    useServer(sim->port());
}

void TestAgwSession::useServer(quint16 port)
{
    settings->Hosts[0].params.Port = port;
    AgwLink::Server server;
    server.address = QStringLiteral("127.0.0.1");
    server.port = port;
    server.call = "G4XYZ-3";
    link->setServer(server);
}

void TestAgwSession::cleanup()
{
    // The link goes first, while its server still lives. Otherwise it would see the connection end
    // during the cleanup.
    link.reset();
    sim.reset();
    settings.reset();
}

std::unique_ptr<Ax25Session> TestAgwSession::session(RecordingSessionView& view)
{
    // The last argument picks host entry 0, the one that init() fills and for which tests set the
    // PACLEN.
    auto s = std::make_unique<Ax25Session>(*link, *settings, idleBell, 0);
    s->setView(&view);
    // A fixed day gives the log a known file name, the one that loggedUnder() opens.
    s->setLogClock([] { return QDateTime(QDate(2026, 5, 1), QTime(9, 8, 7)); });
    return s;
}

std::unique_ptr<Ax25Session> TestAgwSession::connectedToEcho(RecordingSessionView& view,
                                                             qint64& clockMs)
{
    auto s = session(view);
    s->setClock([&clockMs] { return clockMs; });
    s->callStation({"ECHO", {}, 0});
    if (!QTest::qWaitFor([&s] { return s->isConnected(); }))
        return nullptr;
    return s;
}

QString TestAgwSession::fileToSend(const QString& name, const QByteArray& content)
{
    const QString path = hereDir.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
        return QString();
    return path;
}

QString TestAgwSession::loggedUnder(const QString& folder) const
{
    QFile file(SessionLog::logsRoot() + "/" + folder + "/2026-05-01-session.log");
    // A file that can't be opened gives an empty string, so a caller can ask again until the log
    // has been written.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QList<AgwFrame> TestAgwSession::sent(char kind) const
{
    // Frames are copied in the order they arrived. The list belongs to the simulator, so it starts
    // afresh when a test replaces that.
    QList<AgwFrame> frames;
    for (const AgwFrame& f : sim->received)
        if (f.kind == kind)
            frames << f;
    return frames;
}

void TestAgwSession::registersAndListsThePorts()
{
    // Set before the link opens, because the names are asked for while it comes up.
    sim->radioPorts = QStringList{QStringLiteral("VHF 1200"), QStringLiteral("UHF 9600")};
    RecordingSessionView view;
    auto s = session(view);
    s->showMonitor(true);
    link->open();
    QTRY_VERIFY(link->isRegistered());
    // value(0) gives a default frame when there is none, so a missing frame fails the comparison
    // and doesn't stop the program.
    QCOMPARE(sent('X').value(0).from, QByteArray("G4XYZ-3"));
    QTRY_COMPARE(view.visiblePorts(), QStringList({QStringLiteral("1: VHF 1200 ticked"),
                                                   QStringLiteral("2: UHF 9600")}));
    // No password: no login frame.
    QVERIFY(sent('P').isEmpty());
    QVERIFY(s->statusText().contains(QLatin1String("AGWPE server connected")));
}

void TestAgwSession::refusedCallIsReported()
{
    // The refusal must be known before callStation(), which brings the link up itself: nothing
    // here calls open().
    sim->refusedCalls = {"G4XYZ-3"};
    RecordingSessionView view;
    auto s = session(view);
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(shows(view.terminal, QStringLiteral("refused the call G4XYZ-3")));
    QVERIFY(!s->isActive());
    // The call to the station waits for the registration, so after a refusal it must not go out at
    // all.
    QVERIFY(sent('C').isEmpty());
}

void TestAgwSession::monitoringStaysOnWhileAnyoneWantsIt()
{
    RecordingSessionView one, two;
    auto first = session(one);
    auto second = session(two);
    link->open();
    QTRY_VERIFY(link->isRegistered());
    first->showMonitor(true);
    second->showMonitor(true);
    // The second session still wants monitoring, so this must send nothing.
    first->showMonitor(false);
    // A round trip: what was sent before the version question has arrived.
    AgwFrame version;
    version.kind = 'R';
    link->send(version);
    // One R frame was sent as the link came up, and the one above makes two.
    QTRY_COMPARE(sent('R').size(), 2);
    // A single m frame covers both sessions: the second wish and the first withdrawal sent none.
    QCOMPARE(sent('m').size(), 1);
    // A session that is destroyed gives up its wish. As it was the last one, a second m frame goes
    // out to end the monitoring.
    second.reset();
    QTRY_COMPARE(sent('m').size(), 2);
}

void TestAgwSession::callsThroughDigipeatersAndChats()
{
    // Set before the session is made, so that the log is kept from its start.
    settings->KeepLogs = 1;
    RecordingSessionView view;
    auto s = session(view);
    qint64 clockMs = 1000000;
    // The elapsed time is read from this variable, so hours can pass without waiting.
    s->setClock([&clockMs] { return clockMs; });
    // The calls are given in lower case, and must be shown and sent in upper case. With
    // digipeaters the call goes as a v frame, which carries their count and list as its data.
    s->callStation({"echo", {"g4dig", "G4DIG-2"}, 0});
    QVERIFY(shows(view.terminal, QStringLiteral("Connecting to ECHO via G4DIG,G4DIG-2 on port 1")));
    QTRY_VERIFY(s->isConnected());
    const AgwFrame call = sent('v').value(0);
    QCOMPARE(call.from, QByteArray("G4XYZ-3"));
    QCOMPARE(call.to, QByteArray("ECHO"));
    QCOMPARE(call.data, AgwLink::viaField({"G4DIG", "G4DIG-2"}));
    s->returnPressed("hello there");
    QTRY_VERIFY(shows(view.terminal, QStringLiteral("echo: hello there")));
    const AgwFrame data = sent('D').value(0);
    // The return is added by the session; the typed line had none.
    QCOMPARE(data.data, QByteArray("hello there\r"));
    QCOMPARE(data.pid, AgwFrame::TextPid);
    // The status bar counts minutes with their unit, as for a node.
    const QString host = QStringLiteral("%1:%2").arg(s->hostName()).arg(s->hostPort());
    QCOMPARE(s->statusText(), host + "  ECHO connected for 0 min");
    // Adds 125 minutes. From one hour on the text splits into hours and minutes, the minutes with
    // two digits: 2 h 05 min.
    clockMs += (2 * 60 + 5) * 60 * 1000;
    QCOMPARE(s->statusText(), host + "  ECHO connected for 2 h 05 min");
    // Its log lies with the host entry and its port, as a node's does: two
    // AGWPE servers on one machine keep apart.
    const QString hostFolder = QStringLiteral("127.0.0.1-%1").arg(sim->port());
    QTRY_VERIFY(loggedUnder(hostFolder).contains(QLatin1String("echo: hello there")));
    // The session stays active until the server confirms the disconnect, hence the wait on the
    // next line.
    s->Disconnect();
    QTRY_VERIFY(!s->isActive());
    QVERIFY(shows(view.terminal, QStringLiteral("*** Disconnected from ECHO")));
    QVERIFY(sim->links().isEmpty());
}

void TestAgwSession::linesGoInFramesOfAtMostPaclen()
{
    settings->Hosts[0].paclen = 100;
    RecordingSessionView view;
    auto s = session(view);
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    const QByteArray line(249, 'a');
    s->returnPressed(line);
    QTRY_COMPARE(sent('D').size(), 3);
    QList<int> sizes;
    QByteArray joined;
    for (const AgwFrame& f : sent('D')) {
        sizes << f.data.size();
        joined += f.data;
    }
    QCOMPARE(sizes, QList<int>({100, 100, 50}));
    QCOMPARE(joined, line + '\r');
}

void TestAgwSession::callNobodyAnswersIsReported()
{
    RecordingSessionView view;
    auto s = session(view);
    s->callStation({"SILENT", {}, 0});
    // Waits until the call has reached the simulator; before that there would be nothing to give
    // up.
    QTRY_COMPARE(sim->pendingCalls(), 1);
    // A line typed while calling is held, not refused, and shown with a note. When the call fails,
    // the held lines are counted and reported as not sent.
    s->returnPressed("are you there");
    QVERIFY(shows(view.terminal, QStringLiteral("are you there  (sent once connected)")));
    QCOMPARE(sim->giveUpCalls(), 1);
    QTRY_VERIFY(!s->isActive());
    QVERIFY(shows(view.terminal, QStringLiteral("No answer from SILENT on port 1")));
    QVERIFY(shows(view.terminal, QStringLiteral("1 typed line not sent: SILENT did not answer")));
    QVERIFY(s->statusText().contains(QLatin1String("disconnected: SILENT did not answer")));
}

void TestAgwSession::disconnectWhileCallingGoesAgainWhenAnswered()
{
    RecordingSessionView view;
    auto s = session(view);
    s->callStation({"SILENT", {}, 0});
    QTRY_COMPARE(sim->pendingCalls(), 1);
    // Sends a d frame but doesn't end the session: the server may still answer the call, and the
    // session has to be there to deal with that.
    s->Disconnect();
    QTRY_COMPARE(sent('d').size(), 1);
    QVERIFY(s->isActive());
    // The far station answers after all: the disconnect goes again.
    QCOMPARE(sim->answerCalls(), 1);
    // Ending just the screen side would leave the far station connected, so the answer to the call
    // must bring out a second d frame.
    QTRY_COMPARE(sent('d').size(), 2);
    QTRY_VERIFY(!s->isActive());
}

void TestAgwSession::linkEndEndsTheSession()
{
    RecordingSessionView view;
    auto s = session(view);
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    // Destroying the simulator closes the connection without a disconnect frame, so the session
    // has to learn of its end from the link.
    sim.reset();
    QTRY_VERIFY(!s->isActive());
    QVERIFY(shows(view.terminal, QStringLiteral("the session with ECHO has ended")));
    QVERIFY(!link->isUp());
    // With the link down a line is refused with a reason and not held for later, unlike during a
    // call.
    s->returnPressed("anyone");
    QVERIFY(shows(view.terminal, QStringLiteral("Not sent: the AGWPE server is not connected")));
}

void TestAgwSession::typedLinesWhileNotConnectedAreReported()
{
    RecordingSessionView view;
    auto s = session(view);
    link->open();
    QTRY_VERIFY(link->isRegistered());
    s->returnPressed("hello");
    QVERIFY(shows(view.terminal, QStringLiteral("Not sent: no station is connected")));
    // The line goes into the history although it was not sent, so the operator can bring it back.
    QCOMPARE(s->history().History[0].value_or(QByteArray()), QByteArray("hello"));
}

void TestAgwSession::monitorFramesFollowTheFlags()
{
    // Two sessions share the link: one only monitors, the other only talks. Frames must reach the
    // monitor pane of the one that asked.
    RecordingSessionView watcher, caller;
    auto watching = session(watcher);
    watching->showMonitor(true);
    auto s = session(caller);
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    // With its return this makes 6 bytes, and the answer "echo: first" makes 12, the two lengths
    // expected below.
    s->returnPressed("first");
    // The answer's frame comes after our own, so once it shows, the frame we sent can be checked
    // without waiting.
    QTRY_VERIFY(
        shows(watcher.monitor, QStringLiteral("1:Fm ECHO To G4XYZ-3 <I S0 R0 pid=F0 Len=12")));
    QVERIFY(shows(watcher.monitor, QStringLiteral("1:Fm G4XYZ-3 To ECHO <I S0 R0 pid=F0 Len=6")));
    QVERIFY(shows(watcher.monitor, QStringLiteral("echo: first")));
    // Own transmissions are red, what was heard blue.
    QVERIFY(shows(watcher.monitor, QStringLiteral("FFC00000:1:Fm G4XYZ-3")));
    QVERIFY(shows(watcher.monitor, QStringLiteral("FF0000C0:1:Fm ECHO")));
    QVERIFY(!shows(caller.monitor, QStringLiteral("Fm")));
    // Without TX, own frames are not shown; without the port, none are.
    watching->monitorFlags().MonitorTX = 0;
    // The flags are changed in place, so the session must be told before they take effect.
    watching->monitorFlagsChanged();
    s->returnPressed("second");
    // With its return "second" would show as Len=7. The check for its absence means something only
    // after the answer to it has come through.
    QTRY_VERIFY(shows(watcher.monitor, QStringLiteral("echo: second")));
    QVERIFY(!shows(watcher.monitor, QStringLiteral("Len=7")));
    watching->monitorFlags().PortMask = 0;
    watching->monitorFlagsChanged();
    s->returnPressed("third");
    QTRY_VERIFY(shows(caller.terminal, QStringLiteral("echo: third")));
    // A further exchange gives the monitor frames of "third" time to arrive; checking right after
    // its answer could pass too early.
    s->returnPressed("fourth");
    QTRY_VERIFY(shows(caller.terminal, QStringLiteral("echo: fourth")));
    QVERIFY(!shows(watcher.monitor, QStringLiteral("third")));
}

void TestAgwSession::sendsAndReceivesFilesByYapp()
{
    QByteArray content;
    for (int i = 0; i < 900; ++i)
        content += char('A' + i % 26);
    const QString outPath = fileToSend(QStringLiteral("out.txt"), content);
    QVERIFY(!outPath.isEmpty());

    RecordingSessionView view;
    auto s = session(view);
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    s->fileChosen(outPath.toUtf8());
    QVERIFY(s->transferRunning());
    QTRY_COMPARE(view.finished, QStringList({QStringLiteral("out.txt ended")}));
    QFile arrived(farDir.filePath(QStringLiteral("out.txt")));
    QVERIFY(arrived.open(QIODevice::ReadOnly));
    QCOMPARE(arrived.readAll(), content);
    // Sending was paced: the server was asked what is in flight.
    QVERIFY(!sent('Y').isEmpty());
    for (const AgwFrame& f : sent('D'))
        QVERIFY(f.data.size() <= SettingsStore::DefaultPaclen);

    // And back: the far station sends a file of its own when asked.
    QFile far(farDir.filePath(QStringLiteral("back.bin")));
    QVERIFY(far.open(QIODevice::WriteOnly));
    far.write(QByteArray(700, '\x7f') + QByteArray("\x05\x01\r\0", 4));
    far.close();
    s->returnPressed("SEND back.bin");
    QTRY_COMPARE(view.finished.size(), 2);
    QCOMPARE(view.finished.last(), QStringLiteral("back.bin ended"));
    QFile back(hereDir.filePath(QStringLiteral("back.bin")));
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), QByteArray(700, '\x7f') + QByteArray("\x05\x01\r\0", 4));
    // Lines go on after the transfers.
    s->returnPressed("after");
    QTRY_VERIFY(shows(view.terminal, QStringLiteral("echo: after")));
}

void TestAgwSession::aSendNamesTheStationAndTheFile()
{
    const QString outPath = fileToSend(QStringLiteral("notes.txt"), QByteArray(600, 'n'));
    QVERIFY(!outPath.isEmpty());
    RecordingSessionView view;
    auto s = session(view);
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    s->fileChosen(outPath.toUtf8());
    QVERIFY(s->transferRunning());
    // What a send counts is what ECHO's link took: no node is in the way.
    const QString status = s->transferStatus();
    QVERIFY2(status.startsWith(QStringLiteral("Sending notes.txt")) &&
                 status.contains(QStringLiteral(" sent to ECHO")) &&
                 !status.contains(QStringLiteral("node")),
             qPrintable(status));
    QTRY_COMPARE(view.finished, QStringList({QStringLiteral("notes.txt ended")}));
    QVERIFY2(shows(view.terminal, QStringLiteral("File transfer complete: notes.txt sent")),
             qPrintable(view.terminal.lines().join('\n')));
    QVERIFY2(!shows(view.terminal, QStringLiteral("node")),
             qPrintable(view.terminal.lines().join('\n')));
}

void TestAgwSession::aSendCancelledAtOnceKeepsItsName()
{
    const QString outPath = fileToSend(QStringLiteral("notes.txt"), QByteArray(600, 'n'));
    QVERIFY(!outPath.isEmpty());
    RecordingSessionView view;
    auto s = session(view);
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    // Before the far station has answered the request: no byte has moved.
    s->fileChosen(outPath.toUtf8());
    QVERIFY(s->transferRunning());
    s->cancelTransfer();
    QCOMPARE(view.finished, QStringList({QStringLiteral("notes.txt cancelled")}));
}

void TestAgwSession::aYappFrameAloneIsNoText_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a cancel's answer that comes after the wait for it shows nothing")
        << QByteArray("\x06\x05", 2) << false;
    QTest::newRow("a line from the station still shows") << QByteArray("hello\r") << true;
}

void TestAgwSession::aYappFrameAloneIsNoText()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, shown);
    // Each report of runs with something in them would be a line, stamped.
    struct CountingView : RecordingSessionView {
        int reports = 0;
        void terminalRuns(const TextRuns& runs) override
        {
            reports += runs.isEmpty() ? 0 : 1;
            RecordingSessionView::terminalRuns(runs);
        }
    } view;
    auto s = session(view);
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    const int before = view.reports;
    AgwFrame frame;
    frame.kind = 'D';
    frame.from = "ECHO";
    frame.to = "G4XYZ-3";
    frame.pid = AgwFrame::TextPid;
    frame.data = data;
    s->agwFrame(frame);
    QCOMPARE(view.reports > before, shown);
}

void TestAgwSession::incomingCallIsOffered()
{
    link->open();
    // The simulator can offer a call only to a client that has registered its call sign.
    QTRY_VERIFY(link->isRegistered());
    // The spy must exist before the call is made, or the signal would be missed.
    QSignalSpy calls(link.get(), &AgwLink::incomingCall);
    QVERIFY(sim->callClient("G9FAR-1", "G4XYZ-3", 0));
    QTRY_COMPARE(calls.size(), 1);
    const AgwFrame call = calls.at(0).at(0).value<AgwFrame>();
    settings->KeepLogs = 1;
    RecordingSessionView view;
    // The session is made after the call has arrived. takeCall() gives it a connection that
    // already stands, so it is connected at once, with no call frame and no wait.
    auto s = session(view);
    s->takeCall(call);
    QVERIFY(s->isConnected());
    QCOMPARE(s->remoteCall(), QByteArray("G9FAR-1"));
    QVERIFY(shows(view.terminal, QStringLiteral("*** G9FAR-1 connected to G4XYZ-3")));
    sim->stationSends("G9FAR-1", "G4XYZ-3", "hello from afar\r");
    QTRY_VERIFY(shows(view.terminal, QStringLiteral("hello from afar")));
    s->returnPressed("welcome");
    QTRY_VERIFY(shows(view.terminal, QStringLiteral("echo: welcome")));
    // A caller's log: a folder of its call under the host entry's.
    QVERIFY(loggedUnder(QStringLiteral("127.0.0.1-%1/G9FAR-1").arg(sim->port()))
                .contains(QLatin1String("hello from afar")));
    // Here the far side ends the connection, and the session must follow without having asked for
    // it.
    sim->stationDisconnects("G9FAR-1", "G4XYZ-3");
    QTRY_VERIFY(!s->isActive());
}

void TestAgwSession::hugeFrameClosesTheLink()
{
    // A plain socket server stands in for the simulator and sends a bare header that announces
    // 200000 bytes. None of them follow, so the link must end on the header alone and not wait for
    // the data.
    QTcpServer broken;
    QVERIFY(broken.listen(QHostAddress::LocalHost));
    connect(&broken, &QTcpServer::newConnection, this, [&broken] {
        QTcpSocket* peer = broken.nextPendingConnection();
        QByteArray header(AgwFrame::HeaderSize, '\0');
        header[4] = 'D';
        qToLittleEndian<quint32>(200000, header.data() + 28);
        peer->write(header);
    });
    useServer(broken.serverPort());
    // The first argument of the signal is the reason, which must name the announced length.
    QSignalSpy ended(link.get(), &AgwLink::linkEnded);
    link->open();
    QTRY_COMPARE(ended.size(), 1);
    const QString why = ended.at(0).at(0).toString();
    QVERIFY2(why.contains(QLatin1String("200000 bytes")), qPrintable(why));
    QVERIFY(!link->isUp());
}

void TestAgwSession::linkReconnectsWhenTheHostSaysSo()
{
    // Takes the present values and changes one, so the address, port and call stay as useServer()
    // set them.
    AgwLink::Server server = link->server();
    server.reconnect = true;
    link->setServer(server);
    link->setReconnectScale(1); // a millisecond for each second of the waits
    RecordingSessionView view;
    auto s = session(view);
    s->showMonitor(true);
    link->open();
    QTRY_VERIFY(link->isRegistered());
    // Kept before the simulator goes, because the link will try the same port again.
    const quint16 port = sim->port();
    sim.reset();
    QTRY_VERIFY(!link->isUp());
    QVERIFY(shows(view.terminal, QStringLiteral("closed the connection")));
    // A new simulator has received nothing yet, so the m frame counted below can only come from
    // the new connection.
    sim = std::make_unique<AgwSimServer>();
    QCOMPARE(sim->listen(port), port);
    QTRY_VERIFY(link->isRegistered());
    // The new connection asks for monitoring again.
    QTRY_COMPARE(sent('m').size(), 1);
    // The operator's close stops it for good.
    link->close();
    // Checked without waiting: close() takes effect at once and leaves the link down, not waiting
    // for another attempt.
    QVERIFY(!link->isUp());
    QCOMPARE(link->state(), AgwLink::State::Down);
}

void TestAgwSession::reconnectFollowsWhoEndedTheLink_data()
{
    QTest::addColumn<bool>("reconnectSet"); // the host entry's "Reconnect automatically"
    QTest::addColumn<bool>("serverGoes");   // the server closes the connection unasked
    QTest::addColumn<bool>("operatorCloses");
    QTest::addColumn<bool>("reconnects");
    QTest::newRow("the server went away unasked: the link is made again")
        << true << true << false << true;
    QTest::newRow("the operator left the server: the link stays closed")
        << true << false << true << false;
    QTest::newRow("the operator closed it while the next attempt waited: it stays closed")
        << true << true << true << false;
    QTest::newRow("without Reconnect automatically the server's going is final")
        << false << true << false << false;
}

void TestAgwSession::reconnectFollowsWhoEndedTheLink()
{
    QFETCH(bool, reconnectSet);
    QFETCH(bool, serverGoes);
    QFETCH(bool, operatorCloses);
    QFETCH(bool, reconnects);
    // The link as the host table makes it, with the entry's switch.
    settings->Hosts[0].reconnect = reconnectSet;
    AgwStations stations(*settings, idleBell);
    AgwLink& carrier = stations.link(0);
    QCOMPARE(carrier.server().reconnect, reconnectSet);
    // The first attempt waits FirstSeconds (2 s): 100 ms here.
    carrier.setReconnectScale(50);
    carrier.open();
    QTRY_VERIFY(carrier.isRegistered());
    QCOMPARE(sent('R').size(), 1);

    const quint16 port = sim->port();
    if (serverGoes) {
        sim.reset();
        QTRY_COMPARE(carrier.state(), AgwLink::State::Down);
        QVERIFY(carrier.endReason().contains(QLatin1String("closed the connection")));
    }
    if (operatorCloses) {
        carrier.close();
        QCOMPARE(carrier.state(), AgwLink::State::Down);
    }
    // The server is there to be reached again either way.
    if (!sim) {
        sim = std::make_unique<AgwSimServer>();
        QCOMPARE(sim->listen(port), port);
    }
    if (reconnects) {
        QTRY_VERIFY(carrier.isRegistered());
        QCOMPARE(sent('R').size(), 1);
        QCOMPARE(sent('X').value(0).from, QByteArray("G4XYZ-3"));
        return;
    }
    // Nothing waits to connect again, and nothing was tried.
    QVERIFY(!carrier.reconnectPending());
    QCOMPARE(carrier.state(), AgwLink::State::Down);
    QVERIFY(!carrier.isRegistered());
    QCOMPARE(sent('R').size(), serverGoes ? 0 : 1);
    QTRY_COMPARE(sim->clientCount(), 0);
}

void TestAgwSession::reconnectCountsDownAndSaysTheServerIsBack_data()
{
    QTest::addColumn<bool>("withStation"); // a station was connected when the server went
    QTest::addColumn<QString>("endLine");
    QTest::newRow("a monitoring tab with no station counts down and hears the server is back")
        << false << QStringLiteral("FFFF0000:*** The ");
    QTest::newRow("a tab whose station went with the server counts down and hears it is back")
        << true << QStringLiteral("the session with ECHO has ended");
}

void TestAgwSession::reconnectCountsDownAndSaysTheServerIsBack()
{
    QFETCH(bool, withStation);
    QFETCH(QString, endLine);
    AgwLink::Server server = link->server();
    server.reconnect = true;
    link->setServer(server);
    // Each second of the countdown is 40 ms: the first wait (2 s) has one
    // second shown before the attempt.
    link->setReconnectScale(40);
    RecordingSessionView view;
    auto s = session(view);
    s->showMonitor(true);
    link->open();
    QTRY_VERIFY(link->isRegistered());
    if (withStation) {
        s->callStation({"ECHO", {}, 0});
        QTRY_VERIFY(s->isConnected());
    }
    // Every second of the countdown, as the tab is told of it.
    QList<int> secondsSeen;
    view.onStateChanged = [&secondsSeen, &s] {
        if (s->reconnectPending())
            secondsSeen << s->reconnectSecondsLeft();
    };
    // Gone before the session is, whatever way the test ends.
    const auto forget = qScopeGuard([&view] { view.onStateChanged = nullptr; });
    const quint16 port = sim->port();
    sim.reset();
    QTRY_VERIFY(!link->isUp());
    // The link's end, then the wait, as a node host says it; then, the
    // attempt refused, why and the next, longer wait. In that order, however
    // fast the scaled seconds go by.
    QTRY_VERIFY2(followedBy(view.terminal, endLine, QStringLiteral("FFFF0000:Reconnecting in 2 s")),
                 qPrintable(view.terminal.lines().join('\n')));
    QVERIFY(!secondsSeen.isEmpty());
    QCOMPARE(secondsSeen.first(), 2);
    QTRY_VERIFY2(followedBy(view.terminal,
                            QStringLiteral("FFFF0000:*** Could not reach the AGWPE server at 127.0.0.1"),
                            QStringLiteral("FFFF0000:Reconnecting in 4 s")),
                 qPrintable(view.terminal.lines().join('\n')));
    // The countdown's second: reported as a change of state.
    QVERIFY2(secondsSeen.contains(1), qPrintable(QString::number(secondsSeen.size())));
    // While it waits, the status bar says why.
    QVERIFY2(!s->reconnectPending() || s->statusText().contains(QStringLiteral("disconnected: ")),
             qPrintable(s->statusText()));
    sim = std::make_unique<AgwSimServer>();
    QCOMPARE(sim->listen(port), port);
    QTRY_VERIFY(link->isRegistered());
    QVERIFY(!s->reconnectPending());
    QCOMPARE(view.terminal.lines().count(QStringLiteral("FFFF0000:*** The AGWPE server is back")), 1);
    // The old end is no longer shown as where the tab stands.
    QVERIFY2(!s->statusText().contains(QStringLiteral("disconnected")), qPrintable(s->statusText()));
    QVERIFY2(s->statusText().contains(QStringLiteral("AGWPE server connected")),
             qPrintable(s->statusText()));
}

void TestAgwSession::onlyUiFramesShowsUiFramesAlone_data()
{
    QTest::addColumn<bool>("uiOnly");
    QTest::addColumn<bool>("othersShown"); // the I and S frames, heard and own
    QTest::newRow("switch off: every frame heard shows") << false << true;
    QTest::newRow("Only Monitor UI Frames: the UI frames alone") << true << false;
}

void TestAgwSession::onlyUiFramesShowsUiFramesAlone()
{
    QFETCH(bool, uiOnly);
    QFETCH(bool, othersShown);
    RecordingSessionView watcher, caller;
    auto watching = session(watcher);
    watching->monitorFlags().MonitorUIOnly = uiOnly ? 1 : 0;
    watching->monitorFlagsChanged();
    watching->showMonitor(true);
    auto s = session(caller);
    // The call brings an S frame (the UA), the line an own I frame and the
    // echo's I frame.
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    s->returnPressed("hello");
    QTRY_VERIFY(shows(caller.terminal, QStringLiteral("echo: hello")));
    sim->stationUnproto("G8PQR", "CQ", "a UI frame\r");
    // It comes after the others on the same stream: they have arrived too.
    QTRY_VERIFY(shows(watcher.monitor, QStringLiteral("1:Fm G8PQR To CQ <UI pid=F0 Len=11")));
    QVERIFY(shows(watcher.monitor, QStringLiteral("a UI frame")));
    const QString shown = watcher.monitor.lines().join(QLatin1Char('\n'));
    QVERIFY2(shows(watcher.monitor, QStringLiteral("1:Fm ECHO To G4XYZ-3 <UA")) == othersShown,
             qPrintable(shown));
    QVERIFY2(shows(watcher.monitor, QStringLiteral("1:Fm ECHO To G4XYZ-3 <I")) == othersShown,
             qPrintable(shown));
    QVERIFY2(shows(watcher.monitor, QStringLiteral("echo: hello")) == othersShown,
             qPrintable(shown));
    QVERIFY2(shows(watcher.monitor, QStringLiteral("1:Fm G4XYZ-3 To ECHO <I")) == othersShown,
             qPrintable(shown));
}

void TestAgwSession::portListTrustsItsCount_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("ports");
    QTest::newRow("Direwolf's unused channels after the count are no ports")
        << QByteArray("1;Port1 1200 baud;Port2 INVALID CHANNEL;Port3 INVALID CHANNEL;")
        << QStringList{QStringLiteral("Port1 1200 baud")};
    // The count says three but just one name follows, so the others are named by their number.
    QTest::newRow("a count above the entries names the missing ones")
        << QByteArray("3;VHF;") << QStringList{"VHF", "Port 2", "Port 3"};
    QTest::newRow("a count that is no number gives no ports")
        << QByteArray("x;VHF;") << QStringList();
    QTest::newRow("an empty answer gives no ports") << QByteArray() << QStringList();
    // The expected list comes from portList() itself, with a count of 32 and no names. The row
    // therefore proves that a million is treated as 32.
    QTest::newRow("a huge count stops at 32 ports")
        << QByteArray("1000000;") << QStringList(AgwLink::portList("32;"));
}

void TestAgwSession::portListTrustsItsCount()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, ports);
    QCOMPARE(AgwLink::portList(text), ports);
}

void TestAgwSession::unprotoLinesGoAsUiFramesAndTheChannelAnswers()
{
    settings->Hosts[0].paclen = 10;
    RecordingSessionView view;
    auto s = std::make_unique<UnprotoSession>(*link, *settings, idleBell, 0);
    s->setView(&view);
    s->setLocalClock([] { return QDateTime(QDate(2026, 12, 21), QTime(9, 30)); });
    // The link is not up yet: the first line waits for it.
    s->start({"cq", {"g4dig"}, 0});
    QVERIFY(s->isUnproto());
    s->returnPressed("early");
    QTRY_VERIFY(s->isConnected());
    s->returnPressed("hello all, 73 from here");
    QTRY_COMPARE(sent('V').size(), 4);
    // V frames: the digipeater count and list, then the text, in order.
    const QByteArray via = AgwLink::viaField({"G4DIG"});
    QByteArray text;
    for (const AgwFrame& f : sent('V')) {
        QCOMPARE(f.to, QByteArray("CQ"));
        QCOMPARE(f.from, QByteArray("G4XYZ-3"));
        QCOMPARE(f.pid, AgwFrame::TextPid);
        QVERIFY(f.data.startsWith(via));
        QVERIFY(f.data.size() - via.size() <= 10);
        text += f.data.mid(via.size());
    }
    QCOMPARE(text, QByteArray("early\rhello all, 73 from here\r"));
    QTRY_VERIFY(shows(view.terminal, QStringLiteral("09:30 G4XYZ-3: hello all, 73 from here")));

    // What the channel says to the destination is the conversation; what
    // goes elsewhere, and our own frames, are not.
    sim->stationUnproto("G8PQR", "CQ", "answer from G8PQR\r");
    sim->stationUnproto("G0OTH", "ID", "an ID beacon\r");
    sim->stationUnproto("M0KTE", "CQ", "two\rlines\r");
    QTRY_VERIFY(shows(view.terminal, QStringLiteral("09:30 M0KTE: lines")));
    QVERIFY(shows(view.terminal, QStringLiteral("09:30 G8PQR: answer from G8PQR")));
    QVERIFY(shows(view.terminal, QStringLiteral("09:30 M0KTE: two")));
    QVERIFY(!shows(view.terminal, QStringLiteral("an ID beacon")));
    QCOMPARE(view.terminal.lines().filter(QStringLiteral("G4XYZ-3: hello")).size(), 1);

    // A file needs a connection.
    s->fileChosen("/nonexistent/file");
    QVERIFY(shows(view.terminal, QStringLiteral("unproto sends lines only")));
    QVERIFY(!s->transferRunning());

    s->Disconnect();
    QVERIFY(!s->isConnected());
    QVERIFY(!s->isUnproto());
    QVERIFY(shows(view.terminal, QStringLiteral("*** Unproto to CQ ended")));
    QCOMPARE(link->monitorWanted(), 0);
    s->returnPressed("after the end");
    QVERIFY(shows(view.terminal, QStringLiteral("Not sent: no station is connected")));
}

void TestAgwSession::onlyAFreeCallingSessionIsTakenOver()
{
    RecordingSessionView view, unprotoView;
    auto s = session(view);
    AgwLink other;
    // Idle, or on the channel: a call may start there, through its carrier.
    QCOMPARE(Ax25Session::freeIn(*s, 0, *link), s.get());
    QCOMPARE(Ax25Session::freeIn(*s, 1, *link), nullptr);
    QCOMPARE(Ax25Session::freeIn(*s, 0, other), nullptr);
    s->stayOnChannel();
    QCOMPARE(Ax25Session::freeIn(*s, 0, *link), s.get());
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    QCOMPARE(Ax25Session::freeIn(*s, 0, *link), nullptr);
    // Unproto calls nobody, running or ended.
    UnprotoSession unproto(*link, *settings, idleBell, 0);
    unproto.setView(&unprotoView);
    QCOMPARE(Ax25Session::freeIn(unproto, 0, *link), nullptr);
    unproto.start({"CQ", {}, 0});
    QTRY_VERIFY(unproto.isConnected());
    QVERIFY(unproto.isUnproto());
    unproto.Disconnect();
    QVERIFY(!unproto.isUnproto());
    QCOMPARE(Ax25Session::freeIn(unproto, 0, *link), nullptr);
}

void TestAgwSession::anEchoWaitsForTheStationsLineToEnd()
{
    // As behind a node's: the echo never cuts the far station's line.
    RecordingSessionView view;
    qint64 clockMs = 1000000;
    auto s = connectedToEcho(view, clockMs);
    QVERIFY(s);
    sim->stationSends("ECHO", "G4XYZ-3", "This is how to take the n");
    QTRY_VERIFY(shows(view.terminal, QStringLiteral("take the n")));
    clockMs += 100;
    s->returnPressed("PORTS");
    // The line goes out at once; its echo waits for the line's end, which
    // the station's answer brings.
    QVERIFY(!shows(view.terminal, QStringLiteral("FF000000:PORTS")));
    QTRY_VERIFY(shows(view.terminal, QStringLiteral("FF000000:PORTS")));
    QCOMPARE(sent('D').value(0).data, QByteArray("PORTS\r"));
    QVERIFY2(followedBy(view.terminal, QStringLiteral("take the n"),
                        QStringLiteral("FF000000:PORTS")),
             qPrintable(view.terminal.lines().join('\n')));
}

void TestAgwSession::aTransferMessageStandsOnALineOfItsOwn()
{
    RecordingSessionView view;
    qint64 clockMs = 1000000;
    auto s = connectedToEcho(view, clockMs);
    QVERIFY(s);
    sim->stationSends("ECHO", "G4XYZ-3", "ECHO} ");
    QTRY_VERIFY(shows(view.terminal, QStringLiteral("ECHO} ")));
    s->fileChosen("/nonexistent/file");
    // Once the prompt has fallen quiet, the message follows it on a line of
    // its own.
    clockMs += TerminalSession::LineQuietMs;
    s->ownTextTick();
    QVERIFY(shows(view.terminal, QStringLiteral("/nonexistent/file not found")));
    QVERIFY2(followedBy(view.terminal, QStringLiteral("ECHO} "),
                        QStringLiteral("FF4000C0:File /nonexistent/file not found")),
             qPrintable(view.terminal.lines().join('\n')));
}

void TestAgwSession::aLogThatFailsIsSaidInTheSessionLog()
{
    // The monitor's log cannot be written (a folder stands where its file
    // should be); the session's can, and keeps the message.
    settings->KeepLogs = 1;
    const QString hostFolder = QStringLiteral("127.0.0.1-%1").arg(sim->port());
    QVERIFY(QDir().mkpath(SessionLog::logsRoot() + "/" + hostFolder + "/2026-05-01-monitor.log"));
    RecordingSessionView view;
    auto s = session(view);
    s->showMonitor(true);
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    s->returnPressed("hello");
    QTRY_VERIFY(shows(view.terminal, QStringLiteral("echo: hello")));
    QVERIFY(shows(view.terminal, QStringLiteral("cannot be written")));
    QTRY_VERIFY(loggedUnder(hostFolder).contains(QLatin1String("echo: hello")));
    QVERIFY2(loggedUnder(hostFolder).contains(QLatin1String("2026-05-01-monitor.log cannot be "
                                                            "written")),
             qPrintable(loggedUnder(hostFolder)));
}

// The views here are recording ones and no widget is made, so an application without a GUI is
// enough.
QTEST_GUILESS_MAIN(TestAgwSession)
#include "tst_agwsession.moc"
