#pragma once

#include "agw/AgwFrame.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class AgwPeer;
class SettingsStore;

// Whatever carries AX.25 for Morvane's sessions on one host: an AGWPE
// server (AgwLink), where the server does AX.25, or a KISS TNC, where
// Morvane does it. One carrier serves every tab, inbound session and beacon
// of its host. The sessions speak to it in AGWPE's frame vocabulary, which
// both kinds carry: D (data), d (disconnect) and Y (unacknowledged frames)
// through send(), answered to the AgwPeer of the two calls as C, D, d and Y;
// monitor frames (U, I, S, T) with the header text Direwolf's AGWPE monitor
// writes. All calls and signals on the GUI thread; a signal's receiver may
// call back into the carrier but must not delete it. No widgets.
class Ax25Carrier : public QObject {
    Q_OBJECT

public:
    enum class State { Down, Connecting, Up };

    using QObject::QObject;
    ~Ax25Carrier() override = default;

    // Takes host entry `host` as it is now (where, the operator's call,
    // reconnecting); the next open() uses it.
    virtual void configure(const SettingsStore& settings, int host) = 0;
    // Opens the link to the server or the TNC unless it is open or opening.
    virtual void open() = 0;
    // Ends it (and a pending reconnect); every peer is told.
    virtual void close() = 0;
    virtual State state() const = 0;
    bool isUp() const { return state() == State::Up; }
    // The operator's call is taken: sessions and the beacon may use it.
    virtual bool isRegistered() const = 0;
    // The radio ports, in order.
    virtual QStringList ports() const = 0;
    // Why the last link ended, or failed; empty while none did.
    virtual QString endReason() const = 0;
    // That end was a failure to reach or open the server or TNC: its reason
    // says what could not be reached.
    virtual bool endedUnreached() const { return false; }
    // Whether a reconnect waits for its time: after the far side went away
    // unasked, never after close().
    virtual bool reconnectPending() const = 0;
    // The whole seconds left before that reconnect; stateChanged() reports
    // each new second.
    virtual int reconnectSecondsLeft() const { return 0; }

    // Monitoring is on while at least one wants it: each true is matched by
    // one false.
    virtual void wantMonitor(bool on) = 0;
    virtual int monitorWanted() const = 0;

    // A connected-mode request of a peer (D, d or Y); false when it could
    // not go out (the link is down, or the carrier has no such link).
    virtual bool send(const AgwFrame& frame) = 0;
    // A UI frame from `from` to `to` on radio `port` through up to 7
    // digipeaters.
    virtual bool sendUnproto(int port, const QByteArray& from, const QByteArray& to,
                             const QList<QByteArray>& via, const QByteArray& text,
                             quint8 pid) = 0;
    // Calls `to` from `from`; the answer comes to the peer of the two calls.
    virtual bool sendConnect(int port, const QByteArray& from, const QByteArray& to,
                             const QList<QByteArray>& via) = 0;

    // Whether a d frame sent while a call is still unanswered ends the call
    // there and then, with no d frame back (Morvane's own AX.25), rather
    // than once the far end answered or the call was given up (an AGWPE
    // server).
    virtual bool cancelsCallAtOnce() const { return false; }
    // Asked when a station calls (`caller` calling `called`) whether it is
    // taken; refused, it is turned away before any session starts. Only a
    // carrier that answers calls itself asks; an AGWPE server has answered
    // them before the carrier hears of them.
    using Admission = std::function<bool(const QByteArray& caller, const QByteArray& called)>;
    virtual void setCallAdmission(Admission) {}

    // How many frames a session of the two calls may leave unacknowledged
    // while it sends a file; 0 leaves it to the session. Where the carrier
    // runs the link, its window: fewer leaves the channel idle.
    virtual int sendWindow(const QByteArray& /*ownCall*/, const QByteArray& /*farCall*/) const
    {
        return 0;
    }

    // Connected-mode links carried here. Not owned; detach before deleting.
    virtual void attach(AgwPeer* peer) = 0;
    virtual void detach(AgwPeer* peer) = 0;
    virtual bool hasPeer(const QByteArray& ownCall, const QByteArray& remoteCall) const = 0;

signals:
    void stateChanged();
    void portsChanged();
    // The operator's call was taken or refused, with the message to show when not.
    void registration(bool ok, const QString& message);
    // A frame heard or sent while monitoring: a U, I, S or (own) T frame.
    void monitorFrame(const AgwFrame& frame);
    // A station connected to the operator's call: the C frame, CallFrom
    // being the caller. No peer has the pair yet.
    void incomingCall(const AgwFrame& frame);
    // The link ended or failed, with a message for the operator.
    void linkEnded(const QString& reason);
    // Something the operator should know of the link while it stays up
    // (a TNC that answers text instead of frames), said once.
    void notice(const QString& message);
};
