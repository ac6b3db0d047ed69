/*
 * Keeps the connected TCP callers and the records of refused ones, and announces changes to
 * either. A session from the server enters inbound through takeCaller, is offered to a window by
 * callerTaken and drops out on callerLeft; the server reads the live count back through
 * heldCallers. callers() merges what windowCallers reports with the turnedAway records, and
 * callersChanged makes an open dialog read that list afresh.
 */
#include "listen/ListenSessions.h"

#include "listen/TcpCallerSession.h"
#include "stream/TerminalOutput.h"

#include <QApplication>
#include <QTcpSocket>
#include <algorithm>

ListenSessions::ListenSessions(SettingsStore& settings, TerminalOutput& output, QObject* parent)
    : QObject(parent), server(settings, output), tcpServer(server.tcpServer), output(output)
{
    askForAttention = [](QWidget* window) { QApplication::alert(window); };
    server.heldCallers = [this] { return liveSessionCount(); };
    connect(&server, &ListenServer::callerAccepted, this, &ListenSessions::takeCaller);
    connect(&server, &ListenServer::turnedAway, this,
            [this](const QString& address, int port) { noteTurnedAway(address, port); });
}

ListenSessions::~ListenSessions()
{
    // server, a member, is destroyed only after this body, so its signals are cut off first.
    server.disconnect(this);
    // The dialog's source calls back into this object and must not outlive it; deleting null does
    // nothing.
    delete callersDialog;
}

void ListenSessions::endAll()
{
    // No new caller may open a window while the program ends.
    server.stop();
    // Loops over a copy: disconnectFromHost() may finish at once, and callerLeft then takes the
    // caller out of inbound.
    for (TcpCallerSession* caller : liveSessions()) {
        // What the operator sent last goes out before the close, as far as
        // the system takes it without waiting.
        caller->socket()->flush();
        caller->socket()->disconnectFromHost();
    }
    if (callersDialog)
        callersDialog->close();
}

QList<TcpCallerSession*> ListenSessions::liveSessions() const
{
    QList<TcpCallerSession*> live;
    for (const QPointer<TcpCallerSession>& caller : inbound)
        if (caller && caller->socket())
            live << caller.data();
    return live;
}

int ListenSessions::liveSessionCount() const
{
    return liveSessions().size();
}

void ListenSessions::takeCaller(TcpCallerSession* caller)
{
    // Held here until its window takes it; a session nobody shows goes
    // with this.
    caller->setParent(this);
    inbound.append(caller);
    connect(caller, &TcpCallerSession::callerLeft, this, [this, caller] {
        inbound.removeAll(caller);
        // A session deleted while connected emits no callerLeft; its nulled pointer is swept out
        // here.
        inbound.removeAll(nullptr);
        emit callersChanged();
    });
    connect(caller, &TcpCallerSession::changed, this, &ListenSessions::callersChanged);
    output.beep();
    emit callerTaken(caller);
    emit callersChanged();
}

int ListenSessions::leftCount() const
{
    int count = 0;
    if (windowCallers)
        for (const CallersDialog::Caller& caller : windowCallers())
            count += caller.live ? 0 : 1;
    return count;
}

void ListenSessions::closeWindowsOfCallersWhoLeft()
{
    if (closeWindowsWhoLeft)
        closeWindowsWhoLeft();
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
    // The newest is at the end: a 21st record pushes out the first.
    while (turnedAway.size() > MaxTurnedAway)
        turnedAway.removeFirst();
    emit callersChanged();
}

QList<CallersDialog::Caller> ListenSessions::callers() const
{
    QList<CallersDialog::Caller> list;
    if (windowCallers)
        list += windowCallers();
    list += turnedAway;
    // Windows from 10:00 and 10:05 and a refusal at 10:02 come out as 10:00, 10:02, 10:05; at
    // equal times the window stays ahead.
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
        // Closing deletes the dialog and clears the QPointer, so the next call builds and connects
        // a new one.
        callersDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(this, &ListenSessions::callersChanged, callersDialog, &CallersDialog::refresh);
    }
    callersDialog->refresh();
    callersDialog->show();
    callersDialog->raise();
    callersDialog->activateWindow();
    return callersDialog;
}
