// AX.25 sessions over an AGWPE server that the test scripts (FakeAgwServer):
// what a disconnect notice means for a call still pending and for a link
// already up, YAPP pacing that counts the frames sent while the answer
// to "how many are still in flight" (Y) is on its way, monitor frames whose
// info is no text, the transfer's own frames kept out of the monitor, the
// path a call's frames really took, and who said what in the session log.

#include "../session/RecordingSessionView.h"
#include "FakeAgwServer.h"
#include "SimStation.h"
#include "TestSettings.h"

#include "agw/AgwLink.h"
#include "agw/Ax25Session.h"
#include "ax25/Ax25Xid.h"
#include "session/SessionLog.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestAgwScripted : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void disconnectNoticeEndsTheSession_data();
    void disconnectNoticeEndsTheSession();
    void yappCountsFramesSentWhileTheAnswerIsOnItsWay();
    void onlyAConnectNoticeOfAStationCallingIsAnIncomingCall();
    void monitorShowsInfoThatIsNoTextAsASummary_data();
    void monitorShowsInfoThatIsNoTextAsASummary();
    void theTransfersOwnFramesStayOutOfTheMonitor();
    void connectNoticeNamesThePathTheFramesTook_data();
    void connectNoticeNamesThePathTheFramesTook();
    void sessionLogMarksWhoSaidWhat_data();
    void sessionLogMarksWhoSaidWhat();

private:
    std::unique_ptr<FakeAgwServer> server;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AgwLink> link;
    IdleBell idleBell;
    QTemporaryDir farDir;
    QTemporaryDir hereDir;

    std::unique_ptr<Ax25Session> session(RecordingSessionView& view);
    // A monitor frame as Direwolf sends one: the header line, CR, the info
    // field and CR when there is one, and a NUL.
    void monitor(char kind, const QByteArray& from, const QByteArray& to,
                 const QByteArray& header, const QByteArray& info = QByteArray());
    // Connected data of ECHO.
    void echoSends(const QByteArray& data);
};

namespace {
bool shows(const RenderedPane& pane, const QString& text)
{
    return pane.lines().join(QLatin1Char('\n')).contains(text);
}
} // namespace

void TestAgwScripted::init()
{
    TestSettings::clear();
    QDir(SessionLog::logsRoot()).removeRecursively();
    server = std::make_unique<FakeAgwServer>();
    server->answering = {"ECHO"};
    QVERIFY(server->listen());
    settings = std::make_unique<SettingsStore>();
    settings->Hosts[0].params.HostName = "127.0.0.1";
    settings->Hosts[0].params.Port = server->port();
    settings->Hosts[0].params.User = "g4xyz-3";
    settings->Hosts[0].kind = SettingsStore::HostKind::Agw;
    settings->YAPPPath = hereDir.path().toUtf8();
    link = std::make_unique<AgwLink>();
    AgwLink::Server where;
    where.address = QStringLiteral("127.0.0.1");
    where.port = server->port();
    where.call = "G4XYZ-3";
    link->setServer(where);
}

void TestAgwScripted::cleanup()
{
    link.reset();
    server.reset();
    settings.reset();
}

std::unique_ptr<Ax25Session> TestAgwScripted::session(RecordingSessionView& view)
{
    auto s = std::make_unique<Ax25Session>(*link, *settings, idleBell, 0);
    s->setView(&view);
    return s;
}

void TestAgwScripted::echoSends(const QByteArray& data)
{
    AgwFrame frame;
    frame.kind = 'D';
    frame.pid = AgwFrame::TextPid;
    frame.from = "ECHO";
    frame.to = "G4XYZ-3";
    frame.data = data;
    server->send(frame);
}

void TestAgwScripted::monitor(char kind, const QByteArray& from, const QByteArray& to,
                              const QByteArray& header, const QByteArray& info)
{
    AgwFrame frame;
    frame.kind = kind;
    frame.from = from;
    frame.to = to;
    frame.data = " 1:Fm " + from + " To " + to + " " + header + "[09:00:00]\r" +
                 (info.isEmpty() ? QByteArray() : info + '\r') + QByteArray(1, '\0');
    server->send(frame);
}

