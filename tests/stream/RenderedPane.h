#pragma once

#include "stream/TextRun.h"

#include <QStringList>
#include <QVector>

// What a pane would show after a sequence of runs, kept without a widget: its
// characters with their colours, and the bells rung. Runs that no pane could
// take (removing more than was shown, text holding a line end, a paragraph
// past the decoder's limit) are noted in `fault`.
class RenderedPane {
public:
    void apply(const TextRuns& runs);

    // One entry per paragraph: runs as "AARRGGBB:text" joined by " | ",
    // "none:text" for the pane's own colour.
    QStringList lines() const;

    int bells = 0;
    QString fault;

private:
    QString text; // paragraph ends as '\n'
    QVector<quint32> colours;
    int paragraphLength = 0;
};
