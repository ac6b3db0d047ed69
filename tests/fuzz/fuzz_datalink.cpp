// Fuzz target: one AX.25 data link driven by the input. Each step takes a
// byte for what happens next: a frame from the far end (built from fields,
// or decoded from bytes and addressed to the link), the clock moving, a
// deadline reached, or a request (connect, disconnect, data, busy). The link
// both calls and answers. Invariants: every frame it sends can go on the
// air (and its XID reads back), the frames in flight stay within the
// window and the queue, and each I frame given to it is delivered at most
// once.

#include "FuzzCheck.h"

#include "ax25/Ax25Codec.h"
#include "ax25/Ax25DataLink.h"
#include "ax25/Ax25Xid.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>

namespace {

using Kind = Ax25Frame::Kind;

constexpr Kind kinds[] = {Kind::I,    Kind::RR,    Kind::RNR,  Kind::REJ, Kind::SREJ,
                          Kind::SABM, Kind::SABME, Kind::DISC, Kind::DM,  Kind::UA,
                          Kind::FRMR, Kind::UI,    Kind::XID,  Kind::TEST};

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    QByteArray bytes(int n)
    {
        n = int(qMin<size_t>(size_t(qMax(0, n)), size - at));
        QByteArray out(reinterpret_cast<const char*>(data + at), n);
        at += size_t(n);
        return out;
    }
};

struct Run {
    qint64 now = 0;
    Ax25Address local = *Ax25Address::fromText("G4ABC");
    Ax25Address far = *Ax25Address::fromText("G8PQR-2");
    Ax25LinkParameters params;
    std::unique_ptr<Ax25DataLink> link;
    quint32 nextTag = 0;
    std::set<quint32> delivered;

    void build(uint8_t setup)
    {
        params.modulo = (setup & 1) ? Ax25Modulo::Eight : Ax25Modulo::OneTwentyEight;
        params.sendXid = (setup & 2) == 0;
        params.selectiveReject = (setup & 4) == 0;
        params.version20Only = (setup & 8) != 0;
        params.window = (setup >> 4) & 0x0F; // 0: the default
        params.maxInfoBytes = 1 + (setup & 0x30);
        params.retries = (setup >> 6) & 3;
        link = std::make_unique<Ax25DataLink>(local, far, QVector<Ax25Address>(), params,
                                              [this] { return now; });
        link->setAcceptIncoming(true);
        link->setFrameSink([this](const Ax25Frame& f, Ax25Modulo m) {
            FUZZ_CHECK(Ax25Codec::encodeProblem(f, m) == Ax25Error::None,
                       "the link sent a frame that cannot go on the air");
            if (f.kind == Kind::XID)
                FUZZ_CHECK(Ax25Xid::decode(f.info).has_value(),
                           "the link sent an XID it cannot read");
            if (f.kind == Kind::I)
                FUZZ_CHECK(f.info.size() <= qMax(1, params.maxInfoBytes),
                           "an I frame longer than N1");
        });
        link->onDataReceived([this](const QByteArray& info) {
            FUZZ_CHECK(info.size() == 4, "data delivered that was never given");
            quint32 tag = 0;
            std::memcpy(&tag, info.constData(), 4);
            FUZZ_CHECK(tag < nextTag, "data delivered that was never given");
            FUZZ_CHECK(delivered.insert(tag).second, "an I frame delivered twice");
        });
    }

    QByteArray tag()
    {
        const quint32 t = nextTag++;
        return QByteArray(reinterpret_cast<const char*>(&t), 4);
    }

    void check() const
    {
        FUZZ_CHECK(link->unacknowledged() >= 0, "a negative count of unacknowledged frames");
        FUZZ_CHECK(link->inFlight() >= 0, "a negative count of frames in flight");
        FUZZ_CHECK(link->inFlight() <= link->unacknowledged(), "more frames in flight than queued");
        FUZZ_CHECK(link->inFlight() <= params.windowFor(link->modulo()),
                   "more frames in flight than the window");
        FUZZ_CHECK(link->window() >= 1 && link->window() <= int(link->modulo()) - 1,
                   "a window beyond the modulo");
        FUZZ_CHECK(link->maxInfoBytes() >= 1, "an N1 under a byte");
        if (!link->isUp())
            FUZZ_CHECK(link->inFlight() == 0, "frames in flight on a link that is down");
    }

    Ax25Frame frameFrom(Input& in)
    {
        Ax25Frame f;
        f.destination = local;
        f.source = far;
        const uint8_t a = in.byte();
        const uint8_t b = in.byte();
        f.kind = kinds[a % (sizeof(kinds) / sizeof(kinds[0]))];
        const int role = (a >> 4) % 3;
        f.setRole(role == 0   ? Ax25Frame::Role::Command
                  : role == 1 ? Ax25Frame::Role::Response
                              : Ax25Frame::Role::Unmarked);
        f.pollFinal = (a & 0x80) != 0;
        const int m = int(link->modulo());
        f.ns = (b & 0x0F) % m;
        f.nr = ((b >> 4) + (a & 0x40 ? 8 : 0)) % m;
        if (f.kind == Kind::I)
            f.info = tag();
        else if (f.kind == Kind::XID || f.kind == Kind::FRMR)
            f.info = in.bytes(in.byte() % 32);
        return f;
    }

    void step(Input& in)
    {
        const uint8_t op = in.byte();
        switch (op % 10) {
        case 0:
        case 1:
        case 2:
            link->receive(frameFrom(in));
            break;
        case 3: {
            // Bytes as a TNC would hand them, taken with the link's modulo
            // and addressed to it.
            const QByteArray bytes = in.bytes(in.byte() % 48);
            Ax25Codec::Decoded d = Ax25Codec::decode(bytes, link->modulo());
            if (!d.ok())
                break;
            d.frame.destination.call = local.call;
            d.frame.destination.ssid = local.ssid;
            d.frame.source.call = far.call;
            d.frame.source.ssid = far.ssid;
            if (d.frame.kind == Kind::I)
                d.frame.info = tag();
            link->receive(d.frame);
            break;
        }
        case 4:
            now += qint64(in.byte()) * 40;
            link->tick(now);
            break;
        case 5:
            if (link->nextDeadlineMs() >= 0) {
                FUZZ_CHECK(link->nextDeadlineMs() >= now - 1000000000, "a deadline far behind");
                now = qMax(now, link->nextDeadlineMs());
                link->tick(now);
            }
            break;
        case 6:
            link->connectToFar();
            break;
        case 7:
            link->disconnectFromFar();
            break;
        case 8:
            link->sendData(QByteArray(1 + in.byte() % 64, 'x'));
            break;
        case 9:
            link->setLocalBusy((op & 0x10) != 0);
            break;
        }
        check();
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    Run run;
    run.build(in.byte());
    for (int steps = 0; in.more() && steps < 4096; ++steps)
        run.step(in);
    // Time runs out: every timer fires, and the link must come to rest.
    for (int i = 0; i < 2000 && run.link->nextDeadlineMs() >= 0; ++i) {
        run.now = qMax(run.now, run.link->nextDeadlineMs());
        run.link->tick(run.now);
        run.check();
    }
    return 0;
}
