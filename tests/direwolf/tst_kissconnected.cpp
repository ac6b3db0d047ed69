// Morvane's own AX.25 connected mode, through A's KISS TCP port, against
// Direwolf's own AX.25 on B: a plain AGW client of B's registers the far
// operator's call and answers as SimStation does (an echo of each line, YAPP
// both ways). At 9600 baud. A call to it, lines both ways, the disconnect
// from each side, B calling Morvane, a call nobody answers; a 20,000-byte
// file each way by YAPP, again through a relay that loses one transmission
// in ten, and with B told to treat Morvane's call as AX.25 v2.0 (V20) or to
// send it no XID (NOXID).

#include "../session/RecordingSessionView.h"
#include "DirewolfPair.h"
#include "FarClient.h"
#include "TestSettings.h"
#include "TransferFiles.h"

#include "agw/AgwFrame.h"
#include "agw/AgwStations.h"
#include "agw/Ax25Session.h"
#include "kiss/KissLink.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

constexpr int LinkMs = 60000;  // a connect or a line, with retries
constexpr int FileMs = 240000; // a 20,000-byte file, with losses
constexpr int FileSize = 20000;

bool shows(const RenderedPane& pane, const QString& text)
{
    return pane.lines().join(QLatin1Char('\n')).contains(text);
}

QString everything(const RecordingSessionView& view, const DirewolfPair& pair)
{
    return view.terminal.lines().join(QLatin1Char('\n')) + QStringLiteral("\n--- A\n") +
           pair.log(0).right(3000) + QStringLiteral("\n--- B\n") + pair.log(1).right(3000);
}

// The rig, Morvane's KISS host on A and the far operator on B.
struct Rig {
    DirewolfPair pair;
    QTemporaryDir here;
    QTemporaryDir far;
    SettingsStore settings;
    IdleBell idleBell;
    std::unique_ptr<AgwStations> stations;
    FarClient b;
    Ax25Carrier* carrier = nullptr;

    // B's configuration gets `farLines`; the relay loses every
    // `dropEvery`-th transmission (0: none).
    bool start(QString& why, const QStringList& farLines = {}, int dropEvery = 0)
    {
        pair.setModem(9600);
        pair.setLifetimeSeconds(400);
        pair.setDropEvery(dropEvery);
        for (const QString& line : farLines)
            pair.addConfigLine(1, line);
        if (!pair.start()) {
            why = pair.why();
            return false;
        }
        TestSettings::clear();
        settings.Hosts[0].kind = SettingsStore::HostKind::Kiss;
        settings.Hosts[0].params.HostName = "127.0.0.1";
        settings.Hosts[0].params.Port = pair.kissPortA();
        settings.Hosts[0].params.User = "N0CALL-1";
        settings.Hosts[0].paclen = 128;
        settings.Hosts[0].kiss.txDelay = 10;
        settings.Hosts[0].kiss.persistence = 255;
        settings.YAPPPath = here.path().toUtf8();
        stations = std::make_unique<AgwStations>(settings, idleBell);
        stations->makeKissCarrier = [] { return std::make_unique<KissLink>(); };
        carrier = &stations->carrier(0);
        b.yappDir = far.path();
        return true;
    }
    bool farReady()
    {
        return QTest::qWaitFor([this] { return b.open(pair.agwPortB(), "N0CALL-2"); }, 10000) &&
               QTest::qWaitFor([this] { return b.registered(); }, 10000);
    }
};

} // namespace

class TestKissConnected : public QObject {
    Q_OBJECT

private slots:
    void callsBothWays();
    void fileByYapp_data();
    void fileByYapp();
};

