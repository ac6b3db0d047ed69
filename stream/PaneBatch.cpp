#include "stream/PaneBatch.h"

#include "stream/PaneAppender.h"
#include "stream/PaneFollow.h"
#include "stream/PaneRepaint.h"
#include "stream/PaneScrollBarHold.h"
#include "stream/ReadableColour.h"
#include "stream/TextRun.h"

#include <QCoreApplication>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTextLayout>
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
    : QObject(pane), pane(pane), follow(PaneFollow::of(pane)), editCursor(pane->document()),
      oldestCached(pane->document())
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
    PaneRepaint::attach(pane);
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

void PaneBatch::trimAll()
{
    const QList<PaneBatch*> all = batches().values();
    for (PaneBatch* batch : all) {
        batch->settleNow();
        batch->follow->ownChange([batch] { batch->trim(); });
    }
}

void PaneBatch::settle(QPlainTextEdit* pane)
{
    if (PaneBatch* batch = batches().value(pane))
        batch->settleNow();
}

const QTextCharFormat& PaneBatch::format(quint32 colour)
{
    const quint32 background = pane->palette().color(QPalette::Base).rgba();
    if (background != formatsBackground) {
        formats.clear();
        formatsBackground = background;
    }
    auto it = formats.constFind(colour);
    if (it == formats.constEnd()) {
        QTextCharFormat format;
        // Node text is Latin text in a fixed-pitch font: kerned from the
        // font's tables without the full shaping pass, the bulk of laying a
        // new line out. Scripts that need shaping to be read are still shaped.
        format.setFontStyleStrategy(QFont::PreferNoShaping);
        if (colour != TextRun::NoColour) {
            format.setForeground(
                QBrush(QColor::fromRgba(ReadableColour::readable(colour, background))));
            format.setProperty(OwnColourProperty, colour);
        }
        // The node has 256 colours at most; a bound keeps it small anyway.
        if (formats.size() > MaxFormats)
            formats.clear();
        it = formats.insert(colour, format);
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
        // glyphs are kept from the layout instead of being shaped again at
        // every paint. Those of earlier batches keep theirs already: only the
        // lines since are visited.
        QTextDocument* document = pane->document();
        const QTextBlock last = document->lastBlock();
        QTextBlock block = last;
        for (int i = 0; i < CachedNewestLines && block.isValid() && !block.layout()->cacheEnabled();
             ++i, block = block.previous())
            block.layout()->setCacheEnabled(true);
        // Older ones give their glyphs up now, from the oldest that kept
        // them: the layout starts again empty (the pane lays it out when it
        // comes into view), and one laid out without its cache keeps none.
        // Kept for every line of a flood they would hold several times the
        // memory of the text.
        // Those kept at the last settle are the lines from oldestCached on,
        // CachedNewestLines at most; the lines of a flood since never had a
        // layout and are not given one here.
        const int keepFrom = qMax(0, last.blockNumber() - CachedNewestLines + 1);
        block = oldestCached.block();
        for (int n = qMin(keepFrom - block.blockNumber(), int(CachedNewestLines));
             n > 0 && block.isValid();
             --n, block = block.next()) {
            QTextLayout* layout = block.layout();
            if (!layout->cacheEnabled())
                continue;
            layout->setCacheEnabled(false);
            layout->beginLayout();
            layout->endLayout();
        }
        oldestCached.setPosition(document->findBlockByNumber(keepFrom).position());
    }
    const PaneScrollBarHold hold(pane->verticalScrollBar());
    follow->ownChange([this] {
        editCursor.endEditBlock();
        trim();
    });
}

void PaneBatch::trim()
{
    QTextDocument* document = pane->document();
    const int excess = document->blockCount() - PaneAppender::maxLines();
    if (excess <= 0)
        return;
    const int batch = PaneAppender::trimBatch();
    const int removed = qMin((excess + batch - 1) / batch * batch, document->blockCount() - 1);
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
