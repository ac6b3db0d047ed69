#include "listen/ListenSessions.h"

#include <algorithm>
#include "listen/TurnAway.h"
#include "listen/WindowCascade.h"

#include "ui_ListenPort.h"

#include "find/FindBar.h"
#include "session/EnterTypedLine.h"
#include "session/InputLineKeys.h"
#include "session/TcpKeepalive.h"
#include "settings/PaneFont.h"
#include "settings/ProfileSettings.h"
#include "settings/SettingsStore.h"
#include "settings/Utf8Cut.h"
#include "stream/DecimalReader.h"
#include "stream/PaneFollow.h"
#include "stream/PaneSaveDialog.h"
#include "stream/PaneScrollMark.h"
#include "stream/PaneWriter.h"
#include "stream/TerminalOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTcpSocket>
#include <QTimer>
#include <limits>

namespace {
// The size of the caller window the operator closed last, for the next ones.
const char* const CallerWindowSizeKey = "CallerWindowSize";
// A port number as the server takes it: its low 16 bits.
quint16 serverPort(int listenPort)
{
    return static_cast<quint16>(listenPort);
}

QHostAddress serverAddress(SettingsStore::ListenAddress address)
{
    // "This machine only" is the IPv4 loopback address: one server, and
    // local clients that try ::1 first fall back to 127.0.0.1.
    return address == SettingsStore::ListenAddress::LocalHost
               ? QHostAddress(QHostAddress::LocalHost)
               : QHostAddress(QHostAddress::Any);
}

// The address combo box's items, in order.
constexpr int AnyAddressItem = 0;
constexpr int LocalHostItem = 1;
} // namespace

ListenSessions::ListenSessions(SettingsStore& settings, TerminalOutput& output,
                               QObject* filterOwner, QObject* parent)
    : QObject(parent), settings(settings), output(output),
      filterOwner(filterOwner ? filterOwner : this)
{
    askForAttention = [](QWidget* window) { QApplication::alert(window); };
    // One pending connection is taken per call, so an owner that also wires
    // newConnection() to a forwarding slot does no harm.
    connect(&tcpServer, &QTcpServer::newConnection, this, &ListenSessions::onNewConnection);
}

ListenSessions::~ListenSessions()
{
    // Sockets still open are aborted when the server deletes them, which
    // emits stateChanged(): nothing of this object may be reached by then.
    tcpServer.disconnect(this);
    const auto sockets = tcpServer.findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets)
        socket->disconnect(this);
    inboundSockets.clear();
    socketSessions.clear();

    const auto dialogs = dialogForms.keys();
    for (QDialog* dialog : dialogs) {
        dialog->disconnect(this);
        delete dialog;
    }
    qDeleteAll(dialogForms);
    dialogForms.clear();

    delete callersDialog;
    qDeleteAll(listenSessions);
    listenSessions.clear();
}

bool ListenSessions::startListening()
{
    const bool listening = settings.listenEnable && listenNow();
    emit listeningChanged();
    return listening;
}

bool ListenSessions::listenNow()
{
    const quint16 port = serverPort(settings.listenPort);
    if (tcpServer.listen(serverAddress(settings.listenAddress), port))
        return true;
    // Otherwise nothing would listen and the operator would never know why
    // no caller gets through.
    reportLine(tr("Listen on port %1 failed: %2").arg(port).arg(tcpServer.errorString()));
    return false;
}

void ListenSessions::reportLine(const QString& line)
{
    if (report)
        report(line);
}

void ListenSessions::endAll()
{
    // No new caller may open a window while the program ends.
    tcpServer.close();
    const QList<QTcpSocket*> sockets = inboundSockets;
    for (QTcpSocket* socket : sockets) {
        // What the operator sent last goes out before the close, as far as
        // the system takes it without waiting.
        socket->flush();
        socket->disconnectFromHost();
    }
    for (Ui_ListenSession* LUI : qAsConst(listenSessions))
        LUI->sessionWindow->close();
    const auto dialogs = dialogForms.keys();
    for (QDialog* dialog : dialogs)
        dialog->close();
    if (callersDialog)
        callersDialog->close();
}

