#pragma once

#include <QByteArray>
#include <QColor>

// The incomplete last line a text pane shows (a prompt without CR), kept so the
// rest of the line can replace it when it arrives. One per pane.
//
// PendingLength alone says whether a line is pending: clearing it to 0 (a new
// connection) leaves the shown text as it stands and makes the other line
// fields meaningless.
struct PendingLine {
    static constexpr int Keep = 8000;
    int PendingLength = 0; // 0: nothing pending
    QByteArray PendingBuffer;

    // Characters at the end of the pane that show the pending bytes (the
    // paragraph ends a full paragraph needed included); they are taken away
    // when the rest of the line arrives.
    int ShownLength = 0;
    // A line longer than Keep without its CR: its start is already shown for
    // good, and the pending bytes continue it (no colour code of their own).
    bool Continued = false;
    // A NUL in that start ended what is shown of the line.
    bool Hidden = false;
    // That start ended with an ESC whose code byte is the first pending byte.
    bool Escape = false;
    // The colour the pending bytes start in: the colour after that start.
    QColor StartColour;

    // The colour text of this pane is shown in when a line sets none (an ESC
    // line with colour off); invalid until a line or a message sets one.
    QColor TextColour;
};
