#pragma once

#include "stream/PendingLine.h"

#include <QColor>
#include <QString>
#include <functional>

class QTextEdit;

// Shows session text and the program's own messages in a terminal pane (the
// main window's, or an inbound session's): assembles lines ended by CR,
// colours text from the ESC codes in it (a line that starts with text starts
// in the default colour), turns BEL into a space and a beep, rings the
// idle bell after 300 quiet seconds, and shows an incomplete last line at once,
// replacing it when the rest arrives. One instance for the program; each pane
// brings its own PendingLine.
class TerminalOutput {
public:
    using Clock = std::function<qint64()>; // seconds since the epoch
    using Beep = std::function<void()>;

    static constexpr int MaxCall = 8191; // bytes per WriteTerminalText piece
    static constexpr qint64 IdleBellSeconds = 300;
    static constexpr quint32 DefaultColour = 0xFF4000C0;

    // `bells` and `enableColour` are the live flags (Bells, EnableColour); not owned.
    TerminalOutput(const int* bells, const qint32* enableColour);

    void setClock(Clock clock);
    void setBeep(Beep beep);

    // Any length: text of more than MaxCall bytes is handled in pieces, in order.
    // No byte is dropped: lines of any length are shown whole (in paragraphs
    // of at most PaneAppender::MaxParagraph characters), and an incomplete
    // line longer than PendingLine::Keep has its start shown for good while
    // its last character stays pending. The keyboard focus is left where it is.
    void WriteTerminalText(const char* data, int length, QTextEdit* pane, PendingLine* pending);

    // The program's own text (an echoed line in black, "Connecting....\r" in red,
    // ...): inserted at the end; the pane's pending line ends there, so a prompt
    // completed on screen by the echo is not shown again.
    void insertLocalText(QTextEdit* pane, PendingLine* pending, const QString& text,
                         const QColor& colour);
    // As insertLocalText, but starting a new paragraph ("*** Disconnected\r").
    void appendLocalText(QTextEdit* pane, PendingLine* pending, const QString& text,
                         const QColor& colour);

    // A line was sent: LastActivityTime = now.
    void touch();
    // The system beep, through the replaceable hook.
    void beep();
    qint64 now() const;

    // Code byte (10..127) to colour; others give DefaultColour.
    static QColor paletteColour(unsigned char code);

    qint64 LastActivityTime = 4294967295LL;
    // Whether the pane of the last call follows its end (see PaneFollow).
    bool TerminalAtBottom = false;
    bool IdleBellEnabled = true;

private:
    void addLocalText(QTextEdit* pane, PendingLine* pending, const QString& text,
                      const QColor& colour, bool newParagraph);
    void writePiece(const char* data, int length, QTextEdit* pane, PendingLine* pending);
    void endPending(PendingLine* pending);

    const int* bells;
    const qint32* enableColour;
    Clock clock;
    Beep beeper;
    QByteArray work; // pending bytes followed by the new ones
};
