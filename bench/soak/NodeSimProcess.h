#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The node simulator run as a child process on a free loopback port, for as
// long as this object lives. Only the process it started is ever stopped.
class NodeSimProcess {
public:
    static constexpr int StartTimeoutMs = 10000;
    static constexpr int StopTimeoutMs = 5000;

    NodeSimProcess() = default;
    ~NodeSimProcess();
    NodeSimProcess(const NodeSimProcess&) = delete;
    NodeSimProcess& operator=(const NodeSimProcess&) = delete;

    // Starts `program` with --port 0 and `arguments`, and waits for its
    // "nodesim listening on 127.0.0.1:PORT" line.
    bool start(const QString& program, const QStringList& arguments, QString* error);
    void stop();

    quint16 port() const { return listenPort; }
    bool running() const { return process.state() == QProcess::Running; }

    // The simulator's path: the --nodesim argument, else MORVANE_NODESIM, else
    // the one built beside the benchmark.
    static QString programPath(const QStringList& arguments, const QString& builtPath);

private:
    // Ends the simulator with this process, even when this one crashes.
    class ChildProcess : public QProcess {
    protected:
        void setupChildProcess() override;
    };

    ChildProcess process;
    quint16 listenPort = 0;
};
