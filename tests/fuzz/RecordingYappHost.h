#pragma once

#include "yapp/YappHost.h"

#include <QByteArray>

// The program around the YAPP engine, for fuzzing: pauses return at once,
// every frame the engine writes is checked to be one whole well-formed YAPP
// frame, and every message one line.
class RecordingYappHost : public YappHost {
public:
    explicit RecordingYappHost(QByteArray receiveDirectory);

    int write(const char* data, int length) override;
    bool flush() override { return true; }
    void showMessage(const QByteArray& text) override;
    void sendMonitorCommand() override { ++monitorOn; }
    void sendMonitorOff() override { ++monitorOff; }
    void pause(int milliseconds) override;
    QByteArray yappPath() const override { return directory; }

    int frames = 0;
    int messages = 0;
    int monitorOn = 0;
    int monitorOff = 0;
    int pauses = 0;
    QByteArray lastFrame;

private:
    QByteArray directory;
};
