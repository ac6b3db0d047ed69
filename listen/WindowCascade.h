#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the windows of new callers go: each one a step right of and below
// the one before, starting again at the top after Steps of them, so that
// callers arriving together show as a fan of title bars rather than a pile
// of windows exactly on top of each other.
class WindowCascade {
public:
    static constexpr int Steps = 10;
    static constexpr int StepPixels = 32;
    static constexpr int Margin = 48; // from the top left of the screen's free area
    // A caller's window until the operator has sized one.
    static constexpr QSize DefaultSize{640, 440};

    // The frame of the `n`th window (0 first) of `size` on a screen whose
    // free area is `screen`; it lies wholly on the screen when it fits.
    static QRect place(int n, const QSize& size, const QRect& screen);
};
