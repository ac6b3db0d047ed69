#pragma once

#include "stream/IdleBell.h"
#include "stream/PaneWriter.h"
#include "stream/PendingLine.h"

#include <QColor>
#include <QString>
#include <functional>

class QPlainTextEdit;

// Shows session text and the program's own messages in a terminal pane that
// keeps its line state in a PendingLine (an inbound session's pane): each
// pane's decoder turns the bytes into runs, the pane writer puts them in.
// One instance serves every such pane; the idle bell may be shared with the
// node sessions.
class TerminalOutput {
public:
    using Clock = IdleBell::Clock;
    using Beep = PaneWriter::Beep;

    // `bells` and `enableColour` are the live flags (Bells, EnableColour);
    // `idleBell` the program's, or null for one of its own. None is owned.
    TerminalOutput(const int* bells, const qint32* enableColour, IdleBell* idleBell = nullptr);

    void setClock(Clock clock) { idle->setClock(std::move(clock)); }
    void setBeep(Beep beep) { beeper = std::move(beep); }

    // Any length; the pane's incomplete last line is shown at once and
    // replaced when the rest arrives. The keyboard focus is left where it is.
    // `shown`, when given, gets the runs the pane was given too (for a log).
    void WriteTerminalText(const char* data, int length, QPlainTextEdit* pane, PendingLine* pending,
                           TextRuns* shown = nullptr);

    // The program's own text (an echoed line in black, "Disconnected\r" in
    // red, ...): inserted at the end; the pane's pending line ends there, so
    // a prompt completed on screen by the echo is not shown again.
    void insertLocalText(QPlainTextEdit* pane, PendingLine* pending, const QString& text,
                         const QColor& colour, TextRuns* shown = nullptr);
    // As insertLocalText, but on a line of its own when the pane's last line
    // is incomplete (a notice after the caller's prompt).
    void insertNotice(QPlainTextEdit* pane, PendingLine* pending, const QString& text,
                      const QColor& colour, TextRuns* shown = nullptr);
    // As insertLocalText, but starting a new paragraph.
    void appendLocalText(QPlainTextEdit* pane, PendingLine* pending, const QString& text,
                         const QColor& colour);

    // A line was sent: LastActivityTime = now.
    void touch() { idle->touch(); }
    // The system beep, through the replaceable hook.
    void beep();
    qint64 now() const { return idle->now(); }
    IdleBell& idleBell() { return *idle; }

private:
    void addLocalText(QPlainTextEdit* pane, PendingLine* pending, const QString& text,
                      const QColor& colour, bool newParagraph, TextRuns* shown);
    void write(QPlainTextEdit* pane, const TextRuns& runs);
    void prepare(PendingLine* pending);

    const int* bells;
    const qint32* enableColour;
    IdleBell ownIdleBell;
    IdleBell* idle;
    Beep beeper;
};
