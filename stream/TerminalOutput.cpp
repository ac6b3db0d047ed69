#include "stream/TerminalOutput.h"

#include <QApplication>
#include <QPlainTextEdit>

TerminalOutput::TerminalOutput(const int* bells, const qint32* enableColour, IdleBell* idleBell)
    : bells(bells), enableColour(enableColour), idle(idleBell ? idleBell : &ownIdleBell)
{
}

void TerminalOutput::beep()
{
    if (beeper)
        beeper();
    else
        QApplication::beep();
}

void TerminalOutput::prepare(PendingLine* pending)
{
    pending->decoder.setFlags(bells, enableColour, idle);
}

void TerminalOutput::write(QPlainTextEdit* pane, const TextRuns& runs)
{
    PaneWriter::write(pane, runs, [this] { beep(); });
}

void TerminalOutput::WriteTerminalText(const char* data, int length, QPlainTextEdit* pane,
                                       PendingLine* pending, TextRuns* shown)
{
    if (!pending || length < 0)
        return;
    prepare(pending);
    TextRuns runs;
    pending->decoder.decode(data, length, runs);
    if (pane)
        write(pane, runs);
    if (shown)
        *shown += runs;
}

void TerminalOutput::insertLocalText(QPlainTextEdit* pane, PendingLine* pending, const QString& text,
                                     const QColor& colour, TextRuns* shown)
{
    addLocalText(pane, pending, text, colour, false, shown);
}

void TerminalOutput::insertNotice(QPlainTextEdit* pane, PendingLine* pending, const QString& text,
                                  const QColor& colour, TextRuns* shown)
{
    if (pending)
        addLocalText(pane, pending, text, colour, pending->decoder.lineOpen(), shown);
}

void TerminalOutput::appendLocalText(QPlainTextEdit* pane, PendingLine* pending, const QString& text,
                                     const QColor& colour)
{
    addLocalText(pane, pending, text, colour, true, nullptr);
}

void TerminalOutput::addLocalText(QPlainTextEdit* pane, PendingLine* pending, const QString& text,
                                  const QColor& colour, bool newParagraph, TextRuns* shown)
{
    if (!pane || !pending)
        return;
    prepare(pending);
    TextRuns runs;
    pending->decoder.localText(text, colour.isValid() ? colour.rgba() : TextRun::NoColour,
                               newParagraph, runs);
    write(pane, runs);
    if (shown)
        *shown += runs;
}
