#include "agw/AgwLink.h"

#include "agw/AgwPeer.h"
#include "settings/Ax25Call.h"
#include "settings/SettingsStore.h"

#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

namespace {

constexpr int LoginFieldSize = 255; // user and password fields of P
constexpr qint64 MaxReadPerTurn = 256 * 1024;

bool sameCall(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray loginField(const QByteArray& text)
{
    QByteArray field = text.left(LoginFieldSize);
    field.append(LoginFieldSize - field.size(), '\0');
    return field;
}

} // namespace

AgwLink::AgwLink(QObject* parent)
    : Ax25Carrier(parent), socket(new QTcpSocket(this)), answerTimer(new QTimer(this)),
      reconnectTimer(new QTimer(this))
{
    answerTimer->setSingleShot(true);
    answerTimer->setInterval(DefaultAnswerTimeoutMs);
    connect(answerTimer, &QTimer::timeout, this, [this] {
        if (!answered) {
            ended(tr("The AGWPE server at %1, port %2 accepted the connection but "
                                 "answered nothing")
                      .arg(where.address)
                      .arg(where.port));
            socket->abort();
        }
    });
    connect(reconnectTimer, &QTimer::timeout, this, [this] {
        if (--reconnectLeft > 0) {
            emit stateChanged(); // the countdown's new second
            return;
        }
        open();
    });
    connect(socket, &QAbstractSocket::connected, this, &AgwLink::connected);
    connect(socket, &QIODevice::readyRead, this, &AgwLink::readyRead);
    connect(socket, &QAbstractSocket::disconnected, this, [this] {
        if (linkState != State::Down)
            ended(tr("The AGWPE server closed the connection"));
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, &AgwLink::socketError);
}

AgwLink::~AgwLink()
{
    QObject::disconnect(socket, nullptr, this, nullptr);
}

void AgwLink::setServer(const Server& server)
{
    where = server;
}

void AgwLink::setAnswerTimeout(int milliseconds)
{
    answerTimer->setInterval(milliseconds);
}

void AgwLink::configure(const SettingsStore& settings, int host)
{
    const HostParams& entry = settings.Hosts[host].params;
    Server server;
    server.address = QString::fromUtf8(entry.HostName);
    server.port = quint16(entry.Port);
    server.call = Ax25Call::normalised(entry.User);
    server.user = server.call;
    server.password = entry.Password;
    server.reconnect = settings.Hosts[size_t(host)].reconnect;
    setServer(server);
}

void AgwLink::open()
{
    reconnectTimer->stop();
    reconnectLeft = 0;
    if (linkState != State::Down)
        return;
    closing = false;
    reader.reset();
    linkState = State::Connecting;
    emit stateChanged();
    socket->connectToHost(where.address, where.port);
}

void AgwLink::close()
{
    const bool wasPending = reconnectPending();
    reconnectTimer->stop();
    reconnectLeft = 0;
    returning = false;
    if (linkState == State::Down) {
        if (wasPending)
            emit stateChanged();
        return;
    }
    closing = true;
    ended(tr("Disconnected from the AGWPE server"));
    socket->abort();
}

bool AgwLink::reconnectPending() const
{
    return reconnectTimer->isActive();
}

void AgwLink::connected()
{
    linkState = State::Up;
    upTime.start();
    answered = false;
    registered = false;
    lastReason.clear();
    lastUnreached = false;
    // Each frame waits for nothing: the server answers in its own time.
    AgwFrame version;
    version.kind = 'R';
    send(version);
    AgwFrame ports;
    ports.kind = 'G';
    send(ports);
    if (!where.password.isEmpty()) {
        AgwFrame login;
        login.kind = 'P';
        login.data =
            loginField(where.user.isEmpty() ? where.call : where.user) + loginField(where.password);
        send(login);
    }
    AgwFrame reg;
    reg.kind = 'X';
    reg.from = where.call;
    send(reg);
    if (monitorCount > 0) {
        AgwFrame monitor;
        monitor.kind = 'm';
        send(monitor);
    }
    answerTimer->start();
    emit stateChanged();
}

void AgwLink::socketError()
{
    if (linkState == State::Down || closing)
        return;
    const QString why = socket->errorString();
    if (linkState == State::Connecting)
        ended(tr("Could not reach the AGWPE server at %1, port %2: %3")
                  .arg(where.address)
                  .arg(where.port)
                  .arg(why), true);
    else
        ended(tr("The connection to the AGWPE server broke: %1").arg(why));
    socket->abort();
}

void AgwLink::ended(const QString& reason, bool unreached)
{
    if (linkState == State::Down)
        return;
    answerTimer->stop();
    linkState = State::Down;
    registered = false;
    lastReason = reason;
    lastUnreached = unreached;
    if (upTime.isValid())
        backoff.linkHeld(upTime.elapsed());
    upTime.invalidate();
    // The next try is set before anyone is told, so that what they show of
    // the link's end can say whether one comes.
    if (where.reconnect && !closing) {
        reconnectLeft = backoff.next();
        returning = true;
        reconnectTimer->start(reconnectMsPerSecond);
    }
    const QList<AgwPeer*> told = peers;
    for (AgwPeer* peer : told) {
        if (peers.contains(peer))
            peer->agwLinkEnded(reason);
    }
    emit linkEnded(reason);
    emit stateChanged();
}

void AgwLink::readyRead()
{
    QByteArray bytes = socket->read(MaxReadPerTurn);
    if (!reader.feed(bytes.constData(), bytes.size(), [this](const AgwFrame& f) { handle(f); })) {
        ended(reader.error());
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, [this] {
            if (linkState == State::Up)
                readyRead();
        });
}

AgwPeer* AgwLink::peerOf(const AgwFrame& frame) const
{
    for (AgwPeer* peer : peers) {
        const QByteArray own = peer->ownCall();
        const QByteArray remote = peer->remoteCall();
        if ((sameCall(frame.from, own) && sameCall(frame.to, remote)) ||
            (sameCall(frame.from, remote) && sameCall(frame.to, own)))
            return peer;
    }
    return nullptr;
}

bool AgwLink::hasPeer(const QByteArray& ownCall, const QByteArray& remoteCall) const
{
    AgwFrame probe;
    probe.from = ownCall;
    probe.to = remoteCall;
    return peerOf(probe) != nullptr;
}

QStringList AgwLink::portList(const QByteArray& text)
{
    // Direwolf lists unused channels after the count.
    const QList<QByteArray> fields = text.split(';');
    bool ok = false;
    const int count = fields.isEmpty() ? 0 : fields.first().trimmed().toInt(&ok);
    QStringList names;
    if (!ok)
        return names;
    for (int i = 0; i < count && i < 32; ++i) {
        const QByteArray name = i + 1 < fields.size() ? fields[i + 1].trimmed() : QByteArray();
        names.append(name.isEmpty() ? tr("Port %1").arg(i + 1)
                                    : QString::fromUtf8(name));
    }
    return names;
}

void AgwLink::parsePorts(const QByteArray& text)
{
    portNames = portList(text);
    emit portsChanged();
}

void AgwLink::handle(const AgwFrame& frame)
{
    answered = true;
    answerTimer->stop();
    emit frameReceived(frame);
    switch (frame.kind) {
    case 'R':
        return;
    case 'G': {
        QByteArray text = frame.data;
        const int nul = text.indexOf('\0');
        if (nul >= 0)
            text.truncate(nul);
        parsePorts(text);
        return;
    }
    case 'X':
        registered = !frame.data.isEmpty() && frame.data.at(0) == 1;
        emit registration(registered,
                          registered ? QString()
                                     : tr("The AGWPE server refused the call %1: "
                                                      "another program may have registered it")
                                           .arg(QString::fromUtf8(
                                               frame.from.isEmpty() ? where.call : frame.from)));
        if (registered && returning)
            emit notice(tr("The AGWPE server is back"));
        returning = false;
        lastReason.clear();
        lastUnreached = false;
        emit stateChanged();
        return;
    case 'U':
    case 'I':
    case 'S':
    case 'T':
        if (monitorCount > 0)
            emit monitorFrame(frame);
        return;
    case 'C':
    case 'D':
    case 'd':
    case 'Y':
        if (AgwPeer* peer = peerOf(frame)) {
            peer->agwFrame(frame);
        } else if (frame.kind == 'C' && frame.data.contains("CONNECTED To")) {
            emit incomingCall(frame);
        }
        return;
    default:
        return; // a kind this program does not use
    }
}

void AgwLink::wantMonitor(bool on)
{
    const int before = monitorCount;
    monitorCount = qMax(0, monitorCount + (on ? 1 : -1));
    // m toggles: only a change between none and some is sent.
    if ((before == 0) != (monitorCount == 0)) {
        AgwFrame monitor;
        monitor.kind = 'm';
        send(monitor);
    }
}

bool AgwLink::send(const AgwFrame& frame)
{
    if (linkState != State::Up)
        return false;
    socket->write(frame.encode());
    return true;
}

QByteArray AgwLink::viaField(const QList<QByteArray>& via)
{
    QByteArray field(1, char(qMin(int(via.size()), 7)));
    for (int i = 0; i < via.size() && i < 7; ++i)
        field.append(AgwFrame::paddedCall(via[i]));
    return field;
}

bool AgwLink::sendUnproto(int port, const QByteArray& from, const QByteArray& to,
                          const QList<QByteArray>& via, const QByteArray& text, quint8 pid)
{
    AgwFrame frame;
    frame.port = quint8(port);
    frame.kind = via.isEmpty() ? 'M' : 'V';
    frame.pid = pid;
    frame.from = from;
    frame.to = to;
    frame.data = via.isEmpty() ? text : viaField(via) + text;
    return send(frame);
}

bool AgwLink::sendConnect(int port, const QByteArray& from, const QByteArray& to,
                          const QList<QByteArray>& via)
{
    AgwFrame frame;
    frame.port = quint8(port);
    frame.kind = via.isEmpty() ? 'C' : 'v';
    frame.pid = AgwFrame::TextPid;
    frame.from = from;
    frame.to = to;
    if (!via.isEmpty())
        frame.data = viaField(via);
    return send(frame);
}

void AgwLink::attach(AgwPeer* peer)
{
    if (!peers.contains(peer))
        peers.append(peer);
}

void AgwLink::detach(AgwPeer* peer)
{
    peers.removeAll(peer);
}
