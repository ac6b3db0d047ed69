#pragma once

#include "listen/CallersDialog.h"
#include "listen/ListenServer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <functional>

class QWidget;
class SettingsStore;
class TcpCallerSession;
class TerminalOutput;

// The inbound TCP callers apart from their windows: the listen server
// (ListenServer) hands each caller over as its session, which is held here
// until a window takes it (callerTaken) and counted while it is connected.
// The list of callers and the turned-away records serve callers of every
// kind; the windows, of every kind, are the owner's, who tells what the list
// shows of them and how the windows of callers who left close.
class ListenSessions : public QObject {
    Q_OBJECT

public:
    // Windows of callers who left that are kept; the oldest goes first.
    static constexpr int LeftWindowsKept = 100;

    ListenSessions(SettingsStore& settings, TerminalOutput& output, QObject* parent = nullptr);
    ~ListenSessions() override;

    // The server that hands the callers over; tcpServer is its socket.
    ListenServer server;
    QTcpServer& tcpServer;

    // The main window is closing and the program ends: stops listening,
    // disconnects every inbound connection and closes the list of callers.
    void endAll();
    // Inbound connections live now, the ones still sending their call included.
    int liveSessionCount() const;
    // The TCP callers connected now, in order of arrival.
    QList<TcpCallerSession*> liveSessions() const;
    // The callers' windows (of every kind; server.otherCallers counts those
    // over the air against the same limit) as the list shows them, and how
    // they close once their callers have left. Unset: none.
    CallersDialog::Source windowCallers;
    std::function<void()> closeWindowsWhoLeft;
    // The callers' windows came, went or changed.
    void windowsChanged() { emit callersChanged(); }
    // A caller refused past the limit (here or over the air), for the list:
    // the newest MaxTurnedAway are kept, until the windows of callers who
    // left are closed.
    static constexpr int MaxTurnedAway = 20;
    // `port`: the TCP or radio port it came to (0: not known).
    void noteTurnedAway(const QString& call, int port = 0, bool overTheAir = false);

    // "Close Windows of Callers Who Left": closes them and forgets the
    // turned-away callers.
    void closeWindowsOfCallersWhoLeft();
    // Callers who left whose windows are still open.
    int leftCount() const;
    // The list of callers, made on first use and raised; tests read it.
    CallersDialog* showCallers();
    // What the list shows: every window's caller and every turned-away one,
    // oldest first.
    QList<CallersDialog::Caller> callers() const;

    QList<CallersDialog::Caller> turnedAway; // oldest first
    // Asks the desktop to draw the operator to a new caller's window; tests
    // replace it. By default QApplication::alert.
    std::function<void(QWidget* window)> askForAttention;

signals:
    // A caller the server accepted, held by this until a window takes it
    // (by making itself its parent).
    void callerTaken(TcpCallerSession* caller);
    // A caller came, sent its call or left, or windows were closed.
    void callersChanged();

public slots:
    // A caller the server accepted: counted, beeped and handed on.
    void takeCaller(TcpCallerSession* caller);

private:
    TerminalOutput& output;
    QList<QPointer<TcpCallerSession>> inbound; // in order of arrival
    QPointer<CallersDialog> callersDialog;
};
