#include "session/NodeSession.h"

#include "session/TcpKeepalive.h"
#include "session/TypedLines.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace {

constexpr quint32 Black = 0xFF000000;
constexpr quint32 Red = 0xFFFF0000;
// What one turn of the event loop reads from the node before painting: a
// flood keeps the window responsive, and nothing waits for more traffic.
constexpr qint64 MaxBytesPerTurn = 64 * ReceiveDemux::MaxRead;
// What the socket may hold unread: a node sending faster than the panes can
// show waits in the kernel and in TCP's flow control, not in our memory.
constexpr qint64 ReadBufferLimit = 1 << 20;

} // namespace

NodeSession::NodeSession(SettingsStore& settings, IdleBell& idleBell, QObject* parent)
    : QObject(parent), settings(settings), idleBell(idleBell), socket(new QTcpSocket(this)),
      hostIndex(qBound(0, settings.CurrentHost, HostLimits::HostCount - 1)),
      terminalDecoder(LineDecoder::Kind::Terminal, &settings.Bells, &flags.EnableColour, &idleBell),
      monitorDecoder(LineDecoder::Kind::Monitor, &settings.Bells, &flags.EnableColour), yapp(*this),
      demux(*this), pauseFunction([](int ms) { QThread::msleep(ulong(ms)); })
{
    // The socket slots are also invoked through the meta-object (queued).
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    socket->setReadBufferSize(ReadBufferLimit);
    // Queued: a write error can be reported from inside a flush, deep in the
    // handling of received data; its message box opens once that is done.
    connect(socket, &QAbstractSocket::errorOccurred, this, &NodeSession::displayError,
            Qt::QueuedConnection);
    connect(socket, &QAbstractSocket::connected, this, &NodeSession::connected);
    connect(socket, &QAbstractSocket::disconnected, this, &NodeSession::disconnected);
    connect(socket, &QAbstractSocket::stateChanged, this, [this] { view->stateChanged(); });
    connect(socket, &QIODevice::readyRead, this, &NodeSession::readyRead);
}

NodeSession::~NodeSession()
{
    // The socket outlives this part of the session: closing as it goes must
    // not call back into a session that is already gone.
    QObject::disconnect(socket, nullptr, this, nullptr);
}

void NodeSession::setView(NodeSessionView* v)
{
    view = v ? v : &nullView;
}

bool NodeSession::isConnected() const
{
    return socket->state() == QAbstractSocket::ConnectedState;
}

bool NodeSession::isActive() const
{
    return socket->state() != QAbstractSocket::UnconnectedState;
}

QString NodeSession::hostName() const
{
    return QString::fromUtf8(settings.HostTable[hostIndex].HostName);
}

int NodeSession::SocketWrite(const char* data, int length)
{
    if (!isConnected())
        return 0;
    return int(socket->write(data, length));
}

bool NodeSession::SocketFlush()
{
    if (!isConnected())
        return false;
    return socket->flush();
}

QByteArray NodeSession::LoginBlock(const QByteArray& user, const QByteArray& password)
{
    return user + '\r' + password + "\rKESTRALINK\r";
}

// ---- Connection and login ----

void NodeSession::Connect(int i)
{
    if (i < 0 || i >= HostLimits::HostCount)
        return;
    hostIndex = i;
    settings.CurrentHost = i;
    LoadMonitorFlags(i);
    connectTo(i);
}

