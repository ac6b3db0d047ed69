#pragma once

#include "listen/Ui_ListenSession.h"

#include <QAbstractSocket>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QDialog;
class QEvent;
class QString;
class QTcpSocket;
class SettingsStore;
class TerminalOutput;
class Ui_ListenPort;

// The listen server and its inbound sessions: accepts connections on
// listenPort, gives each one a session window (reusing a free one first),
// takes the caller's first data as its call for the window title, shows what
// the caller sends, sends what the operator types, and runs the "&Listen"
// dialogs that set the port and the switch.
//
// Nothing here blocks: the wait for a caller's call is a timer of its own per
// connection, so a caller that sends nothing holds up no other window.
//
// Session windows and input lines get `filterOwner` as event filter (this
// object when it is null); whoever owns the filter must pass their events to
// sessionEventFilter() first.
class ListenSessions : public QObject {
    Q_OBJECT

public:
    static constexpr int CallWaitMilliseconds = 1000;
    static constexpr int CallTrailerBytes = 2; // the caller's line end, not part of the call

    ListenSessions(SettingsStore& settings, TerminalOutput& output, QObject* filterOwner = nullptr,
                   QObject* parent = nullptr);
    ~ListenSessions() override;

    // Start-up: listens on every local address at listenPort when listenEnable is set.
    void startListening();

    // The session windows' and input lines' part of the event filter: true when
    // the event is consumed. Only sessions with a live connection are served.
    bool sessionEventFilter(QObject* watched, QEvent* event);

    // Applies the values of an open listen dialog (what its Save button does).
    void applyListenDialog(QDialog* dialog);
    // What onSocketStateChanged does for the socket that changed state.
    void socketStateChanged(QTcpSocket* socket, QAbstractSocket::SocketState socketState);
    // The listen dialogs open now.
    QList<QDialog*> listenDialogs() const;

    // The number at the start of a port text: blanks skipped, one sign, the
    // digits up to the first other character; 0 without a number, or when the
    // number does not fit an int.
    static int portFromText(const QString& text);

    // The record bound to a socket of inboundSockets, or null.
    Ui_ListenSession* sessionOf(QTcpSocket* socket) const;

    QTcpServer tcpServer;
    QList<QTcpSocket*> inboundSockets;       // live connections, in order of arrival
    QList<Ui_ListenSession*> listenSessions; // every record made, in order of creation
    // How long a new caller has to send its call; tests shorten it.
    int callWaitMilliseconds = CallWaitMilliseconds;

public slots:
    void onNewConnection();
    void onSocketStateChanged(QAbstractSocket::SocketState socketState);
    void onReadyRead(Ui_ListenSession* LUI);
    void LreturnPressed(Ui_ListenSession* LUI);
    void LDisconnect(Ui_ListenSession* LUI);
    // Opens a fresh, non-modal listen dialog and returns it.
    QDialog* ListenSlot();
    // Save of the listen dialog whose button box sent the signal.
    void myaccept();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui_ListenSession* makeSession();
    void endCallWait(Ui_ListenSession* LUI);
    void endSession(QTcpSocket* socket);
    void showReceived(Ui_ListenSession* LUI, const QByteArray& data);

    SettingsStore& settings;
    TerminalOutput& output;
    QObject* filterOwner;
    QHash<QTcpSocket*, Ui_ListenSession*> socketSessions;
    QHash<QDialog*, Ui_ListenPort*> dialogForms;
};
