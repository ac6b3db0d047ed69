#pragma once

#include "agw/AgwFrame.h"
#include "agw/Ax25Carrier.h"
#include "ax25/Ax25Address.h"
#include "ax25/Ax25DataLink.h"
#include "ax25/Ax25LinkParameters.h"
#include "ax25/Ax25Frame.h"
#include "ax25/KissDecoder.h"
#include "session/ReconnectBackoff.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QTime>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

class AgwPeer;
class KissTransport;
class QTimer;
struct KissFrame;

// The carrier of one KISS TNC host: a TCP connection (Direwolf's KISS port)
// or a serial device, chosen by the host entry, with Morvane doing AX.25
// itself. It sends the TNC parameters the entry sets when the link opens,
// reads the TNC's frames of the entry's KISS port and, while anyone monitors,
// hands each on as an AGWPE-style monitor frame (the header text Direwolf's
// AGWPE monitor writes, from Ax25MonitorText), sends UI frames, echoes what
// it sends as T frames, and reconnects after the far side went away when the
// entry says so. One radio port: the entry's KISS port. The operator's call
// counts as registered when it is a valid AX.25 call.
//
// Connected mode is Morvane's own: one Ax25DataLink per pair of calls,
// made by sendConnect() or by a station calling the operator's call (or
// another call the entry answers to) with SABM or SABME, and ended when the
// link is. The sessions speak to it as to an AGWPE server: D and d through
// send(), answered with C (connected), D (data), d (disconnected, with the
// reason on a second line) and Y (frames not yet acknowledged). A new call
// always makes a new link with the path it names. A station calling while
// the admission says no, or addressing a link that does not exist, gets DM.
// The links run on one timer, at the earliest deadline any of them has, on
// a clock tests may replace. No widgets.
class KissLink : public Ax25Carrier {
    Q_OBJECT

public:
    struct Tnc {
        QString address;        // TCP: the TNC's host
        quint16 tcpPort = 8001; // TCP: its KISS port
        QString device;         // serial: the device; set, TCP is not used
        int baud = 9600;        // serial: the speed
        int kissPort = 0;       // the KISS port (0-15) frames go to and come from
        // The TNC parameters, sent when the link opens; unset: not sent.
        std::optional<int> txDelay;     // 10 ms units
        std::optional<int> persistence; // 0-255
        std::optional<int> slotTime;    // 10 ms units
        QByteArray call;                // the operator's call, normalised
        bool reconnect = false;         // open again by itself after the link went away
        bool serial() const { return !device.isEmpty(); }
    };
    // The one radio port, as the sessions count ports.
    static constexpr int RadioPort = 0;
    // Digipeaters in a frame sent, as the carrier interface allows.
    static constexpr int MaxVia = 7;

    explicit KissLink(QObject* parent = nullptr);
    ~KissLink() override;

    // Where the TNC is and how to use it; takes effect at the next open().
    void setTnc(const Tnc& tnc);
    const Tnc& tnc() const { return where; }
    // "KISS port 0 on 127.0.0.1:8001", "KISS port 0 on /dev/ttyUSB0".
    static QString portName(const Tnc& tnc);

    // Ax25Carrier. configure() takes the entry's TCP address (host name and
    // port) or serial device and speed, KISS port, TNC parameters, call and
    // reconnect switch.
    void configure(const SettingsStore& settings, int host) override;
    void open() override;
    void close() override;
    State state() const override { return linkState; }
    bool isRegistered() const override { return registered; }
    QStringList ports() const override { return {portName(where)}; }
    QString endReason() const override { return lastReason; }
    bool endedUnreached() const override { return lastUnreached; }
    bool reconnectPending() const override;
    void wantMonitor(bool on) override;
    int monitorWanted() const override { return monitorCount; }
    // D (data), d (disconnect; while the call is still unanswered it stops
    // calling at once and sends nothing more) and Y (the count of frames
    // not yet acknowledged, answered on the next turn of the event loop) of
    // an existing link; false for no such link, a down link or other kinds.
    bool send(const AgwFrame& frame) override;
    // One UI frame, a command, to the KISS port. False when the link is
    // down, the call is not taken, the port is not RadioPort, a call is no
    // AX.25 call, or there are more than MaxVia digipeaters.
    bool sendUnproto(int port, const QByteArray& from, const QByteArray& to,
                     const QList<QByteArray>& via, const QByteArray& text, quint8 pid) override;
    // Calls `to` over `via` with a new link. False when the link to the TNC
    // is down or the call not taken, for another port, invalid calls, more
    // than MaxVia digipeaters, or a link between the two calls already up
    // or coming up.
    bool sendConnect(int port, const QByteArray& from, const QByteArray& to,
                     const QList<QByteArray>& via) override;
    bool cancelsCallAtOnce() const override { return true; }
    // k of the link between the two calls, as XID agreed or the parameters
    // say; 0 when there is none.
    int sendWindow(const QByteArray& ownCall, const QByteArray& farCall) const override;
    void setCallAdmission(Admission admission) override { admit = std::move(admission); }
    void attach(AgwPeer* peer) override;
    void detach(AgwPeer* peer) override;
    bool hasPeer(const QByteArray& ownCall, const QByteArray& remoteCall) const override;

