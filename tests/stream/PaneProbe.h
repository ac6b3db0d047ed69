#pragma once

#include <QByteArray>
#include <QStringList>

class QPlainTextEdit;

// Reads back what a pane shows: its paragraphs with the colour of every run
// of text, and which paragraph is at the top of the view.
namespace PaneProbe {

// One entry per paragraph: its runs as "AARRGGBB:text", joined by " | ";
// adjacent runs of one colour count as one. Text without a colour of its own
// shows as "none:text".
QStringList colouredLines(const QPlainTextEdit* pane);

// The text of the paragraph at the top of the pane's view.
QString topLine(const QPlainTextEdit* pane);

// Runs "AARRGGBB" of the colour text is shown in at document position `at`.
QString colourAt(const QPlainTextEdit* pane, int at);

} // namespace PaneProbe

// Test writing helpers: bytes that may hold NULs, and one expected run of
// PaneProbe::colouredLines.
inline QByteArray bytes(const char* data, int length)
{
    return QByteArray(data, length);
}
inline QString run(const char* colour, const QString& text)
{
    return QLatin1String(colour) + QLatin1Char(':') + text;
}