void TestKissConnected::callsBothWays()
{
    Rig rig;
    QString why;
    QVERIFY2(rig.start(why), qPrintable(why));
    QVERIFY(rig.farReady());

    RecordingSessionView view;
    Ax25Session session(*rig.carrier, rig.settings, rig.idleBell, 0);
    session.setView(&view);
    session.callStation({"N0CALL-2", {}, 0});
    QVERIFY(shows(view.terminal, QStringLiteral("Connecting to N0CALL-2 on port 1")));
    // A line typed before the far end answers waits for it.
    session.returnPressed("typed while calling");
    QTRY_VERIFY2_WITH_TIMEOUT(session.isConnected(), qPrintable(everything(view, rig.pair)),
                              LinkMs);
    QTRY_COMPARE(rig.b.count('C'), 1);
    QTRY_VERIFY_WITH_TIMEOUT(rig.b.data().contains("typed while calling\r"), LinkMs);

    // Lines both ways: the far station echoes.
    session.returnPressed("hello from A");
    QTRY_VERIFY_WITH_TIMEOUT(shows(view.terminal, QStringLiteral("echo: hello from A")), LinkMs);

    // Our disconnect: DISC, and the tab says when B confirmed it.
    session.Disconnect();
    QTRY_VERIFY_WITH_TIMEOUT(!session.isActive(), LinkMs);
    QVERIFY2(shows(view.terminal, QStringLiteral("*** Disconnected from N0CALL-2")),
             qPrintable(everything(view, rig.pair)));
    QTRY_VERIFY_WITH_TIMEOUT(rig.b.count('d') >= 1, LinkMs);
    QVERIFY(!rig.b.station);

    // B calls Morvane: a caller session, answered by Morvane's own link.
    Ax25Session* caller = nullptr;
    connect(rig.stations.get(), &AgwStations::callerArrived, this,
            [&caller](Ax25Session* s, int) { caller = s; });
    AgwFrame call;
    call.kind = 'C';
    call.from = "N0CALL-2";
    call.to = "N0CALL-1";
    rig.b.send(call);
    QTRY_VERIFY_WITH_TIMEOUT(caller != nullptr, LinkMs);
    std::unique_ptr<Ax25Session> inbound(caller);
    RecordingSessionView inboundView;
    inbound->setView(&inboundView);
    QCOMPARE(inbound->remoteCall(), QByteArray("N0CALL-2"));
    QTRY_VERIFY_WITH_TIMEOUT(rig.b.station != nullptr, LinkMs);
    inbound->returnPressed("welcome");
    QTRY_VERIFY_WITH_TIMEOUT(shows(inboundView.terminal, QStringLiteral("echo: welcome")), LinkMs);

    // B disconnects: the caller's session says so.
    AgwFrame bye;
    bye.kind = 'd';
    bye.from = "N0CALL-2";
    bye.to = "N0CALL-1";
    rig.b.send(bye);
    QTRY_VERIFY_WITH_TIMEOUT(!inbound->isActive(), LinkMs);
    QVERIFY2(shows(inboundView.terminal, QStringLiteral("*** Disconnected from N0CALL-2")),
             qPrintable(everything(inboundView, rig.pair)));

    // A call nobody answers is given up after its retries, and said so.
    auto* kiss = qobject_cast<KissLink*>(rig.carrier);
    QVERIFY(kiss);
    QCOMPARE(kiss->linkCount(), 0);
    QList<QByteArray> calling;
    connect(rig.carrier, &Ax25Carrier::monitorFrame, this, [&calling](const AgwFrame& f) {
        if (f.kind == 'T' && f.to == "N0CALL-5")
            calling << f.data.left(f.data.indexOf('\r'));
    });
    rig.carrier->wantMonitor(true);
    rig.settings.Hosts[0].link.retries = 3;
    rig.stations->hostEdited(0);
    session.callStation({"N0CALL-5", {}, 0});
    QTRY_VERIFY_WITH_TIMEOUT(!session.isActive(), LinkMs);
    QVERIFY2(shows(view.terminal, QStringLiteral("No answer from N0CALL-5 on port 1")),
             qPrintable(everything(view, rig.pair)));
    // The first try and three retries, SABME for half of them and then
    // SABM, then nothing more.
    QCOMPARE(calling.size(), 4);
    QCOMPARE(kiss->linkCount(), 0);
    QCOMPARE(kiss->undecodableFrames(), 0);
}

void TestKissConnected::fileByYapp_data()
{
    QTest::addColumn<bool>("toB");
    QTest::addColumn<int>("dropEvery");
    QTest::addColumn<QStringList>("farLines");
    QTest::addColumn<bool>("farCalls");  // B calls, rather than Morvane
    QTest::addColumn<bool>("ownV20");    // Morvane's entry set to v2.0 only
    QTest::addColumn<QString>("shown");  // in the monitor: how the link came up
    QTest::addColumn<QString>("absent"); // never in the monitor
    const QString ua = QStringLiteral("Fm N0CALL-2 To N0CALL-1 <UA F=1 >");
    const QString ourSabme = QStringLiteral("Fm N0CALL-1 To N0CALL-2 <SABME");
    QTest::newRow("A to B") << true << 0 << QStringList() << false << false << ua << QString();
    QTest::newRow("B to A") << false << 0 << QStringList() << false << false << ua << QString();
    // B's link, as Morvane's, retries more than the rig's three times.
    QTest::newRow("A to B, one transmission in ten lost")
        << true << 10 << QStringList{QStringLiteral("RETRY 10")} << false << false << ua
        << QString();
    QTest::newRow("B to A, one transmission in ten lost")
        << false << 10 << QStringList{QStringLiteral("RETRY 10")} << false << false << ua
        << QString();
    // Direwolf's V20 and NOXID shape its own calls: B calls Morvane.
    QTest::newRow("B calls taking Morvane for v2.0 (V20), A sends")
        << true << 0 << QStringList{QStringLiteral("V20 N0CALL-1")} << true << false
        << QStringLiteral("Fm N0CALL-2 To N0CALL-1 <SABM P=1 >")
        << QStringLiteral("Fm N0CALL-2 To N0CALL-1 <SABME");
    QTest::newRow("B calls and sends no XID (NOXID), A sends")
        << true << 0 << QStringList{QStringLiteral("NOXID N0CALL-1")} << true << false
        << QStringLiteral("Fm N0CALL-2 To N0CALL-1 <SABME P=1 >")
        << QStringLiteral("Fm N0CALL-2 To N0CALL-1 <XID");
    QTest::newRow("Morvane set to v2.0 only calls, B sends")
        << false << 0 << QStringList() << false << true
        << QStringLiteral("Fm N0CALL-1 To N0CALL-2 <SABM P=1 >") << ourSabme;
}

