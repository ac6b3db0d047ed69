// KissLink's connected mode against a KISS TNC in the test's hands, on a link
// clock the test moves: a call and its answer as the sessions see them (C, D,
// d with the reason, Y), what goes on the wire, a cancelled call that sends
// nothing more, a call given up after its retries, calls from far stations
// taken or turned away, a new call that never takes an old link's path, and
// the TNC going away under a link.

#include "../session/RecordingSessionView.h"
#include "KissRig.h"
#include "TestSettings.h"

#include "agw/AgwPeer.h"
#include "agw/AgwStations.h"
#include "agw/Ax25Session.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QtEndian>

namespace {

using Kind = Ax25Frame::Kind;
using Role = Ax25Frame::Role;

// A session as the link sees it: the two calls, and every frame handed to it.
class Peer : public AgwPeer {
public:
    Peer(QByteArray own, QByteArray remote) : own(std::move(own)), remote(std::move(remote)) {}
    QByteArray ownCall() const override { return own; }
    QByteArray remoteCall() const override { return remote; }
    void agwFrame(const AgwFrame& frame) override { frames << frame; }
    void agwLinkEnded(const QString& reason) override { ended << reason; }

    QByteArray kinds() const
    {
        QByteArray out;
        for (const AgwFrame& f : frames)
            out += f.kind;
        return out;
    }
    QByteArray data() const
    {
        QByteArray all;
        for (const AgwFrame& f : frames)
            if (f.kind == 'D')
                all += f.data;
        return all;
    }
    const AgwFrame* last(char kind) const
    {
        for (int i = int(frames.size()) - 1; i >= 0; --i)
            if (frames.at(i).kind == kind)
                return &frames.at(i);
        return nullptr;
    }

    QByteArray own;
    QByteArray remote;
    QList<AgwFrame> frames;
    QStringList ended;
};

AgwFrame request(char kind, const QByteArray& data = QByteArray())
{
    AgwFrame f;
    f.kind = kind;
    f.from = "N0CALL-1";
    f.to = "N0CALL-2";
    f.pid = kind == 'D' ? AgwFrame::TextPid : 0;
    f.data = data;
    return f;
}

// A frame of the far station's, counting `modulo`.
QByteArray fromFar(Kind kind, Role role, bool pf, int nr = 0, int ns = 0,
                   const QByteArray& info = QByteArray(),
                   Ax25Modulo modulo = Ax25Modulo::OneTwentyEight)
{
    Ax25Frame f = frameOf(kind, "N0CALL-2", "N0CALL-1", role, pf);
    f.nr = nr;
    f.ns = ns;
    f.info = info;
    return KissEncoder::dataFrame(0, Ax25Codec::encode(f, modulo));
}

// The frames the link wrote, decoded counting `modulo`.
QList<Ax25Frame> onWire(const QByteArray& bytes, Ax25Modulo modulo = Ax25Modulo::OneTwentyEight)
{
    QList<Ax25Frame> frames;
    for (const KissFrame& k : kissFramesOf(bytes))
        if (k.command == KissFrame::Data) {
            const Ax25Codec::Decoded d = Ax25Codec::decode(k.payload, modulo);
            if (d.ok())
                frames << d.frame;
        }
    return frames;
}

QList<Kind> kindsOf(const QList<Ax25Frame>& frames)
{
    QList<Kind> kinds;
    for (const Ax25Frame& f : frames)
        kinds << f.kind;
    return kinds;
}

// A Rig whose link runs on the test's clock, with the parameters given.
struct ClockedRig : Rig {
    qint64 now = 0;
    std::unique_ptr<SettingsStore> store; // the host entry, as sessions read it
    explicit ClockedRig(int retries = 10, const QStringList& alsoAnswer = {}) : Rig(false)
    {
        link.setLinkClock([this] { return now; });
        TestSettings::clear();
        store = std::make_unique<SettingsStore>();
        SettingsStore& settings = *store;
        settings.Hosts[0].kind = SettingsStore::HostKind::Kiss;
        settings.Hosts[0].params.HostName = "127.0.0.1";
        settings.Hosts[0].params.Port = static_cast<FakeKissServer*>(tnc.get())->port();
        settings.Hosts[0].params.User = "N0CALL-1";
        settings.Hosts[0].paclen = 64;
        settings.Hosts[0].link.retries = retries;
        settings.Hosts[0].link.alsoAnswer = alsoAnswer;
        link.configure(settings, 0);
    }
    // Moves the clock on and lets the link act on what fell due.
    void advance(qint64 ms)
    {
        now += ms;
        link.serviceLinks();
    }
    int wireCount() const { return int(onWire(tnc->received()).size()); }
    bool waitForWire(int count) const
    {
        return QTest::qWaitFor([this, count] { return wireCount() >= count; }, WaitMs);
    }
    // Calls N0CALL-2 and has it answer; the link is then up, modulo 128.
    bool callAndAnswer(Peer& peer)
    {
        link.attach(&peer);
        if (!link.sendConnect(0, "N0CALL-1", "N0CALL-2", {}) || !waitForWire(1))
            return false;
        tnc->write(fromFar(Kind::UA, Role::Response, true));
        return QTest::qWaitFor([&peer] { return peer.kinds().contains('C'); }, WaitMs);
    }
};

} // namespace

