#pragma once

#include "stream/PaneFollow.h"
#include "stream/Scrollback.h"
#include "stream/TextRun.h"

#include <QColor>
#include <QString>

class PaneBatch;
class QPlainTextEdit;

// The one way text is added to a pane. New text always goes at the end of the
// document through a cursor of its own, so the operator's cursor and selection
// are never moved or replaced; a pane that follows its end (see PaneFollow)
// shows the new text, one scrolled back keeps its view. Scrollback is
// bounded: once a pane holds more than maxLines() paragraphs the oldest are
// removed, trimBatch() at a time, keeping a scrolled back view on the same
// lines. No paragraph grows past MaxParagraph characters: text without a
// line end goes on in a new paragraph, as a paragraph is laid out again
// whenever text is added to it.
//
// Made for one piece of output (a call of the terminal or monitor output, a
// message) and dropped after finish(): consecutive inserts in the same colour
// are joined into one. Everything a pane receives within a settle interval
// is one edit of its document (see PaneBatch): the text is there at once,
// the layout, the scrolling and the trim follow when the batch settles, or
// at settle().
class PaneAppender {
public:
    // The lines every pane keeps (the scrollback setting); a new value
    // trims every pane that holds more at once.
    static int maxLines();
    static void setMaxLines(int lines);
    // Lines removed at a time: a tenth of the scrollback, 5,000 at most.
    static int trimBatch();
    static constexpr int BottomSlack = PaneFollow::BottomSlack;
    static constexpr int MaxParagraph = TextRun::MaxParagraph;

    explicit PaneAppender(QPlainTextEdit* pane);
    // Inserts what is still held, as finish() does.
    ~PaneAppender();
    PaneAppender(const PaneAppender&) = delete;
    PaneAppender& operator=(const PaneAppender&) = delete;

    // Whether the pane follows its end.
    bool atBottom() const;

    // Inserts `text` at the end in `colour` (AARRGGBB as the node gave it,
    // made readable on the pane's background; TextRun::NoColour: the pane's
    // own text colour); a CR ends a paragraph, and so does a paragraph that
    // is full. Returns the characters added to the document: those of
    // `text` and the paragraph ends added for full paragraphs.
    int insert(const QString& text, quint32 colour);
    // Starts a new paragraph, then inserts (QPlainTextEdit::append semantics).
    void appendParagraph(const QString& text, const QColor& colour);
    // Removes the last `count` characters of the document (a pending line as
    // shown, which need not fill its paragraph).
    void removeLastCharacters(int count);

    // After the last insert. The end is shown when the pane follows it and
    // the scrollback trimmed, once the pane's batch settles.
    void finish();

    // Lays out what `pane` received since its batch opened, trims and
    // follows now, instead of when the settle interval ends.
    static void settle(QPlainTextEdit* pane);

private:
    void flush();
    int lastParagraphLength() const;

    QPlainTextEdit* pane;
    PaneBatch* batch;
    QString run;
    quint32 runColour = 0;
    int paragraphLength; // characters of the last paragraph, the run's included
};
