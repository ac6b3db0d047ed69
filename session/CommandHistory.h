#pragma once

#include <QByteArray>
#include <array>
#include <optional>

// The last 50 lines sent from one input line, newest first, walked with
// Up and Down. The main window has one; each inbound session window has its own.
class CommandHistory {
public:
    static constexpr int Size = 50;

    // Return was pressed: HistoryIndex goes back to 0, the oldest entry drops
    // out once 50 are held, and `line` (possibly empty) becomes entry 0.
    void file(const QByteArray& line);

    // Key_Up: when entry HistoryIndex is present, puts it in *text, moves the
    // index on (never past 49) and returns true; otherwise changes nothing.
    bool up(QByteArray* text);

    // Key_Down: the text the line should show now (empty clears it).
    QByteArray down();

    int HistoryIndex = 0;
    std::array<std::optional<QByteArray>, Size> History;
};
