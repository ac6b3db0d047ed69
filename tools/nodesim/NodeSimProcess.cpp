/*
 * Runs the simulator as a child and finds out where it can be reached. start() asks for a free
 * port and reads the child's standard output until the announcement gives the number; stop() ends
 * the child and is also called by the destructor. Both block the calling thread while they wait.
 */
#include "NodeSimProcess.h"

#include <QElapsedTimer>
#include <csignal>
#include <sys/prctl.h>

namespace {
const char ListeningPrefix[] = "nodesim listening on 127.0.0.1:";
}

NodeSimProcess::~NodeSimProcess()
{
    stop();
}

NodeSimProcess::NodeSimProcess()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The modifier runs in the child between fork and exec, so it may do only what is allowed
    // there; a single system call is.
    process.setChildProcessModifier(&NodeSimProcess::endWithParent);
#endif
}

// The setting survives exec. Linux ties it to the thread that started the child, so start()
// belongs on a thread that lasts as long as the simulator is needed.
void NodeSimProcess::endWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

bool NodeSimProcess::start(const QString& program, const QStringList& arguments, QString* error)
{
    process.setProgram(program);
    process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    // Error output goes straight to this process's own, which leaves only standard output to be
    // searched below.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(StartTimeoutMs)) {
        *error = QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < StartTimeoutMs) {
        // Lines already buffered are used before waiting, since the wait is for new data. It fails
        // on a timeout or when the child has ended.
        if (!process.canReadLine() && !process.waitForReadyRead(StartTimeoutMs))
            break;
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (!line.startsWith(ListeningPrefix))
                continue;
            bool ok = false;
            // sizeof counts the terminating zero, hence the - 1: a line ending in ":4321" leaves
            // "4321".
            const uint port = line.mid(int(sizeof ListeningPrefix) - 1).toUInt(&ok);
            if (ok && port > 0 && port <= 65535) {
                listenPort = quint16(port);
                return true;
            }
        }
    }
    *error = QStringLiteral("%1 did not say where it listens").arg(program);
    // A child that started but gave no usable port is ended here, so a failed start leaves no
    // process behind.
    stop();
    return false;
}

int NodeSimProcess::stop()
{
    if (process.state() == QProcess::NotRunning)
        return -1;
    process.terminate(); // SIGTERM to our own child: it closes its sockets and exits
    // Each wait has its own limit, so the call can take up to 10 seconds in all.
    if (!process.waitForFinished(StopTimeoutMs)) {
        process.kill();
        process.waitForFinished(StopTimeoutMs);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString NodeSimProcess::programPath(const QStringList& arguments, const QString& builtPath)
{
    // A --nodesim in last place has no value and falls through to the environment, as if it were
    // absent.
    const int at = arguments.indexOf(QStringLiteral("--nodesim"));
    if (at >= 0 && at + 1 < arguments.size())
        return arguments.at(at + 1);
    const QByteArray fromEnvironment = qgetenv("MORVANE_NODESIM");
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
    return builtPath;
}