    // The wait before reconnecting, in ms, from ReconnectBackoff's seconds;
    // tests shorten it.
    void setReconnectScale(int msPerSecond) { reconnectMsPerSecond = msPerSecond; }
    // The time of day the monitor headers show; tests set their own.
    void setClock(std::function<QTime()> clock) { timeOfDay = std::move(clock); }
    // The milliseconds the links count their timers on (never going back);
    // tests set their own and call serviceLinks() after moving it.
    void setLinkClock(std::function<qint64()> clock);
    // Acts on every link deadline due by the link clock, and sets the timer
    // for the next one.
    void serviceLinks();
    // The parameters a new link of this host starts with.
    const Ax25LinkParameters& linkParameters() const { return parameters; }
    // The links between the operator's calls and far stations, ended ones
    // not counted.
    int linkCount() const;
    // The state of the link between `ownCall` and `farCall`; Disconnected
    // when there is none.
    Ax25DataLink::State dataLinkState(const QByteArray& ownCall, const QByteArray& farCall) const;

    // Since the link last opened: AX.25 frames of our KISS port that did
    // not decode, and KISS frames the reader dropped (bad escapes, too long).
    // None of them was shown.
    int undecodableFrames() const { return undecodable; }
    int badKissFrames() const;

private:
    struct Connection;

    void opened();
    void readyRead();
    void ended(const QString& reason, bool unreached = false);
    void kissFrame(const KissFrame& frame);
    void notKiss();
    // A frame for the operator's call that no link takes: a command with P
    // set, or a DISC, is answered with DM.
    void answerUnlinked(const Ax25Frame& frame);
    bool forUs(const Ax25Frame& frame) const;
    // Encodes and writes `frame`, and echoes it as T while monitoring.
    bool transmit(const Ax25Frame& frame, Ax25Modulo modulo = Ax25Modulo::Eight);

    Connection* findConnection(const Ax25Address& ownCall, const Ax25Address& farCall) const;
    // The same, by the calls as text; none when either is no AX.25 call.
    Connection* findConnection(const QByteArray& ownCall, const QByteArray& farCall) const;
    Connection* makeConnection(const Ax25Address& ownCall, const Ax25Address& farCall,
                               const QVector<Ax25Address>& path, bool inbound);
    void callHeard(const Ax25Frame& frame);
    void linkConnected(Connection* connection);
    void linkDisconnected(Connection* connection, int reason);
    // Hands a C, D, d or Y frame of the connection to its peer.
    bool deliver(const Connection* connection, char kind, const QByteArray& data);
    AgwPeer* peerOf(const QByteArray& ownCall, const QByteArray& farCall) const;
    void answerOutstanding(const QByteArray& ownCall, const QByteArray& farCall);
    // Every link ends at once, sending nothing: the TNC is gone.
    void dropConnections();
    void sweepSoon();
    void sweep();
    void scheduleLinks();
    AgwFrame monitorOf(const Ax25Frame& frame, char kind) const;
    QString whereText() const;

    Tnc where;
    KissTransport* transport = nullptr;
    QTimer* reconnectTimer;
    ReconnectBackoff backoff;
    QElapsedTimer upSince;
    KissDecoder decoder;
    State linkState = State::Down;
    std::optional<Ax25Address> own; // the operator's call while the link is up
    bool registered = false;
    bool closing = false; // close() asked for the end
    int monitorCount = 0;
    int reconnectMsPerSecond = 1000;
    int undecodable = 0;
    QString lastReason;
    bool lastUnreached = false;
    QList<AgwPeer*> peers;
    std::function<QTime()> timeOfDay;

    Ax25LinkParameters parameters;
    QList<Ax25Address> alsoAnswer; // calls beside the operator's that are taken
    Admission admit;
    std::vector<std::unique_ptr<Connection>> connections;
    QTimer* linkTimer;
    QElapsedTimer linkEpoch;
    std::function<qint64()> linkClock;
    bool sweepPending = false;
};
