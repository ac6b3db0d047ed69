/*
 * Keeps a window's geometry as the byte array Qt makes of it; restoring lets Qt apply that first,
 * then corrects the resulting frame against the screens' available areas.
 */
#include "settings/WindowPlacement.h"

#include "settings/ProfileSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
// What must lie on a screen for the operator to reach the window: the start
// of its title bar.
constexpr int GripWidth = 120;
constexpr int GripHeight = 30;
constexpr int Margin = 40;
} // namespace

QRect WindowPlacement::onScreen(const QRect& frame, const QVector<QRect>& screens)
{
    // first() below needs a non-empty list.
    if (screens.isEmpty())
        return frame;
    // A single point stands for the grip: a frame at (100, 50), 800 wide, is tested at (160, 65).
    const QPoint grip(frame.left() + qMin(GripWidth, frame.width()) / 2,
                      frame.top() + GripHeight / 2);
    for (const QRect& screen : screens) {
        if (screen.contains(grip))
            return frame;
    }
    const QRect first = screens.first();
    QRect moved = frame;
    // Only ever shrinks, leaving the margin on both sides: a 1920x1080 area allows at most
    // 1840x1000.
    moved.setSize(frame.size().boundedTo(first.size() - QSize(2 * Margin, 2 * Margin)));
    moved.moveTopLeft(first.topLeft() + QPoint(Margin, Margin));
    return moved;
}

void WindowPlacement::restore(QWidget* window, const QString& key)
{
    const ProfileSettings settings;
    const QByteArray kept = settings.value(key).toByteArray();
    if (kept.isEmpty() || !window->restoreGeometry(kept))
        return;
    QVector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QRect placed = onScreen(frame, screens);
    if (placed != frame) {
        window->move(placed.topLeft());
        // resize() takes a size without the window frame, while `placed` includes it, so the
        // frame's share is subtracted.
        window->resize(placed.size() - (frame.size() - window->size()));
    }
}

void WindowPlacement::save(const QWidget* window, const QString& key)
{
    ProfileSettings settings;
    settings.setValue(key, window->saveGeometry());
}
