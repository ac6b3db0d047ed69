#pragma once

#include <QHostAddress>
#include <QString>

// The simulator's command-line settings, shared by the server and each
// client session.
struct NodeSimOptions {
    QHostAddress bindAddress{QHostAddress::LocalHost};
    quint16 port = 0; // 0: the system picks a free port
    QString filesDir; // where YSEND looks for files by name; empty: none
    quint32 seed = 1;
    // 0: every one to two seconds, varying with the seed; otherwise a fixed
    // period, so tests need not wait for seconds of monitor traffic.
    int monitorIntervalMs = 0;
};
