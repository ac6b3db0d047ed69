#pragma once

#include "stream/TextRun.h"

#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTimer;

// The bar at the foot of a pane that does not follow its end: "N new lines
// below — End to follow". A click on it, or End in the pane, takes the pane
// back to its end and to following. The pane's writer tells it how many
// lines it added; the count starts again each time the pane follows again.
// While it shows, its text changes at most once per TextIntervalMs: each
// change is an event for a screen reader, and a flood of them makes the
// reader drop what it was about to say.
class PaneScrollMark : public QWidget {
    Q_OBJECT
public:
    // A child of `pane`, over the foot of its view.
    explicit PaneScrollMark(QPlainTextEdit* pane);

    // `lines` new lines were written to the pane; counted while it does not
    // follow its end.
    void linesAdded(int lines);
    // The lines `runs` end, written to the pane.
    void runsAdded(const TextRuns& runs);
    // The pane was emptied.
    void reset();
    // The new lines counted so far; 0 while following.
    int count() const { return newLines; }
    QString text() const;
    // Back to the end, following: what a click and End do.
    void follow();
    // The text the bar shows now (it may lag the count by TextIntervalMs).
    QString shownText() const;
    static constexpr int TextIntervalMs = 1000;
    // Where the time comes from; tests move their own.
    void setClock(std::function<qint64()> msClock) { clock = std::move(msClock); }

signals:
    // The bar's text changed: for a screen reader, one name change of its button.
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void place();
    void showText();

    // A child of the pane, so never without it; events that reach the
    // filter while the pane is being destroyed are told apart by address
    // alone (`watched`), never through this pointer.
    QPlainTextEdit* pane;
    const QObject* watched;
    // Its viewport, whose resize is the one that tells where the foot now is.
    const QObject* watchedView;
    QPushButton* button;
    QTimer* textTimer; // the change held back by the interval
    std::function<qint64()> clock;
    qint64 textShownAt = 0;
    int newLines = 0;
};
