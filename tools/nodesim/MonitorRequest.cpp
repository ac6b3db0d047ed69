/*
 * Decodes a monitor command into local values first and copies them to the members only once every
 * number has been read, so a bad eighth field also rejects the line.
 */
#include "MonitorRequest.h"

#include <QList>

bool MonitorRequest::isMonitorLine(const QByteArray& line)
{
    return line.startsWith(Prefix);
}

bool MonitorRequest::parse(const QByteArray& line)
{
    if (!isMonitorLine(line))
        return false;
    const QList<QByteArray> fields = line.mid(PrefixLength).simplified().split(' ');
    if (fields.size() < RequiredFields || fields.size() > FieldCount)
        return false;
    quint32 values[FieldCount] = {};
    bool allZero = true;
    for (int i = 0; i < fields.size(); ++i) {
        bool ok = false;
        values[i] = fields.at(i).toUInt(&ok, 16);
        if (!ok)
            return false;
        allZero = allZero && values[i] == 0;
    }
    portMask = values[0];
    tx = values[1] != 0;
    supervisory = values[2] != 0;
    nodes = values[3] != 0;
    colour = values[4] != 0;
    uiOnly = values[5] != 0;
    m_off = allZero;
    return true;
}

bool MonitorRequest::allowsPort(int port) const
{
    if (m_off || port < 1 || port > 32)
        return false;
    // A mask of 0x16 has bits 1, 2 and 4 set and so allows ports 2, 3 and 5. The range test above
    // keeps the shift within 0 to 31, as a 32-bit value needs.
    return (portMask >> (port - 1)) & 1u;
}
