#include "stream/PaneAppender.h"

#include "stream/PaneBatch.h"

#include <QTextDocument>
#include <QTextEdit>

namespace {

// Paragraph ends go in as U+2029: QTextCursor::insertText joins a CR followed
// by LF into one paragraph end, which would make a joined insert differ from
// line-by-line inserts when the node sends CR LF.
constexpr QChar ParagraphEnd(0x2029);

QTextCharFormat formatFor(const QColor& colour)
{
    QTextCharFormat format;
    if (colour.isValid())
        format.setForeground(QBrush(colour));
    return format;
}

bool sameColour(const QColor& a, const QColor& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a.rgba() == b.rgba();
}

} // namespace

PaneAppender::PaneAppender(QTextEdit* pane) : pane(pane), batch(PaneBatch::open(pane)) {}

PaneAppender::~PaneAppender()
{
    finish(false);
}

bool PaneAppender::atBottom() const
{
    return batch->atBottom();
}

void PaneAppender::settle(QTextEdit* pane)
{
    PaneBatch::settle(pane);
}

bool PaneAppender::documentEmpty() const
{
    return run.isEmpty() && pane->document()->isEmpty();
}

void PaneAppender::insert(const QString& text, const QColor& colour)
{
    if (text.isEmpty())
        return;
    if (!run.isEmpty() && !sameColour(colour, runColour))
        flush();
    if (run.isEmpty()) {
        runColour = colour;
        runFormat = formatFor(colour);
    }
    const int from = run.size();
    run.append(text);
    QChar* chars = run.data();
    for (int i = from; i < run.size(); ++i)
        if (chars[i] == QLatin1Char('\r'))
            chars[i] = ParagraphEnd;
}

void PaneAppender::appendParagraph(const QString& text, const QColor& colour)
{
    if (!documentEmpty())
        insert(QString(ParagraphEnd), colour);
    insert(text, colour);
}

void PaneAppender::flush()
{
    if (run.isEmpty())
        return;
    QTextCursor& cursor = batch->cursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(run, runFormat);
    run.clear();
}

void PaneAppender::removeLastCharacters(int count)
{
    if (count <= 0)
        return;
    flush();
    const int end = pane->document()->characterCount() - 1;
    const int start = qMax(0, end - count);
    if (start == end)
        return;
    QTextCursor& cursor = batch->cursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void PaneAppender::finish(bool wasAtBottom)
{
    Q_UNUSED(wasAtBottom); // the batch measured it when it opened
    flush();
    // A flood can bring far more than the scrollback in one turn of the event
    // loop; it is trimmed as it goes, so the pane never holds much more.
    if (pane->document()->blockCount() > MaxLines + TrimBatch)
        batch->settleNow();
}