class TestKissConnect : public QObject {
    Q_OBJECT

private slots:
    void callAnsweredAndTalked();
    void outstandingFramesAnswered();
    void cancelledCallSendsNothingMore();
    void unansweredCallGivenUp();
    void farEndEnds_data();
    void farEndEnds();
    void callRefused_data();
    void callRefused();
    void callsFromFarStations_data();
    void callsFromFarStations();
    void newCallTakesItsOwnPath();
    void tncGoneEndsTheLinks();
    void anUntakenCallIsLetGo();
    void stationsTurnAwayCallersPastTheLimit();
    void sessionSaysWhatTheLinkDid_data();
    void sessionSaysWhatTheLinkDid();
};

void TestKissConnect::callAnsweredAndTalked()
{
    ClockedRig rig;
    QVERIFY(rig.openUp());
    Peer peer("N0CALL-1", "N0CALL-2");
    rig.link.attach(&peer);
    QVERIFY(rig.link.sendConnect(0, "N0CALL-1", "N0CALL-2", {"DIGA", "DIGB-2"}));
    QVERIFY(rig.waitForWire(1));
    const Ax25Frame sabme = onWire(rig.tnc->received()).first();
    QCOMPARE(sabme.kind, Kind::SABME);
    QCOMPARE(sabme.role(), Role::Command);
    QVERIFY(sabme.pollFinal);
    QCOMPARE(sabme.source.text(), QByteArray("N0CALL-1"));
    QCOMPARE(sabme.destination.text(), QByteArray("N0CALL-2"));
    QCOMPARE(sabme.digipeaters.size(), 2);
    QCOMPARE(sabme.digipeaters.at(1).text(), QByteArray("DIGB-2"));
    QCOMPARE(rig.link.linkCount(), 1);
    // A second call to the same station while this one runs is refused.
    QVERIFY(!rig.link.sendConnect(0, "N0CALL-1", "N0CALL-2", {}));

    rig.tnc->write(fromFar(Kind::UA, Role::Response, true));
    QTRY_VERIFY_WITH_TIMEOUT(peer.kinds().contains('C'), WaitMs);
    QCOMPARE(peer.frames.first().data, QByteArray("*** CONNECTED With Station N0CALL-2\r"));
    QCOMPARE(rig.link.dataLinkState("N0CALL-1", "N0CALL-2"), Ax25DataLink::State::Connected);
    // A session sending a file keeps the link's window full: k of a v2.2
    // link, as no XID has changed it; none for a pair with no link.
    QCOMPARE(rig.link.sendWindow("N0CALL-1", "N0CALL-2"), 32);
    QCOMPARE(rig.link.sendWindow("N0CALL-1", "N0CALL-9"), 0);

    // Our data goes as I frames of at most PACLEN bytes, counting modulo 128.
    const QByteArray line(100, 'x');
    QVERIFY(rig.link.send(request('D', line)));
    const auto iFrames = [&rig] {
        QList<Ax25Frame> frames;
        for (const Ax25Frame& f : onWire(rig.tnc->received()))
            if (f.kind == Kind::I)
                frames << f;
        return frames;
    };
    QTRY_VERIFY_WITH_TIMEOUT(iFrames().size() >= 2, WaitMs);
    const QList<Ax25Frame> sent = iFrames();
    QCOMPARE(sent.at(0).info, line.left(64));
    QCOMPARE(sent.at(1).ns, 1);
    QCOMPARE(sent.at(0).info + sent.at(1).info, line);

    // The far end's I frames, two control bytes each, reach the session in order.
    rig.tnc->write(fromFar(Kind::I, Role::Command, false, 2, 0, "hello ") +
                   fromFar(Kind::I, Role::Command, false, 2, 1, "there\r"));
    QTRY_COMPARE_WITH_TIMEOUT(peer.data(), QByteArray("hello there\r"), WaitMs);
    QCOMPARE(peer.last('D')->from, QByteArray("N0CALL-2"));
    QCOMPARE(peer.last('D')->to, QByteArray("N0CALL-1"));
    QCOMPARE(rig.link.undecodableFrames(), 0);

    // Our disconnect: DISC, and the session hears of it once UA came back.
    QVERIFY(rig.link.send(request('d')));
    QTRY_VERIFY_WITH_TIMEOUT(kindsOf(onWire(rig.tnc->received())).contains(Kind::DISC), WaitMs);
    QVERIFY(!peer.kinds().contains('d'));
    rig.tnc->write(fromFar(Kind::UA, Role::Response, true));
    QTRY_VERIFY_WITH_TIMEOUT(peer.kinds().contains('d'), WaitMs);
    QCOMPARE(peer.last('d')->data,
             QByteArray("*** DISCONNECTED From Station N0CALL-2\rthe far end confirmed\r"));
    QTRY_COMPARE(rig.link.linkCount(), 0);
    QVERIFY(peer.ended.isEmpty());
}

