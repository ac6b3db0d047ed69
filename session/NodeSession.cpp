#include "session/NodeSession.h"

#include "session/EnterTypedLine.h"
#include "session/TcpKeepalive.h"
#include "session/TypedLines.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QDateTime>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

namespace {

constexpr quint32 Red = 0xFFFF0000;
// What one turn of the event loop reads from the node before painting: a
// flood keeps the window responsive, and nothing waits for more traffic.
constexpr qint64 MaxBytesPerTurn = 64 * ReceiveDemux::MaxRead;
// What the socket may hold unread: a node sending faster than the panes can
// show waits in the kernel and in TCP's flow control, not in our memory.
constexpr qint64 ReadBufferLimit = 1 << 20;

} // namespace

NodeSession::NodeSession(SettingsStore& settings, IdleBell& idleBell, QObject* parent)
    : TerminalSession(settings, idleBell, settings.CurrentHost, nullptr, parent),
      socket(new QTcpSocket(this)), demux(*this)
{
    reconnectTimer = new QTimer(this);
    reconnectTimer->setSingleShot(true);
    reconnectTimer->setTimerType(Qt::PreciseTimer);
    connect(reconnectTimer, &QTimer::timeout, this, &NodeSession::reconnectTick);
    // The node took bytes: the next data frames of a file being sent go out.
    connect(socket, &QIODevice::bytesWritten, this, [this] { yapp.resumeSend(); });
    // The socket slots are also invoked through the meta-object (queued).
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    socket->setReadBufferSize(ReadBufferLimit);
    // Queued: a write error can be reported from inside a flush, deep in the
    // handling of received data; its message box opens once that is done.
    connect(socket, &QAbstractSocket::errorOccurred, this, &NodeSession::displayError,
            Qt::QueuedConnection);
    // At once, unlike displayError: disconnected() comes before that runs.
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { linkError = error; });
    connect(socket, &QAbstractSocket::connected, this, &NodeSession::connected);
    connect(socket, &QAbstractSocket::disconnected, this, &NodeSession::disconnected);
    // Looking up and connecting are reported here; the link's end is
    // reported by disconnected() and displayError() once its reason is known,
    // and closing is no state of its own.
    connect(socket, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState now) {
        if (now == QAbstractSocket::HostLookupState || now == QAbstractSocket::ConnectingState)
            view->stateChanged();
    });
    connect(socket, &QIODevice::readyRead, this, &NodeSession::readyRead);
}

NodeSession::~NodeSession()
{
    // The socket outlives this part of the session: closing as it goes must
    // not call back into a session that is already gone.
    QObject::disconnect(socket, nullptr, this, nullptr);
    // What is still running ends here, told to the view and the log if any.
    transferEndsWithLink("Disconnected");
}

bool NodeSession::isConnected() const
{
    return socket->state() == QAbstractSocket::ConnectedState;
}

bool NodeSession::isActive() const
{
    // A pending reconnect counts: Disconnect must stay there to stop it.
    return socket->state() != QAbstractSocket::UnconnectedState || reconnectPending();
}

QString NodeSession::statusText() const
{
    const QString host = QStringLiteral("%1:%2").arg(hostName()).arg(hostPort());
    if (isConnected()) {
        return tr("%1  connected for %2")
            .arg(host, connectedFor(msClock() - connectedAtMs));
    }
    if (socket->state() != QAbstractSocket::UnconnectedState)
        return tr("%1  connecting").arg(host);
    if (endedByOperator)
        return tr("%1  disconnected").arg(host);
    if (!endReason.isEmpty())
        return tr("%1  disconnected: %2").arg(host, endReason);
    return tr("Not connected");
}

QString NodeSession::disconnectReason() const
{
    // As statusText() says it.
    if (isConnected() || socket->state() != QAbstractSocket::UnconnectedState || endedByOperator)
        return QString();
    return endReason;
}

int NodeSession::SocketWrite(const char* data, int length)
{
    if (!isConnected())
        return 0;
    if (wireHeld) {
        heldWrites.append({QByteArray(data, length), 0});
        return length;
    }
    return writeNow(data, length);
}

int NodeSession::writeNow(const char* data, int length)
{
    return int(socket->write(data, length));
}

