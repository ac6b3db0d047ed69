#pragma once

#include <QObject>
#include <QPointer>

class QPlainTextEdit;
class QRectF;

// Repaints only what text added to a pane changed. The pane's layout asks
// for everything in view to be painted again after any edit but one that
// stays within a paragraph or adds one paragraph at the very end, so lines
// ending in a CR, and several lines settled at once, repainted the whole
// view at every frame of a quiet link's trickle. Text inserted at one place
// changes nothing above the paragraph it went into: the view is repainted
// from there down, and what scrolls is moved, not painted. Every other
// repaint the layout asks for reaches the pane unchanged, and nothing is
// taken over when the pane's text control is not where Qt keeps it.
class PaneRepaint : public QObject {
    Q_OBJECT
public:
    // Takes over the pane's repaint requests, once per pane.
    static void attach(QPlainTextEdit* pane);

private:
    PaneRepaint(QPlainTextEdit* pane, QObject* control);
    void asked(const QRectF& rect);

    QPlainTextEdit* pane;
    QPointer<QObject> control; // goes before this object when the pane does
    // Where the edit being laid out inserted text, when it only inserted.
    int insertedAt = -1;
};
