#pragma once

#include "yapp/YappEngine.h"
#include "yapp/YappHost.h"

#include <QByteArray>
#include <functional>

// One far station of the simulator, linked to one client's call: it echoes
// each line it gets, runs YAPP both ways, and sends through `send`.
class SimStation : private YappHost {
public:
    using Send = std::function<void(const QByteArray& data)>;

    SimStation(QByteArray call, QByteArray peer, int radioPort, QString yappDir, Send send);

    const QByteArray call;
    const QByteArray peer;
    const int radioPort;
    // A D frame from the client.
    void received(const QByteArray& data);
    bool transferring() const { return yapp.transferActive(); }

private:
    int write(const char* data, int length) override;
    bool flush() override { return true; }
    void showMessage(const QByteArray&) override {}
    void sendMonitorCommand() override {}
    void sendMonitorOff() override {}
    void pause(int) override {}
    QByteArray yappPath() const override { return yappDir.toUtf8(); }

    QString yappDir;
    Send send;
    YappEngine yapp;
    QByteArray line; // text so far of the line being typed
};