void TestKissConnect::outstandingFramesAnswered()
{
    ClockedRig rig;
    QVERIFY(rig.openUp());
    Peer peer("N0CALL-1", "N0CALL-2");
    QVERIFY(rig.callAndAnswer(peer));
    QVERIFY(rig.link.send(request('D', QByteArray(130, 'y')))); // three frames
    QVERIFY(rig.link.send(request('Y')));
    // Answered after the request returned, as a server does.
    QVERIFY(!peer.kinds().contains('Y'));
    QTRY_VERIFY_WITH_TIMEOUT(peer.kinds().contains('Y'), WaitMs);
    QCOMPARE(qFromLittleEndian<quint32>(peer.last('Y')->data.constData()), 3u);
    // The far end takes two of them.
    rig.link.wantMonitor(true);
    rig.tnc->write(fromFar(Kind::RR, Role::Response, false, 2));
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(rig.monitor.begin(), rig.monitor.end(),
                                         [](const AgwFrame& f) { return f.kind == 'S'; }),
                             WaitMs);
    const int answers = peer.kinds().count('Y');
    QVERIFY(rig.link.send(request('Y')));
    QTRY_VERIFY_WITH_TIMEOUT(peer.kinds().count('Y') > answers, WaitMs);
    QCOMPARE(qFromLittleEndian<quint32>(peer.last('Y')->data.constData()), 1u);
}

