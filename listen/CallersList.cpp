/*
 * Both overrides run QTreeWidget's handling while the list has the focus, and otherwise go
 * straight to QAbstractItemView's, passing over QTreeView's step.
 */
#include "listen/CallersList.h"

CallersList::CallersList(QWidget* parent) : QTreeWidget(parent) {}

void CallersList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (hasFocus()) {
        QTreeWidget::currentChanged(current, previous);
        return;
    }
    // The row is marked all the same; nothing is said of it.
    QAbstractItemView::currentChanged(current, previous);
    // The step passed over also repaints the rows, so the whole view is repainted instead.
    viewport()->update();
}

void CallersList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (hasFocus()) {
        QTreeWidget::selectionChanged(selected, deselected);
        return;
    }
    QAbstractItemView::selectionChanged(selected, deselected);
    viewport()->update();
}
