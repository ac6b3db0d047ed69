#pragma once

// Who the simulated node is: its call, its prompt, its radio ports, and the
// colour codes it puts at the start of its lines. Everything a client sees of
// the node's identity comes from here, so the commands, the port list and the
// monitor stream agree with each other.

#include <QByteArray>
#include <array>
#include <cstdarg>
#include <cstdio>

namespace NodeIdentity {

constexpr char Alias[] = "SIMNODE";
constexpr char Call[] = "G0SIM-1";
// The prompt ends without CR: the terminal shows it as an incomplete line.
constexpr char Prompt[] = "SIMNODE:G0SIM-1} ";
constexpr char ApplicationTag[] = "KESTRALINK";

struct RadioPort {
    int number;
    const char* shortLabel; // what follows the number in the port list token
    const char* description;
};

// Port 4 is missing on purpose: a client must take the numbers from the list,
// not count them. Tokens ("1 2m 1200") stay within the 10 characters a
// terminal's port label can show.
constexpr std::array<RadioPort, 4> Ports{{
    {1, "2m 1200", "144.950 MHz 1200 baud AFSK"},
    {2, "70cm 9k6", "430.650 MHz 9600 baud G3RUH"},
    {3, "HF 300", "10.147 MHz 300 baud HF"},
    {5, "AXIP", "AX/IP link to GB7XYZ"},
}};

// Colour codes (the byte after ESC at the start of a line). The colour cube
// code is 11 + 20 r + 4 g + b; 13 would be read as a line end, so it is never
// used.
namespace Colour {
constexpr char Default = 33; // the terminal's usual purple-blue
constexpr char Black = 11;
constexpr char Green = 23;     // r0 g3 b0
constexpr char DarkGreen = 19; // r0 g2 b0
constexpr char Red = 91;       // r4 g0 b0
constexpr char Orange = 99;    // r4 g2 b0
constexpr char Teal = 25;      // r0 g3 b2
constexpr char Maroon = 51;    // r2 g0 b0
} // namespace Colour

// Monitor line codes: ESC 0x11 for frames the node heard, ESC 0x10 for frames
// it sent.
constexpr char MonitorReceived = 0x11;
constexpr char MonitorSent = 0x10;

constexpr char Esc = 0x1b;
constexpr char Bel = 0x07;
constexpr char Cr = 0x0d;
constexpr char MonitorStart = char(0xff);
constexpr char MonitorEnd = char(0xfe);

// Longer than any line of the node's answers.
constexpr int FormatBufferSize = 512;

// printf into bytes, for the fixed-width columns of the node's answers.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
inline QByteArray
Format(const char* format, ...)
{
    char buffer[FormatBufferSize];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return QByteArray(buffer, qBound(0, n, int(sizeof buffer) - 1));
}

// One coloured line of session text: ESC, code, text, CR.
inline QByteArray ColourLine(char code, const QByteArray& text)
{
    QByteArray line;
    line.reserve(text.size() + 3);
    line.append(Esc).append(code).append(text).append(Cr);
    return line;
}

// The prompt, coloured, without CR.
inline QByteArray PromptText()
{
    return QByteArray(1, Esc) + QByteArray(1, Colour::DarkGreen) + QByteArray(Prompt);
}

// The port list message: 0xFF 0xFF, the count, then each port's token, each
// followed by "|". The terminal reads it to the end of the read it arrives in.
inline QByteArray PortListMessage()
{
    QByteArray message(2, MonitorStart);
    message += QByteArray::number(int(Ports.size())) + '|';
    for (const RadioPort& port : Ports)
        message += QByteArray::number(port.number) + ' ' + port.shortLabel + '|';
    return message;
}

} // namespace NodeIdentity
