#pragma once

#include "heard/HeardStations.h"

#include <QObject>

class HeardList;
class HeardWindow;
class SessionTabs;
class SettingsStore;
class QWidget;

// The stations heard on each host, and the Heard Stations window, which
// shows those of the current tab's host and follows it to another tab.
class HeardFollower : public QObject {
    Q_OBJECT

public:
    // The window opens over `window`. Nothing is owned.
    HeardFollower(const SettingsStore& settings, SessionTabs& tabs, QWidget* window);

    // The heard list of tab i's host; null when it has none.
    HeardList* heardList(int i);
    // "Heard Stations": opens the window on the current tab's host.
    void show();
    // The open window follows the current tab.
    void follow();

signals:
    // A station of an AGWPE host was chosen: the call dialog, on the radio
    // port (from 0) it was heard on.
    void stationChosen(int host, const QString& call, int radioPort);

private:
    void refresh();

    const SettingsStore& settings;
    SessionTabs& tabs;
    QWidget* window;
    HeardStations heard;
    HeardWindow* heardWindow = nullptr;
};
