// KissLink against a KISS TNC in the test's hands: a TCP server of its own
// and a pseudo-terminal opened as a serial port. What goes on the wire byte
// for byte, what comes back as monitor frames, what is not shown, the DM
// answer to what no link takes, the registration of the operator's call, and the link
// going away and coming back.

#include "KissRig.h"
#include "TestSettings.h"

#include "agw/AgwFrame.h"
#include "ax25/Ax25Codec.h"
#include "ax25/Ax25MonitorText.h"
#include "ax25/KissDecoder.h"
#include "ax25/KissEncoder.h"
#include "kiss/KissLink.h"
#include "settings/SettingsStore.h"

#include <QtTest>
#include <memory>



class TestKissLink : public QObject {
    Q_OBJECT

private slots:
    void configureTakesTheEntry_data();
    void configureTakesTheEntry();
    void parametersAtOpen_data();
    void parametersAtOpen();
    void uiFrameOnTheWire_data();
    void uiFrameOnTheWire();
    void refusedUnproto_data();
    void refusedUnproto();
    void heardFrameCutAtEveryByte_data();
    void heardFrameCutAtEveryByte();
    void notShown_data();
    void notShown();
    void notKissSaidOnce_data();
    void notKissSaidOnce();
    void unlinkedAnsweredWithDm_data();
    void unlinkedAnsweredWithDm();
    void ownFramesEchoed();
    void noEchoWithoutMonitor();
    void badCallRefused_data();
    void badCallRefused();
    void reopensAfterGoingAway_data();
    void reopensAfterGoingAway();
    void closeNeverReconnects();
    void openFailures_data();
    void openFailures();
};

// ---- The host entry ----

void TestKissLink::configureTakesTheEntry_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("kissPort");
    QTest::addColumn<QString>("portName");
    QTest::newRow("a TCP entry's port is named for its address")
        << QString() << 3 << QStringLiteral("KISS port 3 on direwolf.local:8001");
    QTest::newRow("a serial entry's port is named for its device")
        << QStringLiteral("/dev/ttyUSB0") << 0 << QStringLiteral("KISS port 0 on /dev/ttyUSB0");
}

void TestKissLink::configureTakesTheEntry()
{
    QFETCH(QString, device);
    QFETCH(int, kissPort);
    QFETCH(QString, portName);
    TestSettings::clear();
    SettingsStore settings;
    settings.Hosts[2].kind = SettingsStore::HostKind::Kiss;
    settings.Hosts[2].params.HostName = "direwolf.local";
    settings.Hosts[2].params.Port = 8001;
    settings.Hosts[2].params.User = " n0call-4 ";
    settings.Hosts[2].reconnect = true;
    settings.Hosts[2].kiss.device = device;
    settings.Hosts[2].kiss.baud = 1200;
    settings.Hosts[2].kiss.port = kissPort;
    settings.Hosts[2].kiss.txDelay = 25;
    settings.Hosts[2].kiss.slotTime = 8;
    KissLink link;
    QSignalSpy named(&link, &Ax25Carrier::portsChanged);
    link.configure(settings, 2);
    QCOMPARE(link.ports(), QStringList{portName});
    QCOMPARE(named.count(), 1);
    const KissLink::Tnc& tnc = link.tnc();
    QCOMPARE(tnc.address, QStringLiteral("direwolf.local"));
    QCOMPARE(tnc.tcpPort, quint16(8001));
    QCOMPARE(tnc.device, device);
    QCOMPARE(tnc.baud, 1200);
    QCOMPARE(tnc.kissPort, kissPort);
    QCOMPARE(tnc.txDelay, std::optional<int>(25));
    QVERIFY(!tnc.persistence);
    QCOMPARE(tnc.slotTime, std::optional<int>(8));
    QCOMPARE(tnc.call, QByteArray("N0CALL-4"));
    QVERIFY(tnc.reconnect);
    QCOMPARE(link.state(), Ax25Carrier::State::Down);
}

