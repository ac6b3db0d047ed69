#pragma once

#include <QTreeWidget>

// The rows of the Callers dialog. The list is read again whenever a caller
// comes or goes, which moves its current row; QTreeView reports such a move
// to a screen reader as a focus change even while another window has the
// keyboard, and the screen reader then follows it away from the caller
// window the operator is typing in. Here the move is reported only while
// the list itself has the focus.
class CallersList : public QTreeWidget {
    Q_OBJECT
public:
    explicit CallersList(QWidget* parent = nullptr);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
};
