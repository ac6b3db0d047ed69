#pragma once

#include "listen/CallersDialog.h"
#include "listen/ListenServer.h"
#include "listen/Ui_ListenSession.h"
#include "stream/TextRun.h"

#include <QAbstractSocket>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <functional>

class QEvent;
class QString;
class QTcpSocket;
class QWidget;
class SettingsStore;
class TcpCallerSession;
class TerminalOutput;

// The inbound TCP callers' windows: the listen server (ListenServer) hands
// each caller over as its session, and it gets a window of its own, never
// one of an earlier caller's, titled with the call the session takes from
// the caller's first data. The window shows what its session reports and
// gives the session what the operator types. A new window does not take the
// keyboard from whatever the operator is typing into; it beeps and asks for
// attention. The list of callers and the turned-away records serve callers
// of every kind.
//
// Session windows and input lines get `filterOwner` as event filter (this
// object when it is null); whoever owns the filter must pass their events to
// sessionEventFilter() first.
class ListenSessions : public QObject {
    Q_OBJECT

public:
    // Windows of callers who left that are kept; the oldest goes first.
    static constexpr int LeftWindowsKept = 100;

    ListenSessions(SettingsStore& settings, TerminalOutput& output, QObject* filterOwner = nullptr,
                   QObject* parent = nullptr);
    ~ListenSessions() override;

    // The server that hands the callers over; tcpServer is its socket.
    ListenServer server;
    QTcpServer& tcpServer;

    // The main window is closing and the program ends: stops listening,
    // disconnects every inbound connection and closes every session window
    // and listen dialog, none of which may keep the program running.
    void endAll();
    // Inbound connections live now, the ones still sending their call included.
    int liveSessionCount() const { return inboundSockets.size(); }
    // Callers that came in another way (over the air; server.otherCallers
    // counts them against the same limit) as the list shows them, and how their windows close once
    // they have left: the list and "Close Windows of Callers Who Left" serve
    // every caller. Unset: none.
    CallersDialog::Source otherCallerList;
    std::function<void()> closeOtherCallersWhoLeft;
    // The other callers came, went or closed their windows.
    void otherCallersChanged() { emit callersChanged(); }
    // A caller refused past the limit (here or over the air), for the list:
    // the newest MaxTurnedAway are kept, until the windows of callers who
    // left are closed.
    static constexpr int MaxTurnedAway = 20;
    // `port`: the TCP or radio port it came to (0: not known).
    void noteTurnedAway(const QString& call, int port = 0, bool overTheAir = false);

    // The session windows' and input lines' part of the event filter: true when
    // the event is consumed. Only sessions with a live connection are served.
    bool sessionEventFilter(QObject* watched, QEvent* event);

    // The record bound to a socket of inboundSockets, or null.
    Ui_ListenSession* sessionOf(QTcpSocket* socket) const;

    // "Close Windows of Callers Who Left": closes them and forgets them.
    void closeWindowsOfCallersWhoLeft();
    // Callers who left whose windows are still open.
    int leftCount() const;
    // The list of callers, made on first use and raised; tests read it.
    CallersDialog* showCallers();
    // What the list shows: every record and every other caller, oldest first.
    QList<CallersDialog::Caller> callers() const;

    QList<QTcpSocket*> inboundSockets;       // live connections, in order of arrival
    QList<Ui_ListenSession*> listenSessions; // every record made, in order of creation
    QList<CallersDialog::Caller> turnedAway;  // oldest first
    // Asks the desktop to draw the operator to a new session window; tests
    // replace it. By default QApplication::alert.
    std::function<void(QWidget* window)> askForAttention;
    // A caller's call was taken (its window is titled for it): by its
    // address when it sent nothing in time.
    using CallerNamed = std::function<void(Ui_ListenSession* window, const QString& call)>;
    CallerNamed callerArrived;
    // A caller known by its address sent its call after all.
    CallerNamed callerNamedLate;
    // A caller's connection ended (its window stays, titled " (left)").
    std::function<void(Ui_ListenSession* window)> callerLeft;
    // A window's pane was given `runs`: from the caller, or the echo of
    // typed lines and the program's own lines.
    std::function<void(Ui_ListenSession* window, const TextRuns& runs, bool fromCaller)>
        paneShown;

signals:
    // A caller came, sent its call or left, or windows were closed.
    void callersChanged();

public slots:
    // A caller the server accepted: its window, and the record that owns both.
    void takeCaller(TcpCallerSession* caller);
    // Return in a caller's input line: the typed lines go to the caller.
    void sendTypedLine(Ui_ListenSession* LUI);
    void LDisconnect(Ui_ListenSession* LUI);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui_ListenSession* makeSession(TcpCallerSession* caller);
    // The caller of `LUI` left: its window stays, the connection is forgotten.
    void endSession(Ui_ListenSession* LUI, QTcpSocket* socket);
    // "Save Pane As..." of a session window.
    void savePaneAs(Ui_ListenSession* LUI);
    void forget(Ui_ListenSession* LUI);
    void placeNewWindow(Ui_ListenSession* LUI);

    SettingsStore& settings;
    TerminalOutput& output;
    QObject* filterOwner;
    QHash<QTcpSocket*, Ui_ListenSession*> socketSessions;
    QPointer<CallersDialog> callersDialog;
    int windowsMade = 0; // for the cascade
};