Ui_ListenSession* ListenSessions::sessionOf(QTcpSocket* socket) const
{
    return socketSessions.value(socket, nullptr);
}

Ui_ListenSession* ListenSessions::makeSession()
{
    auto* LUI = new Ui_ListenSession;
    listenSessions.append(LUI);

    LUI->disconnectAction = LUI->menubar->addAction(tr("&Disconnect"));
    connect(LUI->disconnectAction, &QAction::triggered, this, [this, LUI] { LDisconnect(LUI); });

    placeNewWindow(LUI);
    LUI->layOut(LUI->sessionWindow->rect().size());
    // A caller must not take the keyboard from a line the operator is typing
    // for the node; the beep and the desktop's attention hint announce it.
    LUI->sessionWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    LUI->sessionWindow->show();

    const QFont font = PaneFont::stored();
    LUI->lineEdit->setFont(font);
    LUI->textEdit->setFont(font);
    LUI->layOut(LUI->sessionWindow->rect().size()); // the font sets the input line's height
    PaneWriter::setScheme(LUI->textEdit, PaneWriter::schemeNamed(SettingsStore::readPaneColours()));

    LUI->lineEdit->installEventFilter(filterOwner);
    LUI->lineEdit->setContextMenuPolicy(Qt::PreventContextMenu);
    LUI->sessionWindow->installEventFilter(filterOwner);
    // Once the operator turns to the window, typing goes to its input line.
    LUI->lineEdit->setFocus(Qt::OtherFocusReason);

    // Find in the window's pane: Ctrl+F, or its context menu.
    auto* find = new QAction(tr("Find..."), LUI->sessionWindow);
    find->setObjectName(QStringLiteral("findAction"));
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, LUI->findBar, &FindBar::open);
    LUI->sessionWindow->addAction(find);
    connect(LUI->findBar, &FindBar::shownChanged, this,
            [LUI] { LUI->layOut(LUI->sessionWindow->rect().size()); });
    LUI->scrollMark = new PaneScrollMark(LUI->textEdit);
    LUI->textEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LUI->textEdit, &QWidget::customContextMenuRequested, this,
            [this, LUI, find](const QPoint& pt) {
                QMenu* menu = LUI->textEdit->createStandardContextMenu();
                menu->addAction(find);
                menu->addSeparator();
                menu->addAction(tr("Clear Pane"), this, [LUI] {
                    LUI->textEdit->clear();
                    LUI->scrollMark->reset();
                    PaneFollow::of(LUI->textEdit)->follow();
                });
                menu->addAction(tr("Save Pane As..."), this, [this, LUI] { savePaneAs(LUI); });
                menu->exec(LUI->textEdit->mapToGlobal(pt));
                delete menu;
            });

    connect(LUI->callTimer, &QTimer::timeout, this, [this, LUI] { endCallWait(LUI); });
    return LUI;
}

void ListenSessions::placeNewWindow(Ui_ListenSession* LUI)
{
    const ProfileSettings stored;
    QSize size = stored.value(QString::fromLatin1(CallerWindowSizeKey)).toSize();
    if (!size.isValid() || size.isEmpty())
        size = WindowCascade::DefaultSize;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
    size = size.boundedTo(free.size());
    const QRect frame = WindowCascade::place(windowsMade++, size, free);
    LUI->sessionWindow->resize(frame.size());
    LUI->sessionWindow->move(frame.topLeft());
}

// The server listens on IPv6 and IPv4 at once, so an IPv4 caller arrives as
// an IPv4-mapped address; show it the way the operator knows it.
static QByteArray PeerAddressText(const QTcpSocket& socket)
{
    const QHostAddress address = socket.peerAddress();
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    return (mapped ? QHostAddress(ipv4) : address).toString().toUtf8();
}

