#pragma once

#include "ax25/Ax25Address.h"
#include "ax25/Ax25Frame.h"
#include "ax25/Ax25LinkParameters.h"
#include "ax25/Ax25Xid.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>
#include <functional>

// One AX.25 connected-mode link between a local call and a far call over a
// path: the data link state machine of AX.25 v2.2 (disconnected, awaiting
// connection, awaiting release, connected, timer recovery), with the
// interoperating readings of its text noted where they are followed. A v2.2
// link we call up negotiates N1, k, T1, N2 and SREJ with XID (Ax25Xid);
// missing I frames are asked for one by one (SREJ) only where both ends
// agreed, else by a go-back (REJ).
//
// It is driven from three sides and never blocks: frames in (receive(), the
// frames the owner decoded with modulo() for this link's two calls),
// requests from above (connectToFar(), disconnectFromFar(), sendData(),
// setLocalBusy()), and time. Time is injected: the link reads the clock it
// was given, never the real time, and runs no timer of its own; it says when
// it next needs to be woken (nextDeadlineMs()) and the owner calls tick()
// then. Frames go out and events go up through the callbacks set below.
//
// Callbacks may call the requests of this link (sendData() from
// onDataReceived, say); a frame sent out must not be fed back into this same
// link from within the callback. One thread.
class Ax25DataLink {
public:
    enum class State {
        Disconnected,
        AwaitingConnection,
        AwaitingRelease,
        Connected,
        TimerRecovery
    };
    // What the link was set up with: SABME (v2.2, modulo 128) or SABM
    // (v2.0, modulo 8).
    enum class Version { V20, V22 };
    enum class Reason {
        LocalRequest,       // disconnectFromFar(), answered
        FarEndDisconnected, // the far end sent DISC
        NoAnswer,           // nothing heard after the original and N2 retries
        RefusedWithDm,      // the far end answered the connect with DM
        DmWhileConnected,   // the far end sent DM: it holds no link with us
        LinkReset,          // the link was set up afresh; what was in flight is lost
        FrameReject,        // the far end sent FRMR
    };
    static QString reasonText(Reason reason);

    using Clock = std::function<qint64()>; // milliseconds, any epoch, never going back

    Ax25DataLink(const Ax25Address& local, const Ax25Address& far, const QVector<Ax25Address>& path,
                 const Ax25LinkParameters& parameters, Clock clock);

    // Frames out, with the modulo to encode them with.
    void setFrameSink(std::function<void(const Ax25Frame&, Ax25Modulo)> sink);
    void onConnected(std::function<void(Version)> handler);
    void onDisconnected(std::function<void(Reason)> handler);
    // The info bytes of each I frame taken, in order, each once.
    void onDataReceived(std::function<void(const QByteArray&)> handler);
    // The I frames handed to the link and not yet acknowledged (sent or
    // waiting for the window), each time that count changes.
    void onUnacknowledgedChanged(std::function<void(int)> handler);
    // Whether an incoming SABM/SABME is answered with UA: the callback when
    // one is set, else the flag (false at first: DM).
    void setIncomingPolicy(std::function<bool(Version)> decide);
    void setAcceptIncoming(bool accept);
    // The values an XID exchange settled on (the far end's answer to our
    // XID, or our answer to its XID), each time one does.
    void onNegotiated(std::function<void(const Ax25Xid&)> handler);

    // Calls the far end; only from Disconnected.
    void connectToFar();
    // Ends the link: once what is queued is acknowledged, DISC and wait for
    // UA. Called again while that goes on, it ends the link at once. While
    // still calling, it stops calling and sends DISC.
    void disconnectFromFar();
    // Queues bytes to go as I frames of at most N1 bytes each; false (and
    // nothing queued) when the link is neither up nor coming up, or ending.
    bool sendData(const QByteArray& bytes);
    // Our receiver is busy (RNR) or ready again.
    void setLocalBusy(bool busy);

    // A frame heard. Frames of other calls are ignored.
    void receive(const Ax25Frame& frame);

    // When tick() is next needed, on the clock given; -1 when nothing waits.
    qint64 nextDeadlineMs() const;
    // Acts on every deadline at or before nowMs.
    void tick(qint64 nowMs);

    State state() const { return m_state; }
    Ax25Modulo modulo() const { return m_modulo; }
    Version version() const
    {
        return m_modulo == Ax25Modulo::OneTwentyEight ? Version::V22 : Version::V20;
    }
    bool isUp() const { return m_state == State::Connected || m_state == State::TimerRecovery; }
    int unacknowledged() const { return int(m_queue.size()); }
    // The I frames sent since the last go-back and not yet acknowledged.
    int inFlight() const { return seqDiff(m_vs, m_va); }
    bool peerBusy() const { return m_peerBusy; }
    // T1 as it stands (before back-off) and the smoothed round trip.
    qint64 t1Ms() const { return m_t1v; }
    qint64 smoothedRoundTripMs() const { return m_srt; }
    const Ax25LinkParameters& parameters() const { return m_params; }

    // What the link goes by now: the parameters' values, or what XID agreed
    // on this link. N1 of the I frames we send, k, N2, and whether missing
    // I frames are asked for one by one (SREJ) rather than by a go-back.
    int maxInfoBytes() const { return m_n1; }
    int window() const { return m_k; }
    int retries() const { return m_n2; }
    bool selectiveReject() const { return m_srej; }
    // Our XID command waits for its answer.
    bool xidPending() const { return m_xidPending; }
    // An XID exchange settled the values of this link.
    bool negotiated() const { return m_negotiated; }

private:
    using Kind = Ax25Frame::Kind;

