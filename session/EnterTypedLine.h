#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class CommandHistory;

// Where a typed line goes; all three must be set. Called in the order of the
// steps below, never after EnterTypedLine returns.
struct TypedLineEnds {
    // The line counts as activity for the idle bell.
    std::function<void()> activity;
    // One line to the peer, its CR included.
    std::function<void(const QByteArray& line)> write;
    // Text for the pane, in an AARRGGBB colour.
    std::function<void(const QString& text, quint32 colour)> echo;
};

// Colours of what EnterTypedLine echoes.
constexpr quint32 SentLineColour = 0xFF000000;     // black
constexpr quint32 NotConnectedColour = 0xFFFF0000; // red

// What Return in an input line does, the same for the node session and every
// inbound session window: `text` is filed in `history` and counts as
// activity; while `connected`, each LF-separated piece goes out with a CR
// and is echoed in black. Otherwise nothing is written, `notConnected` is
// echoed in red and false is returned: what follows (a reconnect) is the
// caller's.
bool EnterTypedLine(const QByteArray& text, CommandHistory& history, bool connected,
                    const QString& notConnected, const TypedLineEnds& ends);
