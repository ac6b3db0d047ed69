/*
 * Turns the document behind a text pane into plain strings that a test can compare. The colour
 * helper gives a format's foreground as eight hex digits, or none if the format sets no brush;
 * both colour readers go through it, so their results share one notation.
 */
#include "PaneProbe.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QPlainTextEdit>

namespace {

QString colourName(const QTextCharFormat& format)
{
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return QStringLiteral("none");
    return QStringLiteral("%1")
        .arg(format.foreground().color().rgba(), 8, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

QStringList PaneProbe::colouredLines(const QPlainTextEdit* pane)
{
    QStringList lines;
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
        QStringList runs;
        QString lastColour;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString colour = colourName(fragment.charFormat());
            // Neighbouring fragments may differ in something other than colour, so they are joined
            // here.
            if (!runs.isEmpty() && colour == lastColour)
                runs.last() += fragment.text();
            else
                runs << colour + QLatin1Char(':') + fragment.text();
            lastColour = colour;
        }
        lines << runs.join(QStringLiteral(" | "));
    }
    return lines;
}

QString PaneProbe::topLine(const QPlainTextEdit* pane)
{
    return pane->cursorForPosition(QPoint(0, 0)).block().text();
}

QString PaneProbe::colourAt(const QPlainTextEdit* pane, int at)
{
    QTextCursor cursor(pane->document());
    // A cursor's charFormat is that of the character before it, so position 4 gives the colour of
    // character 3.
    cursor.setPosition(at + 1);
    return colourName(cursor.charFormat());
}
