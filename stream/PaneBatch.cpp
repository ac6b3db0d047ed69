#include "stream/PaneBatch.h"

#include "stream/PaneAppender.h"
#include "stream/PaneFollow.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTextOption>
#include <QTimer>

namespace {
const char* const BatchName = "morvanePaneBatch";

// Every pane's batch, found once per piece of output: quicker than a search
// of the pane's children.
QHash<const QPlainTextEdit*, PaneBatch*>& batches()
{
    static QHash<const QPlainTextEdit*, PaneBatch*> all;
    return all;
}

// The open batches of every pane settle together, at one tick: the panes of
// a window are then painted in one pass.
QList<PaneBatch*>& openBatches()
{
    static QList<PaneBatch*> open;
    return open;
}

QTimer* settleTimer()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(PaneBatch::SettleInterval);
        QObject::connect(timer, &QTimer::timeout, [] {
            const QList<PaneBatch*> due = openBatches();
            for (PaneBatch* batch : due)
                if (openBatches().contains(batch)) // not settled or gone meanwhile
                    batch->settleNow();
        });
    }
    return timer;
}
} // namespace

PaneBatch::PaneBatch(QPlainTextEdit* pane)
    : QObject(pane), pane(pane), follow(PaneFollow::of(pane)), editCursor(pane->document())
{
    setObjectName(QLatin1String(BatchName));
    batches().insert(pane, this);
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

PaneBatch::~PaneBatch()
{
    batches().remove(pane);
    openBatches().removeOne(this);
}

PaneBatch* PaneBatch::open(QPlainTextEdit* pane)
{
    PaneBatch* batch = batches().value(pane);
    if (!batch)
        batch = new PaneBatch(pane);
    if (!batch->isOpen) {
        batch->editCursor.beginEditBlock();
        batch->isOpen = true;
        openBatches().append(batch);
        QTimer* timer = settleTimer();
        if (!timer->isActive())
            timer->start();
    }
    return batch;
}

void PaneBatch::settle(QPlainTextEdit* pane)
{
    if (PaneBatch* batch = batches().value(pane))
        batch->settleNow();
}

const QTextCharFormat& PaneBatch::format(const QColor& colour)
{
    const quint64 key = colour.isValid() ? quint64(colour.rgba()) : NoColourKey;
    auto it = formats.constFind(key);
    if (it == formats.constEnd()) {
        QTextCharFormat format;
        if (colour.isValid())
            format.setForeground(QBrush(colour));
        // The node has 256 colours at most; a bound keeps it small anyway.
        if (formats.size() > MaxFormats)
            formats.clear();
        it = formats.insert(key, format);
    }
    return *it;
}

bool PaneBatch::atBottom() const
{
    return follow->following();
}

void PaneBatch::settleNow()
{
    if (!isOpen)
        return;
    isOpen = false;
    openBatches().removeOne(this);
    if (follow->following()) {
        // The newest lines are drawn as soon as they are laid out: their
        // glyphs are kept from the layout instead of being shaped again.
        QTextBlock block = pane->document()->lastBlock();
        for (int i = 0; i < CachedNewestLines && block.isValid(); ++i, block = block.previous())
            block.layout()->setCacheEnabled(true);
        // Older ones give theirs up when they are laid out again (a resize),
        // so that the whole scrollback never holds them.
        for (; block.isValid() && block.layout()->cacheEnabled(); block = block.previous())
            block.layout()->setCacheEnabled(false);
    }
    follow->ownChange([this] {
        editCursor.endEditBlock();
        trim();
    });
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
    const bool following = follow->following();

    // The scroll bar counts lines: a view scrolled back keeps its top line
    // by block number and the line within that block.
    QScrollBar* bar = pane->verticalScrollBar();
    const QTextBlock top = pane->cursorForPosition(QPoint(0, 0)).block();
    const int topNumber = top.blockNumber();
    const int lineInTop = qMax(0, bar->value() - top.firstLineNumber());

    // Selected by position: moving a cursor block by block lays each block out.
    QTextCursor oldest(document);
    oldest.setPosition(0);
    oldest.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
    oldest.removeSelectedText();
    if (following)
        return;
    if (topNumber < removed) {
        follow->scrollTo(0);
        return;
    }
    const QTextBlock kept = document->findBlockByNumber(topNumber - removed);
    follow->scrollTo(kept.firstLineNumber() + lineInTop);
}
