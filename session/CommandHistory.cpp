/*
 * Keeps sent lines in a shifting array; HistoryIndex is the entry the next Up will show, so Down
 * has to look one below it.
 */
#include "session/CommandHistory.h"

void CommandHistory::file(const QByteArray& line)
{
    HistoryIndex = 0;
    for (int i = Size - 1; i > 0; --i)
        History[i] = std::move(History[i - 1]);
    History[0] = line;
}

bool CommandHistory::up(QByteArray* text)
{
    if (!History[HistoryIndex])
        return false;
    *text = *History[HistoryIndex];
    if (HistoryIndex < Size - 1)
        ++HistoryIndex;
    return true;
}

QByteArray CommandHistory::down()
{
    if (HistoryIndex == 0)
        return {};
    --HistoryIndex;
    if (HistoryIndex == 0)
        return {};
    // After two Ups the index is 2; Down makes it 1 and shows entry 0.
    const auto& entry = History[HistoryIndex - 1];
    return entry ? *entry : QByteArray();
}
