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

    NodeSimProcess();
    ~NodeSimProcess();
    NodeSimProcess(const NodeSimProcess&) = delete;
    NodeSimProcess& operator=(const NodeSimProcess&) = delete;

    // Starts `program` with --port 0 and `arguments`, and waits for its
    // "nodesim listening on 127.0.0.1:PORT" line.
    bool start(const QString& program, const QStringList& arguments, QString* error);
    // SIGTERM, then SIGKILL if it does not end. Returns its exit code, or -1
    // when it did not end cleanly or was not running.
    int stop();

    quint16 port() const { return listenPort; }
    bool running() const { return process.state() == QProcess::Running; }

    // The simulator's path: the --nodesim argument, else MORVANE_NODESIM, else
    // the one built beside the benchmark.
    static QString programPath(const QStringList& arguments, const QString& builtPath);

private:
    // Ends the simulator with this process, even when this one crashes: run
    // in the child before it starts the simulator. Qt 6 takes it as a
    // function, Qt 5 as an override.
    static void endWithParent();
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    class ChildProcess : public QProcess {
    protected:
        void setupChildProcess() override { endWithParent(); }
    };
    ChildProcess process;
#else
    QProcess process;
#endif
    quint16 listenPort = 0;
};
