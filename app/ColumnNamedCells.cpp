/*
 * Adds the column's header to a cell's accessible text and passes other roles through.
 */
#include "app/ColumnNamedCells.h"

ColumnNamedCells::ColumnNamedCells(QObject* parent) : QSortFilterProxyModel(parent) {}

QVariant ColumnNamedCells::data(const QModelIndex& index, int role) const
{
    if (role != Qt::AccessibleTextRole)
        return QSortFilterProxyModel::data(index, role);
    // Accessible text that the source model supplies itself wins and gets no header in front.
    const QVariant own = QSortFilterProxyModel::data(index, role);
    if (own.isValid())
        return own;
    const QString header = headerData(index.column(), Qt::Horizontal).toString();
    const QString value = QSortFilterProxyModel::data(index, Qt::DisplayRole).toString();
    return header.isEmpty() ? value : tr("%1: %2").arg(header, value);
}