// ---- What goes out ----

void TestKissLink::parametersAtOpen_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("kissPort");
    QTest::addColumn<int>("txDelay"); // -1: unset
    QTest::addColumn<int>("persistence");
    QTest::addColumn<int>("slotTime");
    QTest::addColumn<QByteArray>("expected");
    for (bool serial : {false, true}) {
        const QByteArray over = serial ? " (serial)" : " (TCP)";
        QTest::newRow("all three set go out in order on the KISS port" + over)
            << serial << 2 << 30 << 63 << 10
            << hex("c0211ec0"
                   "c0223fc0"
                   "c0230ac0");
        QTest::newRow("only the TXDELAY set goes out" + over)
            << serial << 0 << 50 << -1 << -1 << hex("c00132c0");
        QTest::newRow("only persistence and slot time set go out" + over)
            << serial << 0 << -1 << 255 << 0
            << hex("c002ffc0"
                   "c00300c0");
        QTest::newRow("none set: nothing goes out before the first frame" + over)
            << serial << 0 << -1 << -1 << -1 << QByteArray();
    }
}

void TestKissLink::parametersAtOpen()
{
    QFETCH(bool, serial);
    QFETCH(int, kissPort);
    QFETCH(int, txDelay);
    QFETCH(int, persistence);
    QFETCH(int, slotTime);
    QFETCH(QByteArray, expected);
    Rig rig(serial);
    rig.edit([&](KissLink::Tnc& t) {
        t.kissPort = kissPort;
        auto value = [](int v) { return v < 0 ? std::optional<int>() : std::optional<int>(v); };
        t.txDelay = value(txDelay);
        t.persistence = value(persistence);
        t.slotTime = value(slotTime);
    });
    QVERIFY(rig.openUp());
    QCOMPARE(rig.registrations.size(), 1);
    QCOMPARE(rig.registrations.first(), qMakePair(true, QString()));
    // Our own frame comes next, and nothing else before it.
    const QByteArray frame = rig.sentinel();
    QVERIFY(rig.received(frame));
    QCOMPARE(rig.tnc->received().toHex(), (expected + frame).toHex());
}

void TestKissLink::uiFrameOnTheWire_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("kissPort");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QList<QByteArray>>("via");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // Calls shifted left one bit; destination C bit set (command), source
    // not; the end mark on the last address; control 03, PID F0.
    const QByteArray toCq = hex("86a2404040"
                                "40e0");
    const QByteArray fromUs = hex("9c6086829898"
                                  "62");
    for (bool serial : {false, true}) {
        const QByteArray over = serial ? " (serial)" : " (TCP)";
        QTest::newRow("a UI frame to CQ on KISS port 0" + over)
            << serial << 0 << QByteArray("CQ") << QList<QByteArray>{} << QByteArray("hi")
            << hex("c000") + toCq + fromUs.left(6) +
                   hex("63"
                       "03f0") +
                   "hi" + hex("c0");
        QTest::newRow("through a digipeater on KISS port 2" + over)
            << serial << 2 << QByteArray("CQ") << QList<QByteArray>{"WIDE1-1"} << QByteArray("x")
            << hex("c020") + toCq + fromUs +
                   hex("ae92888a6240"
                       "63"
                       "03f0") +
                   "x" + hex("c0");
        QTest::newRow("FEND and FESC in the text are escaped" + over)
            << serial << 0 << QByteArray("cq") << QList<QByteArray>{}
            << QByteArray("a\xc0"
                          "b\xdb"
                          "c")
            << hex("c000") + toCq + fromUs.left(6) +
                   hex("63"
                       "03f0") +
                   "a" + hex("dbdc") + "b" + hex("dbdd") + "c" + hex("c0");
    }
}

