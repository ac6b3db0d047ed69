#include "RecordingYappHost.h"

int RecordingYappHost::write(const char* data, int length)
{
    const QByteArray bytes(data, length);
    writes.append(bytes);
    log.append("write " + QString::fromLatin1(bytes.toHex(' ')));
    if (onWrite)
        onWrite(bytes);
    return length;
}

bool RecordingYappHost::flush()
{
    log.append("flush");
    return true;
}

void RecordingYappHost::showMessage(const QByteArray& text)
{
    messages.append(text);
    log.append("message " + QString::fromUtf8(text));
}

void RecordingYappHost::sendMonitorCommand()
{
    ++monitorCommands;
    log.append("monitor");
}

void RecordingYappHost::sendMonitorOff()
{
    ++monitorOffs;
    log.append("monitor-off");
}

void RecordingYappHost::pause(int milliseconds)
{
    pauses.append(milliseconds);
    log.append("pause " + QString::number(milliseconds));
}

void RecordingYappHost::clear()
{
    log.clear();
    writes.clear();
    messages.clear();
    pauses.clear();
    monitorCommands = 0;
    monitorOffs = 0;
}

QByteArray RecordingYappHost::wire() const
{
    QByteArray all;
    for (const QByteArray& w : writes)
        all.append(w);
    return all;
}
