#pragma once

#include "agw/Ax25Session.h"

#include <QObject>
#include <QStringList>

class AgwStations;
class IdleBell;
class SessionTabs;
class SettingsStore;
class QWidget;

// What the operator does through an AGWPE server or a KISS TNC: call a
// station (the call dialog, with the calls made before), send unproto, stay
// on the channel without calling, and set the host's beacon. A call goes
// out in the current tab when it is free, else in a new one.
class AgwHostActions : public QObject {
    Q_OBJECT

public:
    // The dialogs open over `window`. Nothing is owned.
    AgwHostActions(SettingsStore& settings, AgwStations& agw, IdleBell& idleBell, SessionTabs& tabs,
                   QWidget* window);

    // "&Connect" on an AGWPE host: asks for the station (`call` on
    // `radioPort` offered, as from the heard list), or an unproto destination.
    void askAndCall(int host, const QString& call = QString(), int radioPort = 0);
    // Calls `station` through host entry `host`. Returns the tab.
    int connectStation(int host, const Ax25Session::Station& station);
    // Unproto through host `host` to `destination`. Returns the tab.
    int startUnproto(int host, const Ax25Session::Station& destination);
    // On host `host`'s channel without calling anyone; returns the tab.
    int stayOnChannel(int host);
    // The current tab's AX.25 session when it is of `host` and idle; else a
    // new one, in the current tab when that is idle, else in a new tab.
    Ax25Session* freeAgwSession(int host);
    // Setup's "Beacon...": the current tab's AGWPE host's beacon.
    void setupBeacon();

private:
    // Earlier calls on host i, newest first.
    QStringList recentCalls(int host) const;
    void noteRecentCall(int host, const Ax25Session::Station& station);

    SettingsStore& settings;
    AgwStations& agw;
    IdleBell& idleBell;
    SessionTabs& tabs;
    QWidget* window;
};