void TestAgwScripted::disconnectNoticeEndsTheSession_data()
{
    QTest::addColumn<QByteArray>("call"); // ECHO answers, SILENT never does
    QTest::addColumn<QByteArray>("notice");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a pending call runs out of retries: no answer")
        << QByteArray("SILENT") << QByteArray("*** DISCONNECTED RETRYOUT With SILENT\r")
        << "*** No answer from SILENT on port 1: the call was given up (RETRYOUT)"
        << "SILENT did not answer";
    QTest::newRow("a connected link runs out of retries: the station stopped answering")
        << QByteArray("ECHO") << QByteArray("*** DISCONNECTED RETRYOUT With ECHO\r")
        << "*** Disconnected from ECHO"
        << "ECHO stopped answering";
    QTest::newRow("the connected station disconnects")
        << QByteArray("ECHO") << QByteArray("*** DISCONNECTED From Station ECHO\r")
        << "*** Disconnected from ECHO"
        << "ECHO disconnected";
}

void TestAgwScripted::disconnectNoticeEndsTheSession()
{
    QFETCH(QByteArray, call);
    QFETCH(QByteArray, notice);
    QFETCH(QString, line);
    QFETCH(QString, reason);
    const bool pending = !server->answering.contains(call);
    RecordingSessionView view;
    auto s = session(view);
    s->callStation({call, {}, 0});
    QTRY_COMPARE(server->count('C'), 1);
    if (pending) {
        QVERIFY(s->isConnecting());
    } else {
        QTRY_VERIFY(s->isConnected());
        QVERIFY(
            shows(view.terminal,
                  QStringLiteral("*** Connected to %1 on port 1").arg(QString::fromUtf8(call))));
    }
    server->notice('d', call, "G4XYZ-3", notice);
    QTRY_VERIFY(!s->isActive());
    const QString shown = view.terminal.lines().join(QLatin1Char('\n'));
    QVERIFY2(shown.contains(line), qPrintable(shown));
    // Only a call that never got through ends with "No answer".
    QCOMPARE(shown.contains(QLatin1String("No answer")), pending);
    QVERIFY2(s->statusText().endsWith(QStringLiteral("disconnected: ") + reason),
             qPrintable(s->statusText()));
}

void TestAgwScripted::onlyAConnectNoticeOfAStationCallingIsAnIncomingCall()
{
    QSignalSpy calls(link.get(), &AgwLink::incomingCall);
    link->open();
    QTRY_VERIFY(link->isRegistered());
    // The answer to a call of our own whose session is gone names no caller;
    // then a station really calls. Only the second is a caller, and it comes
    // after the first on the same stream.
    server->notice('C', "G8PQR", "G4XYZ-3", "*** CONNECTED With Station G8PQR\r");
    server->notice('C', "G0ABC", "G4XYZ-3", "*** CONNECTED To Station G0ABC\r");
    QTRY_COMPARE(calls.size(), 1);
    QCOMPARE(calls.first().first().value<AgwFrame>().from, QByteArray("G0ABC"));
}

void TestAgwScripted::yappCountsFramesSentWhileTheAnswerIsOnItsWay()
{
    // A slow far end: it acknowledges nothing while frames keep coming, and
    // everything held once the channel has gone quiet between two Y. Each Y
    // is answered at once with the frames it holds then; the frames sent
    // after that Y are not in its answer, but they are in flight all the
    // same: a session that took the answer alone for what is in flight
    // would send past its window.
    struct SlowFarEnd {
        int held = 0;       // frames not acknowledged yet
        int heldAtData = 0; // the most held when a data block arrived
        int blocks = 0;     // data blocks that arrived
        bool heardSinceY = false;
        std::unique_ptr<SimStation> station; // takes the file by YAPP
    };
    // Shared with the server's hooks, which outlive this function.
    auto far = std::make_shared<SlowFarEnd>();
    const SimStation::Send reply = [this](const QByteArray& bytes) {
        AgwFrame frame;
        frame.kind = 'D';
        frame.pid = AgwFrame::TextPid;
        frame.from = "ECHO";
        frame.to = "G4XYZ-3";
        frame.data = bytes;
        server->send(frame);
    };
    far->station = std::make_unique<SimStation>("ECHO", "G4XYZ-3", 0, farDir.path(), reply);
    server->data = [far](const AgwFrame& frame) {
        ++far->held;
        far->heardSinceY = true;
        if (frame.data.startsWith('\x02')) { // STX: a YAPP data block
            ++far->blocks;
            far->heldAtData = qMax(far->heldAtData, far->held);
        }
        far->station->received(frame.data);
    };
    server->outstanding = [far](const AgwFrame&) {
        if (!far->heardSinceY)
            far->held = 0;
        far->heardSinceY = false;
        return quint32(far->held);
    };

    // Eight blocks: more than two windows.
    QByteArray content;
    for (int i = 0; i < 8 * YappEngine::SendChunk; ++i)
        content += char('a' + i % 26);
    const QString outPath = hereDir.filePath(QStringLiteral("paced.txt"));
    QFile out(outPath);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();

    RecordingSessionView view;
    auto s = session(view);
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    s->fileChosen(outPath.toUtf8());
    QVERIFY(s->transferRunning());
    QTRY_COMPARE_WITH_TIMEOUT(view.finished, QStringList({QStringLiteral("paced.txt ended")}),
                              20000);
    QFile arrived(farDir.filePath(QStringLiteral("paced.txt")));
    QVERIFY(arrived.open(QIODevice::ReadOnly));
    QCOMPARE(arrived.readAll(), content);
    QCOMPARE(far->blocks, 8);
    // The window was filled, and never overrun.
    QCOMPARE(far->heldAtData, Ax25Session::SendWindow);
}

