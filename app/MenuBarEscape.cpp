/*
 * Forwards a first Escape to an open bar menu, then sends the bar itself a second one, so that a
 * single key press leaves both.
 */
#include "app/MenuBarEscape.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

MenuBarEscape::MenuBarEscape(QMenuBar* menuBar) : QObject(menuBar), bar(menuBar)
{
    for (QAction* item : bar->actions())
        if (item->menu())
            item->menu()->installEventFilter(this);
}

bool MenuBarEscape::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || escaping)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* menu = qobject_cast<QMenu*>(watched);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !menu ||
        !bar->actions().contains(menu->menuAction()))
        return false;
    // The menu's own handling passes through this filter again; with escaping set, the nested
    // event goes on to the menu instead of recursing here without end.
    escaping = true;
    QCoreApplication::sendEvent(menu, event);
    escaping = false;
    if (bar->hasFocus() && !QApplication::activePopupWidget()) {
        QKeyEvent second(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &second);
    }
    return true;
}
