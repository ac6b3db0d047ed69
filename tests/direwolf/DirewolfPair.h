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

    // Before start(): instance `which` (0 A, 1 B) offers a KISS
    // pseudo-terminal too (direwolf -p).
    void setPseudoTerminal(int which, bool on) { pseudoTerminal[which] = on; }
    // Starts the relay and both instances; false with why() on failure.
    bool start();
    QString why() const { return problem; }
    quint16 agwPortA() const { return agwPorts[0]; }
    quint16 agwPortB() const { return agwPorts[1]; }
    quint16 kissPortA() const { return kissPorts[0]; }
    quint16 kissPortB() const { return kissPorts[1]; }
    // The KISS pseudo-terminal's device, as the instance's log names it
    // ("Virtual KISS TNC is available on /dev/pts/N"); empty until it did.
    // Not the symlink Direwolf makes: every instance makes the same one.
    QString kissDevice(int which) const;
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
    bool pseudoTerminal[2] = {false, false};
    mutable QByteArray logs[2]; // what each logged, read so far
    int txFd[2] = {-1, -1};
    int rxFd[2] = {-1, -1};
    std::atomic<bool> relaying{false};
    std::thread relayThread;
};
