/*
 * Starts the simulator as a child process, waits until its first output line reveals the port, and
 * later ends it and reports how it went.
 */
#include "NodeSimProcess.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
constexpr int StartTimeoutMs = 10000;
constexpr int StopTimeoutMs = 5000;
} // namespace

NodeSimProcess::~NodeSimProcess()
{
    // A test that fails before stop() must not leave the simulator running.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(StopTimeoutMs);
    }
}

bool NodeSimProcess::start(const QStringList& arguments)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(NODESIM_PATH), arguments);
    if (!m_process.waitForStarted(StartTimeoutMs))
        return false;
    static const QRegularExpression line(
        QStringLiteral("^nodesim listening on 127\\.0\\.0\\.1:(\\d+)\\n"));
    QRegularExpressionMatch match;
    const bool seen = QTest::qWaitFor(
        [&] {
            // Output is accumulated because the line may arrive in pieces; the pattern needs its
            // newline, so a half-received port number does not match.
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
            match = line.match(m_output);
            // An early exit also ends the wait, and is told apart by the missing match.
            return match.hasMatch() || m_process.state() == QProcess::NotRunning;
        },
        StartTimeoutMs);
    if (!seen || !match.hasMatch())
        return false;
    m_port = quint16(match.captured(1).toUInt());
    return m_port != 0;
}

int NodeSimProcess::stop()
{
    m_process.terminate();
    if (!m_process.waitForFinished(StopTimeoutMs))
        return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}
