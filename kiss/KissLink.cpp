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

#include <QTimer>

namespace {

constexpr qint64 MaxReadPerTurn = 64 * 1024;

bool sameCall(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

quint8 parameter(int value)
{
    return quint8(qBound(0, value, 255));
}

// The call and SSID of `address`, with none of its bits: how an address
// taken from a frame heard goes into one sent.
Ax25Address plain(const Ax25Address& address)
{
    Ax25Address out;
    out.call = address.call;
    out.ssid = address.ssid;
    return out;
}

} // namespace

KissLink::KissLink(QObject* parent)
    : Ax25Carrier(parent), reconnectTimer(new QTimer(this)),
      decoder([this](const KissFrame& frame) { kissFrame(frame); }, [this] { notKiss(); }),
      timeOfDay([] { return QTime::currentTime(); })
{
    reconnectTimer->setSingleShot(true);
    connect(reconnectTimer, &QTimer::timeout, this, &KissLink::open);
}

KissLink::~KissLink()
{
    if (transport) {
        QObject::disconnect(transport, nullptr, this, nullptr);
        transport->close();
    }
}

QString KissLink::portName(const Tnc& tnc)
{
    if (tnc.serial())
        return QStringLiteral("KISS port %1 on %2").arg(tnc.kissPort).arg(tnc.device);
    return QStringLiteral("KISS port %1 on %2:%3")
        .arg(tnc.kissPort)
        .arg(tnc.address)
        .arg(tnc.tcpPort);
}

QString KissLink::whereText() const
{
    if (where.serial())
        return QStringLiteral("the serial port %1").arg(where.device);
    return QStringLiteral("the KISS TNC at %1:%2").arg(where.address).arg(where.tcpPort);
}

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
    host = qBound(0, host, HostLimits::HostCount - 1);
    const HostParams& entry = settings.HostTable[size_t(host)];
    const SettingsStore::KissTnc& kiss = settings.HostKiss[size_t(host)];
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
    tnc.reconnect = settings.HostReconnect[size_t(host)];
    setTnc(tnc);
}

void KissLink::open()
{
    reconnectTimer->stop();
    if (linkState != State::Down)
        return;
    closing = false;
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
    linkState = State::Connecting;
    emit stateChanged();
    transport->open();
}

void KissLink::close()
{
    reconnectTimer->stop();
    if (linkState == State::Down)
        return;
    closing = true;
    ended(linkState == State::Up ? QStringLiteral("Disconnected from %1").arg(whereText())
                                 : QStringLiteral("Stopped opening %1").arg(whereText()));
    if (transport)
        transport->close();
}

bool KissLink::reconnectPending() const
{
    return reconnectTimer->isActive();
}

void KissLink::opened()
{
    if (linkState != State::Connecting)
        return;
    linkState = State::Up;
    upSince.start();
    lastReason.clear();
    // Only what the entry sets: a TNC keeps its own values for the rest.
    if (where.txDelay)
        transport->write(KissEncoder::txDelay(where.kissPort, parameter(*where.txDelay)));
    if (where.persistence)
        transport->write(KissEncoder::persistence(where.kissPort, parameter(*where.persistence)));
    if (where.slotTime)
        transport->write(KissEncoder::slotTime(where.kissPort, parameter(*where.slotTime)));
    // No server to ask: the call is taken when it can go on the air.
    own = Ax25Address::fromText(where.call);
    registered = own.has_value();
    QString refusal;
    if (!registered) {
        const QString call = QString::fromUtf8(where.call);
        refusal = call.isEmpty()
                      ? QStringLiteral("My call is not set, so nothing can go on the air "
                                       "through %1: set it in Setup Hosts")
                            .arg(portName(where))
                      : QStringLiteral("My call %1 is not a valid AX.25 call: set it in "
                                       "Setup Hosts")
                            .arg(call);
    }
    emit stateChanged();
    if (linkState == State::Up)
        emit registration(registered, refusal);
    if (linkState == State::Up && transport->bytesAvailable() > 0)
        readyRead();
}

