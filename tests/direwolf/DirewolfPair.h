#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <thread>

// Two real Direwolf instances joined by an audio relay instead of radios,
// with no sound card: each writes its transmitter's samples into a FIFO
// through ALSA's file device and reads its receiver's from another on
// standard input; the relay hands each the other's samples at real-time
// pace, silence when the other is quiet. Free ports, a private folder, and
// every process stopped by its PID at the end.
class DirewolfPair {
public:
    static constexpr int SampleRate = 11025;
    // No instance runs longer than this, whatever happens to the test.
    static constexpr int LifetimeSeconds = 170;

    DirewolfPair();
    ~DirewolfPair();

    // Starts the relay and both instances; false with why() on failure.
    bool start();
    QString why() const { return problem; }
    quint16 agwPortA() const { return agwPorts[0]; }
    quint16 agwPortB() const { return agwPorts[1]; }
    // What an instance logged so far, for failure messages.
    QString log(int which) const;

private:
    bool writeConfig(int which);
    void relay();

    QTemporaryDir dir;
    QString problem;
    quint16 agwPorts[2] = {0, 0};
    quint16 kissPorts[2] = {0, 0};
    std::unique_ptr<QProcess> instances[2];
    int txFd[2] = {-1, -1};
    int rxFd[2] = {-1, -1};
    std::atomic<bool> relaying{false};
    std::thread relayThread;
};
