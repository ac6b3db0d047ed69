#include "stream/PaneBatch.h"

#include "stream/PaneAppender.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

namespace {
const char* const BatchName = "morvanePaneBatch";
}

PaneBatch::PaneBatch(QTextEdit* pane) : QObject(pane), pane(pane), editCursor(pane->document())
{
    setObjectName(QLatin1String(BatchName));
    // A pane is a log, not an editor: an undo stack would keep every removed
    // line alive and grow without bound.
    QTextDocument* document = pane->document();
    document->setUndoRedoEnabled(false);
    // Every paragraph left to right, instead of each one's direction found
    // from its text: the search runs for every paragraph the layout moves,
    // and removing the oldest lines moves all the others. Node text is
    // 8-bit text read left to right; right-to-left characters still show
    // in their order.
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document->setDefaultTextOption(option);
}

PaneBatch* PaneBatch::open(QTextEdit* pane)
{
    auto* batch = pane->findChild<PaneBatch*>(QLatin1String(BatchName), Qt::FindDirectChildrenOnly);
    if (!batch)
        batch = new PaneBatch(pane);
    if (!batch->isOpen) {
        const QScrollBar* bar = pane->verticalScrollBar();
        batch->wasAtBottom = bar->value() >= bar->maximum() - PaneAppender::BottomSlack;
        batch->editCursor.beginEditBlock();
        batch->isOpen = true;
        QMetaObject::invokeMethod(batch, &PaneBatch::settleNow, Qt::QueuedConnection);
    }
    return batch;
}

void PaneBatch::settle(QTextEdit* pane)
{
    if (auto* batch =
            pane->findChild<PaneBatch*>(QLatin1String(BatchName), Qt::FindDirectChildrenOnly))
        batch->settleNow();
}

void PaneBatch::settleNow()
{
    if (!isOpen)
        return;
    isOpen = false;
    editCursor.endEditBlock();
    trim();
    if (wasAtBottom) {
        QScrollBar* bar = pane->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

void PaneBatch::trim()
{
    QTextDocument* document = pane->document();
    const int excess = document->blockCount() - PaneAppender::MaxLines;
    if (excess <= 0)
        return;
    const int removed =
        (excess + PaneAppender::TrimBatch - 1) / PaneAppender::TrimBatch * PaneAppender::TrimBatch;
    const QTextBlock firstKept = document->findBlockByNumber(removed);

    // The height of what goes, measured before it goes, so that a view
    // scrolled back can be moved up by as much and keep showing the same lines.
    qreal removedHeight = 0;
    if (!wasAtBottom) {
        QAbstractTextDocumentLayout* layout = document->documentLayout();
        removedHeight = layout->blockBoundingRect(firstKept).top() -
                        layout->blockBoundingRect(document->firstBlock()).top();
    }

    QScrollBar* bar = pane->verticalScrollBar();
    const int value = bar->value();
    // Selected by position: moving a cursor block by block lays each block out.
    QTextCursor oldest(document);
    oldest.setPosition(0);
    oldest.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
    oldest.removeSelectedText();
    if (!wasAtBottom)
        bar->setValue(qMax(0, value - qRound(removedHeight)));
}
