#pragma once

#include "yapp/YappHost.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>

// A YappHost that records every call in order instead of touching a socket or
// a pane; pauses return at once. Tests compare the log and clear it.
class RecordingYappHost : public YappHost {
public:
    int write(const char* data, int length) override;
    bool flush() override;
    void showMessage(const QByteArray& text) override;
    void sendMonitorCommand() override;
    void sendMonitorOff() override;
    void pause(int milliseconds) override;
    QByteArray yappPath() const override { return path; }
    qint64 limit = DefaultReceiveLimit;
    qint64 receiveLimit() const override { return limit; }

    void clear();
    // Every byte written, in order.
    QByteArray wire() const;

    QByteArray path;
    // One line per call: "write 06 01", "flush", "message <text>", "monitor",
    // "monitor-off", "pause 1000".
    QStringList log;
    QList<QByteArray> writes;
    QList<QByteArray> messages;
    QList<int> pauses;
    int monitorCommands = 0;
    int monitorOffs = 0;
    // Called after a write is recorded; the in-memory wire queues it here.
    std::function<void(const QByteArray&)> onWrite;
};