void ListenSessions::onNewConnection()
{
    QTcpSocket* socket = tcpServer.nextPendingConnection();
    if (!socket)
        return;
    const int others = otherCallers ? otherCallers() : 0;
    if (inboundSockets.size() + others >= settings.listenMaxSessions) {
        turnAway(socket);
        return;
    }
    // A caller whose link dies without a close would otherwise stay
    // connected for ever.
    TcpKeepalive::enable(*socket);
    inboundSockets.append(socket);

    // A window of its own: what an earlier caller said stays with that one.
    Ui_ListenSession* LUI = makeSession();

    // The record is taken now, so a caller arriving during this one's wait
    // gets a record of its own.
    socketSessions.insert(socket, LUI);
    LUI->clientSocket = socket;
    const QByteArray peer = PeerAddressText(*socket) + ':' + QByteArray::number(socket->peerPort());
    LUI->titlePrefix =
        QByteArrayLiteral("Inward Connect from ") + peer + QByteArrayLiteral(" Call ");
    LUI->peer = QString::fromUtf8(peer);
    LUI->listenPort = socket->localPort();
    LUI->since = QDateTime::fromSecsSinceEpoch(output.now());
    LUI->sessionWindow->setWindowTitle(QString::fromUtf8(LUI->titlePrefix));

    connect(socket, &QTcpSocket::readyRead, this, [this, LUI, socket] {
        if (LUI->clientSocket == socket)
            onReadyRead(LUI);
    });
    connect(socket, &QAbstractSocket::stateChanged, this, &ListenSessions::onSocketStateChanged);

    // The first data ends the wait early (onReadyRead); otherwise the call is
    // whatever has come when the timer runs out.
    LUI->awaitingCall = true;
    LUI->callTimer->start(callWaitMilliseconds);

    output.beep();
    askForAttention(LUI->sessionWindow);
    emit callersChanged();
}

void ListenSessions::turnAway(QTcpSocket* socket)
{
    const QByteArray address = PeerAddressText(*socket);
    TurnAway::start(socket, QByteArray(BusyReply), TurnAwayMilliseconds);
    noteTurnedAway(QString::fromUtf8(address), socket->localPort());

    // A crowd of callers is told once a minute, not once per caller.
    const qint64 now = output.now();
    if (busyReported && now >= lastBusyReport && now - lastBusyReport < BusyReportSeconds)
        return;
    busyReported = true;
    lastBusyReport = now;
    const int held = inboundSockets.size();
    const QString caller = QString::fromUtf8(address);
    reportLine(held == 1 ? tr("Too many inbound connections: a caller from %1 was turned away (1 "
                              "session connected)")
                               .arg(caller)
                         : tr("Too many inbound connections: a caller from %1 was turned away (%2 "
                              "sessions connected)")
                               .arg(caller)
                               .arg(held));
}

void ListenSessions::endCallWait(Ui_ListenSession* LUI)
{
    if (!LUI->awaitingCall)
        return;
    LUI->awaitingCall = false;
    LUI->callTimer->stop();
    if (!LUI->clientSocket)
        return;
    const QByteArray data = LUI->clientSocket->readAll();
    // A caller on a slow link may send its call after the wait: its first
    // data is still its call, unless the operator has spoken to it by then.
    LUI->callStillToCome = data.isEmpty();
    takeCall(LUI, data, callerArrived);
}

void ListenSessions::takeCall(Ui_ListenSession* LUI, const QByteArray& data,
                              const CallerNamed& told)
{
    const QByteArray call = callFromFirstData(data);
    // The call is appended as it came: a '%' in it is just a character.
    const QByteArray title = Utf8Cut(LUI->titlePrefix + call, Ui_ListenSession::TitleLimit);
    LUI->sessionWindow->setWindowTitle(QString::fromUtf8(title));
    LUI->call = QString::fromUtf8(Utf8Cut(call, Ui_ListenSession::TitleLimit));
    // Named for the caller, for a screen reader; by its address until its
    // call is known.
    const QString caller = LUI->call.trimmed();
    const QString known = caller.isEmpty() ? LUI->peer : caller;
    LUI->textEdit->setAccessibleName(tr("Session with %1").arg(known));
    LUI->lineEdit->setAccessibleName(tr("Command line to %1").arg(known));
    if (told)
        told(LUI, known);
    LUI->log.setPlace(SessionLog::logsRoot() + QStringLiteral("/inbound"),
                      SessionLog::safeName(QString::fromUtf8(call)));
    emit callersChanged();
}

