#pragma once

#include <QSortFilterProxyModel>

// A sorting proxy whose cells a screen reader reads with their column's
// name: "Port: 3", "Frames: 24", rather than a row of bare values. What the
// view shows is left as it is.
class ColumnNamedCells : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ColumnNamedCells(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
