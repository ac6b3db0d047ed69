// A host's beacon against the AGWPE simulator, on a clock the test moves:
// out when the link comes up, then every interval, never while the link is
// down nor more often than the interval, never with a call the dialog
// would refuse, nor before the server took the operator's call.

#include "AgwSimServer.h"
#include "TestSettings.h"

#include "agw/AgwLink.h"
#include "agw/AgwStations.h"
#include "agw/HostBeacon.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QtTest>
#include <memory>

// The tests drive one host's beacon by hand: init() writes host 0's settings for a fresh simulator
// and builds the stations over them, and beaconUp() gives the beacon the test's clock and opens
// the link. That clock moves when a test adds to `now`, and check() makes the beacon look at it,
// while the sockets run in real time and are waited for with the QTRY macros. The result is read
// from two sides: the beacon's own sentCount() and nextAtMs(), and the frames the simulator
// recorded.
class TestHostBeacon : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void goesOutAtLinkUpThenEveryInterval();
    void neverWhileDownNorTooOften();
    void aBeaconThatMayNotGoOutNeverGoesOnTheAir_data();
    void aBeaconThatMayNotGoOutNeverGoesOnTheAir();

private:
    QList<AgwFrame> beacons() const;
    HostBeacon& beaconUp();

    std::unique_ptr<AgwSimServer> sim;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AgwStations> stations;
    IdleBell idleBell;
    // Milliseconds. init() does not set it back, so the tests reckon from its present value.
    qint64 now = 1000000;
};

void TestHostBeacon::init()
{
    TestSettings::clear();
    sim = std::make_unique<AgwSimServer>();
    // listen() comes before port() is read below, and a failure here keeps the test function from
    // running.
    QVERIFY(sim->listen() != 0);
    settings = std::make_unique<SettingsStore>();
    settings->Hosts[0].params.HostName = "127.0.0.1";
    settings->Hosts[0].params.Port = sim->port();
    // In small letters on purpose: the frames are expected to carry G4XYZ-3.
    settings->Hosts[0].params.User = "g4xyz-3";
    settings->Hosts[0].kind = SettingsStore::HostKind::Agw;
    SettingsStore::Beacon& beacon = settings->Hosts[0].beacon;
    beacon.text = QStringLiteral("G4XYZ-3 in Sevenoaks");
    beacon.via = QStringLiteral("G4DIG");
    beacon.minutes = 10;
    stations = std::make_unique<AgwStations>(*settings, idleBell);
}

void TestHostBeacon::cleanup()
{
    // The stations go first, while the server and the settings they were built on still exist.
    stations.reset();
    sim.reset();
    settings.reset();
}

QList<AgwFrame> TestHostBeacon::beacons() const
{
    // V is an unproto frame with digipeaters, M one without: both count, so a beacon that lost its
    // path is still seen.
    QList<AgwFrame> frames;
    for (const AgwFrame& f : sim->received)
        if (f.kind == 'V' || f.kind == 'M')
            frames << f;
    return frames;
}

HostBeacon& TestHostBeacon::beaconUp()
{
    AgwLink& link = stations->link(0);
    HostBeacon* beacon = stations->beacon(0);
    // Before open(): the first beacon goes out at link-up and sets the next time from this clock.
    beacon->setClock([this] { return now; });
    link.open();
    return *beacon;
}

void TestHostBeacon::goesOutAtLinkUpThenEveryInterval()
{
    HostBeacon& beacon = beaconUp();
    QTRY_COMPARE(beacons().size(), 1);
    const AgwFrame first = beacons().first();
    QCOMPARE(first.kind, 'V');
    QCOMPARE(first.from, QByteArray("G4XYZ-3"));
    QCOMPARE(first.to, QByteArray("ID"));
    // A V frame's data holds the digipeaters first, then the text.
    QCOMPARE(first.data, AgwLink::viaField({"G4DIG"}) + "G4XYZ-3 in Sevenoaks");
    QCOMPARE(beacon.nextAtMs(), now + 10 * 60000);

    now += 10 * 60000 - 1;
    beacon.check();
    now += 1;
    beacon.check();
    // The count is right as soon as check() returns, but the frame still has to cross the socket.
    QCOMPARE(beacon.sentCount(), 2);
    QTRY_COMPARE(beacons().size(), 2);
}

void TestHostBeacon::neverWhileDownNorTooOften()
{
    HostBeacon& beacon = beaconUp();
    QTRY_COMPARE(beacon.sentCount(), 1);
    stations->link(0).close();
    // The link must be seen down before the clock moves: an hour on, a check() over a live link
    // would send.
    QTRY_VERIFY(!stations->link(0).isUp());
    now += 60 * 60000;
    beacon.check();
    QCOMPARE(beacon.sentCount(), 1);
    QCOMPARE(beacon.nextAtMs(), qint64(-1));

    // Up again: at once, as the last was long ago; then not again before
    // the interval, however often the link comes back.
    stations->link(0).open();
    QTRY_COMPARE(beacon.sentCount(), 2);
    stations->link(0).close();
    QTRY_VERIFY(!stations->link(0).isUp());
    now += 60000;
    stations->link(0).open();
    // A link that is merely up proves nothing, as the beacon also waits for the call to be
    // registered.
    QTRY_VERIFY(stations->link(0).isRegistered());
    beacon.check();
    QCOMPARE(beacon.sentCount(), 2);

    // Off: none at all.
    settings->Hosts[0].beacon.minutes = 0;
    beacon.settingsChanged();
    now += 60 * 60000;
    beacon.check();
    QCOMPARE(beacon.sentCount(), 2);
}

void TestHostBeacon::aBeaconThatMayNotGoOutNeverGoesOnTheAir_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("via");
    QTest::addColumn<bool>("callRefused");
    QTest::newRow("a destination that is no call") << "NOT A CALL" << "G4DIG" << false;
    QTest::newRow("eight digipeaters, one more than a frame takes")
        << "ID" << "D1,D2,D3,D4,D5,D6,D7,D8" << false;
    QTest::newRow("a digipeater that is no call") << "ID" << "G4DIG,TOO-LONG-CALL" << false;
    QTest::newRow("the server refused the operator's call") << "ID" << "G4DIG" << true;
}

void TestHostBeacon::aBeaconThatMayNotGoOutNeverGoesOnTheAir()
{
    QFETCH(QString, to);
    QFETCH(QString, via);
    QFETCH(bool, callRefused);
    settings->Hosts[0].beacon.to = to;
    settings->Hosts[0].beacon.via = via;
    if (callRefused)
        sim->refusedCalls << "G4XYZ-3";
    // Set up before the link opens, so that the answer cannot slip past it.
    QSignalSpy answered(&stations->link(0), &AgwLink::registration);
    HostBeacon& beacon = beaconUp();
    QVERIFY(answered.wait());
    QCOMPARE(answered.first().first().toBool(), !callRefused);
    beacon.check();
    QCOMPARE(beacon.sentCount(), 0);
    QVERIFY(beacons().isEmpty());
    if (!callRefused) {
        // The time counted all the same: the next try waits the interval.
        QCOMPARE(beacon.nextAtMs(), now + 10 * 60000);
    }
}

QTEST_GUILESS_MAIN(TestHostBeacon)
#include "tst_hostbeacon.moc"