bool NodeSession::SocketFlush()
{
    if (!isConnected())
        return false;
    if (wireHeld)
        return true; // goes out when the hold ends
    return socket->flush();
}

void NodeSession::holdWire(int milliseconds)
{
    if (wireHeld) {
        // A pause after writes that wait already: it follows them.
        heldWrites.append({QByteArray(), milliseconds});
        return;
    }
    wireHeld = true;
    const int hold = ++wireHolds;
    // A session that is gone by then has nothing to release, nor has one
    // whose hold was dropped with its link.
    QPointer<NodeSession> self(this);
    auto release = [self, hold] {
        if (self && self->wireHeld && self->wireHolds == hold)
            self->releaseWire();
    };
    if (pauseTimer) {
        pauseTimer(milliseconds, release);
    } else if (pauseObserver) {
        pauseObserver(milliseconds);
        QTimer::singleShot(0, this, release);
    } else {
        QTimer::singleShot(milliseconds, this, release);
    }
}

void NodeSession::releaseWire()
{
    wireHeld = false;
    while (!heldWrites.isEmpty() && isConnected()) {
        const HeldWrite next = heldWrites.takeFirst();
        if (next.bytes.isEmpty()) {
            holdWire(next.pauseMs);
            return;
        }
        writeNow(next.bytes.constData(), next.bytes.size());
    }
    heldWrites.clear();
    if (isConnected())
        socket->flush();
    // What arrived during the pause is read now, in order.
    readyRead();
}

void NodeSession::dropWireHold()
{
    wireHeld = false;
    heldWrites.clear();
}

qint64 NodeSession::unsentBytes() const
{
    qint64 unsent = socket->bytesToWrite();
#ifdef Q_OS_LINUX
    // Bytes in the system's send queue that the node has not acknowledged.
    int queued = 0;
    const qintptr fd = socket->socketDescriptor();
    if (fd >= 0 && ioctl(int(fd), SIOCOUTQ, &queued) == 0 && queued > 0)
        unsent += queued;
#endif
    return unsent;
}

int NodeSession::sendRoom() const
{
    if (wireHeld)
        return 0;
    return int(qMax<qint64>(0, SendWindow - unsentBytes()));
}

QByteArray NodeSession::LoginBlock(const QByteArray& user, const QByteArray& password)
{
    return user + '\r' + password + "\rKESTRALINK\r";
}

// ---- Connection and login ----

bool NodeSession::Connect(int i)
{
    if (i < 0 || i >= HostLimits::HostCount)
        return true; // no entry: nothing to connect to, whatever the kind
    // Lines typed for one node are not for another.
    if (i != hostIndex)
        dropWaitingLines(tr("connecting to another host"));
    hostIndex = i;
    settings.CurrentHost = i;
    endReason.clear();
    endedByOperator = false;
    LoadMonitorFlags(i);
    operatorConnects();
    connectTo(i);
    return true;
}

void NodeSession::endNow()
{
    SocketFlush();
    Disconnect();
    socket->abort();
}

void NodeSession::operatorConnects()
{
    retryAllowed = true;
    backoff.reset();
}

