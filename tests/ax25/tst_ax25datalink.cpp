#include "ax25/Ax25Codec.h"
#include "ax25/Ax25DataLink.h"
#include "ax25/Ax25Xid.h"

#include <QtTest>

#include <memory>

namespace {

using Kind = Ax25Frame::Kind;
using Role = Ax25Frame::Role;
using State = Ax25DataLink::State;
using Reason = Ax25DataLink::Reason;

const char* const LocalCall = "G4ABC";
const char* const FarCall = "G8PQR-2";

Ax25Address address(const char* text)
{
    return *Ax25Address::fromText(text);
}

QString kindText(Kind kind)
{
    return Ax25Frame::kindName(kind);
}

std::optional<Kind> kindFromText(const QString& text)
{
    for (Kind k : {Kind::I, Kind::RR, Kind::RNR, Kind::REJ, Kind::SREJ, Kind::SABM, Kind::SABME,
                   Kind::DISC, Kind::DM, Kind::UA, Kind::FRMR, Kind::UI, Kind::XID, Kind::TEST})
        if (kindText(k) == text)
            return k;
    return std::nullopt;
}

// The info field of an XID as the scripts write it: "half rej srej m128
// n1=256 k=32 t1=3000 n2=10" for what is present, raw:HEX for bytes that
// are no XID parameter field.
QString xidText(const QByteArray& info)
{
    const std::optional<Ax25Xid> x = Ax25Xid::decode(info);
    if (!x)
        return "raw:" + QString::fromLatin1(info.toHex());
    QStringList out;
    if (x->duplex)
        out << (*x->duplex == Ax25Xid::Duplex::Full ? "full" : "half");
    if (x->functions) {
        if (x->functions->rej)
            out << "rej";
        if (x->functions->srej)
            out << "srej";
        out << QString("m%1").arg(int(x->functions->modulo));
    }
    if (x->rxInfoBits)
        out << QString("n1=%1").arg(*x->rxInfoBits / 8);
    if (x->rxWindow)
        out << QString("k=%1").arg(*x->rxWindow);
    if (x->ackTimerMs)
        out << QString("t1=%1").arg(*x->ackTimerMs);
    if (x->retries)
        out << QString("n2=%1").arg(*x->retries);
    return out.join(' ');
}

QByteArray xidFromText(const QStringList& words)
{
    if (words.size() == 1 && words.first().startsWith("raw:"))
        return QByteArray::fromHex(words.first().mid(4).toLatin1());
    Ax25Xid x;
    Ax25Xid::Functions f;
    bool functions = false;
    for (const QString& w : words) {
        const int value = w.section('=', 1).toInt();
        if (w == "half" || w == "full")
            x.duplex = w == "full" ? Ax25Xid::Duplex::Full : Ax25Xid::Duplex::Half;
        else if (w == "rej" || w == "srej" || w == "m8" || w == "m128") {
            functions = true;
            if (w == "rej")
                f.rej = true;
            else if (w == "srej")
                f.srej = true;
            else
                f.modulo = w == "m8" ? Ax25Modulo::Eight : Ax25Modulo::OneTwentyEight;
        } else if (w.startsWith("n1="))
            x.rxInfoBits = value * 8;
        else if (w.startsWith("k="))
            x.rxWindow = value;
        else if (w.startsWith("t1="))
            x.ackTimerMs = value;
        else if (w.startsWith("n2="))
            x.retries = value;
    }
    if (functions) {
        f.rej = words.contains("rej");
        x.functions = f;
    }
    return x.encode();
}

// A frame as the scripts write it: "cmd I s0 r1 P hello", "res RR r2 F",
// "cmd SABME P": the role (cmd, res, or v1 for unmarked), the kind, N(S)
// and N(R) where the kind has them, P on a command or F on a response when
// the bit is set, then the info field of an I frame.
QString describe(const Ax25Frame& f)
{
    const Role role = f.role();
    QString out = role == Role::Command ? "cmd" : role == Role::Response ? "res" : "v1";
    out += " " + kindText(f.kind);
    if (f.kind == Kind::I)
        out += QString(" s%1").arg(f.ns);
    if (f.hasReceiveNumber())
        out += QString(" r%1").arg(f.nr);
    if (f.pollFinal)
        out += role == Role::Response ? " F" : " P";
    if (f.kind == Kind::I && !f.info.isEmpty())
        out += " " + QString::fromLatin1(f.info);
    if (f.kind == Kind::XID)
        out += " " + xidText(f.info);
    return out;
}

// The far end's frame to us from the same words.
std::optional<Ax25Frame> parse(const QString& text)
{
    QStringList words = text.split(' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return std::nullopt;
    Ax25Frame f;
    f.destination = address(LocalCall);
    f.source = address(FarCall);
    const QString role = words.takeFirst();
    f.setRole(role == "cmd" ? Role::Command : role == "res" ? Role::Response : Role::Unmarked);
    const auto kind = kindFromText(words.takeFirst());
    if (!kind)
        return std::nullopt;
    f.kind = *kind;
    const QRegularExpression number("^([sr])(\\d+)$");
    while (!words.isEmpty()) {
        const QString w = words.first();
        const auto m = number.match(w);
        if (m.hasMatch()) {
            (m.captured(1) == "s" ? f.ns : f.nr) = m.captured(2).toInt();
        } else if (w == "P" || w == "F") {
            f.pollFinal = true;
        } else {
            break;
        }
        words.removeFirst();
    }
    f.info = f.kind == Kind::XID ? xidFromText(words) : words.join(' ').toLatin1();
    return f;
}

QString reasonName(Reason reason)
{
    switch (reason) {
    case Reason::LocalRequest:
        return "LocalRequest";
    case Reason::FarEndDisconnected:
        return "FarEndDisconnected";
    case Reason::NoAnswer:
        return "NoAnswer";
    case Reason::RefusedWithDm:
        return "RefusedWithDm";
    case Reason::DmWhileConnected:
        return "DmWhileConnected";
    case Reason::LinkReset:
        return "LinkReset";
    case Reason::FrameReject:
        return "FrameReject";
    }
    return "?";
}

QString stateName(State state)
{
    switch (state) {
    case State::Disconnected:
        return "Disconnected";
    case State::AwaitingConnection:
        return "AwaitingConnection";
    case State::AwaitingRelease:
        return "AwaitingRelease";
    case State::Connected:
        return "Connected";
    case State::TimerRecovery:
        return "TimerRecovery";
    }
    return "?";
}

// One link on a clock moved by hand, run by a script of lines:
//   set KEY VALUE   a parameter before the link is made (modulo, v20only,
//                   retries, window, n1, ackdelay, digipeaters, accept,
//                   policy v20, noxid, nosrej)
//   #up8, #up128    the far end connects with SABM or SABME, and we accept
//   < FRAME         the far end's frame arrives
//   > FRAME         the next thing the link did was send this frame
//   = EVENT         ... or tell this: connected v2.x, disconnected REASON,
//                   data TEXT
//   @MS             the clock moves to MS and the link is ticked
//   !connect, !disconnect, !send TEXT, !busy on|off: requests from above
//   ?state S, ?unacked N, ?deadline MS, ?modulo M, ?t1 MS, ?peerbusy 0|1,
//   ?n1 N, ?window K, ?retries N2, ?srej 0|1, ?xidpending 0|1, ?inflight N
// Before each input and query, everything the link did must have been
// expected: nothing unexpected goes unseen.
class ScriptRunner {
public:
    QString run(const QStringList& script)
    {
        QStringList lines;
        for (const QString& line : script) {
            if (line == "#up8" || line == "#up128") {
                const bool ext = line == "#up128";
                lines << "!accept" << QString("< cmd %1 P").arg(ext ? "SABME" : "SABM")
                      << "> res UA F" << QString("= connected %1").arg(ext ? "v2.2" : "v2.0");
            } else if (line.startsWith("set ")) {
                if (!setParameter(line.mid(4)))
                    return "unknown setting: " + line;
            } else {
                lines << line;
            }
        }
        build();
        int number = 0;
        for (const QString& line : lines) {
            ++number;
            const QString error = step(line);
            if (!error.isEmpty())
                return QString("line %1 \"%2\": %3").arg(number).arg(line, error);
        }
        return unexpected();
    }

private:
    bool setParameter(const QString& text)
    {
        const QStringList w = text.split(' ');
        const QString key = w.value(0);
        const qint64 value = w.value(1).toLongLong();
        if (key == "modulo")
            params.modulo = value == 8 ? Ax25Modulo::Eight : Ax25Modulo::OneTwentyEight;
        else if (key == "v20only")
            params.version20Only = true;
        else if (key == "retries")
            params.retries = int(value);
        else if (key == "window")
            params.window = int(value);
        else if (key == "n1")
            params.maxInfoBytes = int(value);
        else if (key == "ackdelay")
            params.ackDelayMs = value;
        else if (key == "digipeaters")
            params.digipeaters = int(value);
        else if (key == "accept")
            accept = true;
        else if (key == "noxid")
            params.sendXid = false;
        else if (key == "nosrej")
            params.selectiveReject = false;
        else if (key == "policy" && w.value(1) == "v20")
            policyV20 = true;
        else
            return false;
        return true;
    }

    void build()
    {
        link =
            std::make_unique<Ax25DataLink>(address(LocalCall), address(FarCall),
                                           QVector<Ax25Address>(), params, [this] { return now; });
        link->setFrameSink([this](const Ax25Frame& f, Ax25Modulo m) {
            if (Ax25Codec::encodeProblem(f, m) != Ax25Error::None)
                stream << "unencodable " + describe(f);
            else
                stream << "> " + describe(f);
        });
        link->onConnected([this](Ax25DataLink::Version v) {
            stream
                << QString("= connected %1").arg(v == Ax25DataLink::Version::V22 ? "v2.2" : "v2.0");
        });
        link->onDisconnected([this](Reason r) { stream << "= disconnected " + reasonName(r); });
        link->onDataReceived(
            [this](const QByteArray& b) { stream << "= data " + QString::fromLatin1(b); });
        link->setAcceptIncoming(accept);
        if (policyV20)
            link->setIncomingPolicy(
                [](Ax25DataLink::Version v) { return v == Ax25DataLink::Version::V20; });
    }

    QString unexpected() const
    {
        return stream.isEmpty() ? QString() : "unexpected: " + stream.join(" | ");
    }

    QString step(const QString& line)
    {
        if (line.startsWith("> ") || line.startsWith("= ")) {
            if (stream.isEmpty())
                return "nothing came";
            const QString got = stream.takeFirst();
            return got == line ? QString() : "came " + got;
        }
        const QString before = unexpected();
        if (!before.isEmpty())
            return before;
        const QString arg = line.section(' ', 1);
        if (line.startsWith("< ")) {
            const auto f = parse(line.mid(2));
            if (!f)
                return "no frame";
            link->receive(*f);
        } else if (line.startsWith('@')) {
            now = line.mid(1).toLongLong();
            link->tick(now);
        } else if (line == "!accept") {
            link->setAcceptIncoming(true);
        } else if (line == "!connect") {
            link->connectToFar();
        } else if (line == "!disconnect") {
            link->disconnectFromFar();
        } else if (line.startsWith("!send ")) {
            if (!link->sendData(arg.toLatin1()))
                return "refused";
        } else if (line == "!busy on" || line == "!busy off") {
            link->setLocalBusy(line == "!busy on");
        } else if (line.startsWith("?state ")) {
            return check(stateName(link->state()), arg);
        } else if (line.startsWith("?unacked ")) {
            return check(QString::number(link->unacknowledged()), arg);
        } else if (line.startsWith("?deadline ")) {
            return check(QString::number(link->nextDeadlineMs()), arg);
        } else if (line.startsWith("?modulo ")) {
            return check(QString::number(int(link->modulo())), arg);
        } else if (line.startsWith("?t1 ")) {
            return check(QString::number(link->t1Ms()), arg);
        } else if (line.startsWith("?peerbusy ")) {
            return check(QString::number(int(link->peerBusy())), arg);
        } else if (line.startsWith("?inflight ")) {
            return check(QString::number(link->inFlight()), arg);
        } else if (line.startsWith("?n1 ")) {
            return check(QString::number(link->maxInfoBytes()), arg);
        } else if (line.startsWith("?window ")) {
            return check(QString::number(link->window()), arg);
        } else if (line.startsWith("?retries ")) {
            return check(QString::number(link->retries()), arg);
        } else if (line.startsWith("?srej ")) {
            return check(QString::number(int(link->selectiveReject())), arg);
        } else if (line.startsWith("?xidpending ")) {
            return check(QString::number(int(link->xidPending())), arg);
        } else {
            return "unknown line";
        }
        return QString();
    }

    static QString check(const QString& actual, const QString& expected)
    {
        return actual == expected ? QString() : "is " + actual;
    }

    qint64 now = 0;
    Ax25LinkParameters params;
    bool accept = false;
    bool policyV20 = false;
    std::unique_ptr<Ax25DataLink> link;
    QStringList stream;
};

// A 10 KB block of bytes that differ from place to place.
QByteArray block(quint32 seed, int size)
{
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = seed;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = char(x >> 16);
    }
    return out;
}

} // namespace

