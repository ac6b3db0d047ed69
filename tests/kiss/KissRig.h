#pragma once

// A KissLink aimed at a KISS TNC in the test's hands (a TCP server of the
// test's own, or a pseudo-terminal opened as a serial port), and the helpers
// that build the frames it hears and read the ones it sends.

#include "FakeKissServer.h"
#include "PtyTnc.h"

#include "agw/AgwFrame.h"
#include "ax25/Ax25Codec.h"
#include "ax25/Ax25MonitorText.h"
#include "ax25/KissDecoder.h"
#include "ax25/KissEncoder.h"
#include "kiss/KissLink.h"

#include <QtTest>
#include <memory>

namespace kissrig {

constexpr int WaitMs = 10000;
inline const QTime ShownTime(12, 34, 56);

inline std::unique_ptr<FakeTnc> makeTnc(bool serial)
{
    if (serial)
        return std::make_unique<PtyTnc>();
    return std::make_unique<FakeKissServer>();
}

inline Ax25Address address(const char* text, bool topBit = false)
{
    Ax25Address a = *Ax25Address::fromText(text);
    a.commandOrRepeated = topBit;
    return a;
}

inline Ax25Frame frameOf(Ax25Frame::Kind kind, const char* from, const char* to,
                  Ax25Frame::Role role = Ax25Frame::Role::Command, bool pollFinal = false)
{
    Ax25Frame f;
    f.kind = kind;
    f.source = address(from);
    f.destination = address(to);
    f.setRole(role);
    f.pollFinal = pollFinal;
    return f;
}

inline Ax25Frame uiFrame(const char* from, const char* to, const QByteArray& info)
{
    Ax25Frame f = frameOf(Ax25Frame::Kind::UI, from, to);
    f.info = info;
    return f;
}

// The KISS data frame a TNC hands over for `frame` heard on `kissPort`.
inline QByteArray heard(const Ax25Frame& frame, int kissPort = 0)
{
    return KissEncoder::dataFrame(kissPort, Ax25Codec::encode(frame));
}

inline QList<KissFrame> kissFramesOf(const QByteArray& bytes)
{
    QList<KissFrame> frames;
    KissDecoder decoder([&frames](const KissFrame& f) { frames << f; });
    decoder.feed(bytes);
    return frames;
}

// The AX.25 frames among the bytes a TNC received.
inline QList<Ax25Frame> sentFrames(const QByteArray& bytes)
{
    QList<Ax25Frame> frames;
    for (const KissFrame& k : kissFramesOf(bytes))
        if (k.command == KissFrame::Data) {
            const Ax25Codec::Decoded d = Ax25Codec::decode(k.payload);
            if (d.ok())
                frames << d.frame;
        }
    return frames;
}

inline QString describe(const QList<Ax25Frame>& frames)
{
    QStringList out;
    for (const Ax25Frame& f : frames)
        out << Ax25MonitorText::header(0, f, ShownTime);
    return out.join(QLatin1String(" | "));
}

// A link and what it said, aimed at a fake TNC.
struct Rig {
    std::unique_ptr<FakeTnc> tnc;
    KissLink link;
    QList<AgwFrame> monitor;
    QStringList ended;
    QStringList notices;
    QList<QPair<bool, QString>> registrations;

    explicit Rig(bool serial, const QByteArray& call = "N0CALL-1") : tnc(makeTnc(serial))
    {
        link.setClock([] { return ShownTime; });
        link.setReconnectScale(1);
        QObject::connect(&link, &Ax25Carrier::monitorFrame, &link,
                         [this](const AgwFrame& f) { monitor << f; });
        QObject::connect(&link, &Ax25Carrier::linkEnded, &link,
                         [this](const QString& why) { ended << why; });
        QObject::connect(&link, &Ax25Carrier::notice, &link,
                         [this](const QString& what) { notices << what; });
        QObject::connect(
            &link, &Ax25Carrier::registration, &link,
            [this](bool ok, const QString& why) { registrations << qMakePair(ok, why); });
        tnc->start();
        KissLink::Tnc where;
        where.call = call;
        tnc->aim(where);
        link.setTnc(where);
    }
    // Changes the entry before the link opens.
    template <typename Change> void edit(Change change)
    {
        KissLink::Tnc where = link.tnc();
        change(where);
        link.setTnc(where);
    }
    bool openUp()
    {
        link.open();
        return QTest::qWaitFor([this] { return link.isUp() && link.isRegistered(); }, WaitMs);
    }
    // A UI frame of ours, to follow what the test looks at on the wire.
    QByteArray sentinel(const QByteArray& text = "sentinel")
    {
        if (!link.sendUnproto(0, "N0CALL-1", "ID", {}, text, 0xF0))
            return QByteArray();
        return heard(uiFrame("N0CALL-1", "ID", text), link.tnc().kissPort);
    }
    bool received(const QByteArray& tail) const
    {
        return QTest::qWaitFor([this, &tail] { return tnc->received().endsWith(tail); }, WaitMs);
    }
};

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace kissrig

using namespace kissrig;

Q_DECLARE_METATYPE(Ax25Frame)
