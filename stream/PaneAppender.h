#pragma once

#include <QColor>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextEdit;

// The one way text is added to a pane. New text always goes at the end of the
// document through a cursor of its own, so the operator's cursor and selection
// are never moved or replaced; a pane that was at the bottom (scroll bar value
// within 4 of its maximum) follows the new text, one scrolled back keeps its
// view. Scrollback is bounded: once a pane holds more than MaxLines
// paragraphs the oldest are removed, TrimBatch at a time, keeping a scrolled
// back view on the same lines.
//
// Made for one batch of output (one read, one message) and dropped after
// finish(): consecutive inserts in the same colour are joined into one, and
// the whole batch reaches the document as one edit, so the layout runs once.
class PaneAppender {
public:
    static constexpr int MaxLines = 50000;
    static constexpr int TrimBatch = 5000;
    static constexpr int BottomSlack = 4;

    explicit PaneAppender(QTextEdit* pane);
    // Completes the batch (without following) if finish() was not called.
    ~PaneAppender();
    PaneAppender(const PaneAppender&) = delete;
    PaneAppender& operator=(const PaneAppender&) = delete;

    // Measures whether the pane is at the bottom (pane append rule, step 1).
    bool atBottom() const;

    // Inserts `text` at the end in `colour`; a CR ends a paragraph. An invalid
    // colour inserts in the pane's own text colour.
    void insert(const QString& text, const QColor& colour);
    // Starts a new paragraph, then inserts (QTextEdit::append semantics).
    void appendParagraph(const QString& text, const QColor& colour);
    // Removes the last paragraph's text (the pending line as shown).
    void removeLastParagraphText();
    // Removes the last `count` characters of the document (a pending line as
    // shown, which need not fill its paragraph).
    void removeLastCharacters(int count);

    // After the last insert: follows the end when `wasAtBottom`, trims scrollback.
    void finish(bool wasAtBottom);

private:
    void flush();
    void beginEdit();
    void endEdit();
    void trim(bool wasAtBottom);
    bool documentEmpty() const;

    QTextEdit* pane;
    QTextCursor cursor;
    QString run;
    QColor runColour;
    QTextCharFormat runFormat;
    bool editing = false;
    bool finished = false;
};
