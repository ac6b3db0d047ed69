/*
 * Turns the operator's choices for an AX.25 host into sessions, tabs and stored settings.
 * askAndCall checks the host's own call, runs the call dialog and passes the answer to one of
 * three methods: stayOnChannel, startUnproto or connectStation. The first and last take their
 * session from freeAgwSession, which reuses the current tab's session where it can, while
 * startUnproto makes a new session each time. setupBeacon stands apart: it edits the beacon of the
 * current tab's host and tells the running beacon of the change.
 */
#include "app/AgwHostActions.h"

#include "agw/AgwStations.h"
#include "agw/Ax25Carrier.h"
#include "agw/HostBeacon.h"
#include "agw/UnprotoSession.h"
#include "app/BeaconDialog.h"
#include "app/CallDialog.h"
#include "app/SessionTabs.h"
#include "settings/Ax25Call.h"
#include "settings/SettingsStore.h"

#include <QDateTime>
#include <QMessageBox>

AgwHostActions::AgwHostActions(SettingsStore& settings, AgwStations& agw, IdleBell& idleBell,
                               SessionTabs& tabs, QWidget* window)
    : QObject(window), settings(settings), agw(agw), idleBell(idleBell), tabs(tabs), window(window)
{
}

void AgwHostActions::setupBeacon()
{
    const int host = tabs.session(tabs.currentIndex()).host();
    const QString name = QString::fromUtf8(settings.Hosts[host].params.HostName);
    if (!settings.isAx25(host)) {
        QMessageBox::information(
            window, tr("Beacon"),
            tr("A beacon goes out through an AGWPE server or a KISS TNC "
               "(Direwolf and the like); the current tab's host%1 is a node, "
               "which sends its own.")
                .arg(name.isEmpty() ? QString() : QStringLiteral(", ") + name));
        return;
    }
    const SettingsStore::Beacon& stored = settings.Hosts[size_t(host)].beacon;
    QString next = tr("none: the beacon is off");
    // The text shown for the next beacon comes from the running HostBeacon. A missing beacon and a
    // time of -1 both read as not connected. A time that has just passed, with the beacon waiting
    // for its next timer check, is shown as the present minute.
    if (stored.minutes > 0) {
        const HostBeacon* beacon = agw.beacon(host);
        const qint64 at = beacon ? beacon->nextAtMs() : -1;
        next = at < 0
                   ? (settings.isKiss(host) ? tr("none while the KISS TNC is not connected")
                                            : tr("none while the AGWPE server is not connected"))
                   : QDateTime::fromMSecsSinceEpoch(qMax(at, QDateTime::currentMSecsSinceEpoch()))
                         .toString(QStringLiteral("HH:mm"));
    }
    BeaconDialog dialog(stored, name, next, window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The entry must be stored before settingsChanged() is called, because that method reads the
    // new interval from the settings.
    settings.Hosts[size_t(host)].beacon = dialog.beacon();
    settings.SaveSettings();
    if (HostBeacon* beacon = agw.beacon(host))
        beacon->settingsChanged();
}

void AgwHostActions::askAndCall(int host, const QString& call, int radioPort)
{
    // The host's user name is the call that goes out with the frames, so a bad one ends here,
    // before the link is opened or a dialog shown.
    const QString wrong = Ax25Call::problem(Ax25Call::normalised(settings.Hosts[host].params.User));
    if (!wrong.isEmpty()) {
        QMessageBox::information(
            window, tr("Morvane"),
            (settings.isKiss(host) ? tr("%1 is a KISS TNC: its user name is your call.\n\n%2\n\n"
                                        "Set it in Setup Hosts.")
                                   : tr("%1 is an AGWPE host: its user name is your call.\n\n%2\n\n"
                                        "Set it in Setup Hosts."))
                .arg(QString::fromUtf8(settings.Hosts[host].params.HostName), wrong));
        return;
    }
    Ax25Carrier& link = agw.carrier(host);
    link.open(); // its radio ports may be known by the time the dialog closes
    CallDialog dialog(recentCalls(host), link.ports(), window);
    dialog.setLastUnproto(settings.Hosts[size_t(host)].unproto);
    if (!call.isEmpty())
        dialog.offerCall(call, radioPort);
    // The server names its ports a moment after the link comes up.
    const QMetaObject::Connection ports =
        connect(&link, &Ax25Carrier::portsChanged, &dialog,
                [&dialog, &link] { dialog.setRadioPorts(link.ports()); });
    // exec() runs an event loop of its own, so port names that arrive meanwhile still reach the
    // dialog through the connection above.
    const int answer = dialog.exec();
    disconnect(ports);
    if (answer != QDialog::Accepted)
        return;
    // Monitor only is tested first: ticking it disables the unproto box but leaves its tick, so
    // both can be true at once.
    if (dialog.monitorOnly())
        stayOnChannel(host);
    else if (dialog.unproto())
        startUnproto(host, dialog.station());
    else
        connectStation(host, dialog.station());
}

// Gives the session for a call or for staying on the channel. When the current tab has none to
// offer, a new one is made: it gets its own tab if the current session is active, and otherwise
// takes the current session's place.
Ax25Session* AgwHostActions::freeAgwSession(int host)
{
    Ax25Session* ax25 = Ax25Session::freeIn(tabs.session(tabs.currentIndex()), host, agw.carrier(host));
    if (!ax25) {
        ax25 = new Ax25Session(agw.carrier(host), settings, idleBell, host);
        ax25->showMonitor(true);
        if (tabs.session(tabs.currentIndex()).isActive())
            tabs.add(ax25);
        else
            tabs.replace(tabs.currentIndex(), ax25);
    }
    return ax25;
}

int AgwHostActions::startUnproto(int host, const Ax25Session::Station& destination)
{
    host = qBound(0, host, HostLimits::HostCount - 1);
    settings.CurrentHost = host;
    // Kept as a line of text that CallDialog::fromRecent can read back: the next call dialog
    // offers this destination when unproto is ticked.
    settings.Hosts[size_t(host)].unproto = CallDialog::recentText(destination);
    settings.SaveSettings();
    auto* unproto = new UnprotoSession(agw.carrier(host), settings, idleBell, host);
    unproto->showMonitor(true);
    // A tab free for this host (idle, or only on its channel) takes it.
    Session& current = tabs.session(tabs.currentIndex());
    if (current.isActive() && !Ax25Session::freeIn(current, host, agw.carrier(host)))
        tabs.add(unproto);
    else
        tabs.replace(tabs.currentIndex(), unproto);
    // The session has its tab before it starts, since start() writes a line and reports a change
    // of state.
    unproto->start(destination);
    return tabs.currentIndex();
}

int AgwHostActions::stayOnChannel(int host)
{
    host = qBound(0, host, HostLimits::HostCount - 1);
    settings.CurrentHost = host;
    Ax25Session* ax25 = freeAgwSession(host);
    ax25->stayOnChannel();
    return tabs.currentIndex();
}

int AgwHostActions::connectStation(int host, const Ax25Session::Station& station)
{
    host = qBound(0, host, HostLimits::HostCount - 1);
    settings.CurrentHost = host;
    // This also saves the settings, so the current host set above is stored with the call.
    noteRecentCall(host, station);
    Ax25Session* ax25 = freeAgwSession(host);
    ax25->callStation(station);
    return tabs.currentIndex();
}

QStringList AgwHostActions::recentCalls(int host) const
{
    return settings.Hosts[size_t(host)].recentCalls;
}

void AgwHostActions::noteRecentCall(int host, const Ax25Session::Station& station)
{
    QStringList& recent = settings.Hosts[size_t(host)].recentCalls;
    const QString line = CallDialog::recentText(station);
    // Removing the line before putting it in front keeps each entry once: with A, B, C stored, a
    // call to C gives C, A, B. The whole line is compared, so the same station on another port is
    // an entry of its own. The oldest entries drop off the end.
    recent.removeAll(line);
    recent.prepend(line);
    while (recent.size() > SettingsStore::MaxRecentCalls)
        recent.removeLast();
    settings.SaveSettings();
}
