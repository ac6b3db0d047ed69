#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in rows, left to right, each at its preferred width: a
// row ends where the next item would not fit, and that item starts the next
// row. Items keep their order, row after row; the height is that of the
// rows the width leaves (heightForWidth). An item wider than the whole
// width has a row of its own, cut to that width.
class FlowLayout : public QLayout {
public:
    // `spacing` between items and between rows, in pixels.
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 4);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // One row of everything.
    QSize sizeHint() const override;
    // The widest item: no item is ever squeezed below its own minimum.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The rows the items take at `width` (margins included); 0 when empty.
    int rowCount(int width) const;

private:
    // Places the items in `rect` (with `apply`) or only measures; returns
    // the height used and, in `rows`, the number of rows.
    int arrange(const QRect& rect, bool apply, int* rows = nullptr) const;

    QList<QLayoutItem*> items;
};
