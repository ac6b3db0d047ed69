#pragma once

#include <QByteArray>
#include <QString>

// The private surroundings every benchmark runs in: its own HOME, settings
// folder and runtime folder, no session bus and the offscreen platform, so a
// run never reads or writes the settings or keyring of the person running
// it. Also writes the one host entry the benchmark connects with.
class BenchEnvironment {
public:
    // Empty when the process runs in private surroundings; otherwise what is
    // missing, and the benchmark must not start.
    static QString problem();

    // Host entry 0 on 127.0.0.1:port with the given user and no password,
    // made the current host; received files go to `receiveDirectory`.
    static bool writeSettings(quint16 port, const QByteArray& user, const QString& receiveDirectory,
                              QString* error);
};