void TestAgwScripted::monitorShowsInfoThatIsNoTextAsASummary_data()
{
    QTest::addColumn<char>("kind");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("info"); // as the server sends it
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("notShown");
    const QByteArray xid = Ax25Xid::defaults(Ax25Modulo::Eight).encode();
    const QByteArray len = QByteArray::number(xid.size());
    QTest::newRow("an XID after a connect shows its parameters, not its bytes")
        << 'S' << "<XID P=1 Len=" + len + " >" << xid
        << QStringLiteral("<XID %1 bytes: half duplex, REJ, modulo 8, N1 256, k 4, T1 3000 ms, "
                          "N2 10>")
               .arg(xid.size())
        << QString::fromLatin1("\x82\x80");
    QTest::newRow("an XID the server cut at its first NUL shows the size of its header")
        << 'S' << QByteArray("<XID P=1 Len=23 >") << QByteArray("\x82\x80")
        << QStringLiteral("<XID 23 bytes>") << QString::fromLatin1("\x82\x80");
    QTest::newRow("a YAPP data frame shows as one")
        << 'I' << QByteArray("<I S1 R2 pid=F0 Len=128 P=0 >")
        << QByteArray("\x02\x7d", 2) + QByteArray(125, '\x81') + '\x7d'
        << QStringLiteral("<YAPP data 128 bytes>") << QString::fromLatin1("\x81\x81");
    QTest::newRow("binary data with NULs in it shows its size")
        << 'U' << QByteArray("<UI pid=F0 Len=6 P=0 >") << QByteArray("\x00\x01\x00\x10\x00\x7f", 6)
        << QStringLiteral("<6 bytes of binary data>") << QStringLiteral("\x01");
    QTest::newRow("text shows as it came")
        << 'U' << QByteArray("<UI pid=F0 Len=14 P=0 >") << QByteArray("cq de G8PQR\tk\r")
        << QStringLiteral("cq de G8PQR\tk") << QStringLiteral("binary");
}

void TestAgwScripted::monitorShowsInfoThatIsNoTextAsASummary()
{
    QFETCH(char, kind);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, info);
    QFETCH(QString, shown);
    QFETCH(QString, notShown);
    RecordingSessionView view;
    auto s = session(view);
    s->showMonitor(true);
    link->open();
    QTRY_VERIFY(link->isRegistered());
    monitor(kind, "G8PQR", "G4XYZ-3", header, info);
    // Then a frame to wait for: both have arrived.
    monitor('U', "G0END", "ID", "<UI pid=F0 Len=3 P=0 >", "end");
    QTRY_VERIFY(shows(view.monitor, QStringLiteral("Fm G0END To ID")));
    const QString pane = view.monitor.lines().join(QLatin1Char('\n'));
    QVERIFY2(pane.contains(QStringLiteral("Fm G8PQR To G4XYZ-3 ") + QString::fromLatin1(header)),
             qPrintable(pane));
    QVERIFY2(pane.contains(shown), qPrintable(pane));
    QVERIFY2(!pane.contains(notShown), qPrintable(pane));
}

