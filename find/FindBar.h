#pragma once

#include "stream/PaneSearch.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Finds text in one pane: incremental as the operator types, next and
// previous match, every match highlighted and "3 of 17" shown. While a
// match is shown, text arriving in the pane moves neither the view nor the
// current match, so the pane stops following its end (see PaneFollow); the
// highlights and the count catch up with the new text a moment later.
// A search starts at the newest match in view or above it. Escape hides the
// bar and hands the focus back to the input line, with the pane's caret on
// the match, in view: the pane stays there. Without a match, a pane that
// followed its end before the search follows it again.
// For a screen reader the bar says which pane it searches when it opens,
// the count and the matching line once typing pauses (only the latest
// count), and at once after a step to the next or previous match.
class FindBar : public QWidget {
    Q_OBJECT
public:
    // Matches highlighted around the current one: every highlight is a
    // cursor the document keeps up to date on each edit.
    static constexpr int MaxHighlights = 1000;
    // How long new text waits before the matches are counted again.
    static constexpr int RefreshInterval = 200; // ms
    // How long typing pauses before the count is said: a count per key
    // would queue up and be said all together.
    static constexpr int CountPauseMs = 500;
    // The matching line is said up to this many characters.
    static constexpr int MaxSaidLineChars = 300;

    // The highlights of the current match and of the others, the same on
    // light and dark panes. The text on them is drawn in black or white,
    // whichever stands out more, not in the colour the node gave it: no
    // one highlight keeps every colour of the node readable.
    static constexpr quint32 MatchHighlight = 0xFFFFE36E;   // yellow
    static constexpr quint32 CurrentHighlight = 0xFFFF9632; // orange
    static QTextCharFormat matchFormat(bool current);

    explicit FindBar(QWidget* parent = nullptr);

    // The pane searched from now on; `name` says which in the bar.
    void setPane(QPlainTextEdit* pane, const QString& name = QString());
    QPlainTextEdit* pane() const { return target; }
    // Where the focus goes when the bar closes.
    void setReturnFocus(QWidget* widget) { returnFocus = widget; }

    // Shows the bar with the focus in its text, and searches again.
    void open();
    // Hides the bar, drops the highlights and gives the focus back.
    void dismiss();
    void findNext();
    void findPrevious();

    // The current match's index, -1 for none, and the number of matches.
    int currentIndex() const { return currentMatch; }
    int matchCount() const { return matches.count(); }
    // The current match in the pane's document; no selection when none.
    QTextCursor currentCursor() const { return current; }

    // Milliseconds; unset: the monotonic clock, with a timer that says the
    // count. Tests set it and move the bar on with tick().
    void setClock(std::function<qint64()> msClock);
    // Says the count when typing has paused long enough.
    void tick();
    // When the count is due; -1: none is waiting.
    qint64 countDueAt() const { return countDue; }

signals:
    // The bar was shown or hidden: its owner lays the window out again.
    void shownChanged(bool shown);
    // What a screen reader is to be told: the pane searched as the bar
    // opens ("Find in terminal"), and where a search or a step ended
    // ("3 of 17: the matching line", "No match").
    void said(const QString& message);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void search();
    void refresh();
    void choose(int index, bool reveal);
    void reveal();
    void highlight();
    void showCount();
    QString countWords() const;
    void sayCountLater();
    void sayCountNow();
    qint64 now() const;
    void release();
    void stopFollowing();
    void rangeChanged(int maximum);
    void valueChanged(int value);
    bool handleKey(QKeyEvent* key);
    Qt::CaseSensitivity caseSensitivity() const;
    int firstVisiblePosition() const;
    int lastVisiblePosition() const;

    QLabel* paneLabel;
    QLineEdit* text;
    QCheckBox* matchCase;
    QPushButton* previousButton;
    QPushButton* nextButton;
    QLabel* countLabel;
    QToolButton* closeButton;

    QPointer<QPlainTextEdit> target;
    QPointer<QWidget> returnFocus;
    QList<QMetaObject::Connection> paneConnections;
    PaneSearch matches{nullptr, QString(), Qt::CaseInsensitive};
    QTextCursor current; // tracked through the pane's edits and trims
    int currentMatch = -1;
    QTimer refreshTimer;
    QString paneWords; // the pane's name, as the bar says it
    std::function<qint64()> clock;
    QElapsedTimer monotonic;
    QTimer countTimer;
    qint64 countDue = -1;

    // While a match is shown the scroll bar is held where the operator
    // last left it: a range change (new text, a trim) is put back.
    bool holding = false;
    bool followedBefore = false; // the pane followed its end when the bar opened
    bool restoring = false;
    bool restorePending = false; // the follower's last move is still to undo
    int heldValue = 0;
    int seenMaximum = 0;
};
