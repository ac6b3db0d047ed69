#pragma once

#include "listen/CallersDialog.h"
#include "listen/Ui_ListenSession.h"
#include "stream/TextRun.h"

#include <QAbstractSocket>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <functional>

class QColor;
class QDialog;
class QEvent;
class QString;
class QTcpSocket;
class QWidget;
class SettingsStore;
class TerminalOutput;

namespace Ui {
class ListenPort;
}

// The listen server and its inbound sessions: accepts connections on
// listenPort, gives each one a session window of its own (never one of an
// earlier caller's),
// takes the caller's first data as its call for the window title, shows what
// the caller sends, sends what the operator types, and runs the "&Listen"
// dialogs that set the port, the switch, the session limit and the address.
//
// Nothing here blocks: the wait for a caller's call is a timer of its own per
// connection, so a caller that sends nothing holds up no other window.
//
// At most listenMaxSessions connections are held at once; a caller beyond
// them is told so and closed, which bounds the windows and the memory that
// a crowd of callers can take. A new window does not take the keyboard from
// whatever the operator is typing into; it beeps and asks for attention.
//
// Session windows and input lines get `filterOwner` as event filter (this
// object when it is null); whoever owns the filter must pass their events to
// sessionEventFilter() first.
class ListenSessions : public QObject {
    Q_OBJECT

public:
    static constexpr int CallWaitMilliseconds = 1000;
    // At most this many CR or LF bytes end the call data: the caller's line end.
    static constexpr int CallLineEndBytes = 2;
    // What a caller beyond listenMaxSessions gets before it is closed.
    static constexpr char BusyReply[] = "Busy - too many connections\r";
    // A turned-away caller is reported in the terminal pane at most this often.
    static constexpr qint64 BusyReportSeconds = 60;
    // A turned-away caller that does not let its connection close is cut off.
    static constexpr int TurnAwayMilliseconds = 10000;
    // Windows of callers who left that are kept; the oldest goes first.
    static constexpr int LeftWindowsKept = 100;
    // What an inbound log line starts with for the program's own side.
    static constexpr char OursMark[] = "ours";

    ListenSessions(SettingsStore& settings, TerminalOutput& output, QObject* filterOwner = nullptr,
                   QObject* parent = nullptr);
    ~ListenSessions() override;

    // Start-up: listens at listenPort on listenAddress when listenEnable is
    // set. A port that cannot be opened is reported; false then.
    bool startListening();

    // The main window is closing and the program ends: stops listening,
    // disconnects every inbound connection and closes every session window
    // and listen dialog, none of which may keep the program running.
    void endAll();
    // Inbound connections live now, the ones still sending their call included.
    int liveSessionCount() const { return inboundSockets.size(); }
    // Callers that came in another way (over the air) and count against the
    // same limit; unset: none.
    std::function<int()> otherCallers;
    // Those callers as the list shows them, and how their windows close once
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

    // The call in a caller's first data: without the line end (up to
    // CallLineEndBytes CR or LF bytes, in any order) and up to its first NUL.
    static QByteArray callFromFirstData(QByteArray data);

    // The session windows' and input lines' part of the event filter: true when
    // the event is consumed. Only sessions with a live connection are served.
    bool sessionEventFilter(QObject* watched, QEvent* event);

    // Applies the values of an open listen dialog (what its Save button does).
    void applyListenDialog(QDialog* dialog);
    // What onSocketStateChanged does for the socket that changed state.
    void socketStateChanged(QTcpSocket* socket, QAbstractSocket::SocketState socketState);
    // Whether the server listens: "Listening on port 8011", "Not listening",
    // or why the port could not be opened.
    QString listeningText() const;
    // The listen dialog's values were saved; `outcome` is listeningText().
    std::function<void(const QString& outcome)> listenSaved;
    // The listen dialogs open now.
    QList<QDialog*> listenDialogs() const;

    // The number at the start of a port text: blanks skipped, one sign, the
    // digits up to the first other character; 0 without a number, or when the
    // number does not fit an int.
    static int portFromText(const QString& text);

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

    QTcpServer tcpServer;
    QList<QTcpSocket*> inboundSockets;       // live connections, in order of arrival
    QList<Ui_ListenSession*> listenSessions; // every record made, in order of creation
    QList<CallersDialog::Caller> turnedAway;  // oldest first
    // How long a new caller has to send its call; tests shorten it.
    int callWaitMilliseconds = CallWaitMilliseconds;
    // A line for the main window's terminal pane (without its line end): a
    // port that could not be opened, callers turned away. Nothing when unset.
    std::function<void(const QString& line)> report;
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
    // The server started or stopped listening, or failed to.
    void listeningChanged();

public slots:
    void onNewConnection();
    void onSocketStateChanged(QAbstractSocket::SocketState socketState);
    void onReadyRead(Ui_ListenSession* LUI);
    // Return in a caller's input line: the typed lines go to the caller.
    void sendTypedLine(Ui_ListenSession* LUI);
    void LDisconnect(Ui_ListenSession* LUI);
    // Opens a fresh, non-modal listen dialog and returns it.
    QDialog* ListenSlot();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui_ListenSession* makeSession();
    void endCallWait(Ui_ListenSession* LUI);
    // `data`, the caller's first, names it: title, accessible names, log;
    // `told` hears of it.
    void takeCall(Ui_ListenSession* LUI, const QByteArray& data, const CallerNamed& told);
    void endSession(QTcpSocket* socket);
    void showReceived(Ui_ListenSession* LUI, const QByteArray& data);
    // "Save Pane As..." of a session window.
    void savePaneAs(Ui_ListenSession* LUI);
    // The window's scrolled-back mark counts the lines of `runs`.
    void noteLines(Ui_ListenSession* LUI, const TextRuns& runs);
    // The pane's text for its log; a file that fails is reported in the pane.
    // The program's own text in the window's pane, and in its log.
    void showLocal(Ui_ListenSession* LUI, const QString& text, const QColor& colour);
    // A message of the program's own, in red, on a line of its own.
    void showNotice(Ui_ListenSession* LUI, const QString& text);
    // `mark`: whose line it is, for the log.
    void logRuns(Ui_ListenSession* LUI, const TextRuns& runs, const QString& mark);
    void forget(Ui_ListenSession* LUI);
    void placeNewWindow(Ui_ListenSession* LUI);
    bool listenNow();
    void turnAway(QTcpSocket* socket);
    void reportLine(const QString& line);

    SettingsStore& settings;
    TerminalOutput& output;
    QObject* filterOwner;
    QHash<QTcpSocket*, Ui_ListenSession*> socketSessions;
    QHash<QDialog*, Ui::ListenPort*> dialogForms; // each dialog's form (ListenPort.ui)
    QPointer<CallersDialog> callersDialog;
    int windowsMade = 0; // for the cascade
    bool busyReported = false;
    qint64 lastBusyReport = 0; // TerminalOutput::now() of the last busy report
};
