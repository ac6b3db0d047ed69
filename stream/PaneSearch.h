#pragma once

#include <QString>
#include <QVector>

class QTextDocument;

// The matches of a text in a pane's document, without widgets or layout:
// one pass over the document's raw text, so that a full scrollback is
// searched as the operator types. Matches do not overlap and never span two
// paragraphs (a search text has no line ends). Positions are document
// positions, for a QTextCursor.
class PaneSearch {
public:
    PaneSearch(const QTextDocument* document, const QString& text, Qt::CaseSensitivity cs);

    // Where each match starts, in document order; none for an empty text.
    const QVector<int>& positions() const { return starts; }
    int count() const { return starts.size(); }
    int length() const { return needle.size(); }

    // The index of the first match starting at or after `from`, wrapping to
    // the first match; -1 when there is none.
    int nextFrom(int from) const;
    // The index of the last match starting before `before`, wrapping to the
    // last match; -1 when there is none.
    int previousBefore(int before) const;
    // The index of the match starting at `position`; -1 when none does.
    int indexAt(int position) const;

private:
    QString needle;
    QVector<int> starts;
};
