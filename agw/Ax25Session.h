#pragma once

#include "agw/AgwPeer.h"
#include "session/TerminalSession.h"

#include <QList>
#include <array>
#include <deque>
#include <functional>
#include <optional>

class Ax25Carrier;
class QTimer;

// A connected-mode AX.25 session with one far station through an AGWPE
// server: the call (or the far station's call, when it called us), the
// radio port and digipeaters, the D frames both ways through the line
// decoder and the YAPP engine, and the monitor frames of the link for a
// tab's monitor pane. The server does AX.25 itself; this sends whole
// messages. No widgets.
//
// While a call is set up the session watches the monitor frames of its own
// SABM(E) (and the far station's UA): the path they took is the one the
// connect notice reports, since an AGWPE server may reuse the path of an
// earlier link with the same station whatever the call asked for. It asks
// the carrier for monitoring for that while, whether or not a pane shows it.
// While a YAPP transfer runs, its own I frames (both ways on this link) stay
// out of this session's monitor pane, as a node host pauses monitoring for
// one; the pane says so when the transfer starts and ends.
class Ax25Session : public TerminalSession, public AgwPeer {
    Q_OBJECT

public:
    struct Station {
        QByteArray call;       // the far station
        QList<QByteArray> via; // up to 7 digipeaters
        int radioPort = 0;     // 0 = the first
    };
    static constexpr int MaxDigipeaters = 7;
    // Frames the far end may leave unacknowledged while a file is sent,
    // unless the carrier says (Ax25Carrier::sendWindow()).
    static constexpr int SendWindow = 4;
    static constexpr int PollMs = 300; // asks again what is in flight

    // `link` carries it; none is owned, all outlive the session.
    Ax25Session(Ax25Carrier& link, SettingsStore& settings, IdleBell& idleBell, int host,
                QObject* parent = nullptr);
    ~Ax25Session() override;

    // `session` when it is an AX.25 session of host entry `host` over
    // `carrier` that a call, an unproto start or a stay on the channel may
    // take over: one that calls no station (it may be on the channel). Null
    // otherwise: a session of its own is made for it.
    static Ax25Session* freeIn(Session& session, int host, const Ax25Carrier& carrier);
    // Calls `station` (opening the link first when it is down).
    void callStation(const Station& station);
    // On the channel without a station: the carrier is opened and kept
    // open, the monitor runs and the heard list fills; a call from here
    // happens in this session. Disconnect leaves the channel.
    void stayOnChannel();
    bool isOnChannel() const { return onChannel; }
    // No station called or calling (nor a destination, in unproto).
    bool isIdle() const { return state == State::Idle; }
    // A station called us: `frame` is the server's C notice. setCaller()
    // names the caller and its port before the session shows anything.
    void setCaller(const AgwFrame& frame);
    void takeCall(const AgwFrame& frame);
    // Monitor frames go to this session's monitor pane.
    void showMonitor(bool on);
    const Station& station() const { return far; }
    Ax25Carrier& carrier() { return link; }
    // "G4ABC-7 via G4DIG on port 1".
    QString stationText() const;
    // The digipeaters of a monitor header line, "Via" and all, without the
    // marks of those that repeated it: {"G4DIG", "G0RLY"} of
    // " 1:Fm A To B Via G4DIG*,G0RLY <SABM P=1 >[..]", none of one heard
    // direct. Nothing when the line is no monitor header.
    static std::optional<QList<QByteArray>> headerPath(const QByteArray& header);
    // Where the host is: "127.0.0.1:8000", or a KISS TNC's serial device.
    QString placeText() const;
    bool isConnecting() const { return state == State::Connecting; }
    // The frames a D carries at most.
    int paclen() const;

    // Session
    void setView(SessionObserver* view) override;
    bool isConnected() const override { return state == State::Connected; }
    bool isActive() const override { return state != State::Idle || onChannel; }
    QString peerName() const override;
    QString statusText() const override;
    QString disconnectReason() const override;
    bool disconnectReasonNamesPlace() const override;
    // While the link is made again by itself, for a tab that watches it:
    // the countdown, the attempt, and what it reaches for.
    bool reconnectPending() const override;
    int reconnectSecondsLeft() const override;
    bool reconnectAttempt() const override;
    QString reconnectsTo() const override;
    void returnPressed(const QByteArray& text) override;
    void Disconnect() override;
    void beginFileChoice() override {}
    void fileChosen(const QByteArray& path) override;
    void monitorFlagsChanged() override;
    const PortItem& portItem(int index) const override { return ports[size_t(index & 31)]; }
    QByteArray stationCall() const override { return far.call; }
    bool reachesStations() const override { return true; }
    // As the far station's data: session text, or a transfer's frames.
    void writeAsReceived(const char* data, int length) override
    {
        received(QByteArray(data, length));
    }

