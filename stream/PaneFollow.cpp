#include "stream/PaneFollow.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextEdit>

namespace {
const char* const FollowName = "morvanePaneFollow";
}

PaneFollow::PaneFollow(QTextEdit* pane) : QObject(pane), pane(pane), bar(pane->verticalScrollBar())
{
    setObjectName(QLatin1String(FollowName));
    isFollowing = atEnd(bar->value());
    connect(bar, &QScrollBar::rangeChanged, this, &PaneFollow::rangeChanged);
    connect(bar, &QScrollBar::valueChanged, this, &PaneFollow::valueChanged);
    // A resize that leaves the range as it is can still leave the end out
    // of view for a moment (the viewport grows before the layout follows).
    pane->installEventFilter(this);
}

PaneFollow* PaneFollow::of(QTextEdit* pane)
{
    auto* follow =
        pane->findChild<PaneFollow*>(QLatin1String(FollowName), Qt::FindDirectChildrenOnly);
    return follow ? follow : new PaneFollow(pane);
}

bool PaneFollow::atEnd(int value) const
{
    return value >= bar->maximum() - BottomSlack;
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

void PaneFollow::rangeChanged(int minimum, int maximum)
{
    if (isFollowing) {
        // Set before the scroll bar re-bounds its value, so that it has
        // nothing left to clamp.
        scrollTo(maximum);
        return;
    }
    const int value = bar->value();
    clampExpected = value < minimum || value > maximum;
}

void PaneFollow::valueChanged(int value)
{
    if (clampExpected) {
        clampExpected = false;
        return;
    }
    if (own > 0)
        return;
    isFollowing = atEnd(value);
}

bool PaneFollow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pane && isFollowing &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
         event->type() == QEvent::Show))
        scrollToEnd();
    return QObject::eventFilter(watched, event);
}
