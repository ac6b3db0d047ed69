#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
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
//
// Direwolf writes each transmission (one key-up: TXDELAY flags, every frame
// it had queued, TXTAIL) into the file device at once, ahead of real time,
// and writes nothing while its transmitter is off; it keys up again no sooner
// than the time that audio takes on the air plus a slot time (SLOTTIME, 100 ms
// by default). So the relay tells one transmission from the next by what it
// has played: samples that arrive once all earlier ones from that
// transmitter were due to be played by now begin a new one.
class DirewolfPair {
public:
    // No instance runs longer than this, whatever happens to the test,
    // unless setLifetimeSeconds() says otherwise.
    static constexpr int LifetimeSeconds = 170;

    DirewolfPair();
    ~DirewolfPair();

    // Before start(): instance `which` (0 A, 1 B) offers a KISS
    // pseudo-terminal too (direwolf -p).
    void setPseudoTerminal(int which, bool on) { pseudoTerminal[which] = on; }
    // Before start(): 1200 baud AFSK (the default) or 9600 baud G3RUH, with
    // a sample rate to match; start() refuses anything else.
    void setModem(int baud) { modemBaud = baud; }
    int baud() const { return modemBaud; }
    int sampleRate() const { return modemBaud == 9600 ? 48000 : 11025; }
    // Before start(): one more line at the end of instance `which`'s
    // configuration, e.g. "V20 N0CALL-1", "MAXFRAME 7", "FRACK 5". Direwolf
    // takes the last value given, so these override the rig's own FRACK 2
    // and RETRY 3.
    void addConfigLine(int which, const QString& line) { extraLines[which] << line; }
    // Before start(): the relay loses every n-th transmission, both
    // directions counted together, the receiver hearing silence instead;
    // 0 (the default) loses none. The loss is regular: an exchange that
    // repeats every n transmissions loses the same frame each time, and
    // with the rig's RETRY 3 a link may give up (every 3rd at 9600 baud
    // did); give such runs a larger RETRY. A SLOTTIME well under its
    // default would blur one transmission into the next.
    void setDropEvery(int n) { dropEvery = n; }
    // Transmissions the relay carried so far, and of them those it lost.
    int transmissions() const { return transmissionCount; }
    int dropped() const { return droppedCount; }
    // Before start(): how long each instance may run at most.
    void setLifetimeSeconds(int seconds) { lifetime = seconds; }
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
    int modemBaud = 1200;
    QStringList extraLines[2];
    int dropEvery = 0;
    int lifetime = LifetimeSeconds;
    std::atomic<int> transmissionCount{0};
    std::atomic<int> droppedCount{0};
    mutable QByteArray logs[2]; // what each logged, read so far
    int txFd[2] = {-1, -1};
    int rxFd[2] = {-1, -1};
    std::atomic<bool> relaying{false};
    std::thread relayThread;
};
