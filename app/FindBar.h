#pragma once

#include "stream/PaneSearch.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>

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
// bar and hands the focus back to the input line; a pane that followed its
// end before the search follows it again.
class FindBar : public QWidget {
    Q_OBJECT
public:
    // Matches highlighted around the current one: every highlight is a
    // cursor the document keeps up to date on each edit.
    static constexpr int MaxHighlights = 1000;
    // How long new text waits before the matches are counted again.
    static constexpr int RefreshInterval = 200; // ms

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

signals:
    // The bar was shown or hidden: its owner lays the window out again.
    void shownChanged(bool shown);
    // A search or a step to the next or previous match ended on `count`
    // ("3 of 17", "No match").
    void countSaid(const QString& count);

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

    // While a match is shown the scroll bar is held where the operator
    // last left it: a range change (new text, a trim) is put back.
    bool holding = false;
    bool followedBefore = false; // the pane followed its end when the bar opened
    bool restoring = false;
    bool restorePending = false; // the follower's last move is still to undo
    int heldValue = 0;
    int seenMaximum = 0;
};