// The AX.25 data link state machine: scripts of frames in, frames out,
// requests, events and the clock; then two links back to back over a wire
// that loses frames.
class TestAx25DataLink : public QObject {
    Q_OBJECT
private slots:
    void script_data();
    void script();
    void noAnswerCountsTheOriginalAndN2Retries_data();
    void noAnswerCountsTheOriginalAndN2Retries();
    void framesOfOtherCallsAreIgnored();
    void unacknowledgedCountFollowsTheQueue();
    void backToBackOverALossyWire_data();
    void backToBackOverALossyWire();
};

void TestAx25DataLink::script_data()
{
    QTest::addColumn<QStringList>("script");

    // Calling.
    QTest::newRow("a v2.2 call goes as SABME and a UA sets up a modulo 128 link")
        << QStringList{"set noxid",  "!connect",         "> cmd SABME P",    "?deadline 3000",
                       "?state AwaitingConnection", "< res UA F", "= connected v2.2",
                       "?state Connected", "?modulo 128", "?deadline 300000"};

    // XID on a v2.2 link.
    const QString ourXid = "cmd XID P half rej srej m128 n1=256 k=32 t1=3000 n2=10";
    QTest::newRow("XID answered: the far end's smaller N1 and k and larger T1 and N2 are taken")
        << QStringList{"!connect",
                       "> cmd SABME P",
                       "< res UA F",
                       "> " + ourXid,
                       "= connected v2.2",
                       "?xidpending 1",
                       "?deadline 3000",
                       "< res XID F half rej srej m128 n1=2 k=2 t1=5000 n2=20",
                       "?xidpending 0",
                       "?n1 2",
                       "?window 2",
                       "?retries 20",
                       "?srej 1",
                       "?t1 5000",
                       "?deadline 300000",
                       "!send abcde",
                       "> cmd I s0 r0 ab",
                       "> cmd I s1 r0 cd",
                       "?unacked 3"};
    QTest::newRow("XID answered without SREJ: REJ it is")
        << QStringList{"!connect", "> cmd SABME P", "< res UA F", "> " + ourXid,
                       "= connected v2.2", "< res XID F half rej m128 n1=256 k=32 t1=3000 n2=10",
                       "?srej 0", "< cmd I s1 r0 b", "> res REJ r0"};
    QTest::newRow("data queued while calling is cut again to the N1 the XID agreed")
        << QStringList{"set window 1",
                       "!connect",
                       "> cmd SABME P",
                       "!send abcdef",
                       "!send ghij",
                       "< res UA F",
                       "> cmd XID P half rej srej m128 n1=256 k=1 t1=3000 n2=10",
                       "= connected v2.2",
                       "> cmd I s0 r0 abcdef",
                       "?unacked 2",
                       "< res XID F half rej m128 n1=2 k=1 t1=3000 n2=10",
                       "?unacked 3",
                       "< res RR r1",
                       "> cmd I s1 r0 gh",
                       "< res RR r2",
                       "> cmd I s2 r0 ij"};
    QTest::newRow("XID not answered: three tries a T1 from each other, then the defaults stay")
        << QStringList{"!connect",      "> cmd SABME P",    "< res UA F", "> " + ourXid,
                       "= connected v2.2", "@3000",          "> " + ourXid, "@6000",
                       "> " + ourXid,    "?xidpending 1",    "@9000",      "?xidpending 0",
                       "?state Connected", "?srej 0",        "?n1 256",    "?window 32",
                       "?deadline 300000", "< res XID F half rej srej m128 n1=8 k=1 t1=3000 n2=10",
                       "?n1 256"};
    QTest::newRow("XID answered by FRMR: the link stays up with its defaults")
        << QStringList{"!connect",         "> cmd SABME P",   "< res UA F",  "> " + ourXid,
                       "= connected v2.2", "< res FRMR",      "?state Connected",
                       "?xidpending 0",    "?srej 0",         "!send a",     "> cmd I s0 r0 a"};
    QTest::newRow("an FRMR of another frame while XID waits still ends the link")
        << QStringList{"!connect",  "> cmd SABME P", "< res UA F", "> " + ourXid,
                       "= connected v2.2", "< res FRMR raw", "> res DM",
                       "= disconnected FrameReject"};
    QTest::newRow("an XID answer that is no parameter field leaves the defaults")
        << QStringList{"!connect",         "> cmd SABME P",          "< res UA F", "> " + ourXid,
                       "= connected v2.2", "< res XID F raw:01020304", "?xidpending 0",
                       "?srej 0",          "?n1 256",                "?deadline 300000"};
    QTest::newRow("XID from the far end on a link: answered with F and the agreed values")
        << QStringList{"#up128", "< cmd XID P half rej srej m128 n1=100 k=8 t1=4000 n2=12",
                       "> res XID F half rej srej m128 n1=100 k=8 t1=4000 n2=12", "?n1 100",
                       "?window 8", "?retries 12", "?srej 1", "?t1 4000"};
    QTest::newRow("XID from the far end with SREJ, ours without: REJ")
        << QStringList{"set nosrej", "#up128",
                       "< cmd XID P half rej srej m128 n1=256 k=32 t1=3000 n2=10",
                       "> res XID F half rej m128 n1=256 k=32 t1=3000 n2=10", "?srej 0"};
    QTest::newRow("XID before the link: answered, and its values go to the link that follows")
        << QStringList{"set accept",
                       "< cmd XID P half rej m128 n1=50 k=3 t1=3000 n2=10",
                       "> res XID F half rej m128 n1=50 k=3 t1=3000 n2=10",
                       "?state Disconnected",
                       "< cmd SABME P",
                       "> res UA F",
                       "= connected v2.2",
                       "?n1 50",
                       "?window 3",
                       "?srej 0"};
    QTest::newRow("an XID response nobody asked for changes nothing")
        << QStringList{"#up128", "< res XID F half rej srej m128 n1=10 k=1 t1=3000 n2=10",
                       "?n1 256", "?window 32", "?srej 0"};
    QTest::newRow("a v2.0 link never sends XID")
        << QStringList{"set modulo 8", "!connect", "> cmd SABM P", "< res UA F",
                       "= connected v2.0", "?xidpending 0", "?deadline 300000", "@3000"};
    QTest::newRow("a v2.2 call with XID off sends none")
        << QStringList{"set noxid", "!connect", "> cmd SABME P", "< res UA F", "= connected v2.2",
                       "?xidpending 0", "@3000"};
    QTest::newRow("a v2.0-only station calls with SABM") << QStringList{
        "set v20only", "!connect", "> cmd SABM P", "< res UA F", "= connected v2.0", "?modulo 8"};
    QTest::newRow("a modulo 8 call goes as SABM") << QStringList{
        "set modulo 8", "!connect", "> cmd SABM P", "< res UA F", "= connected v2.0"};
    QTest::newRow("a DM to SABME falls back to SABM at once, with a fresh T1")
        << QStringList{"!connect",   "> cmd SABME P",    "@1000",
                       "< res DM F", "> cmd SABM P",     "?deadline 4000",
                       "< res UA F", "= connected v2.0", "?modulo 8"};
    QTest::newRow("an FRMR to SABME falls back to SABM")
        << QStringList{"!connect",     "> cmd SABME P", "< res FRMR",
                       "> cmd SABM P", "< res UA F",    "= connected v2.0"};
    QTest::newRow("a DM to SABM is a refusal") << QStringList{"set modulo 8",
                                                              "!connect",
                                                              "> cmd SABM P",
                                                              "< res DM F",
                                                              "= disconnected RefusedWithDm",
                                                              "?state Disconnected",
                                                              "?deadline -1"};
    QTest::newRow("silence: SABME for half the retries, then SABM, then no answer")
        << QStringList{"set retries 4",
                       "!connect",
                       "> cmd SABME P",
                       "@3000",
                       "> cmd SABME P",
                       "@6000",
                       "> cmd SABM P",
                       "@9000",
                       "> cmd SABM P",
                       "@12000",
                       "> cmd SABM P",
                       "@15000",
                       "= disconnected NoAnswer",
                       "?state Disconnected",
                       "?deadline -1"};
    QTest::newRow("through two digipeaters the first T1 is five times FRACK")
        << QStringList{"set digipeaters 2", "!connect", "> cmd SABME P", "?deadline 15000"};
    QTest::newRow("a disconnect while calling stops the call at once with one DISC")
        << QStringList{"!connect",
                       "> cmd SABME P",
                       "!disconnect",
                       "> cmd DISC P",
                       "= disconnected LocalRequest",
                       "?state Disconnected",
                       "?deadline -1",
                       "< res UA F",
                       "?state Disconnected",
                       "< cmd I s0 r0 P x",
                       "> res DM F"};
    QTest::newRow("both ends call at once: answered with UA, the link is up")
        << QStringList{"set modulo 8", "!connect",         "> cmd SABM P", "< cmd SABM P",
                       "> res UA F",   "= connected v2.0", "< res UA F",   "?state Connected"};

    // Being called.
    QTest::newRow("an incoming SABME accepted is answered UA and the link is v2.2")
        << QStringList{"set accept",       "< cmd SABME P", "> res UA F",
                       "= connected v2.2", "?modulo 128",   "?deadline 300000"};
    QTest::newRow("an incoming SABM refused is answered DM")
        << QStringList{"< cmd SABM P", "> res DM F", "?state Disconnected"};
    QTest::newRow("a v2.0-only station answers SABME with DM, then takes the SABM")
        << QStringList{"set v20only",  "set accept", "< cmd SABME P",   "> res DM F",
                       "< cmd SABM P", "> res UA F", "= connected v2.0"};
    QTest::newRow("the owner's policy decides by version")
        << QStringList{"set policy v20", "< cmd SABME P", "> res DM F",
                       "< cmd SABM P",   "> res UA F",    "= connected v2.0"};
    QTest::newRow("a poll to a disconnected link is answered DM")
        << QStringList{"< cmd I s0 r0 P hello", "> res DM F", "< cmd DISC P", "> res DM F"};

    // Data out.
    QTest::newRow("an I frame out, acknowledged: T3 runs and the round trip moves T1")
        << QStringList{
               "#up8", "!send hello", "> cmd I s0 r0 hello", "?unacked 1",       "?deadline 3000",
               "@500", "< res RR r1", "?unacked 0",          "?deadline 300500", "?t1 2750"};
    QTest::newRow("the window of four fills and the rest waits for acknowledgements")
        << QStringList{"set n1 1",        "#up8",
                       "!send abcdef",    "> cmd I s0 r0 a",
                       "> cmd I s1 r0 b", "> cmd I s2 r0 c",
                       "> cmd I s3 r0 d", "?unacked 6",
                       "< res RR r2",     "> cmd I s4 r0 e",
                       "> cmd I s5 r0 f", "?unacked 4",
                       "< res RR r6",     "?unacked 0"};
    QTest::newRow("modulo 128 numbers past 7 within a window of 32")
        << QStringList{"set n1 1",        "#up128",          "!send abcdefghij", "> cmd I s0 r0 a",
                       "> cmd I s1 r0 b", "> cmd I s2 r0 c", "> cmd I s3 r0 d",  "> cmd I s4 r0 e",
                       "> cmd I s5 r0 f", "> cmd I s6 r0 g", "> cmd I s7 r0 h",  "> cmd I s8 r0 i",
                       "> cmd I s9 r0 j", "?unacked 10",     "< res RR r10",     "?unacked 0"};
    QTest::newRow("a partial acknowledgement restarts T1")
        << QStringList{"set n1 1",        "#up8",  "!send ab",    "> cmd I s0 r0 a",
                       "> cmd I s1 r0 b", "@2000", "< res RR r1", "?deadline 5000"};
    QTest::newRow("an SREJ in timer recovery sends its frame again and acknowledges nothing")
        << QStringList{"set n1 1",        "#up128",          "!send abc",       "> cmd I s0 r0 a",
                       "> cmd I s1 r0 b", "> cmd I s2 r0 c", "@3000",           "> cmd RR r0 P",
                       "< res SREJ r1",   "> cmd I s1 r0 b", "?unacked 3",
                       "?state TimerRecovery"};
    QTest::newRow("a poll answered with nothing acknowledged: the next poll is the oldest frame")
        << QStringList{"set n1 1",        "#up8",            "!send ab",        "> cmd I s0 r0 a",
                       "> cmd I s1 r0 b", "@3000",           "> cmd RR r0 P",   "< res RR r0 F",
                       "> cmd I s0 r0 a", "> cmd I s1 r0 b", "@6000",           "> cmd I s0 r0 P a",
                       "< res RR r1 F",   "> cmd I s1 r0 b", "?unacked 1"};
    QTest::newRow("polls answered time after time with nothing acknowledged end the link")
        << QStringList{"set n1 1",        "set retries 1",   "#up8",
                       "!send ab",        "> cmd I s0 r0 a", "> cmd I s1 r0 b",
                       "@3000",           "> cmd RR r0 P",   "< res RR r0 F",
                       "> cmd I s0 r0 a", "> cmd I s1 r0 b", "@6000",
                       "> cmd I s0 r0 P a", "< res RR r0 F", "> cmd I s0 r0 a",
                       "> cmd I s1 r0 b", "@9000",           "= disconnected NoAnswer"};
    QTest::newRow("an SREJ response asks for its one frame again, a command SREJ is nothing")
        << QStringList{"set n1 1",        "#up8",
                       "!send abc",       "> cmd I s0 r0 a",
                       "> cmd I s1 r0 b", "> cmd I s2 r0 c",
                       "< cmd SREJ r1",   "< res SREJ r1",
                       "> cmd I s1 r0 b", "?unacked 3",
                       "< res RR r3",     "?unacked 0"};
    QTest::newRow("T1 restarts with each I frame sent")
        << QStringList{"#up8",  "!send a", "> cmd I s0 r0 a", "?deadline 3000",
                       "@1000", "!send b", "> cmd I s1 r0 b", "?deadline 4000"};
    QTest::newRow("a REJ goes back and sends again from its N(R)") << QStringList{
        "set n1 1",        "#up8",         "!send abc",       "> cmd I s0 r0 a", "> cmd I s1 r0 b",
        "> cmd I s2 r0 c", "< res REJ r1", "> cmd I s1 r0 b", "> cmd I s2 r0 c", "?unacked 2",
        "< res RR r3",     "?unacked 0"};
    QTest::newRow("a lost frame: T1 polls in timer recovery, the answer brings the go-back")
        << QStringList{
               "set n1 1",        "#up8",          "!send ab",        "> cmd I s0 r0 a",
               "> cmd I s1 r0 b", "@3000",         "> cmd RR r0 P",   "?state TimerRecovery",
               "?deadline 9000",  "< res RR r1 F", "> cmd I s1 r0 b", "?state Connected",
               "< res RR r2",     "?unacked 0",    "?t1 3000"};
    QTest::newRow("timer recovery backs off and gives up after N2 polls")
        << QStringList{"set retries 2",      "#up8",   "!send a",
                       "> cmd I s0 r0 a",    "@3000",  "> cmd RR r0 P",
                       "?deadline 9000",     "@9000",  "> cmd RR r0 P",
                       "?deadline 21000",    "@21000", "= disconnected NoAnswer",
                       "?state Disconnected"};
    QTest::newRow("the acknowledgement of frames sent before a go-back is still good")
        << QStringList{"set n1 1",        "#up8",
                       "!send abc",       "> cmd I s0 r0 a",
                       "> cmd I s1 r0 b", "> cmd I s2 r0 c",
                       "@3000",           "> cmd RR r0 P",
                       "< res RNR r1 F",  "?peerbusy 1",
                       "< res RR r3",     "?unacked 0",
                       "?state Connected"};
    QTest::newRow("a busy far end holds our frames, is polled, and gets them when ready")
        << QStringList{"#up8",           "< res RNR r0",   "?peerbusy 1",
                       "!send a",        "?deadline 3000", "@3000",
                       "> cmd RR r0 P",  "< res RNR r0 F", "?state Connected",
                       "?deadline 6000", "< res RR r0",    "> cmd I s0 r0 a",
                       "?peerbusy 0"};

    // Data in.
    QTest::newRow("I frames in are delivered in order and acknowledged once after the delay")
        << QStringList{"#up8",           "< cmd I s0 r0 hi",    "= data hi",
                       "?deadline 1000", "< cmd I s1 r0 there", "= data there",
                       "@1000",          "> res RR r2",         "?deadline 300000"};
    QTest::newRow("an I frame longer than our N1 is taken all the same")
        << QStringList{"set n1 4", "#up8", "< cmd I s0 r0 P longer than four", "> res RR r1 F",
                       "= data longer than four"};
    QTest::newRow("an I frame with P is answered at once with RR F")
        << QStringList{"#up8", "< cmd I s0 r0 P hi", "> res RR r1 F", "= data hi"};
    QTest::newRow("our I frame carries the acknowledgement: no RR after it") << QStringList{
        "#up8", "< cmd I s0 r0 a", "= data a", "!send b", "> cmd I s0 r1 b", "?deadline 3000",
        "@1000"};
    QTest::newRow("out of sequence: one REJ, the rest dropped, the go-back taken")
        << QStringList{"#up8",
                       "< cmd I s0 r0 a",
                       "= data a",
                       "< cmd I s2 r0 c",
                       "> res REJ r1",
                       "< cmd I s3 r0 d",
                       "< cmd I s1 r0 b",
                       "= data b",
                       "< cmd I s2 r0 c",
                       "= data c",
                       "< cmd I s3 r0 d",
                       "= data d",
                       "@1000",
                       "> res RR r4"};
    const QString farXid = "< cmd XID P half rej srej m128 n1=256 k=32 t1=3000 n2=10";
    const QString agreedXid = "> res XID F half rej srej m128 n1=256 k=32 t1=3000 n2=10";
    QTest::newRow("SREJ agreed: frames out of sequence kept, each gap asked for once, in order")
        << QStringList{"#up128",          farXid,            agreedXid,        "< cmd I s0 r0 a",
                       "= data a",        "< cmd I s2 r0 c", "> res SREJ r1",  "< cmd I s3 r0 d",
                       "< cmd I s5 r0 f", "> res SREJ r4",   "< cmd I s1 r0 b", "= data b",
                       "= data c",        "= data d",        "< cmd I s4 r0 e", "= data e",
                       "= data f",        "@1000",           "> res RR r6"};
    QTest::newRow("SREJ agreed: a frame taken already is not delivered again")
        << QStringList{"#up128",          farXid,          agreedXid,         "< cmd I s0 r0 a",
                       "= data a",        "< cmd I s2 r0 c", "> res SREJ r1", "< cmd I s2 r0 c",
                       "< cmd I s0 r0 a", "< cmd I s1 r0 b", "= data b",      "= data c",
                       "< cmd I s1 r0 P b", "> res RR r3 F"};
    QTest::newRow("SREJ agreed: after a poll is answered, a gap is asked for again")
        << QStringList{"#up128",          farXid,          agreedXid,        "< cmd I s1 r0 b",
                       "> res SREJ r0",   "< cmd RR r0 P", "> res RR r0 F",  "< cmd I s2 r0 c",
                       "> res SREJ r0",   "< cmd I s0 r0 a", "= data a",     "= data b",
                       "= data c"};
    QTest::newRow("modulo 128 without XID: a frame out of sequence gets a REJ")
        << QStringList{"#up128", "< cmd I s1 r0 b", "> res REJ r0"};
    QTest::newRow("after a poll is answered, a frame out of sequence gets a REJ again")
        << QStringList{"#up8",          "< cmd I s1 r0 b", "> res REJ r0",    "< cmd I s2 r0 c",
                       "< cmd RR r0 P", "> res RR r0 F",   "< cmd I s2 r0 c", "> res REJ r0"};
    QTest::newRow("a duplicate I frame is not delivered twice") << QStringList{
        "#up8", "< cmd I s0 r0 a", "= data a", "< cmd I s0 r0 P a", "> res REJ r1 F"};
    QTest::newRow("our receiver busy: RNR, I frames not taken, REJ when ready") << QStringList{
        "#up8",           "!busy on",  "> res RNR r0", "< cmd I s0 r0 a", "< cmd I s1 r0 P b",
        "> res RNR r0 F", "!busy off", "> res REJ r0", "< cmd I s0 r0 a", "= data a"};
    QTest::newRow("our receiver busy answers a poll with RNR")
        << QStringList{"#up8", "!busy on", "> res RNR r0", "< cmd RR r0 P", "> res RNR r0 F"};

    // Idle, polls.
    QTest::newRow("T3: an idle link polls, the answer keeps it up")
        << QStringList{"#up8",          "?deadline 300000",     "@300000",
                       "> cmd RR r0 P", "?state TimerRecovery", "?deadline 303000",
                       "< res RR r0 F", "?state Connected",     "?deadline 600000"};
    QTest::newRow("a poll from the far end is answered with F")
        << QStringList{"#up8", "< cmd RR r0 P", "> res RR r0 F", "?state Connected"};

    // Ending.
    QTest::newRow("we disconnect: DISC, then UA")
        << QStringList{"#up8",         "!disconnect",
                       "> cmd DISC P", "?state AwaitingRelease",
                       "< res UA F",   "= disconnected LocalRequest",
                       "?deadline -1"};
    QTest::newRow("a DM answers our DISC as well") << QStringList{
        "#up8", "!disconnect", "> cmd DISC P", "< res DM F", "= disconnected LocalRequest"};
    QTest::newRow("the far end disconnects: UA, and the reason says so")
        << QStringList{"#up8", "< cmd DISC P", "> res UA F", "= disconnected FarEndDisconnected",
                       "?state Disconnected"};
    QTest::newRow("a disconnect waits until the data queued is acknowledged")
        << QStringList{"#up8",         "!send a",          "> cmd I s0 r0 a",
                       "!disconnect",  "?state Connected", "< res RR r1",
                       "> cmd DISC P", "< res UA F",       "= disconnected LocalRequest"};
    QTest::newRow("a disconnect asked again ends at once: nothing stays in flight")
        << QStringList{"#up8",         "!send a",     "> cmd I s0 r0 a",        "?inflight 1",
                       "!disconnect",  "!disconnect", "> cmd DISC P",           "?unacked 0",
                       "?inflight 0",  "< res UA F",  "= disconnected LocalRequest"};
    QTest::newRow("a DISC not answered is sent again, then given up")
        << QStringList{"set retries 1", "#up8",         "!disconnect", "> cmd DISC P",
                       "@3000",         "> cmd DISC P", "@6000",       "= disconnected NoAnswer"};
    QTest::newRow("FRMR while connected: DM, and the reason is the frame reject")
        << QStringList{"#up8", "< res FRMR", "> res DM", "= disconnected FrameReject"};
    QTest::newRow("a DM while connected ends the link") << QStringList{
        "#up8",      "!send a", "> cmd I s0 r0 a", "< res DM", "= disconnected DmWhileConnected",
        "?unacked 0"};
    QTest::newRow("a SABM while connected resets the link and drops what was in flight")
        << QStringList{"#up8",         "!send a",    "> cmd I s0 r0 a",          "< res RR r0",
                       "< cmd SABM P", "> res UA F", "= disconnected LinkReset", "= connected v2.0",
                       "?unacked 0"};
    QTest::newRow("an N(R) for a frame never sent sets the link up afresh")
        << QStringList{"#up8",
                       "< res RR r3",
                       "= disconnected LinkReset",
                       "> cmd SABM P",
                       "?state AwaitingConnection",
                       "< res UA F",
                       "= connected v2.0"};
    QTest::newRow("a repeated SABM before anything else came is answered, nothing lost")
        << QStringList{"#up8",       "!send a",         "> cmd I s0 r0 a",  "< cmd SABM P",
                       "> res UA F", "> cmd I s0 r0 a", "?state Connected", "?unacked 1"};
    QTest::newRow("a SABM on a link we called up is a reset even before anything came")
        << QStringList{
               "set modulo 8",     "!connect",     "> cmd SABM P", "< res UA F",
               "= connected v2.0", "< cmd SABM P", "> res UA F",   "= disconnected LinkReset",
               "= connected v2.0"};
    QTest::newRow("a late UA on a link that is up changes nothing")
        << QStringList{"#up8", "< res UA F", "?state Connected"};
}

