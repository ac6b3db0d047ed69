#include "stream/PaneAppender.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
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

PaneAppender::PaneAppender(QTextEdit* pane) : pane(pane), cursor(pane->document())
{
    // A pane is a log, not an editor: an undo stack would keep every removed
    // line alive and grow without bound.
    QTextDocument* document = pane->document();
    if (document->isUndoRedoEnabled())
        document->setUndoRedoEnabled(false);
}

PaneAppender::~PaneAppender()
{
    if (!finished) {
        flush();
        endEdit();
    }
}

bool PaneAppender::atBottom() const
{
    const QScrollBar* bar = pane->verticalScrollBar();
    return bar->value() >= bar->maximum() - BottomSlack;
}

bool PaneAppender::documentEmpty() const { return run.isEmpty() && pane->document()->isEmpty(); }

void PaneAppender::beginEdit()
{
    if (editing)
        return;
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    editing = true;
}

void PaneAppender::endEdit()
{
    if (!editing)
        return;
    cursor.endEditBlock();
    editing = false;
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
    beginEdit();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(run, runFormat);
    run.clear();
}

void PaneAppender::removeLastParagraphText()
{
    flush();
    QTextCursor end(pane->document());
    end.movePosition(QTextCursor::End);
    if (end.atBlockStart())
        return;
    beginEdit();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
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
    beginEdit();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void PaneAppender::trim(bool wasAtBottom)
{
    QTextDocument* document = pane->document();
    const int excess = document->blockCount() - MaxLines;
    if (excess <= 0)
        return;
    const int removed = (excess + TrimBatch - 1) / TrimBatch * TrimBatch;

    // The height of what goes, measured before it goes, so that a view
    // scrolled back can be moved up by as much and keep showing the same lines.
    qreal removedHeight = 0;
    if (!wasAtBottom) {
        QAbstractTextDocumentLayout* layout = document->documentLayout();
        const QTextBlock firstKept = document->findBlockByNumber(removed);
        removedHeight = layout->blockBoundingRect(firstKept).top() -
                        layout->blockBoundingRect(document->firstBlock()).top();
    }

    QScrollBar* bar = pane->verticalScrollBar();
    const int value = bar->value();
    QTextCursor oldest(document);
    oldest.movePosition(QTextCursor::Start);
    oldest.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, removed);
    oldest.removeSelectedText();
    if (!wasAtBottom)
        bar->setValue(qMax(0, value - qRound(removedHeight)));
}

void PaneAppender::finish(bool wasAtBottom)
{
    finished = true;
    flush();
    endEdit();
    trim(wasAtBottom);
    if (wasAtBottom) {
        QScrollBar* bar = pane->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}