void TestKissLink::uiFrameOnTheWire()
{
    QFETCH(bool, serial);
    QFETCH(int, kissPort);
    QFETCH(QByteArray, to);
    QFETCH(QList<QByteArray>, via);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    Rig rig(serial);
    rig.edit([&](KissLink::Tnc& t) { t.kissPort = kissPort; });
    QVERIFY(rig.openUp());
    QVERIFY(rig.link.sendUnproto(0, "N0CALL-1", to, via, text, 0xF0));
    QVERIFY(rig.received(expected));
    QCOMPARE(rig.tnc->received().toHex(), expected.toHex());
}

void TestKissLink::refusedUnproto_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QList<QByteArray>>("via");
    QTest::addColumn<bool>("accepted");
    const QList<QByteArray> seven{"D1", "D2", "D3", "D4", "D5", "D6", "D7"};
    QTest::newRow("seven digipeaters are taken")
        << 0 << QByteArray("N0CALL-1") << QByteArray("CQ") << seven << true;
    QTest::newRow("a radio port the TNC does not have is refused")
        << 1 << QByteArray("N0CALL-1") << QByteArray("CQ") << QList<QByteArray>{} << false;
    QTest::newRow("eight digipeaters are refused")
        << 0 << QByteArray("N0CALL-1") << QByteArray("CQ") << (seven + QList<QByteArray>{"D8"})
        << false;
    QTest::newRow("a destination that is no call is refused")
        << 0 << QByteArray("N0CALL-1") << QByteArray("TOOLONGCALL") << QList<QByteArray>{} << false;
    QTest::newRow("a source that is no call is refused")
        << 0 << QByteArray("N0CALL-16") << QByteArray("CQ") << QList<QByteArray>{} << false;
    QTest::newRow("a digipeater that is no call is refused")
        << 0 << QByteArray("N0CALL-1") << QByteArray("CQ") << QList<QByteArray>{"WIDE-1-1"}
        << false;
}

void TestKissLink::refusedUnproto()
{
    QFETCH(int, port);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QList<QByteArray>, via);
    QFETCH(bool, accepted);
    Rig rig(false);
    // Down: nothing goes.
    QVERIFY(!rig.link.sendUnproto(0, "N0CALL-1", "CQ", {}, "down", 0xF0));
    QVERIFY(rig.openUp());
    QCOMPARE(rig.link.sendUnproto(port, from, to, via, "text", 0xF0), accepted);
    // No data for a link that does not exist.
    AgwFrame data;
    data.kind = 'D';
    data.from = "N0CALL-1";
    data.to = "N0CALL-2";
    data.data = "hello\r";
    QVERIFY(!rig.link.send(data));
    const QByteArray frame = rig.sentinel();
    QVERIFY(rig.received(frame));
    const QList<Ax25Frame> sent = sentFrames(rig.tnc->received());
    QVERIFY2(sent.size() == (accepted ? 2 : 1), qPrintable(describe(sent)));
    if (accepted)
        QCOMPARE(sent.first().digipeaters.size(), 7);
}

// ---- What comes in ----

void TestKissLink::heardFrameCutAtEveryByte_data()
{
    QTest::addColumn<bool>("serial");
    QTest::newRow("over TCP") << false;
    QTest::newRow("over a serial port") << true;
}

