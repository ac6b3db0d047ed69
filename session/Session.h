#pragma once

#include "monitor/MonitorFlags.h"
#include "session/CommandHistory.h"
#include "yapp/YappEngine.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QTcpSocket;
class SessionObserver;

// A conversation with one far end, whatever carries it: a node's terminal
// port over TCP, an AX.25 link through an AGWPE server. A tab's view and the
// program's menus work with this alone; each kind fills in how it connects.
// Operations are called on the GUI thread and may report to the observer
// from inside the call. The caller owns the session.
class Session : public QObject {
    Q_OBJECT

public:
    // An item of "&Monitor"'s port list.
    struct PortItem {
        QString label = tr("Port"); // until the far end's list names it
        bool visible = false;
        bool checked = false;
    };

    using QObject::QObject;

    // Where the session reports; null: nowhere. Not owned.
    virtual void setView(SessionObserver* view) = 0;

    // The host entry this session uses.
    virtual int host() const = 0;
    virtual bool isConnected() const = 0;
    // Connecting, connected, or waiting to connect again by itself.
    virtual bool isActive() const = 0;
    // The host's name and TCP port, for titles and messages.
    virtual QString hostName() const = 0;
    virtual quint16 hostPort() const = 0;
    // Who the session is with, for the title: the host, or a station through it.
    virtual QString peerName() const { return hostName(); }
    // The window title's words while connected: "Connected to PEER".
    virtual QString connectedTitle() const
    {
        //: Window title; %1: the host, or a station through it
        return tr("Connected to %1").arg(peerName());
    }
    // For the status bar: where the session stands.
    virtual QString statusText() const = 0;
    // Why the link ended, when the status bar says "disconnected: REASON";
    // empty otherwise. The screen reader says it from here, not from the
    // shown (and translated) status text.
    virtual QString disconnectReason() const { return QString(); }
    // That reason itself names what could not be reached or opened ("Could
    // not reach the AGWPE server at ..."), so it is said as it is.
    virtual bool disconnectReasonNamesPlace() const { return false; }
    // How long a session has been connected, for the status bar: whole
    // minutes with their unit ("00:01" was read as a second), then hours.
    static QString connectedFor(qint64 elapsedMs)
    {
        const qint64 minutes = qMax<qint64>(0, elapsedMs / 60000);
        if (minutes < 60)
            return tr("%1 min").arg(minutes);
        return tr("%1 h %2 min")
            .arg(minutes / 60)
            .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    // A reconnect is pending and how many whole seconds are left.
    virtual bool reconnectPending() const { return false; }
    virtual int reconnectSecondsLeft() const { return 0; }
    // An automatic attempt to reach the host again is under way where the
    // session itself does not connect (its carrier does), and what it tries
    // to reach, in words for a sentence.
    virtual bool reconnectAttempt() const { return false; }
    virtual QString reconnectsTo() const { return hostName(); }

    // The operator changed this session's host entry: what can take effect
    // at once (the character set) does.
    virtual void hostEdited() = 0;
    // Return in the input line: the typed text (LF-separated lines).
    virtual void returnPressed(const QByteArray& text) = 0;
    // The operator's Disconnect: ends the link or the attempt.
    virtual void Disconnect() = 0;
    virtual CommandHistory& history() = 0;
    // The program's own line for the terminal pane.
    virtual void showLocalLine(const QString& text, quint32 colour) = 0;

    // A YAPP transfer runs, as the status bar shows it, and its progress.
    virtual bool transferRunning() const = 0;
    virtual QString transferStatus() const = 0;
    virtual YappEngine::Progress transferProgress() const = 0;
    // "Cancel Transfer", Escape: the far station is told, nothing is kept.
    virtual void cancelTransfer() = 0;
    // Send File: the operator chooses (monitoring may pause meanwhile); then
    // the chosen file (UTF-8 path, empty when none was chosen) is sent.
    virtual void beginFileChoice() = 0;
    virtual void fileChosen(const QByteArray& path) = 0;
    virtual YappEngine& yappEngine() = 0;

    // The monitor flags of this session and their port items; after a
    // change of a flag, monitorFlagsChanged() makes it take effect.
    virtual MonitorFlags& monitorFlags() = 0;
    virtual void monitorFlagsChanged() = 0;
    virtual const PortItem& portItem(int index) const = 0;
    // "Monitor NODES" means something here: the far end is a node, whose
    // NODES broadcasts its monitor command can ask for.
    virtual bool monitorsNodeBroadcasts() const { return false; }

    // Connects to host entry `host` when this kind of session reaches a
    // host entry by itself (a node); false, doing nothing, when it does not
    // (a session over AX.25 calls stations instead).
    virtual bool Connect(int host)
    {
        Q_UNUSED(host);
        return false;
    }
    // The session goes (its tab closes, the program ends): what is queued
    // leaves, the link ends, and nothing of it is left waiting.
    virtual void endNow()
    {
        flushQueued();
        Disconnect();
    }
    // What was written and waits in the session's own queue goes out now;
    // false when nothing can go.
    virtual bool flushQueued() { return true; }
    // One tick of the program's 10-second timer (a node's keepalive).
    virtual void keepaliveTick() {}
    // The protocol's pauses, for tests: with an observer set, it is told
    // each pause and the pause lasts no time. Null: real pauses.
    virtual void setPause(std::function<void(int)> observer) { Q_UNUSED(observer); }
    // Bytes for the terminal pane as if the far end had sent them.
    virtual void writeAsReceived(const char* data, int length) = 0;
    // The TCP connection that carries the session, if one does (a node's).
    virtual QTcpSocket* clientSocket() const { return nullptr; }

    // The station the session reaches over the air, for the tab's label;
    // empty when it reaches a host, or none yet.
    virtual QByteArray stationCall() const { return QByteArray(); }
    // Lines go out over the air to stations (called, or as UI frames),
    // not to a node.
    virtual bool reachesStations() const { return false; }
    // Each line goes out as UI frames to a destination, with no link.
    virtual bool isUnproto() const { return false; }
};
