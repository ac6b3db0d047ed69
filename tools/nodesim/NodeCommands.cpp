/*
 * Builds the node's replies as byte strings and keeps no state. ColourLine() ends its text with
 * CR, so replies of several lines are made by plain concatenation. The port list and the check of
 * the MHEARD argument both read NodeIdentity::Ports, so they accept and show the same numbers.
 * User names are inserted as they come, so the caller must have removed control bytes first.
 * Sending the text and closing the connection are left to the caller.
 */
#include "NodeCommands.h"

#include "NodeIdentity.h"

#include <QList>

using NodeIdentity::ColourLine;
namespace Colour = NodeIdentity::Colour;

namespace {

// One row of the fixed heard table. The port is the number from NodeIdentity::Ports, not an index
// into it, and the time is ready-made text.
struct Heard {
    int port;
    const char* call;
    const char* when;
    int frames;
};

// Rows are shown in this order within a port. A row whose port is absent from NodeIdentity::Ports
// could not be displayed, because mheard() refuses that number first.
const Heard HeardList[] = {
    {1, "G4ABC", "00:00:02:13", 187},     {1, "M0KTE-2", "00:00:05:40", 42},
    {2, "GB7KNT-4", "00:00:00:31", 1203}, {2, "G8PQR-7", "00:01:12:09", 17},
    {3, "2E0LMN", "00:00:44:02", 9},      {5, "G0XYZ", "00:00:00:05", 5120},
};

} // namespace

// Lines end in a newline here, not in CR and without colour codes, so the text also suits a
// console; help() splits it and adds the session's framing.
QByteArray NodeCommands::commandSummary()
{
    return "?  or  HELP                        this list\n"
           "PORTS                              the radio ports\n"
           "MHEARD [port]                      stations heard\n"
           "NODES                              nodes known to this one\n"
           "USERS                              who is connected\n"
           "INFO                               about this node\n"
           "BELL                               a line with a bell in it\n"
           "FLOOD n [SESSION|MONITOR|MIXED]    n lines at once, then FLOOD DONE n\n"
           "YSEND [name] [PLAIN|YAPPC] [BLOCK n] [PADDED] [SIZE n] [BINARY]\n"
           "                                   send you a file by YAPP\n"
           "YRECV [PLAIN|YAPPC|RESUME n [C]|REFUSE reason|CANCEL]\n"
           "                                   how to take the next file you send\n"
           "BYE                                disconnect\n";
}

QByteArray NodeCommands::welcome(const QByteArray& user)
{
    return ColourLine(Colour::Default, QByteArray(NodeIdentity::Alias) + ':' + NodeIdentity::Call +
                                           " packet node simulator") +
           ColourLine(Colour::Green, "Welcome, " + user + ". Type ? for a list of commands.");
}

// Gives only the text; the session has to close the connection after sending it.
QByteArray NodeCommands::wrongTag()
{
    return ColourLine(Colour::Red, QByteArray("Application tag not recognised (expected ") +
                                       NodeIdentity::ApplicationTag + "). Closing the connection.");
}

QByteArray NodeCommands::help()
{
    QByteArray out = ColourLine(Colour::Teal, "Commands (upper or lower case):");
    // The summary ends with a newline, so the split yields an empty last piece; skipping it avoids
    // a blank coloured line at the end of the list.
    for (const QByteArray& line : commandSummary().split('\n')) {
        if (!line.isEmpty())
            out += ColourLine(Colour::Black, "  " + line);
    }
    out += ColourLine(Colour::Default, "Any user name and password are accepted.");
    return out;
}

QByteArray NodeCommands::ports()
{
    QByteArray out = ColourLine(Colour::Teal, "Ports:");
    // The number and the label are padded to 2 and 10 columns so that the descriptions line up.
    for (const auto& port : NodeIdentity::Ports)
        out += ColourLine(Colour::Black, NodeIdentity::Format("  %2d %-10s %s", port.number,
                                                              port.shortLabel, port.description));
    return out;
}

QByteArray NodeCommands::mheard(const QByteArray& portArgument)
{
    // Starts as true because toInt() is not called for an empty argument, which selects port 1.
    bool ok = true;
    const int port = portArgument.isEmpty() ? 1 : portArgument.toInt(&ok);
    bool known = false;
    for (const auto& p : NodeIdentity::Ports)
        known = known || p.number == port;
    // Two kinds of bad input end here: text such as "x" fails the conversion, while "4" converts
    // but is not a listed port. The echoed argument is cut to 10 bytes to keep the reply short.
    if (!ok || !known)
        return ColourLine(Colour::Red, "Invalid port: " + portArgument.left(10));
    QByteArray out = ColourLine(Colour::Teal, "Heard list for port " + QByteArray::number(port));
    // A valid port with no rows would give the heading alone, which is not treated as an error.
    for (const Heard& heard : HeardList) {
        if (heard.port == port)
            out +=
                ColourLine(Colour::Black, NodeIdentity::Format("  %-10s %s  %5d frames", heard.call,
                                                               heard.when, heard.frames));
    }
    return out;
}

QByteArray NodeCommands::nodes()
{
    // These are the same aliases and calls as in the NODES broadcasts of the monitor traffic, so a
    // change to one table belongs in the other too.
    return ColourLine(Colour::Teal,
                      QByteArray(NodeIdentity::Alias) + ':' + NodeIdentity::Call + "} Nodes:") +
           ColourLine(Colour::Black, "KENT:GB7KNT-4      HILL:G8XYZ-7       BBS1:G4ABC-1") +
           ColourLine(Colour::Black, "SEA:GB7SEA-3       MAIL:M0KTE-5");
}

QByteArray NodeCommands::users(const QByteArray& user)
{
    // Only the Telnet row depends on the session; the circuit row is fixed text.
    return ColourLine(Colour::Teal, QByteArray(NodeIdentity::Alias) + ':' + NodeIdentity::Call +
                                        " packet node simulator") +
           ColourLine(Colour::Black, "Telnet(" + user + ")  <-->  Node") +
           ColourLine(Colour::Black, "Port 2 (GB7KNT-4)  <-->  Circuit(KENT:GB7KNT-4 G8PQR)");
}

QByteArray NodeCommands::info()
{
    // The bell pages the operator, as a sysop's node info often does.
    return ColourLine(Colour::Maroon, QByteArray("This is ") + NodeIdentity::Alias + ':' +
                                          NodeIdentity::Call + ", a stand-in packet node." +
                                          NodeIdentity::Bel) +
           ColourLine(Colour::Black, "It answers a few commands, monitors made-up traffic on") +
           ColourLine(Colour::Black, "four ports and plays the far station for YAPP transfers.") +
           ColourLine(Colour::Default, "Type ? for the commands.");
}

QByteArray NodeCommands::bell()
{
    // Making a QByteArray first matters: adding a char to a string literal would move the pointer
    // instead of appending the bell. The bell comes before the CR and so belongs to this line.
    return ColourLine(Colour::Orange, QByteArray("Ding!") + NodeIdentity::Bel);
}

QByteArray NodeCommands::bye()
{
    return ColourLine(Colour::Default, "73, goodbye.");
}

QByteArray NodeCommands::unknown()
{
    return ColourLine(Colour::Red, "Eh? Type ? for a list of commands.");
}

// The syntax text may carry an added hint, such as the range of a number, and is shown unchanged.
QByteArray NodeCommands::usage(const QByteArray& syntax)
{
    return ColourLine(Colour::Red, "Usage: " + syntax);
}
