#pragma once

#include <QRect>

class QScrollBar;

// Holds back the repaints of a pane's scroll bar while a settling batch
// changes its range and value, and repaints it once afterwards only if it
// looks different. A trickle into a long pane moves the bar's value by a
// few lines at every batch, which leaves the slider where it was to the
// pixel, yet the bar, and the pane's frame under it, were painted again
// each time.
class PaneScrollBarHold {
public:
    explicit PaneScrollBarHold(QScrollBar* bar);
    ~PaneScrollBarHold();
    PaneScrollBarHold(const PaneScrollBarHold&) = delete;
    PaneScrollBarHold& operator=(const PaneScrollBarHold&) = delete;

private:
    // What the bar's pixels depend on.
    struct Look {
        bool shown = false;
        bool enabled = false;
        QRect rect;
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look& other) const
        {
            return shown == other.shown && enabled == other.enabled && rect == other.rect &&
                   slider == other.slider && atMinimum == other.atMinimum &&
                   atMaximum == other.atMaximum;
        }
    };
    Look look() const;

    QScrollBar* bar;
    bool holding = false; // false when updates were already off
    Look before;
};
