#pragma once

#include <QByteArray>
#include <QtGlobal>

// The flags of one monitor command, as the terminal sends it: four
// backslashes, then eight hexadecimal numbers (port mask, TX, supervisory,
// NODES, colour, UI only, and two fixed fields), then CR. The node filters
// its monitor stream by them.
class MonitorRequest {
public:
    static constexpr int FieldCount = 8;
    static constexpr int RequiredFields = 6; // the two fixed fields may be missing
    static constexpr char Prefix[] = "\\\\\\\\";
    static constexpr int PrefixLength = 4;

    // Whether a received line is a monitor command at all.
    static bool isMonitorLine(const QByteArray& line);

    // Reads a monitor command line (with its four backslashes, without CR).
    // Returns false for a line that carries fewer than six hexadecimal numbers
    // or more than eight; the request is then unchanged.
    bool parse(const QByteArray& line);

    // The monitor-off command: every number present is 0.
    bool isOff() const { return m_off; }
    // Bit n-1 of the port mask stands for port n.
    bool allowsPort(int port) const;

    quint32 portMask = 0;
    bool tx = false;
    bool supervisory = false;
    bool nodes = false;
    bool colour = true;
    bool uiOnly = false;

private:
    bool m_off = true; // nothing is monitored before the first command
};