void TestKissLink::heardFrameCutAtEveryByte()
{
    QFETCH(bool, serial);
    Rig rig(serial);
    rig.link.wantMonitor(true);
    QVERIFY(rig.openUp());
    Ax25Frame first = uiFrame("N0CALL-2", "CQ", "first");
    // The second has a digipeater that repeated it, and a FEND in its text.
    Ax25Frame second = uiFrame("N0CALL-3", "BEACON",
                               QByteArray("two\xc0"
                                          "parts"));
    second.digipeaters << address("DIGI-2", true);
    const QByteArray a = heard(first);
    const QByteArray b = heard(second);
    const QByteArray firstText = " 1:Fm N0CALL-2 To CQ <UI pid=F0 Len=5 P=0 >[12:34:56]\rfirst\r";
    const QByteArray secondText = " 1:Fm N0CALL-3 To BEACON Via DIGI-2* <UI pid=F0 Len=9 P=0 "
                                  ">[12:34:56]\rtwo\xc0"
                                  "parts\r";
    for (int cut = 1; cut < b.size(); ++cut) {
        rig.monitor.clear();
        // The first frame whole and the second's start; the rest only once
        // the first was shown, so the link reads the second in two parts.
        rig.tnc->write(a + b.left(cut));
        QTRY_VERIFY_WITH_TIMEOUT(rig.monitor.size() >= 1, WaitMs);
        rig.tnc->write(b.mid(cut));
        QTRY_VERIFY_WITH_TIMEOUT(rig.monitor.size() >= 2, WaitMs);
        const QByteArray where = "cut after byte " + QByteArray::number(cut);
        QCOMPARE(rig.monitor.size(), 2);
        QVERIFY2(rig.monitor[0].data == firstText + '\0', where.constData());
        QVERIFY2(rig.monitor[1].data == secondText + '\0', where.constData());
        QCOMPARE(rig.monitor[1].kind, 'U');
        QCOMPARE(rig.monitor[1].port, quint8(0));
        QCOMPARE(rig.monitor[1].from, QByteArray("N0CALL-3"));
        QCOMPARE(rig.monitor[1].to, QByteArray("BEACON"));
    }
    QCOMPARE(rig.link.undecodableFrames(), 0);
}

void TestKissLink::notShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("undecodable");
    QTest::addColumn<int>("badKiss");
    const Ax25Frame other = uiFrame("N0CALL-5", "CQ", "other radio");
    QTest::newRow("a frame of another KISS port") << heard(other, 1) << 0 << 0;
    QTest::newRow("a TNC's parameter frame") << hex("c0011ec0") << 0 << 0;
    // Five bytes: no room for two addresses.
    QTest::newRow("a frame that does not decode is counted") << hex("c0008286888a8cc0") << 1 << 0;
    QByteArray noEnd = Ax25Codec::encode(other);
    noEnd[13] = char(noEnd[13] & ~0x01); // the source loses its end mark
    QTest::newRow("a frame whose addresses do not end is counted")
        << KissEncoder::dataFrame(0, noEnd.left(21)) << 1 << 0;
    QTest::newRow("a frame with a bad KISS escape is counted")
        << hex("c000") + Ax25Codec::encode(other).left(16) + hex("db41") + "x" + hex("c0") << 0
        << 1;
}

void TestKissLink::notShown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, undecodable);
    QFETCH(int, badKiss);
    Rig rig(false);
    rig.link.wantMonitor(true);
    QVERIFY(rig.openUp());
    // The frame after it is shown, and is the only one.
    rig.tnc->write(bytes + heard(uiFrame("N0CALL-2", "CQ", "after")));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.monitor.isEmpty(), WaitMs);
    QCOMPARE(rig.monitor.size(), 1);
    QVERIFY(rig.monitor.first().data.contains("after"));
    QCOMPARE(rig.link.undecodableFrames(), undecodable);
    QCOMPARE(rig.link.badKissFrames(), badKiss);
    QVERIFY(rig.link.isUp());
}

void TestKissLink::notKissSaidOnce_data()
{
    QTest::addColumn<bool>("serial");
    QTest::newRow("over TCP") << false;
    QTest::newRow("over a serial port") << true;
}

