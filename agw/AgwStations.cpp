#include "agw/AgwStations.h"

#include "agw/AgwFrame.h"
#include "agw/AgwLink.h"
#include "agw/Ax25Session.h"
#include "agw/HostBeacon.h"
#include "settings/Ax25Call.h"
#include "settings/SettingsStore.h"

#include <QPointer>

AgwStations::AgwStations(SettingsStore& settings, IdleBell& idleBell, QObject* parent)
    : QObject(parent), settings(settings), idleBell(idleBell)
{
}

AgwStations::~AgwStations() = default;

AgwLink& AgwStations::link(int host)
{
    host = qBound(0, host, HostLimits::HostCount - 1);
    std::unique_ptr<AgwLink>& made = links[size_t(host)];
    if (!made) {
        made = std::make_unique<AgwLink>();
        connect(made.get(), &AgwLink::incomingCall, this,
                [this, host](const AgwFrame& frame) { incoming(host, frame); });
    }
    const HostParams& entry = settings.HostTable[host];
    AgwLink::Server server;
    server.address = QString::fromUtf8(entry.HostName);
    server.port = quint16(entry.Port);
    server.call = Ax25Call::normalised(entry.User);
    server.user = server.call;
    server.password = entry.Password;
    server.reconnect = settings.HostReconnect[size_t(host)];
    made->setServer(server);
    if (!beacons[size_t(host)])
        beacons[size_t(host)] = std::make_unique<HostBeacon>(*made, settings, host);
    else
        beacons[size_t(host)]->settingsChanged();
    return *made;
}

void AgwStations::incoming(int host, const AgwFrame& frame)
{
    AgwLink& carrier = *links[size_t(host)];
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