void NodeSession::connectTo(int i)
{
    const HostParams& host = settings.HostTable[i];
    socket->abort();
    socket->connectToHost(QString::fromUtf8(host.HostName), quint16(host.Port),
                          QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void NodeSession::Disconnect()
{
    socket->disconnectFromHost();
}

void NodeSession::connected()
{
    const HostParams& host = settings.HostTable[hostIndex];
    // Short lines and YAPP's stop-and-wait answers go out at once, not after
    // Nagle's wait for the node's delayed acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A node that vanishes without a close ends the session within minutes.
    TcpKeepalive::enable(*socket);
    SocketWrite(LoginBlock(host.User, host.Password));
    SendMonitorCommand();
    yapp.reset();
    KeepaliveCount = 0;
    demux.reset();
    terminalDecoder.dropPending();
    view->stateChanged();
}

void NodeSession::disconnected()
{
    // Like every line the program adds, it goes at the end and the pane
    // follows only when it was at the bottom.
    TextRuns runs;
    terminalDecoder.localText(QStringLiteral("*** Disconnected\r"), Red, true, runs);
    view->terminalRuns(runs);
    view->stateChanged();
}

void NodeSession::displayError(QAbstractSocket::SocketError socketError)
{
    view->socketError(socketError, socket->errorString());
    view->stateChanged();
}

void NodeSession::MyTimerSlot()
{
    if (!isConnected() || settings.ChatMode == 0)
        return;
    if (++KeepaliveCount < KeepaliveTicks)
        return;
    KeepaliveCount = 0;
    const char keepalive = 0;
    SocketWrite(&keepalive, 1);
}

// ---- Input line ----

void NodeSession::returnPressed(const QByteArray& text)
{
    inputHistory.file(text);
    idleBell.touch(); // a sent line is activity
    TextRuns runs;
    if (isConnected()) {
        for (const QByteArray& line : TypedLines(text)) {
            SocketWrite(line);
            terminalDecoder.localText(QString::fromUtf8(line), Black, false, runs);
        }
    } else {
        terminalDecoder.localText(QStringLiteral("Connecting....\r"), Red, false, runs);
        connectTo(hostIndex);
    }
    view->terminalRuns(runs);
}

void NodeSession::showLocalLine(const QString& text, quint32 colour)
{
    TextRuns runs;
    terminalDecoder.localText(text, colour, false, runs);
    view->terminalRuns(runs);
}

// ---- Received stream ----

void NodeSession::readyRead()
{
    // A save can wait for the keychain in a nested event loop, which runs
    // timers: a read started from there would cut into the one in progress,
    // which goes on by itself.
    if (draining)
        return;
    draining = true;
    demux.drain(*socket, MaxBytesPerTurn);
    draining = false;
    // Answers to what was read (YAPP frames above all) leave now rather than
    // after the panes have been painted.
    SocketFlush();
    noteTransfer();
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

void NodeSession::WriteToTerminalPane(const char* data, int length)
{
    TextRuns runs;
    terminalDecoder.decode(data, length, runs);
    view->terminalRuns(runs);
}

int NodeSession::yappBytes(const char* data, int length)
{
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
    WriteToTerminalPane(data, length);
}

void NodeSession::sessionActivity()
{
    KeepaliveCount = 0;
}

void NodeSession::monitorText(const char* data, int length)
{
    TextRuns runs;
    monitorDecoder.decode(data, length, runs);
    if (!runs.isEmpty())
        view->monitorRuns(runs);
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
    settings.HostTable[hostIndex].MonitorField = MonitorFieldFromCommand(command);
    settings.SaveSettings();
    SocketFlush();
    SocketWrite(command);
    SocketFlush();
}

void NodeSession::LoadMonitorFlags(int host)
{
    if (host < 0 || host >= HostLimits::HostCount)
        return;
    LoadMonitorField(settings.HostTable[host].MonitorField, flags);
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

void NodeSession::showMessage(const QByteArray& text)
{
    WriteToTerminalPane(text.constData(), text.size());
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
    pauseFunction(milliseconds);
}

QByteArray NodeSession::yappPath() const
{
    return settings.YAPPPath;
}

void NodeSession::beginFileChoice()
{
    SocketWrite(MonitorOffCommand());
}

void NodeSession::fileChosen(const QByteArray& path)
{
    bool started = false;
    if (!path.isEmpty() && path.size() < SendPathLimit)
        started = yapp.BeginYAPPSend(path);
    // The monitor stream was switched off before the choice: nothing is being
    // sent, so switch it back on rather than leave it off unnoticed, unless a
    // transfer is running (one may have started while the dialog was open),
    // which must not get monitor sections in its data.
    if (!started && !yapp.transferActive())
        SendMonitorCommand();
    noteTransfer();
}

void NodeSession::noteTransfer()
{
    if (wasTransferring == yapp.transferActive())
        return;
    wasTransferring = yapp.transferActive();
    view->stateChanged();
}
