/*
 * Collects the start of each match in one forward scan at construction; the lookups then
 * binary-search that list, which the scan leaves in ascending order. The list is a snapshot: once
 * the document is edited, its positions may be stale and a new object is needed.
 */
#include "stream/PaneSearch.h"

#include "stream/TextRun.h"

#include <QTextDocument>
#include <algorithm>

namespace {
constexpr QChar ParagraphEnd = TextRun::ParagraphSeparator;
}

PaneSearch::PaneSearch(const QTextDocument* document, const QString& text, Qt::CaseSensitivity cs)
    : needle(text)
{
    if (needle.isEmpty() || !document || needle.contains(ParagraphEnd))
        return;
    // The raw text keeps one character per document position (paragraph
    // ends included), so an index in it is a cursor position.
    const QString haystack = document->toRawText();
    int at = haystack.indexOf(needle, 0, cs);
    while (at >= 0) {
        starts.append(at);
        // Resuming after the whole match gives 0 and 2 for "aa" in "aaaa", not 1.
        at = haystack.indexOf(needle, at + needle.size(), cs);
    }
}

int PaneSearch::nextFrom(int from) const
{
    if (starts.isEmpty())
        return -1;
    const auto it = std::lower_bound(starts.cbegin(), starts.cend(), from);
    // With starts 4 and 10, from 5 gives index 1 and from 11 wraps to 0.
    return it == starts.cend() ? 0 : int(it - starts.cbegin());
}

int PaneSearch::previousBefore(int before) const
{
    if (starts.isEmpty())
        return -1;
    const auto it = std::lower_bound(starts.cbegin(), starts.cend(), before);
    // With the same starts, before 10 gives index 0 and before 4 wraps to 1.
    return it == starts.cbegin() ? starts.size() - 1 : int(it - starts.cbegin()) - 1;
}

int PaneSearch::indexAt(int position) const
{
    const auto it = std::lower_bound(starts.cbegin(), starts.cend(), position);
    return it != starts.cend() && *it == position ? int(it - starts.cbegin()) : -1;
}