void TestKissConnect::cancelledCallSendsNothingMore()
{
    ClockedRig rig;
    QVERIFY(rig.openUp());
    Peer peer("N0CALL-1", "N0CALL-2");
    rig.link.attach(&peer);
    QVERIFY(rig.link.sendConnect(0, "N0CALL-1", "N0CALL-2", {}));
    QVERIFY(rig.waitForWire(1));
    rig.advance(3000); // the first retry
    QVERIFY(rig.waitForWire(2));
    QVERIFY(rig.link.send(request('d')));
    // Long past every retry: nothing more went, and the session, which
    // ended the call itself, is told nothing.
    for (int i = 0; i < 20; ++i)
        rig.advance(30000);
    const QByteArray mark = rig.sentinel();
    QVERIFY(rig.received(mark));
    const QList<Ax25Frame> sent = onWire(rig.tnc->received());
    QCOMPARE(kindsOf(sent), (QList<Kind>{Kind::SABME, Kind::SABME, Kind::UI}));
    // A UA that was on its way finds no link: no C, and no answer to it.
    rig.tnc->write(fromFar(Kind::UA, Role::Response, true));
    const QByteArray mark2 = rig.sentinel("after");
    QVERIFY(rig.received(mark2));
    QCOMPARE(onWire(rig.tnc->received()).size(), 4);
    QVERIFY(peer.frames.isEmpty());
    QCOMPARE(rig.link.linkCount(), 0);
}

void TestKissConnect::unansweredCallGivenUp()
{
    ClockedRig rig(3);
    QVERIFY(rig.openUp());
    Peer peer("N0CALL-1", "N0CALL-2");
    rig.link.attach(&peer);
    QVERIFY(rig.link.sendConnect(0, "N0CALL-1", "N0CALL-2", {}));
    for (int i = 0; i < 10 && !peer.kinds().contains('d'); ++i) {
        QVERIFY(rig.waitForWire(qMin(i + 1, 4)));
        rig.advance(30000);
    }
    QVERIFY(peer.kinds().contains('d'));
    QVERIFY2(peer.last('d')->data.startsWith("*** DISCONNECTED RETRYOUT With N0CALL-2\r"),
             peer.last('d')->data.constData());
    // The first try and three retries, v2.2 first and then v2.0.
    const QList<Kind> tries = kindsOf(onWire(rig.tnc->received()));
    QCOMPARE(tries.size(), 4);
    QCOMPARE(tries.first(), Kind::SABME);
    QCOMPARE(tries.last(), Kind::SABM);
    QTRY_COMPARE(rig.link.linkCount(), 0);
}

void TestKissConnect::farEndEnds_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("DISC: UA, and the far end disconnected")
        << fromFar(Kind::DISC, Role::Command, true)
        << QByteArray("*** DISCONNECTED From Station N0CALL-2\rthe far end disconnected\r");
    QTest::newRow("DM: it holds no link with us")
        << fromFar(Kind::DM, Role::Response, true)
        << QByteArray("*** DISCONNECTED From Station N0CALL-2\r") +
               Ax25DataLink::reasonText(Ax25DataLink::Reason::DmWhileConnected).toUtf8() + '\r';
}

void TestKissConnect::farEndEnds()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, said);
    ClockedRig rig;
    QVERIFY(rig.openUp());
    Peer peer("N0CALL-1", "N0CALL-2");
    QVERIFY(rig.callAndAnswer(peer));
    rig.tnc->write(frame);
    QTRY_VERIFY_WITH_TIMEOUT(peer.kinds().contains('d'), WaitMs);
    QCOMPARE(peer.last('d')->data, said);
    QTRY_COMPARE(rig.link.linkCount(), 0);
    // The pair can be called again at once.
    QVERIFY(rig.link.sendConnect(0, "N0CALL-1", "N0CALL-2", {}));
}

void TestKissConnect::callRefused_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QList<QByteArray>>("via");
    QList<QByteArray> eight;
    for (int i = 1; i <= 8; ++i)
        eight << "DIG" + QByteArray::number(i);
    QTest::newRow("a radio port the TNC does not have") << 1 << QByteArray("N0CALL-2")
                                                        << QList<QByteArray>{};
    QTest::newRow("a station that is no call") << 0 << QByteArray("TOOLONGCALL")
                                               << QList<QByteArray>{};
    QTest::newRow("a digipeater that is no call")
        << 0 << QByteArray("N0CALL-2") << QList<QByteArray>{"WIDE-1-1"};
    QTest::newRow("eight digipeaters") << 0 << QByteArray("N0CALL-2") << eight;
}

