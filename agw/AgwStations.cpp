#include "agw/AgwStations.h"

#include "agw/AgwFrame.h"
#include "agw/AgwLink.h"
#include "agw/Ax25Session.h"
#include "agw/HostBeacon.h"
#include "settings/SettingsStore.h"

#include <QPointer>

namespace {
constexpr int AgwKind = 0;
constexpr int KissKind = 1;
} // namespace

AgwStations::AgwStations(SettingsStore& settings, IdleBell& idleBell, QObject* parent)
    : QObject(parent), settings(settings), idleBell(idleBell)
{
}

AgwStations::~AgwStations() = default;

int AgwStations::kindOf(int host) const
{
    return settings.Hosts[size_t(host)].kind == SettingsStore::HostKind::Kiss ? KissKind : AgwKind;
}

AgwStations::Carried& AgwStations::made(int host, int kind)
{
    host = qBound(0, host, int(hosts[0].size()) - 1);
    Carried& entry = hosts[size_t(kind)][size_t(host)];
    if (!entry.carrier) {
        Q_ASSERT(kind == AgwKind || makeKissCarrier);
        if (kind == KissKind && makeKissCarrier)
            entry.carrier = makeKissCarrier();
        else
            entry.carrier = std::make_unique<AgwLink>();
        Ax25Carrier* carrier = entry.carrier.get();
        connect(carrier, &Ax25Carrier::incomingCall, this,
                [this, carrier, host](const AgwFrame& frame) { incoming(*carrier, host, frame); });
        // A carrier that answers calls itself turns the one past the limit
        // away before answering (DM); one behind a server has them answered
        // and sends the busy line instead (incoming()).
        carrier->setCallAdmission([this, host](const QByteArray& caller, const QByteArray&) {
            if (!roomForCaller || roomForCaller())
                return true;
            emit callerTurnedAway(caller, host);
            return false;
        });
    }
    entry.carrier->configure(settings, host);
    if (!entry.beacon)
        entry.beacon = std::make_unique<HostBeacon>(*entry.carrier, settings, host);
    else
        entry.beacon->settingsChanged();
    closeOtherKind(host, kind);
    return entry;
}

void AgwStations::closeOtherKind(int host, int kind)
{
    // Kept: sessions of the entry's old kind still hold it.
    Carried& other = hosts[size_t(1 - kind)][size_t(host)];
    if (other.carrier)
        other.carrier->close();
}

void AgwStations::hostEdited(int host)
{
    if (host < 0 || host >= int(hosts[0].size()))
        return;
    const int kind = kindOf(host);
    const bool ax25 = settings.Hosts[size_t(host)].kind != SettingsStore::HostKind::Node;
    if (ax25 && hosts[size_t(kind)][size_t(host)].carrier) {
        made(host, kind);
        return;
    }
    // None of its kind yet, or no AX.25 host any more: any made before goes
    // off the air.
    for (int other : {AgwKind, KissKind})
        if (!(ax25 && other == kind) && hosts[size_t(other)][size_t(host)].carrier)
            hosts[size_t(other)][size_t(host)].carrier->close();
}

Ax25Carrier& AgwStations::carrier(int host)
{
    return *made(host, kindOf(host)).carrier;
}

Ax25Carrier* AgwStations::existing(int host) const
{
    if (host < 0 || host >= int(hosts[0].size()))
        return nullptr;
    return hosts[size_t(kindOf(host))][size_t(host)].carrier.get();
}

AgwLink& AgwStations::link(int host)
{
    return static_cast<AgwLink&>(*made(host, AgwKind).carrier);
}

HostBeacon* AgwStations::beacon(int host) const
{
    if (host < 0 || host >= int(hosts[0].size()))
        return nullptr;
    return hosts[size_t(kindOf(host))][size_t(host)].beacon.get();
}

void AgwStations::incoming(Ax25Carrier& carrier, int host, const AgwFrame& frame)
{
    if (roomForCaller && !roomForCaller()) {
        AgwFrame busy;
        busy.kind = 'D';
        busy.port = frame.port;
        busy.pid = AgwFrame::TextPid;
        busy.from = frame.to;
        busy.to = frame.from;
        busy.data = busyLine;
        carrier.send(busy);
        busy.kind = 'd';
        busy.pid = 0;
        busy.data.clear();
        carrier.send(busy);
        emit callerTurnedAway(frame.from, host);
        return;
    }
    // Whoever shows it is told first, so that it sees the session from its start.
    auto* session = new Ax25Session(carrier, settings, idleBell, host);
    session->setCaller(frame);
    QPointer<Ax25Session> taken(session);
    emit callerArrived(session, host);
    if (taken)
        taken->takeCall(frame);
}
