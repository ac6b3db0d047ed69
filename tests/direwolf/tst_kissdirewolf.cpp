// Morvane on a KISS TNC against two real Direwolf instances joined by an
// audio relay, through AgwStations with a KissLink as the app makes it: A's
// KISS TCP port, and then A's KISS pseudo-terminal opened as a serial port.
// Morvane's unproto line is heard by a client of B's AGWPE port with its text
// and path; B's UI frame shows in Morvane's monitor and in the unproto
// conversation, and B stands in the heard list fed from the monitor;
// Morvane's beacon is heard on B; a call from B to Morvane's call past the
// limit of callers is answered with DM, which B's own AX.25 takes as a
// refusal.

#include "../session/RecordingSessionView.h"
#include "AgwTestClient.h"
#include "DirewolfPair.h"
#include "TestSettings.h"

#include "agw/AgwFrame.h"
#include "agw/AgwFrameReader.h"
#include "agw/AgwStations.h"
#include "agw/Ax25Session.h"
#include "agw/HostBeacon.h"
#include "agw/UnprotoSession.h"
#include "heard/HeardFeed.h"
#include "heard/HeardList.h"
#include "kiss/KissLink.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QTcpSocket>
#include <QtTest>
#include <memory>

namespace {

constexpr int AirMs = 40000; // a frame or two at 1200 baud, with Direwolf's timing

bool shows(const RenderedPane& pane, const QString& text)
{
    return pane.lines().join(QLatin1Char('\n')).contains(text);
}

// A monitor pane that feeds the heard list, as the main window's does.
class HeardView : public RecordingSessionView {
public:
    HeardList heard;
    HeardFeed feed{[this] { return &heard; }, [] { return QStringLiteral("N0CALL-1"); }};

    void monitorRuns(const TextRuns& runs) override
    {
        RecordingSessionView::monitorRuns(runs);
        feed.feed(runs);
    }
    bool hasHeard(const QString& call) const
    {
        for (const HeardList::Station& station : heard.stations())
            if (station.call == call)
                return true;
        return false;
    }
};

} // namespace

class TestKissDirewolf : public QObject {
    Q_OBJECT

private slots:
    void unprotoAndBeaconOverTheAir_data();
    void unprotoAndBeaconOverTheAir();
};

void TestKissDirewolf::unprotoAndBeaconOverTheAir_data()
{
    QTest::addColumn<bool>("serial");
    QTest::newRow("through A's KISS TCP port") << false;
    QTest::newRow("through A's KISS pseudo-terminal opened as a serial port") << true;
}