void TestKissConnect::callRefused()
{
    QFETCH(int, port);
    QFETCH(QByteArray, to);
    QFETCH(QList<QByteArray>, via);
    ClockedRig rig;
    // Down: no call.
    QVERIFY(!rig.link.sendConnect(0, "N0CALL-1", "N0CALL-2", {}));
    QVERIFY(rig.openUp());
    QVERIFY(!rig.link.sendConnect(port, "N0CALL-1", to, via));
    QCOMPARE(rig.link.linkCount(), 0);
    const QByteArray mark = rig.sentinel();
    QVERIFY(rig.received(mark));
    QCOMPARE(onWire(rig.tnc->received()).size(), 1);
}

void TestKissConnect::callsFromFarStations_data()
{
    QTest::addColumn<QByteArray>("called");
    QTest::addColumn<bool>("room");
    QTest::addColumn<bool>("taken");
    QTest::newRow("My call, with room: UA and a caller")
        << QByteArray("N0CALL-1") << true << true;
    QTest::newRow("another SSID the entry answers to") << QByteArray("N0CALL-7") << true << true;
    QTest::newRow("past the limit of callers: DM, and no caller")
        << QByteArray("N0CALL-1") << false << false;
    QTest::newRow("an SSID the entry does not name: let be")
        << QByteArray("N0CALL-3") << true << false;
}

void TestKissConnect::callsFromFarStations()
{
    QFETCH(QByteArray, called);
    QFETCH(bool, room);
    QFETCH(bool, taken);
    ClockedRig rig(10, {QStringLiteral("N0CALL-7")});
    QStringList asked;
    rig.link.setCallAdmission([&](const QByteArray& caller, const QByteArray& to) {
        asked << QString::fromUtf8(caller + '>' + to);
        return room;
    });
    std::unique_ptr<Peer> session;
    QObject::connect(&rig.link, &Ax25Carrier::incomingCall, &rig.link,
                     [&](const AgwFrame& call) {
                         // As the stations do: a session attaches while told.
                         QCOMPARE(call.kind, 'C');
                         QCOMPARE(call.data, QByteArray("*** CONNECTED To Station N0CALL-2\r"));
                         session = std::make_unique<Peer>(call.to, call.from);
                         rig.link.attach(session.get());
                     });
    QVERIFY(rig.openUp());
    Ax25Frame sabm = frameOf(Kind::SABM, "N0CALL-2", called.constData(), Role::Command, true);
    Ax25Frame line = frameOf(Kind::I, "N0CALL-2", called.constData(), Role::Command, false);
    line.info = "hi\r";
    rig.link.wantMonitor(true);
    rig.tnc->write(KissEncoder::dataFrame(0, Ax25Codec::encode(sabm)) +
                   KissEncoder::dataFrame(0, Ax25Codec::encode(line)));
    // Both heard, and so acted on; our mark follows whatever was answered.
    QTRY_VERIFY_WITH_TIMEOUT(std::count_if(rig.monitor.begin(), rig.monitor.end(),
                                           [](const AgwFrame& f) { return f.kind != 'T'; }) == 2,
                             WaitMs);
    const QByteArray mark = rig.sentinel();
    QVERIFY(rig.received(mark));
    QTRY_VERIFY_WITH_TIMEOUT(!taken || (session && session->data() == "hi\r"), WaitMs);
    const QList<Ax25Frame> sent = onWire(rig.tnc->received(), Ax25Modulo::Eight);
    const bool answersAtAll = called != "N0CALL-3";
    QCOMPARE(asked.size(), answersAtAll ? 1 : 0);
    if (taken) {
        QCOMPARE(sent.first().kind, Kind::UA);
        QCOMPARE(sent.first().source.text(), called);
        QCOMPARE(session->ownCall(), called);
        QCOMPARE(rig.link.linkCount(), 1);
    } else {
        QVERIFY(!session);
        QCOMPARE(rig.link.linkCount(), 0);
        if (answersAtAll)
            QCOMPARE(kindsOf(sent), (QList<Kind>{Kind::DM, Kind::UI}));
        else
            QCOMPARE(kindsOf(sent), QList<Kind>{Kind::UI});
    }
}

