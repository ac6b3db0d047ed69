#include "access/TextBoundaries.h"

#include <QTextBoundaryFinder>
#include <QVector>

namespace {

// Where pieces of `type` start, ascending, with 0 first and the text's
// length last.
QVector<int> startsOf(const QString& text, QAccessible::TextBoundaryType type)
{
    QVector<int> starts{0};
    const int length = text.size();
    if (type == QAccessible::CharBoundary) {
        for (int i = 1; i < length; ++i)
            if (!(text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate()))
                starts.append(i);
    } else if (type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary) {
        // A word runs from its first letter to the next word's first letter,
        // so the blanks after it belong to it.
        QTextBoundaryFinder finder(type == QAccessible::WordBoundary
                                       ? QTextBoundaryFinder::Word
                                       : QTextBoundaryFinder::Sentence,
                                   text);
        for (int p = finder.toNextBoundary(); p > 0 && p < length; p = finder.toNextBoundary()) {
            if (type == QAccessible::WordBoundary &&
                !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
                continue;
            starts.append(p);
        }
    }
    // Lines, paragraphs and no boundary: the one line is the whole text.
    if (length > 0)
        starts.append(length);
    return starts;
}

} // namespace

TextBoundaries::Piece TextBoundaries::piece(const QString& text, int offset, int caret,
                                            QAccessible::TextBoundaryType type, Where where)
{
    const int length = text.size();
    if (offset == -1)
        offset = length;
    else if (offset == -2)
        offset = caret;
    if (offset < 0 || offset > length || length == 0)
        return {};
    // An offset between the two halves of a surrogate pair (an emoji, a rare
    // CJK character) stands for the character they make: even where there is
    // no piece, the empty answer is not left inside it.
    if (offset > 0 && offset < length && text.at(offset).isLowSurrogate() &&
        text.at(offset - 1).isHighSurrogate())
        --offset;
    const QVector<int> starts = startsOf(text, type);
    // The piece holding `offset`; at the end of the text, the last one.
    int at = 0;
    while (at + 2 < starts.size() && starts.at(at + 1) <= offset)
        ++at;
    if (type == QAccessible::CharBoundary && offset == length)
        at = starts.size() - 1; // no character after the last
    int index = at;
    if (where == Where::Before)
        index = at - 1;
    else if (where == Where::After)
        index = at + 1;
    if (index < 0 || index + 1 >= starts.size())
        return {offset, offset};
    return {starts.at(index), starts.at(index + 1)};
}
