#pragma once

#include <QRect>
#include <QString>
#include <QVector>

class QWidget;

// Where the operator left a window: its geometry is kept in the settings
// under a key of its own ("MainWindowGeometry", "SessionWindowGeometry") and
// given back when the window is made again, moved onto a screen when the
// screens have changed since.
namespace WindowPlacement {

// Gives `window` the geometry kept under `key`, if any, then makes sure it
// can be seen. Call before the window is shown.
void restore(QWidget* window, const QString& key);
// Keeps the geometry of `window` under `key`.
void save(const QWidget* window, const QString& key);

// `frame` moved onto the first of `screens` when no part of it big enough
// to grab (its title bar's start) lies on any of them; `frame` as it is
// otherwise.
QRect onScreen(const QRect& frame, const QVector<QRect>& screens);

} // namespace WindowPlacement