void NodeSession::connectTo(int i)
{
    const HostParams& host = settings.Hosts[i].params;
    cancelReconnect();
    // Ending a link that is up reports disconnected(); the retry that could
    // follow sees the new attempt under way and stays away.
    socket->abort();
    endedByOperator = false;
    socket->connectToHost(QString::fromUtf8(host.HostName), quint16(host.Port),
                          QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void NodeSession::Disconnect()
{
    const bool wasPending = reconnectPending();
    retryAllowed = false;
    cancelReconnect();
    backoff.reset();
    dropWaitingLines(tr("disconnected"));
    if (isActive()) {
        // The operator's own choice needs no reason in the status bar.
        endReason.clear();
        endedByOperator = true;
    }
    transferEndsWithLink("Disconnected");
    socket->disconnectFromHost();
    if (wasPending || socket->state() == QAbstractSocket::UnconnectedState) {
        if (wasPending)
            showStateLine(tr("Reconnect stopped\r"), Red);
        view->stateChanged();
    }
}

bool NodeSession::reconnectWanted() const
{
    return retryAllowed && settings.Hosts[hostIndex].reconnect;
}

int NodeSession::reconnectSecondsLeft() const
{
    if (!reconnectPending())
        return 0;
    const qint64 left = reconnectAtMs - msClock();
    return left > 0 ? int((left + 999) / 1000) : 0;
}

void NodeSession::cancelReconnect()
{
    reconnectAtMs = -1;
    shownSecondsLeft = 0;
    reconnectTimer->stop();
}

void NodeSession::linkEnded()
{
    if (socket->state() != QAbstractSocket::UnconnectedState)
        return; // another attempt is under way already
    dropWaitingLines(tr("the connection failed"));
    if (reconnectPending() || !reconnectWanted())
        return;
    const int wait = backoff.next();
    reconnectAtMs = msClock() + qint64(wait) * 1000;
    shownSecondsLeft = wait;
    showStateLine(tr("Reconnecting in %1 s\r").arg(wait), Red);
    reconnectTick();
    view->stateChanged();
}

void NodeSession::reconnectTick()
{
    if (!reconnectPending())
        return;
    const qint64 left = reconnectAtMs - msClock();
    if (left <= 0) {
        connectTo(hostIndex);
        view->stateChanged();
        return;
    }
    const int seconds = reconnectSecondsLeft();
    if (seconds != shownSecondsLeft) {
        shownSecondsLeft = seconds;
        view->stateChanged();
    }
    // Wake when the shown second changes, or when the attempt is due.
    const qint64 untilNextSecond = left % 1000 == 0 ? 1000 : left % 1000;
    reconnectTimer->start(int(untilNextSecond));
}

void NodeSession::connected()
{
    const HostParams& host = settings.Hosts[hostIndex].params;
    // Short lines and YAPP's stop-and-wait answers go out at once, not after
    // Nagle's wait for the node's delayed acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A node that vanishes without a close ends the session within minutes.
    TcpKeepalive::enable(*socket);
    SocketWrite(LoginBlock(host.User, host.Password));
    SendMonitorCommand();
    yapp.reset();
    watch->note();
    quietTickCount = 0;
    demux.reset();
    terminalDecoder.dropPending();
    hostEdited();
    cancelReconnect();
    connectedAtMs = msClock();
    linkError = QAbstractSocket::UnknownSocketError;
    // What was typed while not connected follows the login and the monitor
    // command, as if typed now.
    sendLines(waitingLines);
    view->stateChanged();
}

void NodeSession::disconnected()
{
    // Like every line the program adds, it goes at the end and the pane
    // follows only when it was at the bottom.
    // The node's line will not go on: what waited for it follows it now.
    showWaitingOwn();
    TextRuns runs;
    terminalDecoder.localText(tr("*** Disconnected\r"), Red, true, runs);
    reportTerminal(runs, true);
    // The reason is known now (the socket's error comes first), and goes
    // with the state the view says.
    if (!endedByOperator && linkError != QAbstractSocket::UnknownSocketError)
        endReason = reasonOf(linkError);
    transferEndsWithLink("Connection lost");
    if (connectedAtMs >= 0)
        backoff.linkHeld(msClock() - connectedAtMs);
    connectedAtMs = -1;
    view->stateChanged();
    // Queued: the error of a broken link (queued too, and so first) is
    // reported before a retry is announced.
    QMetaObject::invokeMethod(
        this, [this] { linkEnded(); }, Qt::QueuedConnection);
}

void NodeSession::displayError(QAbstractSocket::SocketError socketError)
{
    endedByOperator = false;
    endReason = reasonOf(socketError);
    if (reconnectWanted()) {
        // Another attempt follows by itself: a message box for each one would
        // pile up while the operator is away, so the pane says it instead.
        if (socketError != QAbstractSocket::RemoteHostClosedError)
            showStateLine(tr("Connection failed: %1\r").arg(socket->errorString()),
                          Red);
    } else {
        view->socketError(socketError, socket->errorString());
    }
    // The retry first: the end and the next attempt are one change of state.
    linkEnded();
    view->stateChanged();
}

void NodeSession::keepaliveTick()
{
    // YAPP traffic is activity: no keepalive byte may land inside its frames.
    if (yapp.takesBytes())
        quietTickCount = 0;
    if (!isConnected() || settings.ChatMode == 0 || yapp.takesBytes())
        return;
    if (++quietTickCount < KeepaliveTicks)
        return;
    quietTickCount = 0;
    const char keepalive = 0;
    SocketWrite(&keepalive, 1);
}

// ---- Input line ----

void NodeSession::returnPressed(const QByteArray& text)
{
    if (holdWhileTransferring(text))
        return;
    const TypedLineEnds ends = typedLineEnds();
    // With no host behind this tab there is nothing to connect to: say
    // where one is chosen or made, rather than try a host without a name.
    if (!isConnected() && settings.Hosts[size_t(hostIndex)].params.isFree()) {
        EnterTypedLine(text, inputHistory, false,
                       tr("No host to connect to: choose one under Connect, or add "
                                      "one with Setup \u2192 Setup Hosts\r"),
                       typedLineEnds(false));
        return;
    }
    // An AGWPE server or a KISS TNC is no node to log in to: a station is
    // called through Connect, never the server's port as if it were a node's.
    if (!isConnected() && settings.isAx25(hostIndex)) {
        EnterTypedLine(text, inputHistory, false,
                       (settings.isAgw(hostIndex)
                            ? tr("%1 is an AGWPE host: call a station under Connect "
                                             "(Alt+C)\r")
                            : tr("%1 is a KISS host: call a station under Connect "
                                             "(Alt+C)\r"))
                           .arg(QString::fromUtf8(settings.Hosts[size_t(hostIndex)].params.HostName)),
                       typedLineEnds(false));
        return;
    }
    // Return while not connected connects again to the host used last; what
    // was typed goes out once that connection is up. An empty line only
    // asks for the connection.
    if (!EnterTypedLine(text, inputHistory, isConnected(), tr("Connecting....\r"),
                        ends)) {
        if (!text.isEmpty())
            waitForLink(text);
        operatorConnects();
        connectTo(hostIndex);
    }
}

QString NodeSession::reasonOf(QAbstractSocket::SocketError error) const
{
    return error == QAbstractSocket::RemoteHostClosedError ? tr("closed by the node")
                                                           : socket->errorString();
}

// ---- Received stream ----

void NodeSession::readyRead()
{
    // A save can wait for the keychain in a nested event loop, which runs
    // timers: a read started from there would cut into the one in progress,
    // which goes on by itself.
    if (draining || wireHeld)
        return;
    draining = true;
    demux.drain(*socket, MaxBytesPerTurn);
    draining = false;
    // Answers to what was read (YAPP frames above all) leave now rather than
    // after the panes have been painted.
    SocketFlush();
    watch->note();
    // Qt signals readyRead only for new data: what is still waiting is read
    // on the next turn of the event loop, after the panes have been painted
    // and the operator's input handled, instead of when the node next sends.
    if (socket->bytesAvailable() > 0 && !drainQueued) {
        drainQueued = true;
        QTimer::singleShot(0, this, [this] {
            drainQueued = false;
            readyRead();
        });
    }
}

namespace {

// Where `call` (any case) first stands in `text`, or -1. No copy is made:
// this looks at every piece of text the node sends.
int findCall(const char* text, int length, const QByteArray& call)
{
    const int n = call.size();
    const char first = QChar::toUpper(uchar(call.at(0))) & 0xFF;
    for (int i = 0; i + n <= length; ++i) {
        if ((QChar::toUpper(uchar(text[i])) & 0xFF) == uchar(first) &&
            qstrnicmp(text + i, call.constData(), uint(n)) == 0)
            return i;
    }
    return -1;
}

} // namespace

void NodeSession::noteMentions(const char* data, int length)
{
    const QByteArray& call = settings.Hosts[hostIndex].params.User;
    // Too short a call would be found in every other word.
    if (call.size() < 3 || length <= 0)
        return;
    // A call cut between two reads: the end of the last one and the start of
    // this one, never longer than twice the call.
    const QByteArray joint = mentionTail + QByteArray(data, qMin(length, call.size() - 1));
    const bool found =
        (!mentionTail.isEmpty() && findCall(joint.constData(), joint.size(), call) >= 0) ||
        findCall(data, length, call) >= 0;
    if (found) {
        // Rare: the line around it, for the notice.
        const QByteArray text = mentionTail + QByteArray(data, length);
        const int at = findCall(text.constData(), text.size(), call);
        const int from = text.lastIndexOf('\r', at) + 1;
        int to = text.indexOf('\r', at);
        if (to < 0)
            to = text.size();
        QString excerpt;
        for (const char c : text.mid(from, qMin(to - from, 120)))
            if (uchar(c) >= 0x20 && c != 0x7F)
                excerpt += QLatin1Char(c);
        view->callMentioned(excerpt.trimmed());
    }
    const int keep = call.size() - 1;
    if (length >= keep)
        mentionTail = QByteArray(data + length - keep, keep);
    else
        mentionTail = (mentionTail + QByteArray(data, length)).right(keep);
}

void NodeSession::WriteToTerminalPane(const char* data, int length)
{
    farText(data, length);
}

int NodeSession::yappBytes(const char* data, int length)
{
    // A cancelled transfer's frames come back to back or not at all: after
    // a quiet spell what comes is not the transfer's.
    if (!watch->dataArrived())
        return 0;
    quietTickCount = 0;
    return yapp.FeedYAPP(data, length);
}

bool NodeSession::yappFrameBoundary() const
{
    return yapp.atFrameBoundary();
}

void NodeSession::startYappReceive()
{
    yapp.StartYAPPReceive();
}

void NodeSession::sessionText(const char* data, int length)
{
    noteMentions(data, length);
    WriteToTerminalPane(data, length);
}

void NodeSession::sessionActivity()
{
    quietTickCount = 0;
}

void NodeSession::monitorText(const char* data, int length)
{
    TextRuns runs;
    monitorDecoder.decode(data, length, runs);
    if (!runs.isEmpty())
        reportMonitor(runs);
}

quint32 NodeSession::portMask() const
{
    return flags.PortMask;
}

void NodeSession::setPortAction(int index, const QByteArray& label, bool visible, bool checked)
{
    if (index < 0 || index >= MonitorLimits::PortCount)
        return;
    PortItem& item = ports[size_t(index)];
    item = PortItem{QString::fromUtf8(label), visible, checked};
    view->portItem(index, item.label, item.visible, item.checked);
}

// ---- Monitor control ----

void NodeSession::SendMonitorCommand()
{
    const QByteArray command = MonitorCommand(flags);
    settings.Hosts[hostIndex].params.MonitorField = MonitorFieldFromCommand(command);
    settings.SaveSettings();
    SocketFlush();
    SocketWrite(command);
    SocketFlush();
}

void NodeSession::LoadMonitorFlags(int host)
{
    if (host < 0 || host >= HostLimits::HostCount)
        return;
    LoadMonitorField(settings.Hosts[host].params.MonitorField, flags);
    for (int i = 0; i < MonitorLimits::PortCount; ++i)
        setPortAction(i, QByteArray(), false, false);
    view->stateChanged();
}

// ---- YAPP ----

int NodeSession::write(const char* data, int length)
{
    return SocketWrite(data, length);
}

bool NodeSession::flush()
{
    return SocketFlush();
}

void NodeSession::sendMonitorCommand()
{
    SendMonitorCommand();
}

void NodeSession::sendMonitorOff()
{
    SocketWrite(MonitorOffCommand());
}

void NodeSession::pause(int milliseconds)
{
    // A wait on the wire, not a freeze of the window.
    holdWire(milliseconds);
}

void NodeSession::beginFileChoice()
{
    SocketWrite(MonitorOffCommand());
}

void NodeSession::fileChosen(const QByteArray& path)
{
    bool started = false;
    // A transfer that started while the dialog was open keeps the link.
    if (!path.isEmpty() && path.size() < SendPathLimit && !yapp.transferActive())
        started = yapp.BeginYAPPSend(path);
    // The monitor stream was switched off before the choice: nothing is being
    // sent, so switch it back on rather than leave it off unnoticed, unless a
    // transfer is running (one may have started while the dialog was open),
    // which must not get monitor sections in its data.
    if (!started && !yapp.transferActive())
        SendMonitorCommand();
    watch->note();
}

void NodeSession::transferEndsWithLink(const QByteArray& reason)
{
    dropWireHold();
    watch->endWithLink(reason);
}
