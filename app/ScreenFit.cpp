/*
 * Works out where a window's outer frame fits in a screen's free area, then applies it with at
 * most one resize and one move. An empty area, as without a screen, changes nothing.
 */
#include "app/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ScreenFit {

QRect fitInside(const QRect& frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    // The size is bounded already, so these moves cannot push the opposite edge out: in an area 0
    // to 1919, a 400 wide frame at 1800 lands at 1520.
    if (fitted.right() > area.right())
        fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom())
        fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left())
        fitted.moveLeft(area.left());
    if (fitted.top() < area.top())
        fitted.moveTop(area.top());
    return fitted;
}

static const QScreen* screenOf(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    const QWidget* top = widget->window();
    if (const QScreen* screen = QGuiApplication::screenAt(top->frameGeometry().center()))
        return screen;
    return nullptr;
}

QRect availableArea(const QWidget* window, const QWidget* anchor)
{
    const QScreen* screen = screenOf(anchor);
    // An anchor whose centre is on no screen goes straight to the primary one.
    if (!screen && !anchor)
        screen = screenOf(window);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void keepOnScreen(QWidget* window, const QWidget* anchor)
{
    const QRect area = availableArea(window, anchor);
    if (area.isEmpty())
        return;
    QRect frame = window->frameGeometry();
    if (!window->testAttribute(Qt::WA_Moved)) {
        const QRect over = anchor ? anchor->window()->frameGeometry() : area;
        frame.moveCenter(over.center());
    }
    const QRect fitted = fitInside(frame, area);
    // resize() takes the size without borders, so only the frame's excess is subtracted.
    if (fitted.size() != frame.size())
        window->resize(window->size() - (frame.size() - fitted.size()));
    // Compared with the live position, as `frame` may have been centred only here.
    if (fitted.topLeft() != window->frameGeometry().topLeft())
        window->move(fitted.topLeft());
}

} // namespace ScreenFit