    // AgwPeer
    QByteArray ownCall() const override;
    QByteArray remoteCall() const override { return far.call; }
    void agwFrame(const AgwFrame& frame) override;
    void agwLinkEnded(const QString& reason) override;

protected:
    // What a call and an unproto start share: the far end and the state.
    void callStationSetup(const Station& station);
    // The call or the unproto start goes ahead once the link is up and the
    // call registered (at once when it is).
    void startWhenLinkUp();
    // The link is up and registered for the session's start: a call goes out.
    virtual void linkReady();
    // The far end is reached: says so.
    virtual void sayConnected();
    // The session has ended (before its end line is shown).
    virtual void sessionEnded() {}
    // A call, or a stay on the channel, may take this session over (freeIn).
    virtual bool takesCalls() const { return true; }
    void connectedNow();
    // The session ends: `line` for the pane, `reason` for the status bar.
    void ended(const QString& line, const QString& reason);

    // TerminalSession
    // A typed line (with its CR) on its way: D frames.
    void sendTyped(const QByteArray& line) override;

    Ax25Carrier& link;
    Station far;
    QByteArray myCall; // as registered when the session began

private:
    enum class State { Idle, Connecting, Connected };

    void sendConnect();
    // What was sent and the far end's link has not acknowledged.
    qint64 unsentBytes() const override;
    // What a send counts out is what the far station's link acknowledged.
    QString transferReceiver() const override { return QString::fromUtf8(far.call); }
    void transferStateChanged() override;
    // A caller's log lies in a folder of its call under the host's, as TCP
    // callers' do.
    QString logFolder() const override;
    // Marked as a TCP caller's log is: who said what.
    QString ownMark() const override { return QLatin1String(SessionLog::OursMark); }
    void linkUp();
    // The tab follows the link: it monitors, is on the channel, or had its
    // session ended by the link.
    bool watchesLink() const;
    // The status bar says why the carrier's link ended (not the session's own end).
    bool linkEndShown() const;
    void received(const QByteArray& data);
    void monitorFrame(const AgwFrame& frame);
    bool monitorShows(const AgwFrame& frame) const;
    // An I frame of this link while a transfer runs on it.
    bool ofTheTransfer(const AgwFrame& frame) const;
    // Says in the monitor pane when the transfer's frames start and stop
    // being left out; after anything that may start or end a transfer.
    void followTransferInMonitor();
    QString transferNotice(bool hidden) const;
    void monitorLine(const QString& text);
    // A monitor frame while the call is set up: the path of its SABM(E) or UA.
    void callFrame(const AgwFrame& frame);
    void watchCall(bool on);
    // "*** Connected to ...", with the path the frames took.
    QString connectedLine() const;
    void refreshPorts();
    void askOutstanding();
    void outstandingAnswered(const AgwFrame& frame);
    int sendData(const char* data, int length);
    // A frame of `kind` for this session's link, from the operator's call.
    AgwFrame linkFrame(char kind) const;

    // YappHost
    int write(const char* data, int length) override { return sendData(data, length); }
    bool flush() override { return true; }
    // Monitor frames come apart from the session's data: nothing to stop on
    // the wire, but the pane leaves out the transfer's own frames meanwhile.
    void sendMonitorCommand() override { followTransferInMonitor(); }
    void sendMonitorOff() override { followTransferInMonitor(); }
    // Frames arrive whole: nothing on the wire needs time to settle.
    void pause(int) override {}
    int sendRoom() const override;

    State state = State::Idle;
    bool inbound = false;
    bool onChannel = false;
    bool monitorOn = false;
    bool callWhenUp = false;        // the link is coming up for this session's call
    bool disconnectPending = false; // the operator disconnected while the call was pending
    bool transferHidden = false;    // the monitor pane leaves out the transfer's frames
    bool watchingCall = false;      // monitoring was asked for while the call is set up
    // The digipeaters the call's own SABM(E) took, and those of the far
    // station's UA (its path back), as the monitor showed them.
    std::optional<QList<QByteArray>> callPath;
    std::optional<QList<QByteArray>> answerPath;
    // The monitor lines' colours are this program's own, not the far end's.
    static constexpr qint32 MonitorColour = 1;
    std::array<PortItem, MonitorLimits::PortCount> ports{};
    QTimer* pollTimer;
    std::deque<int> sentSizes; // the D frames sent, newest last, while any may be in flight
    int outstanding = 0;       // frames the far end has not acknowledged, as last known
    int sentSinceAsked = 0;    // frames sent since the last Y went out
    bool askPending = false;
    qint64 connectedAtMs = -1;
    QString endReason;
    bool linkDropped = false; // the link's end ended this session
    bool endShown = false;    // the session's end line said why the link ended
};
