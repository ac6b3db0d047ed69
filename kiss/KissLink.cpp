/*
 * Carries AX.25 sessions and monitoring over a KISS TNC, on a serial port or TCP, while looking to
 * its sessions like an AGWPE server. Received bytes go from the transport through the KISS decoder
 * to kissFrame(), which shows them to monitors and hands them to a data link, a new incoming call
 * or a DM answer. Outgoing frames leave through transmit(). Links report back to the attached peer
 * with the same pair of calls. A link that ends is first marked gone and freed later from the
 * event loop, because its own code may still be running.
 */
#include "kiss/KissLink.h"

#include "agw/AgwPeer.h"
#include "ax25/Ax25Codec.h"
#include "ax25/Ax25MonitorText.h"
#include "ax25/KissEncoder.h"
#include "ax25/KissFrame.h"
#include "kiss/KissSerialTransport.h"
#include "kiss/KissTcpTransport.h"
#include "settings/Ax25Call.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtEndian>
#include <algorithm>

namespace {

// Bounds how long one burst can occupy the event loop; readyRead() queues another turn for what is
// left.
constexpr qint64 MaxReadPerTurn = 64 * 1024;

// Compares calls as text, ignoring case: "g4abc" matches "G4ABC". Peers are matched this way,
// while links are matched by decoded address in sameAddress().
bool sameCall(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A KISS parameter is a single byte. Clamping turns 300 into 255, where a bare cast would wrap it
// to 44.
quint8 parameter(int value)
{
    return quint8(qBound(0, value, 255));
}

// The call and SSID of `address`, with none of its bits: how an address
// taken from a frame heard goes into one sent.
Ax25Address plain(const Ax25Address& address)
{
    // The commandOrRepeated flag is left behind on purpose: copied from a heard digipeater, it
    // would mark the hop as already done in the frame sent.
    Ax25Address out;
    out.call = address.call;
    out.ssid = address.ssid;
    return out;
}

// Leaves commandOrRepeated out of the comparison, since that flag differs between frames of the
// same station.
bool sameAddress(const Ax25Address& a, const Ax25Address& b)
{
    return a.call == b.call && a.ssid == b.ssid;
}

// The two lines of the d frame a link's end sends its session: the first as
// an AGWPE server words it (RETRYOUT when the far end stopped answering),
// the second why, in words.
QByteArray endedText(const QByteArray& far, Ax25DataLink::Reason reason)
{
    const QByteArray first = reason == Ax25DataLink::Reason::NoAnswer
                                 ? "*** DISCONNECTED RETRYOUT With " + far + '\r'
                                 : "*** DISCONNECTED From Station " + far + '\r';
    // Our own disconnect ended when the far end confirmed it.
    const QString why = reason == Ax25DataLink::Reason::LocalRequest
                            ? QCoreApplication::translate("KissLink", "the far end confirmed")
                            : Ax25DataLink::reasonText(reason);
    // Both lines end in CR, so the session receives two separate lines in one frame.
    return first + why.toUtf8() + '\r';
}

} // namespace

// One connected-mode link of the operator's: the data link and the two
// calls it is found by.
struct KissLink::Connection {
    // The link gets the addresses as they came, while own and far are stripped copies, used for
    // lookup and for the texts sent to the session.
    Connection(const Ax25Address& ownCall, const Ax25Address& farCall,
               const QVector<Ax25Address>& path, const Ax25LinkParameters& parameters,
               Ax25DataLink::Clock clock, bool inbound)
        : link(ownCall, farCall, path, parameters, std::move(clock)), own(plain(ownCall)),
          far(plain(farCall)), inbound(inbound)
    {
    }
    Ax25DataLink link;
    Ax25Address own;
    Ax25Address far;
    // True when the far end called us. linkConnected() uses it to choose between answering the
    // session that called and announcing a new call.
    bool inbound;
    // Ended: found no more, and removed once nothing of it runs.
    bool gone = false;
};

// The decoder calls back into kissFrame() for a complete frame and into notKiss() when the bytes
// do not look like KISS. Both timers are single shot and are started again for each retry or link
// deadline.
KissLink::KissLink(QObject* parent)
    : Ax25Carrier(parent), reconnectTimer(new QTimer(this)),
      decoder([this](const KissFrame& frame) { kissFrame(frame); }, [this] { notKiss(); }),
      timeOfDay([] { return QTime::currentTime(); }), linkTimer(new QTimer(this))
{
    reconnectTimer->setSingleShot(true);
    connect(reconnectTimer, &QTimer::timeout, this, &KissLink::open);
    linkTimer->setSingleShot(true);
    connect(linkTimer, &QTimer::timeout, this, &KissLink::serviceLinks);
    // Link deadlines are measured in milliseconds from here, so a change of the computer's wall
    // clock does not shift them.
    linkEpoch.start();
    linkClock = [this] { return linkEpoch.elapsed(); };
}

KissLink::~KissLink()
{
    if (transport) {
        // Signals are cut before closing, so that nothing the transport emits while it closes
        // reaches an object being destroyed.
        QObject::disconnect(transport, nullptr, this, nullptr);
        transport->close();
    }
}

// Besides being shown to the operator, this text decides in setTnc() whether the port has changed,
// so whatever identifies a port must appear in it.
QString KissLink::portName(const Tnc& tnc)
{
    if (tnc.serial())
        return tr("KISS port %1 on %2").arg(tnc.kissPort).arg(tnc.device);
    return tr("KISS port %1 on %2:%3")
        .arg(tnc.kissPort)
        .arg(tnc.address)
        .arg(tnc.tcpPort);
}

QString KissLink::whereText() const
{
    if (where.serial())
        return tr("the serial port %1").arg(where.device);
    return tr("the KISS TNC at %1:%2").arg(where.address).arg(where.tcpPort);
}

// Device, address and baud rate take effect at the next open(), but the KISS port counts at once
// for frames sent and received. A change of timing values or of the call alone does not emit
// portsChanged().
void KissLink::setTnc(const Tnc& tnc)
{
    const QString before = portName(where);
    where = tnc;
    where.kissPort = qBound(0, where.kissPort, KissFrame::PortCount - 1);
    if (portName(where) != before)
        emit portsChanged();
}

void KissLink::configure(const SettingsStore& settings, int host)
{
    // An index out of range falls back to the nearest host entry instead of reading past the
    // array.
    host = qBound(0, host, HostLimits::HostCount - 1);
    const HostParams& entry = settings.Hosts[size_t(host)].params;
    const SettingsStore::KissTnc& kiss = settings.Hosts[size_t(host)].kiss;
    Tnc tnc;
    tnc.address = QString::fromUtf8(entry.HostName);
    tnc.tcpPort = quint16(entry.Port);
    tnc.device = kiss.device;
    tnc.baud = kiss.baud;
    tnc.kissPort = kiss.port;
    tnc.txDelay = kiss.txDelay;
    tnc.persistence = kiss.persistence;
    tnc.slotTime = kiss.slotTime;
    tnc.call = Ax25Call::normalised(entry.User);
    tnc.reconnect = settings.Hosts[size_t(host)].reconnect;
    setTnc(tnc);

    const SettingsStore::LinkSetup& setup = settings.Hosts[size_t(host)].link;
    Ax25LinkParameters p;
    p.version20Only = setup.version20Only;
    // Version 2.0 has only modulo 8 numbering; the extended modulo 128 came with version 2.2.
    p.modulo = setup.version20Only ? Ax25Modulo::Eight : Ax25Modulo::OneTwentyEight;
    p.window = setup.window;
    p.maxInfoBytes = HostEntry::Paclen.kept(settings.Hosts[size_t(host)].paclen);
    p.retries = setup.retries;
    // Widened before multiplying, so that the product is computed in 64 bits: 7 seconds give 7000
    // ms.
    p.t1InitialMs = qint64(setup.frackSeconds) * 1000;
    p.t3Ms = qint64(setup.t3Seconds) * 1000;
    // makeConnection() copies these into each new link, so links already running keep the values
    // they started with.
    parameters = p;
    // Rebuilt from nothing each time; a text that is no valid address is left out without a
    // message.
    alsoAnswer.clear();
    for (const QString& call : setup.alsoAnswer)
        if (const std::optional<Ax25Address> address = Ax25Address::fromText(call.toUtf8()))
            alsoAnswer.append(*address);
}

void KissLink::open()
{
    // An open by hand replaces a waiting retry, which would otherwise fire later.
    reconnectTimer->stop();
    if (linkState != State::Down)
        return;
    // Allows automatic reconnection again after an earlier close() had switched it off.
    closing = false;
    // Half a frame left from the previous connection must not be joined to the first bytes of the
    // new one.
    decoder.reset();
    undecodable = 0;
    if (transport) {
        // It may be the sender of the signal being handled.
        QObject::disconnect(transport, nullptr, this, nullptr);
        transport->close();
        transport->deleteLater();
    }
    if (where.serial())
        transport = new KissSerialTransport(where.device, where.baud, this);
    else
        transport = new KissTcpTransport(where.address, where.tcpPort, this);
    connect(transport, &KissTransport::opened, this, &KissLink::opened);
    connect(transport, &KissTransport::readyRead, this, &KissLink::readyRead);
    connect(transport, &KissTransport::failed, this, &KissLink::ended);
    // Set before the transport opens: opened() acts only while Connecting, and ended() ignores a
    // failure while Down, so a transport that answers at once would otherwise go unheard.
    linkState = State::Connecting;
    emit stateChanged();
    transport->open();
}

void KissLink::close()
{
    reconnectTimer->stop();
    if (linkState == State::Down)
        return;
    // Tells ended() that the operator wanted this, so no retry is started.
    closing = true;
    // The state goes Down before the transport is closed, so a failure reported by the closing
    // itself finds ended() with nothing to do.
    ended(linkState == State::Up ? tr("Disconnected from %1").arg(whereText())
                                 : tr("Stopped opening %1").arg(whereText()));
    if (transport)
        transport->close();
}

bool KissLink::reconnectPending() const
{
    return reconnectTimer->isActive();
}

// Sends the TNC its parameters, takes the operator's call and announces the result. The link stays
// up without a valid call: monitoring works, but send(), sendUnproto() and sendConnect() refuse.
void KissLink::opened()
{
    if (linkState != State::Connecting)
        return;
    linkState = State::Up;
    upSince.start();
    lastReason.clear();
    lastUnreached = false;
    // Only what the entry sets: a TNC keeps its own values for the rest.
    if (where.txDelay)
        transport->write(KissEncoder::txDelay(where.kissPort, parameter(*where.txDelay)));
    if (where.persistence)
        transport->write(KissEncoder::persistence(where.kissPort, parameter(*where.persistence)));
    if (where.slotTime)
        transport->write(KissEncoder::slotTime(where.kissPort, parameter(*where.slotTime)));
    // No server to ask: the call is taken when it can go on the air.
    own = Ax25Address::fromText(where.call);
    // With no own call, forUs() claims no frame, so incoming calls are not answered either.
    registered = own.has_value();
    QString refusal;
    if (!registered) {
        const QString call = QString::fromUtf8(where.call);
        refusal = call.isEmpty()
                      ? tr("My call is not set, so nothing can go on the air "
                                       "through %1: set it in Setup Hosts")
                            .arg(portName(where))
                      : tr("My call %1 is not a valid AX.25 call: set it in "
                                       "Setup Hosts")
                            .arg(call);
    }
    emit stateChanged();
    // The state is tested again after each signal, because a slot may have closed the link.
    if (linkState == State::Up)
        emit registration(registered, refusal);
    // Bytes that came in before the state was Up were passed over by readyRead(), and no further
    // signal need follow for them.
    if (linkState == State::Up && transport->bytesAvailable() > 0)
        readyRead();
}

// The one way down, for a failure as well as for close(). A second report for the same end is
// ignored, so peers are told once.
void KissLink::ended(const QString& reason, bool unreached)
{
    if (linkState == State::Down)
        return;
    // Remembered before the state changes: only a link that was really up reports its holding time
    // to the backoff.
    const bool wasUp = linkState == State::Up;
    linkState = State::Down;
    registered = false;
    own.reset();
    lastReason = reason;
    lastUnreached = unreached;
    // Links go without a d frame of their own; their sessions learn of the end through
    // agwLinkEnded() below.
    dropConnections();
    if (wasUp)
        backoff.linkHeld(upSince.elapsed());
    // The next try is set before anyone is told, so that what they show of
    // the link's end can say whether one comes.
    if (where.reconnect && !closing)
        reconnectTimer->start(backoff.next() * reconnectMsPerSecond);
    // A peer may detach itself or another while being told. The loop therefore runs over a copy
    // and skips those no longer attached, whose pointers may be dangling.
    const QList<AgwPeer*> told = peers;
    for (AgwPeer* peer : told) {
        if (peers.contains(peer))
            peer->agwLinkEnded(reason);
    }
    emit linkEnded(reason);
    emit stateChanged();
}

void KissLink::readyRead()
{
    KissTransport* from = transport;
    if (linkState != State::Up || !from)
        return;
    // With 150 KiB waiting, for example, three turns read 64, 64 and 22 KiB, and other events are
    // handled in between.
    const QByteArray bytes = from->read(MaxReadPerTurn);
    decoder.feed(bytes);
    // A handler may have closed or reopened the link meanwhile.
    if (from == transport && linkState == State::Up && from->bytesAvailable() > 0)
        QTimer::singleShot(0, this, [this, from] {
            // The transport may have been replaced before this runs. The old pointer is only
            // compared here, not followed.
            if (from == transport)
                readyRead();
        });
}

// Counts damage at the KISS level; frames that unpack but are not valid AX.25 are counted in
// undecodable instead.
int KissLink::badKissFrames() const
{
    return decoder.badEscapes() + decoder.oversizedFrames();
}

void KissLink::notKiss()
{
    if (linkState == State::Up && transport)
        emit notice(transport->textAdvice());
}

// Decodes a frame, shows it to monitors, then lets the link side act on it. The monitor comes
// first, so a reply is shown after the frame that caused it.
void KissLink::kissFrame(const KissFrame& kiss)
{
    // Other ports are other radios of the same TNC, and the commands are
    // the computer's to send, not the TNC's.
    if (linkState != State::Up || kiss.port != where.kissPort || kiss.command != KissFrame::Data)
        return;
    Ax25Codec::Decoded decoded = Ax25Codec::decode(kiss.payload);
    if (!decoded.ok()) {
        ++undecodable;
        return;
    }
    // The frame alone does not say how it counts: a link of ours with one
    // of its calls does. The addresses decode alike either way.
    Connection* connection = nullptr;
    // In a frame for us our call is the destination. Otherwise our call may be the source, as when
    // a digipeater repeats our own frame; that lookup serves only to decode it properly for the
    // monitor.
    if (forUs(decoded.frame))
        connection = findConnection(decoded.frame.destination, decoded.frame.source);
    else
        connection = findConnection(decoded.frame.source, decoded.frame.destination);
    // Modulo 128 information and supervisory frames have a two-byte control field. Read as modulo
    // 8, the second control byte would be taken for what follows it.
    if (connection && connection->link.modulo() != Ax25Modulo::Eight) {
        decoded = Ax25Codec::decode(kiss.payload, connection->link.modulo());
        if (!decoded.ok()) {
            ++undecodable;
            return;
        }
    }
    const Ax25Frame& frame = decoded.frame;
    if (monitorCount > 0)
        emit monitorFrame(monitorOf(frame, Ax25MonitorText::agwKind(frame)));
    // Checked again, since a slot of monitorFrame may have closed the link and marked the
    // connection gone.
    if (linkState != State::Up || !forUs(frame))
        return;
    if (connection)
        connection->link.receive(frame);
    else if ((frame.kind == Ax25Frame::Kind::SABM || frame.kind == Ax25Frame::Kind::SABME) &&
             frame.role() != Ax25Frame::Role::Response)
        callHeard(frame);
    else
        answerUnlinked(frame);
    // A received frame can start, stop or move a link's timers, so the shared timer is set anew.
    scheduleLinks();
}

bool KissLink::forUs(const Ax25Frame& frame) const
{
    if (!own)
        return false;
    // The operator's own call or any of the additional ones will do, but without a valid own call
    // the additional ones are not answered either.
    bool ours = sameAddress(frame.destination, *own);
    for (const Ax25Address& other : alsoAnswer)
        ours = ours || sameAddress(frame.destination, other);
    if (!ours)
        return false;
    // Through digipeaters, it is ours once the last one has repeated it.
    return frame.digipeaters.isEmpty() || frame.digipeaters.last().commandOrRepeated;
}

void KissLink::answerUnlinked(const Ax25Frame& frame)
{
    // With no link, a station answers a disconnect, a call it does not take
    // and any command that polls with DM, so that the far end stops; the
    // rest addressed to it is let be. UI frames are not the link's.
    const bool asks = frame.kind == Ax25Frame::Kind::SABM || frame.kind == Ax25Frame::Kind::SABME ||
                      frame.kind == Ax25Frame::Kind::DISC ||
                      (frame.pollFinal && frame.kind != Ax25Frame::Kind::UI);
    // Responses are never answered, or two stations without a link could go on answering each
    // other.
    if (!asks || frame.role() == Ax25Frame::Role::Response)
        return;
    Ax25Frame dm;
    dm.kind = Ax25Frame::Kind::DM;
    dm.destination = plain(frame.source);
    // Answers under the call that was addressed, which may be one of the additional calls. The
    // path is reversed: heard via A then B, the DM goes via B then A.
    dm.source = plain(frame.destination);
    // Back the way it came.
    for (int i = int(frame.digipeaters.size()) - 1; i >= 0; --i)
        dm.digipeaters.append(plain(frame.digipeaters.at(i)));
    dm.setRole(Ax25Frame::Role::Response);
    // The final bit repeats the poll bit, so that the far end can match the answer to its poll.
    dm.pollFinal = frame.pollFinal;
    transmit(dm);
}

// The kind comes from the caller: 'T' for a frame we sent, or the kind worked out from the frame
// for one heard.
AgwFrame KissLink::monitorOf(const Ax25Frame& frame, char kind) const
{
    AgwFrame out;
    out.port = quint8(RadioPort);
    out.kind = kind;
    out.pid = frame.hasPid() ? frame.pid : 0;
    out.from = frame.source.text();
    out.to = frame.destination.text();
    // As Direwolf's AGWPE monitor frames: the header, CR, the info and CR, NUL.
    out.data = Ax25MonitorText::text(RadioPort, frame, timeOfDay());
    out.data.append('\0');
    return out;
}

// The single way onto the air, for links as well as for unconnected frames. True means that the
// bytes were given to the transport, not that the TNC has transmitted them; a frame that cannot be
// encoded gives false.
bool KissLink::transmit(const Ax25Frame& frame, Ax25Modulo modulo)
{
    if (linkState != State::Up || !transport)
        return false;
    const QByteArray bytes = Ax25Codec::encode(frame, modulo);
    if (bytes.isEmpty())
        return false;
    const QByteArray kiss = KissEncoder::dataFrame(where.kissPort, bytes);
    if (kiss.isEmpty())
        return false;
    transport->write(kiss);
    // The TNC sends nothing back of what it transmits.
    if (monitorCount > 0)
        emit monitorFrame(monitorOf(frame, 'T'));
    return true;
}

// Counts the monitors that want frames: two on and one off leaves one. It stops at zero, so a
// surplus "off" does not swallow the next "on".
void KissLink::wantMonitor(bool on)
{
    // Monitoring is this side's business: the TNC hands over every frame.
    monitorCount = qMax(0, monitorCount + (on ? 1 : -1));
}

// Takes a session's AGWPE request and applies it to the link between its two calls, where from is
// our side. Without such a link, or for another kind, the answer is false.
bool KissLink::send(const AgwFrame& frame)
{
    if (linkState != State::Up || !registered)
        return false;
    Connection* connection = findConnection(frame.from, frame.to);
    if (!connection)
        return false;
    bool sent = false;
    switch (frame.kind) {
    case 'D':
        sent = connection->link.sendData(frame.data);
        break;
    case 'd':
        // No d frame is delivered in this case, as the link's own disconnect callback is not
        // involved.
        if (connection->link.state() == Ax25DataLink::State::AwaitingConnection) {
            // A cancelled call stops calling there and then: no SABM more,
            // and no DISC either. A UA already on its way finds no link
            // and the far end's next poll gets DM.
            connection->gone = true;
            sweepSoon();
        } else {
            connection->link.disconnectFromFar();
        }
        sent = true;
        break;
    case 'Y': {
        // Answered as a server would, after the request returned.
        const QByteArray ownText = frame.from;
        const QByteArray farText = frame.to;
        // The calls are copied and the link is looked up again later, since it may have ended by
        // then.
        QTimer::singleShot(0, this,
                           [this, ownText, farText] { answerOutstanding(ownText, farText); });
        sent = true;
        break;
    }
    default:
        break;
    }
    scheduleLinks();
    return sent;
}

void KissLink::answerOutstanding(const QByteArray& ownText, const QByteArray& farText)
{
    AgwPeer* peer = peerOf(ownText, farText);
    if (!peer)
        return;
    const Connection* connection = findConnection(ownText, farText);
    // The count goes out as four bytes, lowest first: 5 becomes 05 00 00 00. A link that has ended
    // counts as 0.
    const quint32 count = connection ? quint32(connection->link.unacknowledged()) : 0;
    AgwFrame answer;
    answer.port = quint8(RadioPort);
    answer.kind = 'Y';
    answer.from = ownText;
    answer.to = farText;
    char bytes[4];
    qToLittleEndian(count, bytes);
    answer.data = QByteArray(bytes, sizeof bytes);
    peer->agwFrame(answer);
}

// Sends one UI frame, for which no link is needed. One bad digipeater refuses the whole frame, so
// it is never sent along a shortened path.
bool KissLink::sendUnproto(int port, const QByteArray& from, const QByteArray& to,
                           const QList<QByteArray>& via, const QByteArray& text, quint8 pid)
{
    if (linkState != State::Up || !registered || port != RadioPort || via.size() > MaxVia)
        return false;
    const std::optional<Ax25Address> source = Ax25Address::fromText(from);
    const std::optional<Ax25Address> destination = Ax25Address::fromText(to);
    if (!source || !destination)
        return false;
    Ax25Frame frame;
    frame.kind = Ax25Frame::Kind::UI;
    frame.source = *source;
    frame.destination = *destination;
    for (const QByteArray& digi : via) {
        const std::optional<Ax25Address> address = Ax25Address::fromText(digi);
        if (!address)
            return false;
        frame.digipeaters.append(*address);
    }
    frame.setRole(Ax25Frame::Role::Command);
    frame.pid = pid;
    frame.info = text;
    return transmit(frame);
}

// Starts a call and returns; the outcome reaches the session later as a C or d frame. A second
// call between the same two stations is refused while a link exists, but one marked gone is no
// obstacle.
bool KissLink::sendConnect(int port, const QByteArray& from, const QByteArray& to,
                           const QList<QByteArray>& via)
{
    if (linkState != State::Up || !registered || port != RadioPort || via.size() > MaxVia)
        return false;
    const std::optional<Ax25Address> ownCall = Ax25Address::fromText(from);
    const std::optional<Ax25Address> farCall = Ax25Address::fromText(to);
    if (!ownCall || !farCall || findConnection(*ownCall, *farCall))
        return false;
    QVector<Ax25Address> path;
    for (const QByteArray& digi : via) {
        const std::optional<Ax25Address> address = Ax25Address::fromText(digi);
        if (!address)
            return false;
        path.append(*address);
    }
    // Always a new link, with the path this call names: an old link's path
    // (a station once heard through a digipeater) is never reused.
    Connection* connection = makeConnection(*ownCall, *farCall, path, false);
    connection->link.connectToFar();
    scheduleLinks();
    return true;
}

void KissLink::callHeard(const Ax25Frame& frame)
{
    // Back the way it came.
    QVector<Ax25Address> path;
    for (int i = int(frame.digipeaters.size()) - 1; i >= 0; --i)
        path.append(plain(frame.digipeaters.at(i)));
    const QByteArray caller = frame.source.text();
    const QByteArray called = frame.destination.text();
    Connection* connection = makeConnection(frame.destination, frame.source, path, true);
    // The policy is set before the link sees the SABM, as that frame is what it decides on. With
    // no admit function set, callers are accepted.
    connection->link.setIncomingPolicy([this, caller, called](Ax25DataLink::Version) {
        return !admit || admit(caller, called);
    });
    connection->link.receive(frame);
    // Refused with DM: nothing is left of it.
    if (connection->link.state() == Ax25DataLink::State::Disconnected) {
        connection->gone = true;
        sweepSoon();
    }
}

// Passes over links marked gone, so an ended link and its successor with the same calls can stand
// side by side until the sweep.
KissLink::Connection* KissLink::findConnection(const Ax25Address& ownCall,
                                               const Ax25Address& farCall) const
{
    for (const std::unique_ptr<Connection>& c : connections)
        if (!c->gone && sameAddress(c->own, ownCall) && sameAddress(c->far, farCall))
            return c.get();
    return nullptr;
}

KissLink::Connection* KissLink::findConnection(const QByteArray& ownCall,
                                               const QByteArray& farCall) const
{
    const std::optional<Ax25Address> o = Ax25Address::fromText(ownCall);
    const std::optional<Ax25Address> f = Ax25Address::fromText(farCall);
    return o && f ? findConnection(*o, *f) : nullptr;
}

// Does not look for a duplicate: callers check first. The callbacks are in place before the link
// is used, so its first frame already has a way out.
KissLink::Connection* KissLink::makeConnection(const Ax25Address& ownCall,
                                               const Ax25Address& farCall,
                                               const QVector<Ax25Address>& path, bool inbound)
{
    Ax25LinkParameters p = parameters;
    p.digipeaters = int(path.size());
    connections.push_back(
        std::make_unique<Connection>(ownCall, farCall, path, p, linkClock, inbound));
    // This pointer stays valid as more links are added, because the container holds pointers and
    // the Connection itself does not move. The callbacks holding it belong to the link inside, so
    // they go when it goes.
    Connection* c = connections.back().get();
    c->link.setFrameSink([this](const Ax25Frame& f, Ax25Modulo m) { transmit(f, m); });
    c->link.onConnected([this, c](Ax25DataLink::Version) { linkConnected(c); });
    c->link.onDisconnected(
        [this, c](Ax25DataLink::Reason reason) { linkDisconnected(c, int(reason)); });
    c->link.onDataReceived([this, c](const QByteArray& data) { deliver(c, 'D', data); });
    return c;
}

void KissLink::linkConnected(Connection* c)
{
    if (!c->inbound) {
        if (!deliver(c, 'C', "*** CONNECTED With Station " + c->far.text() + '\r'))
            c->link.disconnectFromFar(); // the session that called is gone
        return;
    }
    // Seen from the session, the far station is the sender, so from is the far call and to is
    // ours.
    AgwFrame call;
    call.port = quint8(RadioPort);
    call.kind = 'C';
    call.from = c->far.text();
    call.to = c->own.text();
    call.data = "*** CONNECTED To Station " + c->far.text() + '\r';
    if (AgwPeer* peer = peerOf(call.to, call.from)) {
        peer->agwFrame(call);
        return;
    }
    // A session has to attach during this signal. The check follows directly, so a slot run
    // through a queued connection would come too late and the caller would be disconnected.
    emit incomingCall(call);
    // No one took the call after all: the far end is let go.
    if (!c->gone && !peerOf(call.to, call.from))
        c->link.disconnectFromFar();
}

void KissLink::linkDisconnected(Connection* c, int reason)
{
    // Marked before the session is told, so that a session calling again on the d frame is not
    // refused because of the old link. The object must outlive this call, which comes from inside
    // its own link.
    c->gone = true;
    sweepSoon();
    deliver(c, 'd', endedText(c->far.text(), Ax25DataLink::Reason(reason)));
}

AgwPeer* KissLink::peerOf(const QByteArray& ownCall, const QByteArray& farCall) const
{
    for (AgwPeer* peer : peers)
        if (sameCall(peer->ownCall(), ownCall) && sameCall(peer->remoteCall(), farCall))
            return peer;
    return nullptr;
}

// Returns false when no session is attached for the link; received data is then dropped.
bool KissLink::deliver(const Connection* c, char kind, const QByteArray& data)
{
    AgwPeer* peer = peerOf(c->own.text(), c->far.text());
    if (!peer)
        return false;
    AgwFrame frame;
    frame.port = quint8(RadioPort);
    frame.kind = kind;
    frame.pid = kind == 'D' ? AgwFrame::TextPid : 0;
    frame.from = c->far.text();
    frame.to = c->own.text();
    frame.data = data;
    peer->agwFrame(frame);
    return true;
}

// Nothing is sent to the far stations, as the way to the TNC is already down.
void KissLink::dropConnections()
{
    for (const std::unique_ptr<Connection>& c : connections)
        c->gone = true;
    linkTimer->stop();
    sweepSoon();
}

void KissLink::sweepSoon()
{
    // Several links ending in the same turn share one sweep.
    if (sweepPending)
        return;
    sweepPending = true;
    QTimer::singleShot(0, this, &KissLink::sweep);
}

// Frees the ended links. Run from a timer and not called directly, so the callback that marked a
// link gone can return first.
void KissLink::sweep()
{
    sweepPending = false;
    connections.erase(std::remove_if(connections.begin(), connections.end(),
                                     [](const std::unique_ptr<Connection>& c) { return c->gone; }),
                      connections.end());
}

void KissLink::setLinkClock(std::function<qint64()> clock)
{
    // A link is handed the clock when it is made, so this belongs before the first call.
    linkClock = std::move(clock);
}

void KissLink::serviceLinks()
{
    const qint64 now = linkClock();
    // A deadline's work may add or end links: by index, and only those
    // there now.
    const size_t count = connections.size();
    for (size_t i = 0; i < count && i < connections.size(); ++i) {
        Connection* c = connections[i].get();
        // A negative deadline means that no timer of the link is running.
        const qint64 due = c->link.nextDeadlineMs();
        if (!c->gone && due >= 0 && due <= now)
            c->link.tick(now);
    }
    scheduleLinks();
}

// One timer serves the links together, set to the earliest deadline. With deadlines 500, none and
// 300 and the clock at 250, it fires in 50 ms.
void KissLink::scheduleLinks()
{
    qint64 next = -1;
    for (const std::unique_ptr<Connection>& c : connections) {
        const qint64 due = c->gone ? -1 : c->link.nextDeadlineMs();
        if (due >= 0 && (next < 0 || due < next))
            next = due;
    }
    if (next < 0) {
        linkTimer->stop();
        return;
    }
    // An overdue deadline gives 0 and runs in the next turn. The cap of a day keeps the value
    // within an int; firing early does no harm, as serviceLinks() finds nothing due and sets the
    // timer again.
    linkTimer->start(int(qBound<qint64>(0, next - linkClock(), qint64(24) * 3600 * 1000)));
}

int KissLink::sendWindow(const QByteArray& ownCall, const QByteArray& farCall) const
{
    const Connection* c = findConnection(ownCall, farCall);
    // 0 means that there is no link between these calls.
    return c ? c->link.window() : 0;
}

int KissLink::linkCount() const
{
    // Links waiting for the sweep are not counted.
    return int(std::count_if(connections.begin(), connections.end(),
                             [](const std::unique_ptr<Connection>& c) { return !c->gone; }));
}

Ax25DataLink::State KissLink::dataLinkState(const QByteArray& ownCall, const QByteArray& farCall) const
{
    const Connection* c = findConnection(ownCall, farCall);
    // No link and a disconnected one give the same answer.
    return c ? c->link.state() : Ax25DataLink::State::Disconnected;
}

// Peers are kept as plain pointers, so one must detach before it is destroyed. Attaching twice has
// no effect, which keeps a peer from being told twice.
void KissLink::attach(AgwPeer* peer)
{
    if (!peers.contains(peer))
        peers.append(peer);
}

void KissLink::detach(AgwPeer* peer)
{
    peers.removeAll(peer);
}

bool KissLink::hasPeer(const QByteArray& ownCall, const QByteArray& remoteCall) const
{
    // The pair matches in either order: a session from G4ABC to G8PQR is also found when asked for
    // as G8PQR and G4ABC. peerOf() matches one order only.
    for (const AgwPeer* peer : peers)
        if ((sameCall(peer->ownCall(), ownCall) && sameCall(peer->remoteCall(), remoteCall)) ||
            (sameCall(peer->ownCall(), remoteCall) && sameCall(peer->remoteCall(), ownCall)))
            return true;
    return false;
}
