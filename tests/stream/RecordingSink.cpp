/*
 * Stores calls as readable events and also collects the raw bytes per channel, so a test can check
 * either the order of calls or the joined data. Port calls fill a table of 32 items, from which
 * the visible ones are listed afterwards. The answers given to the caller come from plain fields,
 * which a test can set beforehand.
 */
#include "RecordingSink.h"

#include <cstring>

int RecordingSink::yappBytes(const char* data, int length)
{
    // Up to the next 0xFF where frames end there, as the engine would stop.
    int taken = length;
    if (frameBoundary) {
        const void* ff = std::memchr(data, 0xFF, size_t(length));
        if (ff)
            taken = int(static_cast<const char*>(ff) - data);
    }
    // Only the bytes taken are recorded: with a frame boundary set, ab FF c takes 2, and an FF in
    // front takes 0.
    yapp.append(data, taken);
    events << QStringLiteral("yapp ") + readable(QByteArray(data, taken));
    return taken;
}

void RecordingSink::startYappReceive()
{
    events << QStringLiteral("yapp start");
    transfer = true;
}

void RecordingSink::sessionText(const char* data, int length)
{
    session.append(data, length);
    events << QStringLiteral("text ") + readable(QByteArray(data, length));
}

void RecordingSink::sessionActivity()
{
    ++activity;
    events << QStringLiteral("activity");
}

void RecordingSink::monitorText(const char* data, int length)
{
    monitor.append(data, length);
    events << QStringLiteral("monitor ") + readable(QByteArray(data, length));
}

void RecordingSink::setPortAction(int index, const QByteArray& label, bool visible, bool checked)
{
    if (index < 0 || index >= ports.size()) {
        events << QStringLiteral("port %1 out of range").arg(index);
        return;
    }
    // Of the calls in range only the hiding of item 0 is logged; the others just change the table.
    if (index == 0 && !visible)
        events << QStringLiteral("port list");
    ports[index] = Port{label, visible, checked};
}

void RecordingSink::filler()
{
    events << QStringLiteral("filler");
}

QStringList RecordingSink::visiblePorts() const
{
    QStringList shown;
    for (int i = 0; i < ports.size(); ++i) {
        if (!ports[i].visible)
            continue;
        shown << QStringLiteral("%1 %2%3")
                     .arg(i)
                     .arg(QString::fromLatin1(ports[i].label))
                     .arg(ports[i].checked ? QStringLiteral(" ticked") : QString());
    }
    return shown;
}

QString RecordingSink::readable(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The opening bracket is escaped too, so one in the data cannot be taken for the start of
        // a byte code.
        if (byte >= 0x20 && byte < 0x7F && byte != '<')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("<%1>").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return out;
}
