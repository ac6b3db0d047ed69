#pragma once

#include <QProcess>
#include <QStringList>

// Runs the built node simulator for a test and reads the port it announces on
// its first line of standard output.
class NodeSimProcess {
public:
    ~NodeSimProcess();

    // Starts the simulator and waits for "nodesim listening on 127.0.0.1:PORT".
    bool start(const QStringList& arguments);
    quint16 port() const { return m_port; }
    QString output() const { return m_output; }

    // SIGTERM, then the exit code (-1 if it did not end cleanly).
    int stop();

private:
    QProcess m_process;
    QString m_output;
    quint16 m_port = 0;
};
