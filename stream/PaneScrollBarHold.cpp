#include "stream/PaneScrollBarHold.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

PaneScrollBarHold::PaneScrollBarHold(QScrollBar* bar) : bar(bar)
{
    if (!bar->updatesEnabled())
        return;
    holding = true;
    before = look();
    // Not setUpdatesEnabled(): turned on again, it repaints the whole bar.
    bar->setAttribute(Qt::WA_UpdatesDisabled, true);
}

PaneScrollBarHold::~PaneScrollBarHold()
{
    if (!holding)
        return;
    bar->setAttribute(Qt::WA_UpdatesDisabled, false);
    if (!(look() == before))
        bar->update();
}

PaneScrollBarHold::Look PaneScrollBarHold::look() const
{
    // As the bar describes itself to its style when it paints.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    Look look;
    look.shown = bar->isVisible();
    look.enabled = bar->isEnabled();
    look.rect = bar->rect();
    look.slider =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    look.atMinimum = bar->value() == bar->minimum();
    look.atMaximum = bar->value() == bar->maximum();
    return look;
}