void TestKissDirewolf::unprotoAndBeaconOverTheAir()
{
    QFETCH(bool, serial);
    DirewolfPair pair;
    pair.setPseudoTerminal(0, serial);
    QVERIFY2(pair.start(), qPrintable(pair.why()));

    TestSettings::clear();
    SettingsStore settings;
    settings.Hosts[0].kind = SettingsStore::HostKind::Kiss;
    settings.Hosts[0].params.HostName = "127.0.0.1";
    settings.Hosts[0].params.Port = pair.kissPortA();
    settings.Hosts[0].params.User = "N0CALL-1";
    // A short keying delay: less air time per frame.
    settings.Hosts[0].kiss.txDelay = 10;
    settings.Hosts[0].kiss.persistence = 255;
    if (serial) {
        QTRY_VERIFY2_WITH_TIMEOUT(!pair.kissDevice(0).isEmpty(), qPrintable(pair.log(0)), 10000);
        settings.Hosts[0].kiss.device = pair.kissDevice(0);
        settings.Hosts[0].kiss.baud = 9600;
    }
    IdleBell idleBell;
    AgwStations stations(settings, idleBell);
    stations.makeKissCarrier = [] { return std::make_unique<KissLink>(); };
    Ax25Carrier& carrier = stations.carrier(0);
    auto* kiss = qobject_cast<KissLink*>(&carrier);
    QVERIFY(kiss != nullptr);
    QCOMPARE(
        carrier.ports(),
        QStringList{serial ? QStringLiteral("KISS port 0 on %1").arg(pair.kissDevice(0))
                           : QStringLiteral("KISS port 0 on 127.0.0.1:%1").arg(pair.kissPortA())});
    QList<AgwFrame> monitorFrames;
    connect(&carrier, &Ax25Carrier::monitorFrame, this,
            [&monitorFrames](const AgwFrame& f) { monitorFrames << f; });

    AgwTestClient b;
    QTRY_VERIFY_WITH_TIMEOUT(b.open(pair.agwPortB(), "N0CALL-2", true), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(b.registered(), 10000);

    HeardView watcher;
    Ax25Session monitor(carrier, settings, idleBell, 0);
    monitor.setView(&watcher);
    monitor.showMonitor(true);

    // Unproto to CQ through a path: the session opens the link.
    RecordingSessionView unprotoView;
    UnprotoSession unproto(carrier, settings, idleBell, 0);
    unproto.setView(&unprotoView);
    unproto.start({"CQ", {"WIDE1-1"}, 0});
    QTRY_VERIFY_WITH_TIMEOUT(carrier.isUp() && carrier.isRegistered(), 10000);
    // The TNC took the parameters sent when the link opened.
    QTRY_VERIFY2_WITH_TIMEOUT(
        pair.log(0).contains(QStringLiteral("KISS protocol set TXDELAY = 10")) &&
            pair.log(0).contains(QStringLiteral("KISS protocol set Persistence = 255")),
        qPrintable(pair.log(0)), 10000);
    QTRY_VERIFY(unproto.isConnected());
    unproto.returnPressed("CQ CQ de N0CALL-1 over KISS");
    QTRY_VERIFY2_WITH_TIMEOUT(b.find('U', "N0CALL-1", "CQ CQ de N0CALL-1 over KISS") != nullptr,
                              qPrintable(b.summary() + pair.log(0) + pair.log(1)), AirMs);
    const AgwFrame* ours = b.find('U', "N0CALL-1", "CQ CQ de N0CALL-1 over KISS");
    QCOMPARE(ours->to, QByteArray("CQ"));
    QVERIFY2(ours->data.contains("Fm N0CALL-1 To CQ Via WIDE1-1 <UI"), ours->data.constData());
    // Our own frame stands in our monitor as sent.
    QVERIFY(shows(watcher.monitor, QStringLiteral("Fm N0CALL-1 To CQ Via WIDE1-1 <UI")));

    // B answers CQ: the monitor and the conversation show it.
    AgwFrame answer;
    answer.kind = 'M';
    answer.pid = AgwFrame::TextPid;
    answer.from = "N0CALL-2";
    answer.to = "CQ";
    answer.data = "N0CALL-1 de N0CALL-2, hello\r";
    b.send(answer);
    QTRY_VERIFY_WITH_TIMEOUT(
        shows(unprotoView.terminal, QStringLiteral("N0CALL-2: N0CALL-1 de N0CALL-2, hello")),
        AirMs);
    QTRY_VERIFY_WITH_TIMEOUT(shows(watcher.monitor, QStringLiteral("Fm N0CALL-2 To CQ <UI")),
                             AirMs);
    const auto heardB = std::find_if(monitorFrames.begin(), monitorFrames.end(),
                                     [](const AgwFrame& f) { return f.from == "N0CALL-2"; });
    QVERIFY(heardB != monitorFrames.end());
    QCOMPARE(heardB->kind, 'U');
    QCOMPARE(heardB->to, QByteArray("CQ"));
    QVERIFY(heardB->data.contains("\rN0CALL-1 de N0CALL-2, hello\r"));
    QVERIFY(heardB->data.endsWith('\0'));
    QVERIFY(watcher.hasHeard(QStringLiteral("N0CALL-2")));
    QVERIFY(!watcher.hasHeard(QStringLiteral("N0CALL-1")));
    unproto.Disconnect();

    // The host's beacon goes out as a UI frame to ID and is heard on B.
    SettingsStore::Beacon& beacon = settings.Hosts[0].beacon;
    beacon.text = QStringLiteral("N0CALL-1 KISS beacon");
    beacon.minutes = 10;
    stations.beacon(0)->settingsChanged();
    QTRY_VERIFY_WITH_TIMEOUT(b.find('U', "N0CALL-1", "N0CALL-1 KISS beacon") != nullptr, AirMs);
    QCOMPARE(b.find('U', "N0CALL-1", "N0CALL-1 KISS beacon")->to, QByteArray("ID"));
    QCOMPARE(stations.beacon(0)->sentCount(), 1);

    // B calls Morvane's call past the limit of callers: DM, and B's own
    // AX.25 gives the call up at once rather than after its retries.
    stations.roomForCaller = [] { return false; };
    QSignalSpy turnedAway(&stations, &AgwStations::callerTurnedAway);
    AgwFrame call;
    call.kind = 'C';
    call.from = "N0CALL-2";
    call.to = "N0CALL-1";
    b.send(call);
    QTRY_VERIFY_WITH_TIMEOUT(b.find('d', "", "") != nullptr, AirMs);
    const AgwFrame* refused = b.find('d', "", "");
    QVERIFY2(!refused->data.contains("RETRYOUT"), refused->data.constData());
    // Its SABME got DM, so it tried SABM (AX.25 2.0), which got DM too.
    QVERIFY(shows(watcher.monitor, QStringLiteral("Fm N0CALL-2 To N0CALL-1 <SABME P=1 >")));
    QVERIFY(shows(watcher.monitor, QStringLiteral("Fm N0CALL-2 To N0CALL-1 <SABM P=1 >")));
    QCOMPARE(
        watcher.monitor.lines().filter(QStringLiteral("Fm N0CALL-1 To N0CALL-2 <DM F=1 >")).size(),
        2);
    QCOMPARE(turnedAway.count(), 2);
    QCOMPARE(turnedAway.first().first().toByteArray(), QByteArray("N0CALL-2"));
    QCOMPARE(kiss->undecodableFrames(), 0);
    QVERIFY(carrier.isUp());
}

QTEST_GUILESS_MAIN(TestKissDirewolf)
#include "tst_kissdirewolf.moc"