void TestKissLink::notKissSaidOnce()
{
    QFETCH(bool, serial);
    Rig rig(serial);
    rig.link.wantMonitor(true);
    QVERIFY(rig.openUp());
    QByteArray text;
    while (text.size() < 1000)
        text += "cmd:KISS ON\r\n?EH\r\ncmd:";
    // Text, a frame among it, more text; the frame after it all tells
    // that every byte was read.
    rig.tnc->write(text + heard(uiFrame("N0CALL-2", "CQ", "between")) + text +
                   heard(uiFrame("N0CALL-2", "CQ", "last")));
    QTRY_VERIFY_WITH_TIMEOUT(rig.monitor.size() == 2, WaitMs);
    QVERIFY(rig.monitor.last().data.contains("last"));
    QCOMPARE(rig.notices.size(), 1);
    const QString said = rig.notices.first();
    QVERIFY2(said.startsWith(serial ? QStringLiteral("The TNC on %1 answers text, not KISS frames: "
                                                     "put it into KISS mode")
                                          .arg(rig.tnc->where())
                                    : QStringLiteral("The TNC at %1 answers text, not KISS frames")
                                          .arg(rig.tnc->where())),
             qPrintable(said));
    QVERIFY(rig.link.isUp());
    QVERIFY(rig.ended.isEmpty());
}

void TestKissLink::unlinkedAnsweredWithDm_data()
{
    using Kind = Ax25Frame::Kind;
    using Role = Ax25Frame::Role;
    QTest::addColumn<Ax25Frame>("call");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<Ax25Frame>("dm");
    const Ax25Frame dm = frameOf(Kind::DM, "N0CALL-1", "N0CALL-2", Role::Response, true);
    // Calls come while the admission turns every caller away.
    QTest::newRow("a SABM to our call is answered with DM, F set")
        << frameOf(Kind::SABM, "N0CALL-2", "N0CALL-1", Role::Command, true) << true << dm;
    QTest::newRow("a SABME to our call is answered with DM")
        << frameOf(Kind::SABME, "N0CALL-2", "N0CALL-1", Role::Command, true) << true << dm;
    QTest::newRow("a DISC to our call is answered with DM")
        << frameOf(Kind::DISC, "N0CALL-2", "N0CALL-1", Role::Command, true) << true << dm;
    QTest::newRow("a SABM without P gets DM without F")
        << frameOf(Kind::SABM, "N0CALL-2", "N0CALL-1", Role::Command, false) << true
        << frameOf(Kind::DM, "N0CALL-1", "N0CALL-2", Role::Response, false);
    Ax25Frame through = frameOf(Kind::SABM, "N0CALL-2", "N0CALL-1", Role::Command, true);
    through.digipeaters << address("DIGA", true) << address("DIGB-3", true);
    Ax25Frame back = dm;
    back.digipeaters << address("DIGB-3") << address("DIGA");
    QTest::newRow("a SABM through digipeaters is answered back through them, reversed")
        << through << true << back;
    Ax25Frame early = through;
    early.digipeaters.last().commandOrRepeated = false;
    QTest::newRow("a SABM its last digipeater has not repeated yet is not answered")
        << early << false << Ax25Frame();
    QTest::newRow("a SABM to another SSID of our call is not answered")
        << frameOf(Kind::SABM, "N0CALL-2", "N0CALL-3", Role::Command, true) << false << Ax25Frame();
    QTest::newRow("a UA to our call is not answered")
        << frameOf(Kind::UA, "N0CALL-2", "N0CALL-1", Role::Response, true) << false << Ax25Frame();
    QTest::newRow("a poll of a link that does not exist gets DM")
        << frameOf(Kind::RR, "N0CALL-2", "N0CALL-1", Role::Command, true) << true << dm;
    Ax25Frame info = frameOf(Kind::I, "N0CALL-2", "N0CALL-1", Role::Command, true);
    info.info = "hello";
    QTest::newRow("an I frame with P for no link gets DM") << info << true << dm;
    QTest::newRow("an RR without P for no link is let be")
        << frameOf(Kind::RR, "N0CALL-2", "N0CALL-1", Role::Command, false) << false << Ax25Frame();
}