void KissLink::ended(const QString& reason)
{
    if (linkState == State::Down)
        return;
    const bool wasUp = linkState == State::Up;
    linkState = State::Down;
    registered = false;
    own.reset();
    lastReason = reason;
    if (wasUp)
        backoff.linkHeld(upSince.elapsed());
    // The next try is set before anyone is told, so that what they show of
    // the link's end can say whether one comes.
    if (where.reconnect && !closing)
        reconnectTimer->start(backoff.next() * reconnectMsPerSecond);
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
    const QByteArray bytes = from->read(MaxReadPerTurn);
    decoder.feed(bytes);
    // A handler may have closed or reopened the link meanwhile.
    if (from == transport && linkState == State::Up && from->bytesAvailable() > 0)
        QTimer::singleShot(0, this, [this, from] {
            if (from == transport)
                readyRead();
        });
}

int KissLink::badKissFrames() const
{
    return decoder.badEscapes() + decoder.oversizedFrames();
}

void KissLink::notKiss()
{
    if (linkState == State::Up && transport)
        emit notice(transport->textAdvice());
}

void KissLink::kissFrame(const KissFrame& kiss)
{
    // Other ports are other radios of the same TNC, and the commands are
    // the computer's to send, not the TNC's.
    if (linkState != State::Up || kiss.port != where.kissPort || kiss.command != KissFrame::Data)
        return;
    const Ax25Codec::Decoded decoded = Ax25Codec::decode(kiss.payload);
    if (!decoded.ok()) {
        ++undecodable;
        return;
    }
    const Ax25Frame& frame = decoded.frame;
    if (monitorCount > 0)
        emit monitorFrame(monitorOf(frame, Ax25MonitorText::agwKind(frame)));
    if (linkState == State::Up && forUs(frame))
        answerUnlinked(frame);
}

bool KissLink::forUs(const Ax25Frame& frame) const
{
    if (!own || frame.destination.call != own->call || frame.destination.ssid != own->ssid)
        return false;
    // Through digipeaters, it is ours once the last one has repeated it.
    return frame.digipeaters.isEmpty() || frame.digipeaters.last().commandOrRepeated;
}

void KissLink::answerUnlinked(const Ax25Frame& frame)
{
    // In the disconnected state a station answers a call or a disconnect
    // with DM; the rest addressed to it is let be. Connected mode comes with
    // the data link state machine, which will take SABM and SABME instead.
    const bool asks = frame.kind == Ax25Frame::Kind::SABM || frame.kind == Ax25Frame::Kind::SABME ||
                      frame.kind == Ax25Frame::Kind::DISC;
    if (!asks || frame.role() == Ax25Frame::Role::Response)
        return;
    Ax25Frame dm;
    dm.kind = Ax25Frame::Kind::DM;
    dm.destination = plain(frame.source);
    dm.source = plain(*own);
    // Back the way it came.
    for (int i = int(frame.digipeaters.size()) - 1; i >= 0; --i)
        dm.digipeaters.append(plain(frame.digipeaters.at(i)));
    dm.setRole(Ax25Frame::Role::Response);
    dm.pollFinal = frame.pollFinal;
    transmit(dm);
}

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

bool KissLink::transmit(const Ax25Frame& frame)
{
    if (linkState != State::Up || !transport)
        return false;
    const QByteArray bytes = Ax25Codec::encode(frame);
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

void KissLink::wantMonitor(bool on)
{
    // Monitoring is this side's business: the TNC hands over every frame.
    monitorCount = qMax(0, monitorCount + (on ? 1 : -1));
}

bool KissLink::send(const AgwFrame&)
{
    // D, d and Y need a connected link: that comes with the data link state
    // machine.
    return false;
}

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

bool KissLink::sendConnect(int, const QByteArray&, const QByteArray&, const QList<QByteArray>&)
{
    // Connected mode comes with the data link state machine.
    return false;
}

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
    for (const AgwPeer* peer : peers)
        if ((sameCall(peer->ownCall(), ownCall) && sameCall(peer->remoteCall(), remoteCall)) ||
            (sameCall(peer->ownCall(), remoteCall) && sameCall(peer->remoteCall(), ownCall)))
            return true;
    return false;
}
