#include "app/PaneLayout.h"

#include "app/MacroBar.h"
#include "find/FindBar.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>

namespace {
constexpr int PaneGap = 7;     // between the monitor and the terminal pane: the splitter's handle
constexpr int FindBarGap = 3;  // above and below the find bar
constexpr int MacroBarGap = 2; // between the input line and the macro buttons
constexpr int InputLineHeight = 25; // the least; a larger font makes it taller
} // namespace

PaneLayout::PaneLayout(QWidget* view, QSplitter* splitter, FindBar* finder, QLineEdit* input,
                       MacroBar* macros, SettingsStore& settings)
    : QObject(view), view(view), splitter(splitter), finder(finder), input(input),
      macros(macros), settings(settings)
{
    splitter->setHandleWidth(PaneGap);
    connect(splitter, &QSplitter::splitterMoved, this,
            [this](int position, int) { splitterDragged(position); });
    splitter->handle(1)->installEventFilter(this);
    //: In a pane's context menu: the boundary between the monitor pane and
    //: the terminal (output) pane goes where the menu was opened
    split = new QAction(tr("Set Monitor/Output Split"), view);
    connect(split, &QAction::triggered, this, &PaneLayout::setSplit);
}

void PaneLayout::layOutAgain()
{
    if (layoutRect.isValid())
        layOut(layoutRect, paneTop);
}

void PaneLayout::layOut(const QRect& rect, int top)
{
    layoutRect = rect;
    paneTop = top;
    paneHeight = rect.height() - 20;
    const int H = paneHeight;
    const int W = qMax(0, rect.width() - 10);
    const int split = qBound(SettingsStore::MinSplit, settings.Split, SettingsStore::MaxSplit);
    SplitY = H * split / 100;
    // The monitor pane from `top` to SplitY, a gap, the terminal pane down
    // to 16 pixels above the input line's top.
    const int monitorHeight = qMax(0, SplitY - top);
    int terminalHeight = qMax(0, H - SplitY - 23);
    // The numbers count from the window's top; the view starts lower.
    const int origin = view->y();
    // An open find bar sits between the splitter and the input line, and
    // the terminal pane gives up its room.
    const int barHeight = finder->isHidden() ? 0 : finder->sizeHint().height();
    const int barRoom = barHeight > 0 ? barHeight + 2 * FindBarGap : 0;
    if (barRoom > 0)
        terminalHeight = qMax(1, terminalHeight - barRoom);
    // The macro buttons go under the input line, which moves up for them.
    // The input line is 25 pixels high unless its font needs more (a 20 pt
    // font would lose its descenders); it then grows upwards.
    const int inputHeight = qMax(
        InputLineHeight,
        input->fontMetrics().height() +
            2 * (input->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, input) + 1));
    const int inputGrowth = inputHeight - InputLineHeight;
    terminalHeight = qMax(1, terminalHeight - inputGrowth);
    const int macroHeight = macros->isHidden() ? 0 : macros->heightForWidth(W);
    const int macroRoom = macroHeight > 0 ? macroHeight + MacroBarGap : 0;
    if (macroRoom > 0)
        terminalHeight = qMax(1, terminalHeight - macroRoom);
    const int splitterHeight = monitorHeight + PaneGap + terminalHeight;
    splitter->setGeometry(5, top - origin, W, splitterHeight);
    splitter->setSizes({monitorHeight, terminalHeight});
    if (barHeight > 0)
        finder->setGeometry(5, top - origin + splitterHeight + FindBarGap, W, barHeight);
    input->setGeometry(5, H - 9 - origin - macroRoom - inputGrowth, W, inputHeight);
    if (macroHeight > 0)
        macros->setGeometry(5, H - 9 - origin - macroRoom + InputLineHeight + MacroBarGap, W,
                            macroHeight);
}

void PaneLayout::splitterDragged(int position)
{
    if (paneHeight <= 0)
        return;
    dragged = true;
    const int v = (paneTop + position) * 100 / paneHeight;
    settings.Split = qBound(SettingsStore::MinSplit, v, SettingsStore::MaxSplit);
    SplitY = paneHeight * settings.Split / 100;
}

void PaneLayout::setSplit()
{
    const int h = view->window()->height();
    if (h <= 50 || paneHeight <= 0)
        return; // no room to divide; keep the split as it is
    // The boundary goes where the menu was opened.
    const int v = ClickY * 100 / paneHeight;
    settings.Split = qBound(SettingsStore::MinSplit, v, SettingsStore::MaxSplit);
    emit splitChanged();
}

bool PaneLayout::eventFilter(QObject* watched, QEvent* event)
{
    // A drag of the splitter is kept when it ends, and the other tabs follow.
    if (watched == splitter->handle(1) && event->type() == QEvent::MouseButtonRelease && dragged) {
        dragged = false;
        settings.SaveSettings();
        emit splitChanged();
    }
    return QObject::eventFilter(watched, event);
}
