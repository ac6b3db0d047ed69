#pragma once

#include <QRect>

class QWidget;

// Keeps small top-level windows (the heard list, a caller's window) wholly
// on the screen they open on: inside the free area of the screen their
// parent is on, leaving out task bars and docks.
namespace ScreenFit {

// `frame` moved, and shrunk where it is larger, so that it lies inside `area`.
QRect fitInside(const QRect& frame, const QRect& area);

// The free area of the screen `anchor` is on; with no anchor, of the
// screen under `window`, else of the primary screen. Empty without a screen.
QRect availableArea(const QWidget* window, const QWidget* anchor);

// Moves (and if need be shrinks) top-level `window` into the free area of
// the screen `anchor` is on. A window that has not been placed yet is first
// centred over `anchor` (over the screen without one).
void keepOnScreen(QWidget* window, const QWidget* anchor);

} // namespace ScreenFit
