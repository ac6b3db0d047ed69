#pragma once

#include "unproto/BeaconSchedule.h"

#include <QObject>
#include <functional>

class Ax25Carrier;
class QTimer;
class SettingsStore;

// The beacon of one AGWPE host: its text as a UI frame to its destination,
// through its digipeaters, while the host's link is up, first when the link
// comes up and then every interval, never more often. What it sends is read
// from the host entry at each beacon, so a change takes effect at the next.
class HostBeacon : public QObject {
    Q_OBJECT

public:
    // None is owned; all outlive the beacon.
    HostBeacon(Ax25Carrier& link, SettingsStore& settings, int host, QObject* parent = nullptr);

    // Milliseconds of a steady clock; tests move it and call check().
    void setClock(std::function<qint64()> clock) { msClock = std::move(clock); }
    // Sends the beacon when it is due. A timer calls it every CheckMs.
    void check();
    static constexpr int CheckMs = 30000;
    // When the next one goes out, on the beacon's clock; -1: none will.
    qint64 nextAtMs() const;
    // The host entry's interval changed.
    void settingsChanged();
    int sentCount() const { return sent; }

private:
    void linkChanged();

    Ax25Carrier& link;
    SettingsStore& settings;
    int hostIndex;
    BeaconSchedule schedule;
    std::function<qint64()> msClock;
    QTimer* timer;
    bool wasUp = false;
    int sent = 0;
};
