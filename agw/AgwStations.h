#pragma once

#include <QByteArray>
#include <QObject>
#include <array>
#include <functional>
#include <memory>

class AgwLink;
class Ax25Carrier;
class HostBeacon;
class Ax25Session;
class IdleBell;
class SettingsStore;
struct AgwFrame;

// The AX.25 carriers of the host table, one per AX.25 host entry (an AGWPE
// server or a KISS TNC) and made when first wanted, and what comes in on
// them: a station calling the operator becomes an inbound session, or hears
// a short busy line when there is no room for another caller. An entry whose
// kind is changed gets a carrier of its new kind; the old one is closed and
// kept for the sessions that still hold it. No widgets.
class AgwStations : public QObject {
    Q_OBJECT

public:
    AgwStations(SettingsStore& settings, IdleBell& idleBell, QObject* parent = nullptr);
    ~AgwStations() override;

    // Host entry `host`'s carrier of the entry's kind, set up from the entry
    // as it is now. A KISS entry's needs makeKissCarrier.
    Ax25Carrier& carrier(int host);
    // That carrier, when one was made; null otherwise.
    Ax25Carrier* existing(int host) const;
    // The entry was edited: a carrier made for it takes the entry from its
    // next connection; one of a kind the entry no longer is goes off the air.
    void hostEdited(int host);
    // Host entry `host`'s AGWPE link, set up from the entry as it is now.
    AgwLink& link(int host);
    // The beacon of the entry's carrier; null before the carrier was made.
    HostBeacon* beacon(int host) const;
    // Makes a KISS TNC's carrier: the KISS link sits above this library.
    std::function<std::unique_ptr<Ax25Carrier>()> makeKissCarrier;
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
    // A carrier and its beacon.
    struct Carried {
        std::unique_ptr<Ax25Carrier> carrier;
        std::unique_ptr<HostBeacon> beacon;
    };
    // The entry's kind now: 0 AGWPE, 1 KISS.
    int kindOf(int host) const;
    Carried& made(int host, int kind);
    // Closes the carrier of the kind the entry is not.
    void closeOtherKind(int host, int kind);
    void incoming(Ax25Carrier& carrier, int host, const AgwFrame& frame);

    SettingsStore& settings;
    IdleBell& idleBell;
    std::array<std::array<Carried, 16>, 2> hosts; // by kind, then entry
};