void TestKissConnected::fileByYapp()
{
    QFETCH(bool, toB);
    QFETCH(int, dropEvery);
    QFETCH(QStringList, farLines);
    QFETCH(bool, farCalls);
    QFETCH(bool, ownV20);
    QFETCH(QString, shown);
    QFETCH(QString, absent);
    Rig rig;
    QString why;
    QVERIFY2(rig.start(why, farLines, dropEvery), qPrintable(why));
    rig.settings.Hosts[0].link.version20Only = ownV20;
    rig.stations->hostEdited(0);
    QVERIFY(rig.farReady());
    RecordingSessionView watcher;
    Ax25Session monitor(*rig.carrier, rig.settings, rig.idleBell, 0);
    monitor.setView(&watcher);
    monitor.showMonitor(true);

    RecordingSessionView view;
    std::unique_ptr<Ax25Session> owned;
    Ax25Session* session = nullptr;
    if (farCalls) {
        // On the channel, so that the call is heard.
        owned = std::make_unique<Ax25Session>(*rig.carrier, rig.settings, rig.idleBell, 0);
        owned->stayOnChannel();
        QTRY_VERIFY_WITH_TIMEOUT(rig.carrier->isUp(), LinkMs);
        Ax25Session* caller = nullptr;
        connect(rig.stations.get(), &AgwStations::callerArrived, this,
                [&caller](Ax25Session* s, int) { caller = s; });
        AgwFrame call;
        call.kind = 'C';
        call.from = "N0CALL-2";
        call.to = "N0CALL-1";
        rig.b.send(call);
        QTRY_VERIFY2_WITH_TIMEOUT(caller != nullptr, qPrintable(everything(watcher, rig.pair)),
                                  LinkMs);
        owned.reset(caller);
        session = caller;
        session->setView(&view);
        QTRY_VERIFY_WITH_TIMEOUT(rig.b.station != nullptr, LinkMs);
    } else {
        owned = std::make_unique<Ax25Session>(*rig.carrier, rig.settings, rig.idleBell, 0);
        session = owned.get();
        session->setView(&view);
        session->callStation({"N0CALL-2", {}, 0});
        QTRY_VERIFY2_WITH_TIMEOUT(session->isConnected(), qPrintable(everything(view, rig.pair)),
                                  LinkMs);
    }
    const QString monitored = watcher.monitor.lines().join('\n');
    QVERIFY2(monitored.contains(shown), qPrintable(monitored));

    QElapsedTimer took;
    took.start();
    const QByteArray bytes = TransferFiles::content(toB ? 1 : 2, FileSize);
    if (toB) {
        QVERIFY(TransferFiles::write(rig.here.filePath(QStringLiteral("file.bin")), bytes));
        session->fileChosen(rig.here.filePath(QStringLiteral("file.bin")).toUtf8());
        QVERIFY(session->transferRunning());
    } else {
        QVERIFY(TransferFiles::write(rig.far.filePath(QStringLiteral("file.bin")), bytes));
        session->returnPressed("SEND file.bin");
    }
    QTRY_VERIFY2_WITH_TIMEOUT(!view.finished.isEmpty(), qPrintable(everything(view, rig.pair)),
                              FileMs);
    QCOMPARE(view.finished.value(0), QStringLiteral("file.bin ended"));
    QCOMPARE(TransferFiles::read((toB ? rig.far : rig.here).filePath(QStringLiteral("file.bin"))),
             bytes);
    qDebug("%d bytes in %lld ms; %d transmissions, %d lost", FileSize, took.elapsed(),
           rig.pair.transmissions(), rig.pair.dropped());
    if (dropEvery > 0)
        QVERIFY(rig.pair.dropped() > 0);
    if (!absent.isEmpty())
        QVERIFY2(!watcher.monitor.lines().join('\n').contains(absent),
                 qPrintable(watcher.monitor.lines().join('\n')));

    session->Disconnect();
    QTRY_VERIFY_WITH_TIMEOUT(!session->isActive(), LinkMs);
    QVERIFY2(shows(view.terminal, QStringLiteral("*** Disconnected from N0CALL-2")),
             qPrintable(everything(view, rig.pair)));
    QCOMPARE(qobject_cast<KissLink*>(rig.carrier)->undecodableFrames(), 0);
}

// The files at 9600 baud take minutes together, more than QtTest gives one
// test function by default; CTest's own limit stays above this.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "840000");
    QCoreApplication app(argc, argv);
    TestKissConnected test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_kissconnected.moc"