void TestKissConnect::newCallTakesItsOwnPath()
{
    ClockedRig rig;
    QVERIFY(rig.openUp());
    // N0CALL-2 calls through DIGA and DIGB; we answer back through them.
    Ax25Frame sabm = frameOf(Kind::SABM, "N0CALL-2", "N0CALL-1", Role::Command, true);
    sabm.digipeaters << address("DIGA", true) << address("DIGB", true);
    std::unique_ptr<Peer> session;
    QObject::connect(&rig.link, &Ax25Carrier::incomingCall, &rig.link, [&](const AgwFrame& call) {
        session = std::make_unique<Peer>(call.to, call.from);
        rig.link.attach(session.get());
    });
    rig.tnc->write(KissEncoder::dataFrame(0, Ax25Codec::encode(sabm)));
    QVERIFY(rig.waitForWire(1));
    const Ax25Frame ua = onWire(rig.tnc->received(), Ax25Modulo::Eight).first();
    QCOMPARE(ua.kind, Kind::UA);
    QCOMPARE(ua.digipeaters.size(), 2);
    QCOMPARE(ua.digipeaters.at(0).text(), QByteArray("DIGB"));
    QCOMPARE(ua.digipeaters.at(1).text(), QByteArray("DIGA"));
    // Not marked as repeated: the digipeaters are yet to repeat it.
    QVERIFY(!ua.digipeaters.at(0).commandOrRepeated);
    Ax25Frame disc = frameOf(Kind::DISC, "N0CALL-2", "N0CALL-1", Role::Command, true);
    disc.digipeaters << address("DIGA", true) << address("DIGB", true);
    rig.tnc->write(KissEncoder::dataFrame(0, Ax25Codec::encode(disc)));
    QVERIFY(rig.waitForWire(2));
    QTRY_VERIFY_WITH_TIMEOUT(session && session->kinds().contains('d'), WaitMs);
    rig.link.detach(session.get());
    QTRY_COMPARE(rig.link.linkCount(), 0);

    // Our call to it names no path: it goes direct.
    Peer peer("N0CALL-1", "N0CALL-2");
    rig.link.attach(&peer);
    QVERIFY(rig.link.sendConnect(0, "N0CALL-1", "N0CALL-2", {}));
    QVERIFY(rig.waitForWire(3));
    const Ax25Frame call = onWire(rig.tnc->received()).last();
    QCOMPARE(call.kind, Kind::SABME);
    QVERIFY(call.digipeaters.isEmpty());
}

void TestKissConnect::tncGoneEndsTheLinks()
{
    ClockedRig rig;
    QVERIFY(rig.openUp());
    Peer peer("N0CALL-1", "N0CALL-2");
    QVERIFY(rig.callAndAnswer(peer));
    QVERIFY(rig.link.send(request('D', "in flight\r")));
    rig.tnc->goAway();
    QTRY_VERIFY_WITH_TIMEOUT(!peer.ended.isEmpty(), WaitMs);
    QCOMPARE(peer.ended.first(), rig.tnc->goneReason());
    QTRY_COMPARE(rig.link.linkCount(), 0);
    // Nothing runs on: long past every timer, no frame and no word more.
    const int said = int(peer.frames.size());
    for (int i = 0; i < 20; ++i)
        rig.advance(30000);
    QCOMPARE(int(peer.frames.size()), said);
    QVERIFY(!rig.link.send(request('D', "after\r")));
}

void TestKissConnect::anUntakenCallIsLetGo()
{
    // Nobody takes the call when told of it: the far end is answered and
    // then let go at once, rather than left on a link no one reads.
    ClockedRig rig;
    QVERIFY(rig.openUp());
    rig.tnc->write(heard(frameOf(Kind::SABM, "N0CALL-2", "N0CALL-1", Role::Command, true)));
    QVERIFY(rig.waitForWire(2));
    QCOMPARE(kindsOf(onWire(rig.tnc->received(), Ax25Modulo::Eight)),
             (QList<Kind>{Kind::UA, Kind::DISC}));
}