void TestAx25DataLink::script()
{
    QFETCH(QStringList, script);
    ScriptRunner runner;
    const QString error = runner.run(script);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestAx25DataLink::noAnswerCountsTheOriginalAndN2Retries_data()
{
    QTest::addColumn<int>("retries");
    QTest::addColumn<int>("sabmes");
    QTest::addColumn<int>("sabms");
    QTest::newRow("N2 10: five SABMEs and six SABMs, eleven in all") << 10 << 5 << 6;
    QTest::newRow("N2 3: one SABME, three SABMs") << 3 << 1 << 3;
    QTest::newRow("N2 0: the one SABME alone") << 0 << 1 << 0;
}

void TestAx25DataLink::noAnswerCountsTheOriginalAndN2Retries()
{
    QFETCH(int, retries);
    QFETCH(int, sabmes);
    QFETCH(int, sabms);
    qint64 now = 0;
    Ax25LinkParameters p;
    p.retries = retries;
    Ax25DataLink link(address(LocalCall), address(FarCall), {}, p, [&] { return now; });
    int seenSabme = 0, seenSabm = 0, other = 0;
    link.setFrameSink([&](const Ax25Frame& f, Ax25Modulo) {
        (f.kind == Kind::SABME ? seenSabme : f.kind == Kind::SABM ? seenSabm : other)++;
    });
    QList<Reason> reasons;
    link.onDisconnected([&](Reason r) { reasons << r; });
    link.connectToFar();
    for (int i = 0; i < 100 && link.nextDeadlineMs() >= 0; ++i) {
        QCOMPARE(link.nextDeadlineMs(), now + 3000); // T1 stays FRACK while calling
        now = link.nextDeadlineMs();
        link.tick(now);
    }
    QCOMPARE(seenSabme, sabmes);
    QCOMPARE(seenSabm, sabms);
    QCOMPARE(other, 0);
    QCOMPARE(reasons, QList<Reason>{Reason::NoAnswer});
    QCOMPARE(now, qint64(3000) * (retries + 1));
}

void TestAx25DataLink::framesOfOtherCallsAreIgnored()
{
    qint64 now = 0;
    Ax25DataLink link(address(LocalCall), address(FarCall), {}, Ax25LinkParameters(),
                      [&] { return now; });
    link.setAcceptIncoming(true);
    int out = 0;
    link.setFrameSink([&](const Ax25Frame&, Ax25Modulo) { ++out; });
    Ax25Frame f = *parse("cmd SABM P");
    f.source = address("G0XYZ");
    link.receive(f);
    f = *parse("cmd SABM P");
    f.destination = address("G4ABC-1");
    link.receive(f);
    QCOMPARE(out, 0);
    QCOMPARE(link.state(), State::Disconnected);
    link.receive(*parse("cmd SABM P"));
    QCOMPARE(out, 1);
    QCOMPARE(link.state(), State::Connected);
}

void TestAx25DataLink::unacknowledgedCountFollowsTheQueue()
{
    qint64 now = 0;
    Ax25LinkParameters p;
    p.maxInfoBytes = 10;
    Ax25DataLink link(address(LocalCall), address(FarCall), {}, p, [&] { return now; });
    link.setAcceptIncoming(true);
    QList<int> counts;
    QList<int> sizes;
    link.setFrameSink([&](const Ax25Frame& f, Ax25Modulo) {
        if (f.kind == Kind::I)
            sizes << f.info.size();
    });
    link.onUnacknowledgedChanged([&](int n) { counts << n; });
    QVERIFY(!link.sendData("too early"));
    link.receive(*parse("cmd SABM P"));
    QVERIFY(link.sendData(QByteArray(25, 'x'))); // three I frames of at most N1
    QCOMPARE(sizes, (QList<int>{10, 10, 5}));
    link.receive(*parse("res RR r2"));
    link.receive(*parse("res RR r3"));
    QCOMPARE(counts, (QList<int>{3, 1, 0}));
}

void TestAx25DataLink::backToBackOverALossyWire_data()
{
    QTest::addColumn<int>("dropEvery");   // every Nth frame lost; 0: none
    QTest::addColumn<int>("lossPercent"); // or this share lost, seeded, the same each run
    QTest::addColumn<int>("modulo");
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("srej");     // both ends send XID and offer SREJ
    QTest::addColumn<bool>("delivers"); // false: the link cannot come up, the call gives up
    QTest::newRow("a clean wire, modulo 128") << 0 << 0 << 128 << 0 << false << true;
    QTest::newRow("a clean wire, modulo 8") << 0 << 0 << 8 << 0 << false << true;
    QTest::newRow("every 7th frame lost, modulo 8") << 7 << 0 << 8 << 0 << false << true;
    QTest::newRow("every 6th frame lost, modulo 8, window 7") << 6 << 0 << 8 << 7 << false << true;
    QTest::newRow("every 5th frame lost, modulo 128") << 5 << 0 << 128 << 0 << false << true;
    QTest::newRow("every 4th frame lost, modulo 128, window 32")
        << 4 << 0 << 128 << 32 << false << true;
    // Every 3rd: a poll, its answer and a go-back of one frame (or of a
    // window and a REJ) make a round of a multiple of three frames, so the
    // same frame was lost at every round and the link polled for ever. The
    // poll after a round that brought nothing is now the oldest I frame,
    // which moves the losses elsewhere.
    QTest::newRow("every 3rd frame lost, modulo 8") << 3 << 0 << 8 << 0 << false << true;
    QTest::newRow("every 3rd frame lost, modulo 128") << 3 << 0 << 128 << 0 << false << true;
    // Every 2nd: nothing but the call and its answer is on the wire, so
    // each UA is lost however often the call goes; that is the pattern, not
    // the link, and the call must give up rather than hang.
    QTest::newRow("every 2nd frame lost: every answer to the call is lost, the call gives up")
        << 2 << 0 << 128 << 0 << false << false;
    QTest::newRow("one frame in ten lost at random, modulo 8")
        << 0 << 10 << 8 << 0 << false << true;
    QTest::newRow("one frame in four lost at random, modulo 128")
        << 0 << 25 << 128 << 0 << false << true;
    QTest::newRow("three frames in ten lost at random, modulo 8, window 7")
        << 0 << 30 << 8 << 7 << false << true;
    QTest::newRow("SREJ agreed, a clean wire") << 0 << 0 << 128 << 0 << true << true;
    QTest::newRow("SREJ agreed, every 5th frame lost") << 5 << 0 << 128 << 0 << true << true;
    QTest::newRow("SREJ agreed, every 4th frame lost, window 32")
        << 4 << 0 << 128 << 32 << true << true;
    QTest::newRow("SREJ agreed, every 3rd frame lost") << 3 << 0 << 128 << 0 << true << true;
    QTest::newRow("SREJ agreed, every 3rd frame lost, window 7")
        << 3 << 0 << 128 << 7 << true << true;
    QTest::newRow("SREJ agreed, one frame in four lost at random")
        << 0 << 25 << 128 << 0 << true << true;
    QTest::newRow("SREJ agreed, three frames in ten lost at random, window 16")
        << 0 << 30 << 128 << 16 << true << true;
}

// Two links wired to each other through the frame codec, on one clock. The
// wire loses every Nth frame, whichever way it goes. 10 KB go each way at
// once; each end must receive the other's bytes exactly once, in order, and
// the link must then end cleanly.
void TestAx25DataLink::backToBackOverALossyWire()
{
    QFETCH(int, dropEvery);
    QFETCH(int, lossPercent);
    QFETCH(int, modulo);
    QFETCH(int, window);
    QFETCH(bool, srej);
    QFETCH(bool, delivers);
    qint64 now = 0;
    Ax25LinkParameters p;
    p.sendXid = srej;
    p.selectiveReject = srej;
    p.modulo = modulo == 8 ? Ax25Modulo::Eight : Ax25Modulo::OneTwentyEight;
    p.window = window;
    p.maxInfoBytes = 128;
    p.retries = 10;
    const auto clock = [&] { return now; };
    Ax25DataLink a(address(LocalCall), address(FarCall), {}, p, clock);
    Ax25DataLink b(address(FarCall), address(LocalCall), {}, p, clock);
    b.setAcceptIncoming(true);

    // One channel for both ways, at 9600 bit/s: a frame arrives when the
    // frames before it and its own bytes have gone over.
    struct OnWire {
        bool toB;
        QByteArray bytes;
        qint64 arrives;
    };
    QList<OnWire> wire;
    qint64 channelFree = 0;
    int carried = 0;
    int lost = 0;
    quint32 random = 7;
    const auto put = [&](bool toB, const Ax25Frame& f, Ax25Modulo m) {
        const QByteArray bytes = Ax25Codec::encode(f, m);
        QVERIFY(!bytes.isEmpty());
        ++carried;
        random = random * 1103515245u + 12345u;
        const bool loseIt =
            dropEvery > 0 ? carried % dropEvery == 0 : int((random >> 16) % 100) < lossPercent;
        if (qEnvironmentVariableIsSet("TRACE") && now >= qEnvironmentVariable("TRACE").toLongLong())
            qDebug("%lld %s %s%s", now, toB ? "A>B" : "B>A",
                   qPrintable(describe(f).section(" ", 0, f.kind == Kind::I ? 3 : 9)),
                   loseIt ? " LOST" : "");
        if (loseIt) {
            ++lost;
            return;
        }
        channelFree = qMax(channelFree, now) + (bytes.size() + 10) * 8 * 1000 / 9600;
        wire.append({toB, bytes, channelFree});
    };
    a.setFrameSink([&](const Ax25Frame& f, Ax25Modulo m) { put(true, f, m); });
    b.setFrameSink([&](const Ax25Frame& f, Ax25Modulo m) { put(false, f, m); });
    QByteArray atA, atB;
    a.onDataReceived([&](const QByteArray& d) { atA += d; });
    b.onDataReceived([&](const QByteArray& d) { atB += d; });
    QList<Reason> endA, endB;
    a.onDisconnected([&](Reason r) { endA << r; });
    b.onDisconnected([&](Reason r) { endB << r; });
    const QByteArray fromA = block(1, 10240);
    const QByteArray fromB = block(2, 10240);
    b.onConnected([&](Ax25DataLink::Version) { QVERIFY(b.sendData(fromB)); });
    a.onConnected([&](Ax25DataLink::Version) { QVERIFY(a.sendData(fromA)); });

    a.connectToFar();
    bool released = false;
    bool agreedSrej = false;
    int steps = 0;
    for (; steps < 1000000; ++steps) {
        qint64 next = -1;
        for (qint64 d : {a.nextDeadlineMs(), b.nextDeadlineMs()})
            if (d >= 0 && (next < 0 || d < next))
                next = d;
        if (!wire.isEmpty() && (next < 0 || wire.first().arrives <= next)) {
            const OnWire w = wire.takeFirst();
            now = qMax(now, w.arrives);
            Ax25DataLink& to = w.toB ? b : a;
            const Ax25Codec::Decoded d = Ax25Codec::decode(w.bytes, to.modulo());
            QVERIFY2(d.ok(), qPrintable(d.errorText()));
            to.receive(d.frame);
            continue;
        }
        if (!released && atA.size() == fromB.size() && atB.size() == fromA.size() &&
            a.unacknowledged() == 0 && b.unacknowledged() == 0 && a.isUp() && b.isUp()) {
            released = true;
            agreedSrej = a.selectiveReject() && b.selectiveReject();
            a.disconnectFromFar();
            continue;
        }
        if (next < 0)
            break;
        now = qMax(now, next);
        a.tick(now);
        b.tick(now);
    }
    QVERIFY2(steps < 1000000,
             qPrintable(QString("the links never settled: %1 ms, %2 and %3 bytes in, states %4 %5")
                            .arg(now)
                            .arg(atA.size())
                            .arg(atB.size())
                            .arg(stateName(a.state()), stateName(b.state()))));
    QStringList ends;
    for (Reason r : endA)
        ends << "A " + reasonName(r);
    for (Reason r : endB)
        ends << "B " + reasonName(r);
    if (!delivers) {
        QCOMPARE(endA, QList<Reason>{Reason::NoAnswer});
        QVERIFY(atB.isEmpty());
        QCOMPARE(a.state(), State::Disconnected);
        QCOMPARE(b.state(), State::Disconnected);
        return;
    }
    QVERIFY2(atB == fromA,
             qPrintable(QString("B has %1 of A's %2 bytes (%4), %3")
                            .arg(atB.size())
                            .arg(fromA.size())
                            .arg(ends.join(", "))
                            .arg(atB == fromA.left(atB.size()) ? "in order" : "out of order")));
    QVERIFY2(atA == fromB,
             qPrintable(QString("A has %1 of B's %2 bytes").arg(atA.size()).arg(fromB.size())));
    QVERIFY(released);
    QCOMPARE(agreedSrej, srej);
    QCOMPARE(a.state(), State::Disconnected);
    QCOMPARE(b.state(), State::Disconnected);
    QCOMPARE(endA, QList<Reason>{Reason::LocalRequest});
    QCOMPARE(endB, QList<Reason>{Reason::FarEndDisconnected});
    QCOMPARE(a.version(), modulo == 128 ? Ax25DataLink::Version::V22 : Ax25DataLink::Version::V20);
    if (dropEvery > 0 || lossPercent > 0)
        QVERIFY(lost > 0);
    qDebug("%d frames, %d lost, %lld ms on the clock", carried, lost, now);
}

QTEST_GUILESS_MAIN(TestAx25DataLink)
#include "tst_ax25datalink.moc"