QByteArray ListenSessions::callFromFirstData(QByteArray data)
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

void ListenSessions::savePaneAs(Ui_ListenSession* LUI)
{
    PaneSaveDialog::ask(LUI->sessionWindow, LUI->textEdit,
                        LUI->call.isEmpty() ? QStringLiteral("caller")
                                            : SessionLog::safeName(LUI->call),
                        QDateTime::currentDateTime());
}

void ListenSessions::noteLines(Ui_ListenSession* LUI, const TextRuns& runs)
{
    if (LUI->scrollMark)
        LUI->scrollMark->runsAdded(runs);
}

void ListenSessions::showReceived(Ui_ListenSession* LUI, const QByteArray& data)
{
    // The log takes the runs the pane was given.
    TextRuns runs;
    output.WriteTerminalText(data.constData(), data.size(), LUI->textEdit, &LUI->pendingLine,
                             &runs);
    noteLines(LUI, runs);
    logRuns(LUI, runs, LUI->call.isEmpty() ? tr("caller") : LUI->call);
    if (paneShown)
        paneShown(LUI, runs, true);
}

void ListenSessions::showLocal(Ui_ListenSession* LUI, const QString& text, const QColor& colour)
{
    TextRuns runs;
    output.insertLocalText(LUI->textEdit, &LUI->pendingLine, text, colour, &runs);
    noteLines(LUI, runs);
    logRuns(LUI, runs, QString::fromLatin1(OursMark));
    if (paneShown)
        paneShown(LUI, runs, false);
}

void ListenSessions::showNotice(Ui_ListenSession* LUI, const QString& text)
{
    TextRuns runs;
    output.insertNotice(LUI->textEdit, &LUI->pendingLine, text, QColor(Qt::red), &runs);
    logRuns(LUI, runs, QString::fromLatin1(OursMark));
}

void ListenSessions::logRuns(Ui_ListenSession* LUI, const TextRuns& runs, const QString& mark)
{
    const QString failed = LUI->log.add(runs, settings.KeepLogs != 0, mark);
    if (!failed.isEmpty())
        output.insertNotice(LUI->textEdit, &LUI->pendingLine, failed, QColor(Qt::red));
}

void ListenSessions::onReadyRead(Ui_ListenSession* LUI)
{
    if (!LUI || !LUI->clientSocket)
        return;
    if (LUI->awaitingCall) {
        endCallWait(LUI);
        return;
    }
    if (LUI->callStillToCome) {
        LUI->callStillToCome = false;
        takeCall(LUI, LUI->clientSocket->readAll(), callerNamedLate);
        return;
    }
    showReceived(LUI, LUI->clientSocket->readAll());
}

void ListenSessions::onSocketStateChanged(QAbstractSocket::SocketState socketState)
{
    socketStateChanged(qobject_cast<QTcpSocket*>(sender()), socketState);
}

void ListenSessions::socketStateChanged(QTcpSocket* socket,
                                        QAbstractSocket::SocketState socketState)
{
    if (socket && socketState == QAbstractSocket::UnconnectedState &&
        inboundSockets.contains(socket))
        endSession(socket);
}

void ListenSessions::endSession(QTcpSocket* socket)
{
    Ui_ListenSession* LUI = socketSessions.take(socket);
    if (LUI) {
        if (LUI->awaitingCall) {
            // The caller left before its call was taken: the session simply ends.
            LUI->awaitingCall = false;
            LUI->callTimer->stop();
        } else if (socket->bytesAvailable() > 0) {
            showReceived(LUI, socket->readAll());
        }
        showNotice(LUI, QStringLiteral("Disconnected\r"));
        // The call stays: the operator can still tell whose words these were.
        LUI->sessionWindow->setWindowTitle(tr("%1 (left)").arg(LUI->callerName()));
        LUI->clientSocket = nullptr;
        LUI->left = true;
        LUI->callStillToCome = false;
        if (callerLeft)
            callerLeft(LUI);
    }
    inboundSockets.removeOne(socket);
    socket->disconnect(this);
    socket->deleteLater();
    if (!LUI)
        return;
    // A long day of callers must not keep a window for each one for ever.
    int kept = leftCount();
    for (int i = 0; kept > LeftWindowsKept && i < listenSessions.size();) {
        Ui_ListenSession* oldest = listenSessions.at(i);
        if (oldest->left && oldest != LUI) {
            forget(oldest);
            --kept;
        } else {
            ++i;
        }
    }
    emit callersChanged();
}

