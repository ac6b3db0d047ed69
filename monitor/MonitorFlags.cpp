/*
 * Turns the monitor flags into the command line sent to the node and reads them back from the
 * stored text. Both commands go through FormatCommand, so they share lead, number format and
 * closing CR. LoadMonitorField relies on the order in which MonitorCommand writes its numbers; the
 * two have to change together.
 */
#include "monitor/MonitorFlags.h"

#include <cctype>
#include <cstdio>

namespace {

const QByteArray CommandLead(4, '\\');

QByteArray FormatCommand(const quint32 (&numbers)[8])
{
    // Eight numbers of at most 8 digits, 7 spaces, the CR and the closing NUL need 73 bytes, so
    // snprintf never cuts the text short.
    char buffer[MonitorLimits::CommandBuffer];
    const int n =
        std::snprintf(buffer, sizeof buffer, "%x %x %x %x %x %x %x %x\r", numbers[0], numbers[1],
                      numbers[2], numbers[3], numbers[4], numbers[5], numbers[6], numbers[7]);
    return CommandLead + QByteArray(buffer, n);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One number the way scanf's %x reads it: white space, an optional sign, an
// optional 0x, then hex digits. Too large saturates, a minus negates modulo 2^32.
bool ReadHex(const QByteArray& text, int& pos, quint32* value)
{
    // On failure pos may have moved past white space, but not past a sign or a prefix.
    const int size = text.size();
    while (pos < size && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    int p = pos;
    bool negative = false;
    if (p < size && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    // The prefix counts only with a hex digit behind it: "0x" alone reads as 0 and leaves pos at
    // the x.
    if (p + 2 < size && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X') &&
        HexDigit(text[p + 2]) >= 0)
        p += 2;
    if (p >= size || HexDigit(text[p]) < 0)
        return false;
    quint64 v = 0;
    bool overflow = false;
    for (; p < size && HexDigit(text[p]) >= 0; ++p) {
        v = v * 16 + quint64(HexDigit(text[p]));
        // Capping at every digit keeps v * 16 + 15 well inside 64 bits, however long the number
        // is.
        if (v > 0xFFFFFFFFull) {
            overflow = true;
            v = 0xFFFFFFFFull;
        }
    }
    quint32 result = quint32(v);
    // "-1" gives FFFFFFFF; a number that was capped keeps that value whatever its sign.
    if (negative && !overflow)
        result = quint32(0u - result);
    *value = result;
    pos = p;
    return true;
}

} // namespace

QByteArray MonitorCommand(const MonitorFlags& f)
{
    // The default flags give "4 1 1 0 1 0 1 1" after the lead.
    const quint32 numbers[8] = {f.PortMask,
                                quint32(f.MonitorTX),
                                quint32(f.MonitorSupervisory),
                                quint32(f.MonitorNodes),
                                quint32(f.EnableColour),
                                quint32(f.MonitorUIOnly),
                                1,
                                1};
    return FormatCommand(numbers);
}

QByteArray MonitorOffCommand()
{
    const quint32 zeros[8] = {};
    return FormatCommand(zeros);
}

QByteArray MonitorFieldFromCommand(const QByteArray& command)
{
    return command.startsWith(CommandLead) ? command.mid(CommandLead.size()) : command;
}

int LoadMonitorField(const QByteArray& field, MonitorFlags& flags)
{
    // Slot 0 is null because PortMask is unsigned and is stored separately below.
    qint32* const targets[] = {nullptr,
                               &flags.MonitorTX,
                               &flags.MonitorSupervisory,
                               &flags.MonitorNodes,
                               &flags.EnableColour,
                               &flags.MonitorUIOnly};
    int pos = 0;
    int read = 0;
    // Six at most: the two fixed 1s that end a stored command are left unread.
    for (; read < 6; ++read) {
        quint32 value = 0;
        if (!ReadHex(field, pos, &value))
            break;
        if (read == 0)
            flags.PortMask = value;
        else
            *targets[read] = qint32(value);
    }
    return read;
}
