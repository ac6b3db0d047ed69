#include "access/CurrentCellFocus.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>
#include <QTimer>

CurrentCellFocus::CurrentCellFocus(QAbstractItemView* view) : QObject(view), view(view)
{
    view->installEventFilter(this);
}

void CurrentCellFocus::install(QAbstractItemView* view)
{
    new CurrentCellFocus(view);
}

bool CurrentCellFocus::eventFilter(QObject* watched, QEvent* event)
{
    // After the view's own focus event, which names the whole table.
    if (watched == view && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, this, &CurrentCellFocus::tellCurrentCell);
    return QObject::eventFilter(watched, event);
}

void CurrentCellFocus::tellCurrentCell()
{
    const QModelIndex current = view->currentIndex();
    if (!QAccessible::isActive() || !view->hasFocus() || !current.isValid())
        return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    if (!cells)
        return;
    QAccessibleInterface* cell = cells->cellAt(current.row(), current.column());
    const int child = cell ? table->indexOfChild(cell) : -1;
    if (child < 0)
        return;
    QAccessibleEvent focus(view, QAccessible::Focus);
    focus.setChild(child);
    QAccessible::updateAccessibility(&focus);
}