int ListenSessions::leftCount() const
{
    int count = 0;
    for (const Ui_ListenSession* LUI : listenSessions)
        count += LUI->left ? 1 : 0;
    if (otherCallerList)
        for (const CallersDialog::Caller& caller : otherCallerList())
            count += caller.live ? 0 : 1;
    return count;
}

void ListenSessions::forget(Ui_ListenSession* LUI)
{
    listenSessions.removeOne(LUI);
    LUI->sessionWindow->removeEventFilter(filterOwner);
    LUI->lineEdit->removeEventFilter(filterOwner);
    delete LUI;
}

void ListenSessions::closeWindowsOfCallersWhoLeft()
{
    const QList<Ui_ListenSession*> records = listenSessions;
    for (Ui_ListenSession* LUI : records) {
        if (LUI->left)
            forget(LUI);
    }
    if (closeOtherCallersWhoLeft)
        closeOtherCallersWhoLeft();
    turnedAway.clear();
    emit callersChanged();
}

void ListenSessions::noteTurnedAway(const QString& call, int port, bool overTheAir)
{
    CallersDialog::Caller caller;
    caller.call = call;
    caller.port = port;
    caller.overTheAir = overTheAir;
    caller.since = QDateTime::currentDateTime();
    caller.turnedAway = true;
    turnedAway.append(caller);
    while (turnedAway.size() > MaxTurnedAway)
        turnedAway.removeFirst();
    emit callersChanged();
}

QList<CallersDialog::Caller> ListenSessions::callers() const
{
    QList<CallersDialog::Caller> list;
    for (Ui_ListenSession* LUI : listenSessions) {
        CallersDialog::Caller caller{LUI->callerName(), LUI->since, !LUI->left, LUI->sessionWindow};
        caller.port = LUI->listenPort;
        list.append(caller);
    }
    list += turnedAway;
    if (otherCallerList)
        list += otherCallerList();
    std::stable_sort(list.begin(), list.end(),
                     [](const CallersDialog::Caller& a, const CallersDialog::Caller& b) {
                         return a.since < b.since;
                     });
    return list;
}

CallersDialog* ListenSessions::showCallers()
{
    if (!callersDialog) {
        callersDialog = new CallersDialog([this] { return callers(); });
        callersDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(this, &ListenSessions::callersChanged, callersDialog, &CallersDialog::refresh);
    }
    callersDialog->refresh();
    callersDialog->show();
    callersDialog->raise();
    callersDialog->activateWindow();
    return callersDialog;
}

void ListenSessions::sendTypedLine(Ui_ListenSession* LUI)
{
    if (!LUI)
        return;
    QTcpSocket* socket = LUI->clientSocket;
    const TypedLineEnds ends{[this] { output.touch(); },
                             [socket](const QByteArray& line) { socket->write(line); },
                             [this, LUI](const QString& text, quint32 colour) {
                                 showLocal(LUI, text, QColor::fromRgba(colour));
                             }};
    // What the caller sends now answers the operator: it is no call.
    LUI->callStillToCome = false;
    // An inbound caller cannot be called back: the line just says so.
    EnterTypedLine(LUI->lineEdit->text().toUtf8(), LUI->History,
                   socket && socket->state() == QAbstractSocket::ConnectedState,
                   QStringLiteral("Not Connected\r"), ends);
    LUI->lineEdit->clear();
}

void ListenSessions::LDisconnect(Ui_ListenSession* LUI)
{
    if (LUI && LUI->clientSocket)
        LUI->clientSocket->disconnectFromHost();
}

