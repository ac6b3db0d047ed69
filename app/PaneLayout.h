#pragma once

#include <QObject>
#include <QRect>

class FindBar;
class MacroBar;
class QAction;
class QLineEdit;
class QSplitter;
class SettingsStore;
class QWidget;

// Where a session view's parts lie: the splitter of the two panes, the find
// bar when it is open, the input line (taller for a large font) and the
// macro buttons under it, from the window's size and the split setting. The
// split follows a drag of the splitter and "Set Monitor/Output Split".
class PaneLayout : public QObject {
    Q_OBJECT

public:
    // The parts are `view`'s; none is owned.
    PaneLayout(QWidget* view, QSplitter* splitter, FindBar* finder, QLineEdit* input,
               MacroBar* macros, SettingsStore& settings);

    // Places the parts for a window of `rect`'s size, the monitor pane
    // starting `top` pixels down.
    void layOut(const QRect& rect, int top);
    // Places them again as last placed, once they have been.
    void layOutAgain();
    int splitY() const { return SplitY; }
    // "Set Monitor/Output Split", for a pane's context menu.
    QAction* splitAction() const { return split; }
    // A pane's context menu opens `clickY` pixels down the window: the
    // split goes there when chosen.
    void menuOpenedAt(int clickY) { ClickY = clickY; }

signals:
    // The split was moved from a pane's context menu or the splitter.
    void splitChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setSplit();
    // The splitter was dragged to `position` (the monitor pane's height).
    void splitterDragged(int position);

    QWidget* view;
    QSplitter* splitter;
    FindBar* finder;
    QLineEdit* input;
    MacroBar* macros;
    SettingsStore& settings;
    QAction* split;
    QRect layoutRect;
    bool dragged = false;
    int SplitY = 0;
    int ClickY = 0;
    int paneTop = 38;
    int paneHeight = 0; // the window's height less 20, as the layout counts
};
