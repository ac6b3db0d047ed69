#pragma once

#include <QObject>

class QScrollBar;
class QPlainTextEdit;

// Whether a pane follows its newest line. Only the operator's own scrolling
// changes it (the scroll bar, the wheel, the keys, a selection dragged past
// the edge: every move of the scroll bar that is not a range change and not
// our own); a resize, a font change or a moved split changes the scroll
// bar's range, and a following pane is put back at its end then. A pane
// counts as at its end within BottomSlack of the scroll bar's maximum: the
// bar counts lines, so that is at its maximum, and one notch of the wheel
// back lets go.
//
// One per pane, made on first use as a child of the pane.
class PaneFollow : public QObject {
    Q_OBJECT
public:
    static constexpr int BottomSlack = 0; // lines

    // The pane's follower, made if it has none; a new one follows when the
    // pane is at its end now.
    static PaneFollow* of(QPlainTextEdit* pane);

    bool following() const { return isFollowing; }

    // Moves the scroll bar to `value` (the end when following) as the
    // program's own move: the following state stays.
    void scrollTo(int value);
    void scrollToEnd();
    // The operator asks for the end (End, the scrolled-back mark, an
    // emptied pane, a search closed that began on a following pane): the
    // pane is there and follows again.
    void follow()
    {
        isFollowing = true;
        scrollToEnd();
    }

    // Runs `change` (edits of the document, trims) as the program's own:
    // scroll bar moves during it leave the following state alone, and a
    // following pane is at its end afterwards.
    template <typename Change> void ownChange(Change&& change)
    {
        ++own;
        change();
        --own;
        if (isFollowing) {
            scrollToEnd();
            if (rangeStale)
                settleEnd();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PaneFollow(QPlainTextEdit* pane);
    void rangeChanged(int minimum, int maximum);
    void valueChanged(int value);
    bool atEnd(int value) const;
    bool endInView() const;
    void viewScrolled();
    // Works the scroll bar's range out again and puts the pane at its end,
    // until the lines laid out on the way stay as they are.
    void settleEnd();

    QPlainTextEdit* pane;
    QScrollBar* bar;
    bool isFollowing = true;
    int own = 0;
    int seenValue = 0; // the scroll bar's value as last reported
    // The clamp the scroll bar makes to its value right after a range change
    // is not the operator's move.
    bool clampExpected = false;
    bool clampMoved = false;
    // The range was worked out from fewer lines than the pane counts now.
    bool rangeStale = false;
    static constexpr int MaxSettlePasses = 8;
};
