#pragma once

#include <QObject>
#include <QTextCursor>

class QTextEdit;

// The output a pane receives in one turn of the event loop, gathered into one
// edit of its document. A shown QTextEdit lays out, resizes its scroll bars
// and scrolls after every edit, which costs far more than the text of a small
// piece (a monitor frame, a few bytes of session text); here that work is
// done once, when control returns to the event loop (which paints then
// anyway) or when settle() is called. The document's text is up to date at
// once; its layout and the scroll bar follow when the batch settles.
//
// One per pane, made on first use as a child of the pane.
class PaneBatch : public QObject {
    Q_OBJECT
public:
    // The pane's batch, opened if it is not open: the pane's scroll position is
    // measured now and holds for everything added until the batch settles.
    static PaneBatch* open(QTextEdit* pane);
    // Settles the pane's open batch now, if it has one.
    static void settle(QTextEdit* pane);

    bool atBottom() const { return wasAtBottom; }
    QTextCursor& cursor() { return editCursor; }

    // Lays the batch out, trims the scrollback and follows the end when the
    // pane was at the bottom as the batch opened.
    void settleNow();

private:
    explicit PaneBatch(QTextEdit* pane);
    void trim();

    QTextEdit* pane;
    QTextCursor editCursor;
    bool isOpen = false;
    bool wasAtBottom = false;
};
