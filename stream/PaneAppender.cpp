#include "stream/PaneAppender.h"

#include "stream/PaneBatch.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Paragraph ends go in as the separator, not as CR: a joined insert would
// otherwise differ from line-by-line inserts when the node sends CR LF.
constexpr QChar ParagraphEnd = TextRun::ParagraphSeparator;

} // namespace

namespace {
int scrollbackLines = Scrollback::DefaultLines;
constexpr int MaxTrimBatch = 5000;
} // namespace

int PaneAppender::maxLines()
{
    return scrollbackLines;
}

int PaneAppender::trimBatch()
{
    return qBound(1, scrollbackLines / 10, MaxTrimBatch);
}

void PaneAppender::setMaxLines(int lines)
{
    scrollbackLines = qBound(Scrollback::MinLines, lines, Scrollback::MaxLines);
    PaneBatch::trimAll();
}

PaneAppender::PaneAppender(QPlainTextEdit* pane)
    : pane(pane), batch(PaneBatch::open(pane)), paragraphLength(lastParagraphLength())
{
}

int PaneAppender::lastParagraphLength() const
{
    return pane->document()->lastBlock().length() - 1;
}

PaneAppender::~PaneAppender()
{
    finish();
}

bool PaneAppender::atBottom() const
{
    return batch->atBottom();
}

void PaneAppender::settle(QPlainTextEdit* pane)
{
    PaneBatch::settle(pane);
}

int PaneAppender::insert(const QString& text, quint32 colour)
{
    if (text.isEmpty())
        return 0;
    if (!run.isEmpty() && colour != runColour)
        flush();
    if (run.isEmpty())
        runColour = colour;
    const int before = run.size();
    const QChar* chars = text.constData();
    const int size = text.size();
    int from = 0;
    while (from < size) {
        // The characters up to the next line end that still fit the paragraph.
        const int room = MaxParagraph - paragraphLength;
        int end = from;
        const int limit = qMin(size, from + qMax(0, room));
        while (end < limit && chars[end] != QLatin1Char('\r'))
            ++end;
        // A character outside the BMP is not cut between its two halves.
        if (end == limit && end < size && end > from && chars[end].isLowSurrogate() &&
            chars[end - 1].isHighSurrogate())
            --end;
        run.append(chars + from, end - from);
        paragraphLength += end - from;
        if (end == size)
            break;
        // A line end, or a full paragraph: the text goes on in a new one.
        run.append(ParagraphEnd);
        paragraphLength = 0;
        from = chars[end] == QLatin1Char('\r') ? end + 1 : end;
    }
    return run.size() - before;
}

void PaneAppender::flush()
{
    if (run.isEmpty())
        return;
    QTextCursor& cursor = batch->cursor();
    // By position: moving to the end lays the last block out.
    cursor.setPosition(pane->document()->characterCount() - 1);
    cursor.insertText(run, batch->format(runColour));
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
    paragraphLength = lastParagraphLength();
}

void PaneAppender::finish()
{
    flush();
    // A flood can bring far more than the scrollback in one settle interval;
    // it is trimmed as it goes, so the pane never holds much more.
    if (pane->document()->blockCount() > maxLines() + trimBatch())
        batch->settleNow();
}
