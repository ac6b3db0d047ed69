#include "stream/PaneFollow.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QPlainTextEdit>

namespace {
const char* const FollowName = "morvanePaneFollow";
}

PaneFollow::PaneFollow(QPlainTextEdit* pane) : QObject(pane), pane(pane), bar(pane->verticalScrollBar())
{
    setObjectName(QLatin1String(FollowName));
    isFollowing = atEnd(bar->value());
    connect(bar, &QScrollBar::rangeChanged, this, &PaneFollow::rangeChanged);
    connect(bar, &QScrollBar::valueChanged, this, &PaneFollow::valueChanged);
    // The range grows while the slider is dragged, as the paragraphs it
    // brings into view are laid out: let go with the newest line in view,
    // the pane follows.
    connect(bar, &QScrollBar::sliderReleased, this, [this] {
        if (own == 0 && endInView())
            isFollowing = true;
    });
    // Where the view really is, once it has moved.
    connect(pane, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy != 0)
            viewScrolled();
    });
    // A resize that leaves the range as it is can still leave the end out
    // of view for a moment (the viewport grows before the layout follows).
    pane->installEventFilter(this);
}

PaneFollow* PaneFollow::of(QPlainTextEdit* pane)
{
    auto* follow =
        pane->findChild<PaneFollow*>(QLatin1String(FollowName), Qt::FindDirectChildrenOnly);
    return follow ? follow : new PaneFollow(pane);
}

bool PaneFollow::atEnd(int value) const
{
    return value >= bar->maximum() - BottomSlack;
}

bool PaneFollow::endInView() const
{
    return pane->cursorForPosition(QPoint(0, pane->viewport()->height() - 1)).block() ==
           pane->document()->lastBlock();
}

void PaneFollow::viewScrolled()
{
    const int value = bar->value();
    seenValue = value;
    if (own > 0 || clampMoved) {
        clampMoved = false;
        return;
    }
    // The range counts paragraphs not laid out yet as one line each, so the
    // view can show the last line before the bar is at its maximum; and the
    // pane moves its view without a signal of the scroll bar too (a page
    // key, a caret kept in view).
    isFollowing = atEnd(value) || endInView();
}

void PaneFollow::scrollTo(int value)
{
    ++own;
    bar->setValue(value);
    --own;
}

void PaneFollow::scrollToEnd()
{
    scrollTo(bar->maximum());
}

void PaneFollow::settleEnd()
{
    // The pane counts a paragraph it has not laid out as one line, and it
    // holds back the news of a changed count while it works its range out:
    // the paragraphs that the move to the end lays out then (those between
    // the old top line and the new one) leave the range, and the top line
    // found by its number, short of the end. Worked out again from the
    // lines as they are, the range is right once a pass lays out nothing.
    QTextDocument* document = pane->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    ++own;
    for (int pass = 0; pass < MaxSettlePasses; ++pass) {
        rangeStale = false;
        const int lines = document->lineCount();
        emit layout->documentSizeChanged(layout->documentSize());
        scrollTo(bar->maximum());
        if (!rangeStale && document->lineCount() == lines)
            break;
    }
    rangeStale = false;
    --own;
}

void PaneFollow::rangeChanged(int minimum, int maximum)
{
    // The pane lays out what an operator's move brings into view before
    // that move is reported here: the move counts first.
    if (own == 0 && bar->value() != seenValue)
        valueChanged(bar->value());
    if (isFollowing) {
        // Set before the scroll bar re-bounds its value, so that it has
        // nothing left to clamp.
        const int lines = pane->document()->lineCount();
        scrollTo(maximum);
        // The move laid out paragraphs that the range counted as one line
        // each (see settleEnd): worked out again after our own edit, or
        // once the pane has taken a new font.
        if (pane->document()->lineCount() != lines)
            rangeStale = true;
        return;
    }
    const int value = bar->value();
    clampExpected = value < minimum || value > maximum;
}


void PaneFollow::valueChanged(int value)
{
    seenValue = value;
    clampMoved = false;
    if (clampExpected) {
        clampExpected = false;
        clampMoved = true;
        return;
    }
    if (own > 0)
        return;
    isFollowing = atEnd(value);
}

bool PaneFollow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pane && event->type() == QEvent::FontChange) {
        // The pane counts its lines again for the new font but leaves its
        // scroll bar's range as it was when no paragraph wraps differently:
        // once it has taken the font, the range is worked out again.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isFollowing) {
                    settleEnd();
                    return;
                }
                QAbstractTextDocumentLayout* layout = pane->document()->documentLayout();
                emit layout->documentSizeChanged(layout->documentSize());
            },
            Qt::QueuedConnection);
    }
    // A hidden pane works its range out as if its view held one line (the
    // last line at its top), and Qt 5 leaves it so when the pane shows:
    // once it has shown, a following pane's range is worked out again.
    if (watched == pane && event->type() == QEvent::Show && isFollowing)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isFollowing)
                    settleEnd();
            },
            Qt::QueuedConnection);
    if (watched == pane && isFollowing &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
         event->type() == QEvent::Show))
        scrollToEnd();
    return QObject::eventFilter(watched, event);
}
