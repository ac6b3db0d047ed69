#include "listen/ListenSessions.h"

#include "listen/TcpCallerSession.h"
#include "listen/WindowCascade.h"

#include "find/FindBar.h"
#include "session/InputLineKeys.h"
#include "settings/PaneFont.h"
#include "settings/ProfileSettings.h"
#include "settings/SettingsStore.h"
#include "stream/PaneFollow.h"
#include "stream/PaneSaveDialog.h"
#include "stream/PaneScrollMark.h"
#include "stream/PaneWriter.h"
#include "stream/TerminalOutput.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTcpSocket>
#include <algorithm>

namespace {
// The size of the caller window the operator closed last, for the next ones.
const char* const CallerWindowSizeKey = "CallerWindowSize";
} // namespace

ListenSessions::ListenSessions(SettingsStore& settings, TerminalOutput& output,
                               QObject* filterOwner, QObject* parent)
    : QObject(parent), server(settings, output), tcpServer(server.tcpServer), settings(settings),
      output(output), filterOwner(filterOwner ? filterOwner : this)
{
    askForAttention = [](QWidget* window) { QApplication::alert(window); };
    server.heldCallers = [this] { return liveSessionCount(); };
    connect(&server, &ListenServer::callerAccepted, this, &ListenSessions::takeCaller);
    connect(&server, &ListenServer::turnedAway, this,
            [this](const QString& address, int port) { noteTurnedAway(address, port); });
}

ListenSessions::~ListenSessions()
{
    server.disconnect(this);
    // The windows' events may reach the filter while the records go.
    inboundSockets.clear();
    socketSessions.clear();
    delete callersDialog;
    qDeleteAll(listenSessions);
    listenSessions.clear();
}

void ListenSessions::endAll()
{
    // No new caller may open a window while the program ends.
    server.stop();
    const QList<QTcpSocket*> sockets = inboundSockets;
    for (QTcpSocket* socket : sockets) {
        // What the operator sent last goes out before the close, as far as
        // the system takes it without waiting.
        socket->flush();
        socket->disconnectFromHost();
    }
    for (Ui_ListenSession* LUI : qAsConst(listenSessions))
        LUI->sessionWindow->close();
    if (callersDialog)
        callersDialog->close();
}

Ui_ListenSession* ListenSessions::sessionOf(QTcpSocket* socket) const
{
    return socketSessions.value(socket, nullptr);
}

Ui_ListenSession* ListenSessions::makeSession(TcpCallerSession* caller)
{
    auto* LUI = new Ui_ListenSession(caller);
    caller->setView(LUI);
    LUI->beep = [this] { output.beep(); };
    LUI->shown = [this, LUI](const TextRuns& runs, bool fromCaller) {
        if (paneShown)
            paneShown(LUI, runs, fromCaller);
    };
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

void ListenSessions::takeCaller(TcpCallerSession* caller)
{
    QTcpSocket* socket = caller->socket();
    inboundSockets.append(socket);

    // A window of its own: what an earlier caller said stays with that one.
    Ui_ListenSession* LUI = makeSession(caller);
    // The record is taken now, so a caller arriving during this one's wait
    // gets a record of its own.
    socketSessions.insert(socket, LUI);
    LUI->sessionWindow->setWindowTitle(caller->title());

    connect(caller, &TcpCallerSession::callTaken, this, [this, LUI](const QString& known) {
        if (callerArrived)
            callerArrived(LUI, known);
    });
    connect(caller, &TcpCallerSession::namedLate, this, [this, LUI](const QString& known) {
        if (callerNamedLate)
            callerNamedLate(LUI, known);
    });
    connect(caller, &TcpCallerSession::callerLeft, this,
            [this, LUI, socket] { endSession(LUI, socket); });
    connect(caller, &TcpCallerSession::changed, this, &ListenSessions::callersChanged);

    output.beep();
    askForAttention(LUI->sessionWindow);
    emit callersChanged();
}

void ListenSessions::savePaneAs(Ui_ListenSession* LUI)
{
    PaneSaveDialog::ask(LUI->sessionWindow, LUI->textEdit,
                        LUI->session->call().isEmpty()
                            ? QStringLiteral("caller")
                            : SessionLog::safeName(LUI->session->call()),
                        QDateTime::currentDateTime());
}

void ListenSessions::endSession(Ui_ListenSession* LUI, QTcpSocket* socket)
{
    // The session has shown the end and dropped its connection.
    socketSessions.remove(socket);
    inboundSockets.removeOne(socket);
    if (callerLeft)
        callerLeft(LUI);
    // A long day of callers must not keep a window for each one for ever.
    int kept = leftCount();
    for (int i = 0; kept > LeftWindowsKept && i < listenSessions.size();) {
        Ui_ListenSession* oldest = listenSessions.at(i);
        if (oldest->left() && oldest != LUI) {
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
        count += LUI->left() ? 1 : 0;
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
        if (LUI->left())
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
        CallersDialog::Caller caller{LUI->callerName(), LUI->session->since(), !LUI->left(),
                                     LUI->sessionWindow};
        caller.port = LUI->session->listenPort();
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
    LUI->session->returnPressed(LUI->lineEdit->text().toUtf8());
    LUI->lineEdit->clear();
}

void ListenSessions::LDisconnect(Ui_ListenSession* LUI)
{
    if (LUI)
        LUI->session->Disconnect();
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
            LUI->session->Disconnect();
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
        return HandleInputLineEvent(LUI->lineEdit, LUI->session->history(), event);
    }
    return false;
}

bool ListenSessions::eventFilter(QObject* watched, QEvent* event)
{
    if (sessionEventFilter(watched, event))
        return true;
    return QObject::eventFilter(watched, event);
}