void TestKissLink::unlinkedAnsweredWithDm()
{
    QFETCH(Ax25Frame, call);
    QFETCH(bool, answered);
    QFETCH(Ax25Frame, dm);
    Rig rig(false);
    rig.link.wantMonitor(true);
    QStringList asked;
    rig.link.setCallAdmission([&asked](const QByteArray& caller, const QByteArray& called) {
        asked << QString::fromUtf8(caller + '>' + called);
        return false;
    });
    QVERIFY(rig.openUp());
    QSignalSpy incoming(&rig.link, &Ax25Carrier::incomingCall);
    // Another call after it: its DM comes last.
    const Ax25Frame later =
        frameOf(Ax25Frame::Kind::SABM, "N0CALL-9", "N0CALL-1", Ax25Frame::Role::Command, true);
    const Ax25Frame laterDm =
        frameOf(Ax25Frame::Kind::DM, "N0CALL-1", "N0CALL-9", Ax25Frame::Role::Response, true);
    rig.tnc->write(heard(call) + heard(later));
    QTRY_VERIFY_WITH_TIMEOUT(sentFrames(rig.tnc->received()).size() == (answered ? 2 : 1), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(sentFrames(rig.tnc->received()).endsWith(laterDm), WaitMs);
    const QList<Ax25Frame> sent = sentFrames(rig.tnc->received());
    QVERIFY2(sent.size() == (answered ? 2 : 1), qPrintable(describe(sent)));
    if (answered) {
        QVERIFY2(sent.first() == dm, qPrintable(describe(sent)));
        // The control field as it goes: DM 0F, F 10.
        const QList<KissFrame> raw = kissFramesOf(rig.tnc->received());
        const int control = (2 + int(dm.digipeaters.size())) * 7;
        QCOMPARE(quint8(raw.first().payload.at(control)), quint8(dm.pollFinal ? 0x1F : 0x0F));
    }
    QCOMPARE(incoming.count(), 0);
    QCOMPARE(rig.link.linkCount(), 0);
    // Only calls were put to the admission.
    const bool isCall = call.kind == Ax25Frame::Kind::SABM || call.kind == Ax25Frame::Kind::SABME;
    QCOMPARE(asked.size(), (answered && isCall ? 2 : 1));
    // The monitor showed the call and our answer, as a T frame.
    QList<char> kinds;
    for (const AgwFrame& f : rig.monitor)
        kinds << f.kind;
    const char first = Ax25MonitorText::agwKind(call);
    const QList<char> expected =
        answered ? QList<char>{first, 'T', 'S', 'T'} : QList<char>{first, 'S', 'T'};
    QCOMPARE(kinds, expected);
    QVERIFY(rig.monitor.last().data.startsWith(" 1:Fm N0CALL-1 To N0CALL-9 <DM F=1 >"));
}

void TestKissLink::ownFramesEchoed()
{
    Rig rig(false);
    rig.link.wantMonitor(true);
    rig.link.wantMonitor(true);
    rig.link.wantMonitor(false); // still one wants it
    QCOMPARE(rig.link.monitorWanted(), 1);
    QVERIFY(rig.openUp());
    QVERIFY(rig.link.sendUnproto(0, "N0CALL-1", "CQ", {"WIDE1-1"}, "hello", 0xF0));
    QCOMPARE(rig.monitor.size(), 1);
    const AgwFrame& echo = rig.monitor.first();
    QCOMPARE(echo.kind, 'T');
    QCOMPARE(echo.port, quint8(0));
    QCOMPARE(echo.from, QByteArray("N0CALL-1"));
    QCOMPARE(echo.to, QByteArray("CQ"));
    QCOMPARE(echo.pid, quint8(0xF0));
    QCOMPARE(echo.data,
             QByteArray(" 1:Fm N0CALL-1 To CQ Via WIDE1-1 <UI pid=F0 Len=5 P=0 >[12:34:56]\r"
                        "hello\r") +
                 '\0');
}

void TestKissLink::noEchoWithoutMonitor()
{
    Rig rig(false);
    QVERIFY(rig.openUp());
    QVERIFY(rig.link.sendUnproto(0, "N0CALL-1", "CQ", {}, "unseen", 0xF0));
    rig.link.wantMonitor(true);
    rig.link.wantMonitor(false);
    rig.link.wantMonitor(true);
    // The first frame shown is the one heard after monitoring began.
    rig.tnc->write(heard(uiFrame("N0CALL-2", "CQ", "heard")));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.monitor.isEmpty(), WaitMs);
    QCOMPARE(rig.monitor.size(), 1);
    QCOMPARE(rig.monitor.first().kind, 'U');
    QVERIFY(rig.monitor.first().data.contains("heard"));
}

