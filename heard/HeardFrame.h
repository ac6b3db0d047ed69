#pragma once

#include <QString>
#include <QStringList>

// One frame as the heard list sees it: who sent it, on which radio port, and
// the digipeaters in its path. Read from a line of the monitor pane.
struct HeardFrame {
    QString call;       // the sending station, upper case, with its SSID if any
    int port = 0;       // the radio port as the monitor line numbers it
    QStringList via;    // the digipeaters of the path, without the repeated mark
    bool direct = true; // no digipeater had repeated it yet: heard from the station itself
    bool own = false;   // sent by this station (or by the node on its behalf)
};
