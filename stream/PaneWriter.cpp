#include "stream/PaneWriter.h"

#include "stream/PaneAppender.h"

#include <QApplication>
#include <QColor>
#include <QTextEdit>

void PaneWriter::write(QTextEdit* pane, const TextRuns& runs, const Beep& beep)
{
    if (!pane || runs.isEmpty())
        return;
    PaneAppender out(pane);
    const bool bottom = out.atBottom();
    const QString paragraphEnd(QLatin1Char('\r'));
    QColor colour;
    for (const TextRun& run : runs) {
        switch (run.kind) {
        case TextRun::Kind::Text:
            colour = run.colour == TextRun::NoColour ? QColor() : QColor::fromRgba(run.colour);
            out.insert(run.text, colour);
            break;
        case TextRun::Kind::ParagraphEnd:
            // In the colour of the text before it, so that runs of one
            // colour and their line ends go in as one insert.
            out.insert(paragraphEnd, colour);
            break;
        case TextRun::Kind::RemoveShown:
            out.removeLastCharacters(run.count);
            break;
        case TextRun::Kind::Bell:
            if (beep)
                beep();
            else
                QApplication::beep();
            break;
        }
    }
    out.finish(bottom);
}