void TestKissLink::badCallRefused_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<QString>("message");
    QTest::newRow("an SSID over 15")
        << QByteArray("N0CALL-16")
        << QStringLiteral("My call N0CALL-16 is not a valid AX.25 call: set it in Setup Hosts");
    QTest::newRow("seven letters") << QByteArray("ABCDEFG")
                                   << QStringLiteral("My call ABCDEFG is not a valid AX.25 call: "
                                                     "set it in Setup Hosts");
    QTest::newRow("no call at all") << QByteArray()
                                    << QStringLiteral("My call is not set, so nothing can go on "
                                                      "the air through KISS port 0 on");
}

void TestKissLink::badCallRefused()
{
    QFETCH(QByteArray, call);
    QFETCH(QString, message);
    Rig rig(false, call);
    rig.link.wantMonitor(true);
    rig.link.open();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.registrations.isEmpty(), WaitMs);
    QVERIFY(rig.link.isUp());
    QVERIFY(!rig.link.isRegistered());
    QCOMPARE(rig.registrations.size(), 1);
    QCOMPARE(rig.registrations.first().first, false);
    QVERIFY2(rig.registrations.first().second.startsWith(message),
             qPrintable(rig.registrations.first().second));
    QVERIFY(!rig.link.sendUnproto(0, "N0CALL-1", "CQ", {}, "not sent", 0xF0));
    // A station calling the call it would have is not answered either.
    rig.tnc->write(
        heard(frameOf(Ax25Frame::Kind::SABM, "N0CALL-2", call.isEmpty() ? "CQ" : "N0CALL",
                      Ax25Frame::Role::Command, true)) +
        heard(uiFrame("N0CALL-2", "CQ", "heard")));
    QTRY_VERIFY_WITH_TIMEOUT(rig.monitor.size() == 2, WaitMs);
    // A twin with a good call on the same TNC sends a frame: once it is
    // there, anything ours wrote would be too.
    KissLink twin;
    KissLink::Tnc where = rig.link.tnc();
    where.call = "N0CALL-1";
    twin.setTnc(where);
    twin.open();
    QTRY_VERIFY_WITH_TIMEOUT(twin.isUp() && twin.isRegistered(), WaitMs);
    QVERIFY(twin.sendUnproto(0, "N0CALL-1", "ID", {}, "twin", 0xF0));
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<FakeKissServer&>(*rig.tnc).receivedOn(1),
                              heard(uiFrame("N0CALL-1", "ID", "twin")), WaitMs);
    QCOMPARE(static_cast<FakeKissServer&>(*rig.tnc).receivedOn(0), QByteArray());
}

// ---- Going away ----

void TestKissLink::reopensAfterGoingAway_data()
{
    QTest::addColumn<bool>("serial");
    QTest::newRow("the TCP server closes the connection") << false;
    QTest::newRow("the serial device is unplugged and plugged in again") << true;
}

