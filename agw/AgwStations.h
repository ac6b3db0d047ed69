#pragma once

#include <QByteArray>
#include <QObject>
#include <array>
#include <functional>
#include <memory>

class AgwLink;
class HostBeacon;
class Ax25Session;
class IdleBell;
class SettingsStore;
struct AgwFrame;

// The AGWPE links of the host table, one per AGWPE host entry and made when
// first wanted, and what comes in on them: a station calling the operator
// becomes an inbound session, or hears a short busy line when there is no
// room for another caller. No widgets.
class AgwStations : public QObject {
    Q_OBJECT

public:
    AgwStations(SettingsStore& settings, IdleBell& idleBell, QObject* parent = nullptr);
    ~AgwStations() override;

    // Host entry `host`'s link, set up from the entry as it is now.
    AgwLink& link(int host);
    // The link, when one was made; null otherwise.
    AgwLink* existing(int host) const { return links[size_t(host)].get(); }
    // Host entry `host`'s beacon, made with its link; null before.
    HostBeacon* beacon(int host) const { return beacons[size_t(host)].get(); }
    // Whether another caller may come in now; unset: always. One that may
    // not is sent `busyLine` and disconnected.
    std::function<bool()> roomForCaller;
    QByteArray busyLine = "Busy - too many connections\r";

signals:
    // A station called: the new session (owned by the receiver, who must
    // delete it) and its host entry. It is connected right after this.
    void callerArrived(Ax25Session* session, int host);
    // A caller was turned away.
    void callerTurnedAway(const QByteArray& call, int host);

private:
    void incoming(int host, const AgwFrame& frame);

    SettingsStore& settings;
    IdleBell& idleBell;
    std::array<std::unique_ptr<AgwLink>, 16> links;
    std::array<std::unique_ptr<HostBeacon>, 16> beacons;
};
