#pragma once

#include <QColor>
#include <QString>
#include <QTextCharFormat>

class PaneBatch;
class QTextEdit;

// The one way text is added to a pane. New text always goes at the end of the
// document through a cursor of its own, so the operator's cursor and selection
// are never moved or replaced; a pane that was at the bottom (scroll bar value
// within 4 of its maximum) follows the new text, one scrolled back keeps its
// view. Scrollback is bounded: once a pane holds more than MaxLines
// paragraphs the oldest are removed, TrimBatch at a time, keeping a scrolled
// back view on the same lines.
//
// Made for one piece of output (a call of the terminal or monitor output, a
// message) and dropped after finish(): consecutive inserts in the same colour
// are joined into one. Everything a pane receives in one turn of the event
// loop is one edit of its document (see PaneBatch): the text is there at
// once, the layout, the scrolling and the trim follow when control returns
// to the event loop, or at settle().
class PaneAppender {
public:
    static constexpr int MaxLines = 50000;
    static constexpr int TrimBatch = 5000;
    static constexpr int BottomSlack = 4;

    explicit PaneAppender(QTextEdit* pane);
    // Inserts what is still held, as finish() does.
    ~PaneAppender();
    PaneAppender(const PaneAppender&) = delete;
    PaneAppender& operator=(const PaneAppender&) = delete;

    // Whether the pane is at the bottom (scroll bar within 4 of its end), as measured
    // before the first output of this turn of the event loop.
    bool atBottom() const;

    // Inserts `text` at the end in `colour`; a CR ends a paragraph. An invalid
    // colour inserts in the pane's own text colour.
    void insert(const QString& text, const QColor& colour);
    // Starts a new paragraph, then inserts (QTextEdit::append semantics).
    void appendParagraph(const QString& text, const QColor& colour);
    // Removes the last `count` characters of the document (a pending line as
    // shown, which need not fill its paragraph).
    void removeLastCharacters(int count);

    // After the last insert. The end is followed when the pane was at the
    // bottom (as atBottom() measured it) and the scrollback trimmed, once the
    // pane's output of this turn settles.
    void finish(bool wasAtBottom);

    // Lays out what `pane` received in this turn, trims and follows now,
    // instead of when control returns to the event loop.
    static void settle(QTextEdit* pane);

private:
    void flush();
    bool documentEmpty() const;

    QTextEdit* pane;
    PaneBatch* batch;
    QString run;
    QColor runColour;
    QTextCharFormat runFormat;
};
