#pragma once

#include <QObject>

class QAbstractItemView;

// Makes a list or table say its current row when it takes the focus. Qt
// tells assistive tools of the current cell only when the current index
// changes while the view has the focus; a view opened on a row already
// current gets the focus with nothing to read but "table with 23 rows".
// Once the view has the focus, its current cell is reported as focused,
// as Qt does after a move.
class CurrentCellFocus : public QObject {
    Q_OBJECT

public:
    // Watches `view` for as long as it lives.
    static void install(QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CurrentCellFocus(QAbstractItemView* view);
    void tellCurrentCell();

    QAbstractItemView* view;
};