    int modValue() const { return int(m_modulo); }
    int seqDiff(int a, int b) const; // a - b, modulo the link's modulo
    qint64 now() const { return m_clock(); }

    Ax25Frame makeFrame(Kind kind, Ax25Frame::Role role, bool pollFinal) const;
    void emitFrame(const Ax25Frame& frame);
    void sendConnectRequest();
    void sendUnnumbered(Kind kind, Ax25Frame::Role role, bool pollFinal);
    void sendSupervisory(Kind kind, Ax25Frame::Role role, bool pollFinal);
    void sendEnquiry();                  // RR/RNR command, P = 1
    void sendStatusResponse(bool final); // RR/RNR response
    void trySend();
    void sendIFrame(int index, bool poll = false);
    void sendSelectiveReject(int ns);
    void sendRecoveryPoll(); // on T1 in timer recovery: RR/RNR P, or the oldest I frame

    void startT1();
    void stopT1() { m_t1Deadline = -1; }
    void startT3() { m_t3Deadline = now() + m_params.t3Ms; }
    void stopT3() { m_t3Deadline = -1; }
    qint64 t1WithBackOff() const;
    void measureRoundTrip();

    void handleConnectRequest(const Ax25Frame& frame);
    void handleDisc(const Ax25Frame& frame);
    void handleUa(const Ax25Frame& frame);
    // DM or FRMR: the far end refuses or cannot go on.
    void handleRefusal(Ax25Frame::Kind kind);
    void handleInformation(const Ax25Frame& frame, bool command);
    void handleSupervisory(const Ax25Frame& frame, bool command);
    void handleRefusalOfSabme();
    void handleXid(const Ax25Frame& frame, bool command);
    bool frmrRejectsOurXid(const Ax25Frame& frame) const;
    Ax25Xid ourXid() const;
    void applyXid(const Ax25Xid& agreed);
    void sendXidCommand();
    void endXidWait();
    void resetNegotiation();
    void recutUnsent();
    void takeInSequence(const Ax25Frame& frame);
    void takeOutOfSequenceSelectively(const Ax25Frame& frame);

    bool validNr(int nr) const;
    void acknowledgeUpTo(int nr);
    void checkIFrameAcknowledged(int nr);
    void recoverFromNrError();
    void t1Expired();
    void t3Expired();
    void startRelease();
    void becomeConnected(Ax25Modulo modulo, bool keepQueue, bool callXid = false);
    void resetVariables();
    void dropQueue();
    void goDisconnected(Reason reason);
    void emitUnacknowledged();

    Ax25Address m_local;
    Ax25Address m_far;
    QVector<Ax25Address> m_path;
    Ax25LinkParameters m_params;
    Clock m_clock;

    std::function<void(const Ax25Frame&, Ax25Modulo)> m_sink;
    std::function<void(Version)> m_connected;
    std::function<void(Reason)> m_disconnected;
    std::function<void(const QByteArray&)> m_data;
    std::function<void(int)> m_unacked;
    std::function<bool(Version)> m_policy;
    bool m_acceptIncoming = false;

    State m_state = State::Disconnected;
    Ax25Modulo m_modulo = Ax25Modulo::Eight;
    bool m_tryingSabme = false; // awaiting connection: the request is SABME
    int m_vs = 0;               // V(S): the next N(S) to send
    int m_vr = 0;               // V(R): the next N(S) expected
    int m_va = 0;               // V(A): the oldest N(S) not acknowledged
    int m_rc = 0;               // retries so far
    // From V(A) on: the info fields not yet acknowledged; the first
    // seqDiff(V(S), V(A)) have been sent since the last go-back, the first
    // m_everSent at least once.
    QList<QByteArray> m_queue;
    int m_everSent = 0;
    bool m_retransmitted = false; // since the last full acknowledgement (Karn)
    bool m_peerBusy = false;
    bool m_ownBusy = false;
    bool m_discardedWhileBusy = false;
    bool m_rejectSent = false; // the reject exception
    bool m_ackPending = false;
    bool m_releaseWhenAcknowledged = false;
    bool m_heardSinceUp = false; // an I or S frame came since the link came up
    bool m_answeredCall = false; // the link came up by our UA to the far end's call
    int m_lastUnacked = 0;

    // Negotiated (XID) or from the parameters.
    int m_n1 = 256;
    int m_k = 4;
    int m_n2 = 10;
    bool m_srej = false;
    bool m_negotiated = false;
    bool m_xidPending = false;
    int m_xidTriesLeft = 0;
    qint64 m_xidDeadline = -1;
    // An XID the far end sent while no link was up: its values for the
    // next v2.2 link.
    std::optional<Ax25Xid> m_farXidBeforeLink;
    std::function<void(const Ax25Xid&)> m_negotiatedHandler;

    // SREJ: I frames taken out of sequence, by N(S), and the N(S) asked for.
    QMap<int, QByteArray> m_held;
    QVector<bool> m_srejAsked;

    // Timer recoveries in a row whose poll brought no acknowledgement.
    qint64 m_acknowledgedTotal = 0;
    qint64 m_acknowledgedAtRecovery = -1;
    int m_fruitlessRecoveries = 0;

    qint64 m_t1Deadline = -1;
    qint64 m_t1Started = 0;
    qint64 m_t3Deadline = -1;
    qint64 m_ackDeadline = -1;
    qint64 m_srt = 0; // smoothed round trip
    qint64 m_t1v = 0; // T1 before back-off: 2 x SRT within bounds
};