void TestKissConnect::stationsTurnAwayCallersPastTheLimit()
{
    // The stations of the host table, as the main window has them: past
    // the limit of callers a station calling over KISS gets DM, and the
    // window hears who was turned away.
    ClockedRig rig;
    IdleBell idleBell;
    AgwStations stations(*rig.store, idleBell);
    KissLink* made = nullptr;
    stations.makeKissCarrier = [&made] {
        auto link = std::make_unique<KissLink>();
        made = link.get();
        return link;
    };
    stations.roomForCaller = [] { return false; };
    QSignalSpy turnedAway(&stations, &AgwStations::callerTurnedAway);
    QSignalSpy arrived(&stations, &AgwStations::callerArrived);
    Ax25Carrier& carrier = stations.carrier(0);
    QCOMPARE(&carrier, made);
    carrier.open();
    QTRY_VERIFY_WITH_TIMEOUT(carrier.isUp() && carrier.isRegistered(), WaitMs);
    rig.tnc->write(heard(frameOf(Kind::SABM, "N0CALL-2", "N0CALL-1", Role::Command, true)));
    QTRY_COMPARE_WITH_TIMEOUT(turnedAway.count(), 1, WaitMs);
    QCOMPARE(turnedAway.first().at(0).toByteArray(), QByteArray("N0CALL-2"));
    QCOMPARE(turnedAway.first().at(1).toInt(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(rig.wireCount() >= 1, WaitMs);
    QCOMPARE(kindsOf(onWire(rig.tnc->received(), Ax25Modulo::Eight)), QList<Kind>{Kind::DM});
    QCOMPARE(arrived.count(), 0);
}

void TestKissConnect::sessionSaysWhatTheLinkDid_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("said");
    QTest::newRow("a cancel while calling ends the call there and then")
        << QStringLiteral("cancel") << QStringLiteral("*** Call to N0CALL-2 on port 1 cancelled");
    QTest::newRow("DM from the far end: the reason in words")
        << QStringLiteral("dm")
        << QStringLiteral("*** Disconnected from N0CALL-2: ") +
               Ax25DataLink::reasonText(Ax25DataLink::Reason::DmWhileConnected);
    QTest::newRow("our disconnect, confirmed")
        << QStringLiteral("disconnect")
        << QStringLiteral("*** Disconnected from N0CALL-2: the far end confirmed");
}

// A session on the link as the main window makes one: what its tab says.
void TestKissConnect::sessionSaysWhatTheLinkDid()
{
    QFETCH(QString, event);
    QFETCH(QString, said);
    ClockedRig rig;
    IdleBell idleBell;
    RecordingSessionView view;
    Ax25Session session(rig.link, *rig.store, idleBell, 0);
    session.setView(&view);
    session.callStation({"N0CALL-2", {}, 0});
    QTRY_VERIFY_WITH_TIMEOUT(rig.wireCount() >= 1, WaitMs);
    if (event == QLatin1String("cancel")) {
        session.Disconnect();
        QVERIFY(!session.isActive());
        rig.advance(60000);
        const QByteArray mark = rig.sentinel();
        QVERIFY(rig.received(mark));
        QCOMPARE(kindsOf(onWire(rig.tnc->received())), (QList<Kind>{Kind::SABME, Kind::UI}));
    } else {
        rig.tnc->write(fromFar(Kind::UA, Role::Response, true));
        QTRY_VERIFY_WITH_TIMEOUT(session.isConnected(), WaitMs);
        if (event == QLatin1String("dm")) {
            rig.tnc->write(fromFar(Kind::DM, Role::Response, true));
        } else {
            session.Disconnect();
            QTRY_VERIFY_WITH_TIMEOUT(
                kindsOf(onWire(rig.tnc->received())).contains(Kind::DISC), WaitMs);
            rig.tnc->write(fromFar(Kind::UA, Role::Response, true));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!session.isActive(), WaitMs);
    }
    const QString shown = view.terminal.lines().join(QLatin1Char('\n'));
    QVERIFY2(shown.contains(said), qPrintable(shown));
    // Said once.
    QCOMPARE(shown.count(QStringLiteral("***")), event == QLatin1String("cancel") ? 1 : 2);
}

QTEST_GUILESS_MAIN(TestKissConnect)
#include "tst_kissconnect.moc"
