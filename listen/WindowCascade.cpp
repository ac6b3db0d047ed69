#include "listen/WindowCascade.h"

#include <QtGlobal>

QRect WindowCascade::place(int n, const QSize& size, const QRect& screen)
{
    const int step = (n < 0 ? 0 : n) % Steps;
    QRect frame(screen.topLeft() + QPoint(Margin, Margin) + QPoint(step, step) * StepPixels, size);
    // Kept inside the screen: pushed back up and left when it would run off.
    if (frame.right() > screen.right())
        frame.moveRight(screen.right());
    if (frame.bottom() > screen.bottom())
        frame.moveBottom(screen.bottom());
    if (frame.left() < screen.left())
        frame.moveLeft(screen.left());
    if (frame.top() < screen.top())
        frame.moveTop(screen.top());
    return frame;
}