void TestKissLink::reopensAfterGoingAway()
{
    QFETCH(bool, serial);
    Rig rig(serial);
    rig.edit([](KissLink::Tnc& t) {
        t.reconnect = true;
        t.txDelay = 40;
    });
    const QByteArray txDelay = hex("c00128c0");
    rig.link.wantMonitor(true);
    QVERIFY(rig.openUp());
    QVERIFY(rig.received(txDelay));
    rig.tnc->write(heard(uiFrame("N0CALL-2", "CQ", "before")));
    QTRY_VERIFY_WITH_TIMEOUT(rig.monitor.size() == 1, WaitMs);

    rig.tnc->goAway();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.ended.isEmpty(), WaitMs);
    QVERIFY2(rig.ended.first().startsWith(rig.tnc->goneReason()), qPrintable(rig.ended.first()));
    QCOMPARE(rig.link.endReason(), rig.ended.first());
    QVERIFY(!rig.link.isRegistered());
    // Back when the TNC is: the parameters again, on the new connection.
    QVERIFY(rig.tnc->comeBack());
    QTRY_VERIFY_WITH_TIMEOUT(rig.link.isUp() && rig.link.isRegistered(), WaitMs);
    QVERIFY(rig.received(txDelay));
    QVERIFY(!rig.link.reconnectPending());
    rig.tnc->write(heard(uiFrame("N0CALL-2", "CQ", "after")));
    QTRY_VERIFY_WITH_TIMEOUT(rig.monitor.size() == 2, WaitMs);
    QVERIFY(rig.monitor.first().data.contains("before"));
    QVERIFY(rig.monitor.last().data.contains("after"));
    QCOMPARE(rig.registrations.size(), 2);
}

void TestKissLink::closeNeverReconnects()
{
    Rig rig(false);
    rig.edit([](KissLink::Tnc& t) { t.reconnect = true; });
    QVERIFY(rig.openUp());
    QCOMPARE(rig.tnc->openings(), 1);

    rig.link.close();
    QCOMPARE(rig.link.state(), Ax25Carrier::State::Down);
    QCOMPARE(
        rig.ended,
        QStringList{QStringLiteral("Disconnected from the KISS TNC at %1").arg(rig.tnc->where())});
    QVERIFY(!rig.link.reconnectPending());

    // A twin on the same TNC, whose connection goes away after ours was
    // closed: once it is back, ours would have been too.
    KissLink twin;
    twin.setReconnectScale(1);
    twin.setTnc(rig.link.tnc());
    twin.open();
    QTRY_VERIFY_WITH_TIMEOUT(twin.isUp() && rig.tnc->openings() == 2, WaitMs);
    rig.tnc->goAway();
    QTRY_VERIFY_WITH_TIMEOUT(!twin.endReason().isEmpty(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(twin.isUp() && rig.tnc->openings() == 3, WaitMs);
    QCOMPARE(rig.link.state(), Ax25Carrier::State::Down);
    QCOMPARE(rig.ended.size(), 1);
}

void TestKissLink::openFailures_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nobody listens on the TCP port")
        << false << QStringLiteral("Could not reach the KISS TNC at 127.0.0.1:%1: ");
    QTest::newRow("the serial device is not there")
        << true << QStringLiteral("The serial port %1 is not there (");
}

void TestKissLink::openFailures()
{
    QFETCH(bool, serial);
    QFETCH(QString, reason);
    Rig rig(false);
    KissLink::Tnc where = rig.link.tnc();
    QString place;
    if (serial) {
        QTemporaryDir dir;
        where.device = place = dir.filePath(QStringLiteral("ttyNONE"));
    } else {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        where.address = QStringLiteral("127.0.0.1");
        where.tcpPort = closed.serverPort();
        place = QString::number(where.tcpPort);
    }
    where.reconnect = true;
    rig.link.setTnc(where);
    rig.link.open();
    QCOMPARE(rig.link.state(), Ax25Carrier::State::Connecting);
    QTRY_VERIFY_WITH_TIMEOUT(rig.ended.size() >= 2, WaitMs); // and tried again
    QVERIFY2(rig.ended.first().startsWith(reason.arg(place)), qPrintable(rig.ended.first()));
    QVERIFY(rig.registrations.isEmpty());
    rig.link.close();
    QVERIFY(!rig.link.reconnectPending());
}

QTEST_GUILESS_MAIN(TestKissLink)
#include "tst_kisslink.moc"