bool ListenSessions::sessionEventFilter(QObject* watched, QEvent* event)
{
    // Every window keeps its layout, a caller's who left too: the operator
    // may still read and search it.
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::Close) {
        for (Ui_ListenSession* LUI : qAsConst(listenSessions)) {
            if (watched != LUI->sessionWindow)
                continue;
            if (type == QEvent::Resize) {
                LUI->layOut(LUI->sessionWindow->rect().size());
                return false;
            }
            ProfileSettings stored;
            stored.setValue(QString::fromLatin1(CallerWindowSizeKey), LUI->sessionWindow->size());
            // Closing can end the connection at once, and that changes the
            // lists: nothing more is walked.
            if (LUI->clientSocket)
                LUI->clientSocket->disconnectFromHost();
            return false;
        }
    }
    // Typing is served only while the caller is there.
    for (QTcpSocket* socket : qAsConst(inboundSockets)) {
        Ui_ListenSession* LUI = socketSessions.value(socket, nullptr);
        if (!LUI || watched != LUI->lineEdit)
            continue;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                sendTypedLine(LUI);
                return true;
            }
        }
        return HandleInputLineEvent(LUI->lineEdit, LUI->History, event);
    }
    return false;
}

bool ListenSessions::eventFilter(QObject* watched, QEvent* event)
{
    if (sessionEventFilter(watched, event))
        return true;
    return QObject::eventFilter(watched, event);
}

QDialog* ListenSessions::ListenSlot()
{
    auto* dialog = new QDialog;
    auto* form = new Ui::ListenPort;
    form->setupUi(dialog);
    form->portNo->setText(QString::asprintf("%d", settings.listenPort));
    form->Enabled->setChecked(settings.listenEnable);
    form->maxSessions->setRange(1, SettingsStore::ListenMaxSessionsLimit);
    form->maxSessions->setValue(settings.listenMaxSessions);
    form->address->setCurrentIndex(settings.listenAddress == SettingsStore::ListenAddress::LocalHost
                                       ? LocalHostItem
                                       : AnyAddressItem);
    connect(form->buttonBox, &QDialogButtonBox::accepted, this,
            [this, dialog] { applyListenDialog(dialog); });
    // Cancel closes the dialog and leaves everything as it was.
    connect(form->buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialogForms.insert(dialog, form);
    connect(dialog, &QObject::destroyed, this, [this, dialog] { delete dialogForms.take(dialog); });
    dialog->show();
    return dialog;
}

QList<QDialog*> ListenSessions::listenDialogs() const
{
    return dialogForms.keys();
}

void ListenSessions::applyListenDialog(QDialog* dialog)
{
    Ui::ListenPort* form = dialogForms.value(dialog, nullptr);
    if (!form)
        return;
    settings.listenPort = portFromText(form->portNo->text());
    settings.listenEnable = form->Enabled->isChecked();
    // Text typed into the box and not yet taken counts as well.
    form->maxSessions->interpretText();
    settings.listenMaxSessions = form->maxSessions->value();
    settings.listenAddress = form->address->currentIndex() == LocalHostItem
                                 ? SettingsStore::ListenAddress::LocalHost
                                 : SettingsStore::ListenAddress::Any;
    if (tcpServer.isListening())
        tcpServer.close();
    // A port that cannot be opened is reported; the values are saved all the
    // same, so the operator can free the port and need not type them again.
    if (settings.listenEnable)
        listenNow();
    emit listeningChanged();
    settings.SaveSettings();
    dialog->close();
    // The operator hears what the new values did.
    if (listenSaved)
        listenSaved(listeningText());
}

QString ListenSessions::listeningText() const
{
    if (tcpServer.isListening())
        return tr("Listening on port %1").arg(tcpServer.serverPort());
    if (!settings.listenEnable)
        return tr("Not listening");
    return tr("Listen on port %1 failed: %2")
        .arg(serverPort(settings.listenPort))
        .arg(tcpServer.errorString());
}

int ListenSessions::portFromText(const QString& text)
{
    return DecimalReader::leadingInt(text.toLatin1(), DecimalReader::OutOfRange::Zero);
}
