// Morvane's AX.25 sessions against two real Direwolf instances joined by an
// audio relay: a call from A to a station that a small AGW client of this
// test registers on B, lines both ways, a file each way by YAPP, the
// monitor, the disconnect on both sides, a call nobody answers, a station
// on B calling Morvane, unproto lines both ways with the stations heard,
// and the host's beacon heard on B.

#include "../session/RecordingSessionView.h"
#include "DirewolfPair.h"
#include "FarClient.h"
#include "TestSettings.h"

#include "agw/AgwFrame.h"
#include "agw/AgwFrameReader.h"
#include "agw/AgwLink.h"
#include "agw/AgwStations.h"
#include "agw/Ax25Session.h"
#include "agw/HostBeacon.h"
#include "agw/UnprotoSession.h"
#include "heard/MonitorHeaderParser.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

constexpr int LinkMs = 40000; // at 1200 baud, with Direwolf's retries

bool shows(const RenderedPane& pane, const QString& text)
{
    return pane.lines().join(QLatin1Char('\n')).contains(text);
}

} // namespace

class TestDirewolf : public QObject {
    Q_OBJECT

private slots:
    void wholeExchangeOverTheAir();
};

void TestDirewolf::wholeExchangeOverTheAir()
{
    DirewolfPair pair;
    QVERIFY2(pair.start(), qPrintable(pair.why()));

    TestSettings::clear();
    QTemporaryDir here;
    QTemporaryDir far;
    SettingsStore settings;
    settings.Hosts[0].params.HostName = "127.0.0.1";
    settings.Hosts[0].params.Port = pair.agwPortA();
    settings.Hosts[0].params.User = "N0CALL-1";
    settings.Hosts[0].kind = SettingsStore::HostKind::Agw;
    settings.YAPPPath = here.path().toUtf8();
    IdleBell idleBell;
    AgwStations stations(settings, idleBell);
    AgwLink& link = stations.link(0);

    // Both AGW ports take connections soon after the start.
    FarClient b;
    b.yappDir = far.path();
    QTRY_VERIFY_WITH_TIMEOUT(b.open(pair.agwPortB(), "N0CALL-2"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(b.registered(), 10000);

    RecordingSessionView watcher;
    Ax25Session monitor(link, settings, idleBell, 0);
    monitor.setView(&watcher);
    monitor.showMonitor(true);
    RecordingSessionView view;
    Ax25Session session(link, settings, idleBell, 0);
    session.setView(&view);
    session.callStation({"N0CALL-2", {}, 0});
    QVERIFY(shows(view.terminal, QStringLiteral("Connecting to N0CALL-2 on port 1")));
    QTRY_VERIFY_WITH_TIMEOUT(session.isConnected(), LinkMs);
    QTRY_COMPARE(b.count('C'), 1);
    QVERIFY(link.ports().size() == 1);

    // Lines both ways: the far station echoes.
    session.returnPressed("hello from A");
    QTRY_VERIFY_WITH_TIMEOUT(b.data().contains("hello from A\r"), LinkMs);
    QTRY_VERIFY_WITH_TIMEOUT(shows(view.terminal, QStringLiteral("echo: hello from A")), LinkMs);
    // The monitor shows the exchange's frames, ours and theirs.
    QTRY_VERIFY_WITH_TIMEOUT(shows(watcher.monitor, QStringLiteral("Fm N0CALL-1 To N0CALL-2 <I")),
                             LinkMs);
    QTRY_VERIFY_WITH_TIMEOUT(shows(watcher.monitor, QStringLiteral("Fm N0CALL-2 To N0CALL-1 <I")),
                             LinkMs);

    // A small file each way by YAPP.
    QByteArray content;
    for (int i = 0; i < 300; ++i)
        content += char('a' + i % 26);
    QFile out(here.filePath(QStringLiteral("to-b.txt")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();
    session.fileChosen(out.fileName().toUtf8());
    QVERIFY(session.transferRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!view.finished.isEmpty(), LinkMs);
    QCOMPARE(view.finished.value(0), QStringLiteral("to-b.txt ended"));
    QFile atB(far.filePath(QStringLiteral("to-b.txt")));
    QVERIFY(atB.open(QIODevice::ReadOnly));
    QCOMPARE(atB.readAll(), content);

    QFile back(far.filePath(QStringLiteral("to-a.txt")));
    QVERIFY(back.open(QIODevice::WriteOnly));
    back.write(content.toUpper());
    back.close();
    session.returnPressed("SEND to-a.txt");
    QTRY_VERIFY_WITH_TIMEOUT(view.finished.size() == 2, LinkMs);
    QCOMPARE(view.finished.value(1), QStringLiteral("to-a.txt ended"));
    QFile atA(here.filePath(QStringLiteral("to-a.txt")));
    QVERIFY(atA.open(QIODevice::ReadOnly));
    QCOMPARE(atA.readAll(), content.toUpper());

    // Disconnect ends it on both sides.
    session.Disconnect();
    QTRY_VERIFY_WITH_TIMEOUT(!session.isActive(), LinkMs);
    QTRY_VERIFY_WITH_TIMEOUT(b.count('d') >= 1, LinkMs);
    QVERIFY(!b.station);

    // A station on B calls Morvane: an inbound session.
    Ax25Session* caller = nullptr;
    connect(&stations, &AgwStations::callerArrived, this,
            [&caller](Ax25Session* s, int) { caller = s; });
    AgwFrame call;
    call.kind = 'C';
    call.from = "N0CALL-2";
    call.to = "N0CALL-1";
    b.send(call);
    QTRY_VERIFY_WITH_TIMEOUT(caller != nullptr, LinkMs);
    std::unique_ptr<Ax25Session> inbound(caller);
    RecordingSessionView inboundView;
    inbound->setView(&inboundView);
    QCOMPARE(inbound->remoteCall(), QByteArray("N0CALL-2"));
    QTRY_VERIFY(b.station != nullptr);
    inbound->returnPressed("welcome");
    QTRY_VERIFY_WITH_TIMEOUT(shows(inboundView.terminal, QStringLiteral("echo: welcome")), LinkMs);
    inbound->Disconnect();
    QTRY_VERIFY_WITH_TIMEOUT(!inbound->isActive(), LinkMs);

    // Unproto both ways: our CQ is heard on B, B's answer to CQ stands in
    // the conversation, and the monitor's headers name the stations heard.
    AgwFrame monitorOn;
    monitorOn.kind = 'm';
    b.send(monitorOn);
    RecordingSessionView unprotoView;
    UnprotoSession unproto(link, settings, idleBell, 0);
    unproto.setView(&unprotoView);
    unproto.start({"CQ", {}, 0});
    QTRY_VERIFY(unproto.isConnected());
    unproto.returnPressed("CQ CQ de N0CALL-1");
    QTRY_VERIFY_WITH_TIMEOUT(
        [&b] {
            for (const AgwFrame& f : b.frames)
                if (f.kind == 'U' && f.from == "N0CALL-1" && f.data.contains("CQ CQ de N0CALL-1"))
                    return true;
            return false;
        }(),
        LinkMs);
    AgwFrame answer;
    answer.kind = 'M';
    answer.pid = AgwFrame::TextPid;
    answer.from = "N0CALL-2";
    answer.to = "CQ";
    answer.data = "N0CALL-1 de N0CALL-2, hello\r";
    b.send(answer);
    QTRY_VERIFY_WITH_TIMEOUT(
        shows(unprotoView.terminal, QStringLiteral("N0CALL-2: N0CALL-1 de N0CALL-2, hello")),
        LinkMs);
    QTRY_VERIFY_WITH_TIMEOUT(shows(watcher.monitor, QStringLiteral("Fm N0CALL-2 To CQ <UI")),
                             LinkMs);
    QStringList heard;
    for (const QString& line : watcher.monitor.lines()) {
        // The pane test view writes each line as COLOUR:TEXT.
        const QString text = line.mid(line.indexOf(QLatin1Char(':')) + 1);
        if (const auto frame = MonitorHeaderParser::parse(text, QStringLiteral("N0CALL-1")))
            if (!frame->own)
                heard << frame->call;
    }
    QVERIFY2(heard.contains(QStringLiteral("N0CALL-2")), qPrintable(heard.join(',')));
    QVERIFY(!heard.contains(QStringLiteral("N0CALL-1")));
    unproto.Disconnect();

    // The host's beacon goes out as a UI frame to ID and is heard on B.
    SettingsStore::Beacon& beacon = settings.Hosts[0].beacon;
    beacon.text = QStringLiteral("N0CALL-1 test beacon");
    beacon.minutes = 10;
    stations.beacon(0)->settingsChanged();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&b] {
            for (const AgwFrame& f : b.frames)
                if (f.kind == 'U' && f.from == "N0CALL-1" && f.to == "ID" &&
                    f.data.contains("N0CALL-1 test beacon"))
                    return true;
            return false;
        }(),
        LinkMs);
    QCOMPARE(stations.beacon(0)->sentCount(), 1);

    // A call nobody answers is given up and said so.
    session.callStation({"N0CALL-5", {}, 0});
    QTRY_VERIFY_WITH_TIMEOUT(!session.isActive(), 60000);
    QVERIFY2(shows(view.terminal, QStringLiteral("No answer from N0CALL-5 on port 1")),
             qPrintable(view.terminal.lines().join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestDirewolf)
#include "tst_direwolf.moc"
