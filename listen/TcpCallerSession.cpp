#include "listen/TcpCallerSession.h"

#include "session/EnterTypedLine.h"
#include "settings/SettingsStore.h"
#include "settings/Utf8Cut.h"
#include "stream/TerminalOutput.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr quint32 NoticeRed = 0xFFFF0000;
} // namespace

TcpCallerSession::TcpCallerSession(QTcpSocket* socket, SettingsStore& settings,
                                   TerminalOutput& output, QObject* parent)
    : Session(parent), settings(settings), output(output), clientSocket(socket),
      callTimer(new QTimer(this)), yapp(*this)
{
    socket->setParent(this);
    const QByteArray address = addressOf(*socket) + ':' + QByteArray::number(socket->peerPort());
    peerText = QString::fromUtf8(address);
    port = socket->localPort();
    arrived = QDateTime::fromSecsSinceEpoch(output.now());
    callTimer->setSingleShot(true);
    connect(callTimer, &QTimer::timeout, this, &TcpCallerSession::endCallWait);
    connect(socket, &QTcpSocket::readyRead, this, &TcpCallerSession::readyRead);
    connect(socket, &QAbstractSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState state) { stateChanged(int(state)); });
}

TcpCallerSession::~TcpCallerSession()
{
    // An open socket is aborted when it is deleted, which emits
    // stateChanged(): nothing of this object may be reached by then.
    if (clientSocket)
        clientSocket->disconnect(this);
}

QByteArray TcpCallerSession::addressOf(const QTcpSocket& socket)
{
    const QHostAddress address = socket.peerAddress();
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    return (mapped ? QHostAddress(ipv4) : address).toString().toUtf8();
}

void TcpCallerSession::setView(SessionObserver* observer)
{
    view = observer ? observer : &nullView;
}

void TcpCallerSession::awaitCall(int milliseconds)
{
    waiting = true;
    callTimer->start(milliseconds);
}

bool TcpCallerSession::isConnected() const
{
    return clientSocket && clientSocket->state() == QAbstractSocket::ConnectedState;
}

QString TcpCallerSession::statusText() const
{
    return left ? tr("%1 has left").arg(callerName())
                : tr("Caller %1 connected").arg(callerName());
}

QString TcpCallerSession::title() const
{
    if (left)
        return tr("%1 (left)").arg(callerName());
    // The call stands as it came: a '%' in it is just a character (both
    // values go in at once).
    //: The window title of a caller over TCP: %1 its address and port, %2 its call
    const QString text =
        tr("Inward Connect from %1 Call %2").arg(peerText, QString::fromUtf8(titleCall));
    return QString::fromUtf8(Utf8Cut(text.toUtf8(), TitleLimit));
}

QByteArray TcpCallerSession::callFromFirstData(QByteArray data)
{
    // Packet lines end with CR; other clients send LF or CR LF. Anything
    // else at the end is part of the call.
    for (int i = 0; i < CallLineEndBytes && (data.endsWith('\r') || data.endsWith('\n')); ++i)
        data.chop(1);
    const int nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    return data;
}

void TcpCallerSession::readyRead()
{
    if (!clientSocket)
        return;
    if (waiting) {
        endCallWait();
        return;
    }
    if (stillToCome) {
        stillToCome = false;
        takeCall(clientSocket->readAll(), true);
        return;
    }
    showReceived(clientSocket->readAll());
}

void TcpCallerSession::endCallWait()
{
    if (!waiting)
        return;
    waiting = false;
    callTimer->stop();
    if (!clientSocket)
        return;
    const QByteArray data = clientSocket->readAll();
    // A caller on a slow link may send its call after the wait: its first
    // data is still its call, unless the operator has spoken to it by then.
    stillToCome = data.isEmpty();
    takeCall(data, false);
}

void TcpCallerSession::takeCall(const QByteArray& data, bool late)
{
    titleCall = callFromFirstData(data);
    callText = QString::fromUtf8(Utf8Cut(titleCall, TitleLimit));
    paneLog.setPlace(SessionLog::logsRoot() + QStringLiteral("/inbound"),
                     SessionLog::safeName(QString::fromUtf8(titleCall)));
    // Named for the caller; by its address until its call is known.
    const QString caller = callText.trimmed();
    const QString known = caller.isEmpty() ? peerText : caller;
    view->stateChanged();
    if (late)
        emit namedLate(known);
    else
        emit callTaken(known);
    emit changed();
}

void TcpCallerSession::showReceived(const QByteArray& data)
{
    TextRuns runs;
    output.WriteTerminalText(data.constData(), data.size(), nullptr, &pending, &runs);
    // The session log's mark for who spoke: a file's word, not the operator's.
    report(runs, false, callText.isEmpty() ? QStringLiteral("caller") : callText);
}

void TcpCallerSession::report(const TextRuns& runs, bool echo, const QString& mark)
{
    if (echo)
        view->echoRuns(runs);
    else
        view->terminalRuns(runs);
    // The log takes the runs the pane was given.
    const QString failed = paneLog.add(runs, settings.KeepLogs != 0, mark);
    if (!failed.isEmpty()) {
        TextRuns notice;
        pending.decoder.localText(failed, NoticeRed, false, notice);
        view->echoRuns(notice);
    }
}

void TcpCallerSession::showLocalLine(const QString& text, quint32 colour)
{
    TextRuns runs;
    pending.decoder.localText(text, colour, false, runs);
    report(runs, true, QString::fromLatin1(OursMark));
}

void TcpCallerSession::returnPressed(const QByteArray& text)
{
    QTcpSocket* socket = clientSocket;
    TextRuns runs;
    const TypedLineEnds ends{[this] { output.touch(); },
                             [socket](const QByteArray& line) { socket->write(line); },
                             [this, &runs](const QString& echo, quint32 colour) {
                                 pending.decoder.localText(echo, colour, false, runs);
                             }};
    // What the caller sends now answers the operator: it is no call.
    stillToCome = false;
    EnterTypedLine(text, inputHistory, isConnected(), tr("Not Connected\r"), ends);
    report(runs, true, QString::fromLatin1(OursMark));
}

void TcpCallerSession::Disconnect()
{
    if (clientSocket)
        clientSocket->disconnectFromHost();
}

void TcpCallerSession::stateChanged(int socketState)
{
    if (socketState == QAbstractSocket::UnconnectedState && clientSocket)
        end();
}

void TcpCallerSession::end()
{
    QTcpSocket* socket = clientSocket;
    if (waiting) {
        // The caller left before its call was taken: the session simply ends.
        waiting = false;
        callTimer->stop();
    } else if (socket->bytesAvailable() > 0) {
        showReceived(socket->readAll());
    }
    TextRuns runs;
    pending.decoder.localText(tr("Disconnected\r"), NoticeRed,
                              pending.decoder.lineOpen(), runs);
    report(runs, true, QString::fromLatin1(OursMark));
    clientSocket = nullptr;
    left = true;
    stillToCome = false;
    socket->disconnect(this);
    socket->deleteLater();
    view->stateChanged();
    emit callerLeft();
    emit changed();
}