void TestAgwScripted::theTransfersOwnFramesStayOutOfTheMonitor()
{
    QFile out(hereDir.filePath(QStringLiteral("out.txt")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("a file to send\r");
    out.close();
    RecordingSessionView view;
    auto s = session(view);
    s->showMonitor(true);
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    const QByteArray own = "<I S0 R0 pid=F0 Len=7 P=0 >";
    monitor('T', "G4XYZ-3", "ECHO", own, "before1");
    // The far station does not answer the send init yet: the transfer runs.
    s->fileChosen(out.fileName().toUtf8());
    QVERIFY(s->transferRunning());
    monitor('T', "G4XYZ-3", "ECHO", own, "during1");
    monitor('I', "ECHO", "G4XYZ-3", own, "during2");
    // Other links, and this link's other frames, still show.
    monitor('I', "G8PQR", "G0ABC", own, "others1");
    monitor('S', "ECHO", "G4XYZ-3", "<RR R1 F=0 >");
    // The far station refuses the file: the transfer ends.
    echoSends(QByteArray("\x15\x00", 2)); // NAK, no reason
    QTRY_VERIFY(!s->transferRunning());
    monitor('I', "ECHO", "G4XYZ-3", own, "after12");
    QTRY_VERIFY(shows(view.monitor, QStringLiteral("after12")));
    const QStringList lines = view.monitor.lines();
    const QString pane = lines.join(QLatin1Char('\n'));
    QVERIFY2(!pane.contains(QLatin1String("during")), qPrintable(pane));
    QVERIFY2(pane.contains(QLatin1String("others1")), qPrintable(pane));
    QVERIFY2(pane.contains(QLatin1String("Fm ECHO To G4XYZ-3 <RR R1")), qPrintable(pane));
    // Said once as it starts and once as it ends, each in its place.
    const auto at = [&lines](const QString& text) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return i;
        return -1;
    };
    const int start = at(QStringLiteral(
        "Monitor: the frames of the transfer with ECHO are not shown while it runs"));
    const int end = at(QStringLiteral("Monitor: the transfer with ECHO has ended; its frames show "
                                      "again"));
    QVERIFY2(start >= 0 && end >= 0, qPrintable(pane));
    QVERIFY(at(QStringLiteral("before1")) < start);
    QVERIFY(start < at(QStringLiteral("others1")));
    QVERIFY(at(QStringLiteral("others1")) < end);
    QVERIFY(end < at(QStringLiteral("after12")));
    QCOMPARE(lines.filter(QStringLiteral("Monitor: ")).size(), 2);
}

void TestAgwScripted::connectNoticeNamesThePathTheFramesTook_data()
{
    QTest::addColumn<QList<QByteArray>>("asked");
    // The monitor frames the server sends while the call is set up: kind,
    // calls, the header's path ("Via ..", or none) and type, '|' apart.
    QTest::addColumn<QList<QByteArray>>("heard");
    QTest::addColumn<QString>("line");
    const QString earlier = QStringLiteral("the server used the path of an earlier link)");
    QTest::newRow("asked via a digipeater, the SABME went direct")
        << QList<QByteArray>{"G4DIG"} << QList<QByteArray>{"T|G4XYZ-3|ECHO||<SABME P=1 >"}
        << "*** Connected to ECHO direct on port 1 (asked via G4DIG: " + earlier;
    QTest::newRow("asked direct, the SABM went through a digipeater")
        << QList<QByteArray>{} << QList<QByteArray>{"T|G4XYZ-3|ECHO|Via G4DIG|<SABM P=1 >"}
        << "*** Connected to ECHO via G4DIG on port 1 (asked direct: " + earlier;
    QTest::newRow("the path asked for, repeated on the way, is the path taken")
        << QList<QByteArray>{"G4DIG", "G0RLY"}
        << QList<QByteArray>{"T|G4XYZ-3|ECHO|Via G4DIG,G0RLY|<SABME P=1 >",
                             "S|G4XYZ-3|ECHO|Via G4DIG*,G0RLY|<SABME P=1 >"}
        << QStringLiteral("*** Connected to ECHO via G4DIG,G0RLY on port 1\n");
    QTest::newRow("the last attempt counts")
        << QList<QByteArray>{"G4DIG"}
        << QList<QByteArray>{"T|G4XYZ-3|ECHO|Via G4DIG|<SABME P=1 >",
                             "T|G4XYZ-3|ECHO||<SABM P=1 >"}
        << "*** Connected to ECHO direct on port 1 (asked via G4DIG: " + earlier;
    QTest::newRow("with no own frame heard the answer tells, its path reversed")
        << QList<QByteArray>{"G4DIG", "G0RLY"}
        << QList<QByteArray>{"S|ECHO|G4XYZ-3|Via G0RLY*,G4DIG*|<UA F=1 >"}
        << QStringLiteral("*** Connected to ECHO via G4DIG,G0RLY on port 1\n");
    QTest::newRow("other stations' calls and the link's other frames are not the call's")
        << QList<QByteArray>{"G4DIG"}
        << QList<QByteArray>{"T|G4XYZ-3|ECHO|Via G4DIG|<SABME P=1 >",
                             "S|G8PQR|ECHO||<SABME P=1 >", "S|ECHO|G4XYZ-3|Via G9XX|<DM F=1 >",
                             "T|G4XYZ-3|ECHO||<XID P=1 Len=0 >"}
        << QStringLiteral("*** Connected to ECHO via G4DIG on port 1\n");
    QTest::newRow("no frame of the call heard: said so")
        << QList<QByteArray>{"G4DIG"} << QList<QByteArray>{"U|G8PQR|CQ||<UI pid=F0 Len=0 P=0 >"}
        << QStringLiteral("*** Connected to ECHO via G4DIG on port 1 (the path was not checked: "
                          "the server showed none of the call's frames)");
}

void TestAgwScripted::connectNoticeNamesThePathTheFramesTook()
{
    QFETCH(QList<QByteArray>, asked);
    QFETCH(QList<QByteArray>, heard);
    QFETCH(QString, line);
    server->answering.clear(); // the test answers
    RecordingSessionView view;
    auto s = session(view);
    // No pane monitors: the call asks for monitoring while it is set up.
    s->callStation({"ECHO", asked, 0});
    QTRY_COMPARE(server->count('C') + server->count('v'), 1);
    QCOMPARE(link->monitorWanted(), 1);
    // Monitoring was asked for before the call went out.
    int monitorAt = -1, callAt = -1;
    for (int i = 0; i < server->received.size(); ++i) {
        const char kind = server->received[i].kind;
        if (kind == 'm' && monitorAt < 0)
            monitorAt = i;
        if (kind == 'C' || kind == 'v')
            callAt = i;
    }
    QVERIFY(monitorAt >= 0 && monitorAt < callAt);
    for (const QByteArray& h : heard) {
        const QList<QByteArray> f = h.split('|');
        monitor(f[0].at(0), f[1], f[2], f[3].isEmpty() ? f[4] : f[3] + ' ' + f[4]);
    }
    server->notice('C', "ECHO", "G4XYZ-3", "*** CONNECTED With Station ECHO\r");
    QTRY_VERIFY(s->isConnected());
    // The line ends where the path's text does.
    const QString pane = view.terminal.lines().join(QLatin1Char('\n')) + '\n';
    QVERIFY2(pane.contains(line), qPrintable(pane));
    // Monitoring ends with the setup: the second m turns it off.
    QCOMPARE(link->monitorWanted(), 0);
    QTRY_COMPARE(server->count('m'), 2);
    QVERIFY(view.monitor.lines().join(QString()).isEmpty());
}

void TestAgwScripted::sessionLogMarksWhoSaidWhat_data()
{
    QTest::addColumn<QString>("line"); // as the log holds it after its time
    QTest::newRow("the program's notice is ours") << "[ours] *** Connected to ECHO";
    QTest::newRow("the far station's lines carry its call") << "[ECHO] hello from ECHO";
    QTest::newRow("the far station's next line too") << "[ECHO] a second line";
    QTest::newRow("what the operator typed is ours") << "[ours] hi there";
    QTest::newRow("the end is ours") << "[ours] *** Disconnected from ECHO";
}

void TestAgwScripted::sessionLogMarksWhoSaidWhat()
{
    QFETCH(QString, line);
    settings->KeepLogs = 1;
    RecordingSessionView view;
    auto s = session(view);
    s->setLogClock([] { return QDateTime(QDate(2026, 5, 1), QTime(9, 8, 7)); });
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    echoSends("hello from ECHO\ra second line\r");
    QTRY_VERIFY(shows(view.terminal, QStringLiteral("a second line")));
    s->returnPressed("hi there");
    QTRY_COMPARE(server->count('D'), 1);
    server->notice('d', "ECHO", "G4XYZ-3", "*** DISCONNECTED From Station ECHO\r");
    QTRY_VERIFY(!s->isActive());
    QFile file(SessionLog::logsRoot() + QStringLiteral("/127.0.0.1-%1/2026-05-01-session.log")
                                            .arg(server->port()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    QVERIFY2(log.contains(QStringLiteral("09:08:07 ") + line), qPrintable(log));
}

QTEST_GUILESS_MAIN(TestAgwScripted)
#include "tst_agwscripted.moc"
