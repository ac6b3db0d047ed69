#pragma once

#include "stream/TextRun.h"

#include <QString>
#include <functional>

class HeardList;

// Reads the runs a monitor pane is given, line by line, and counts each
// frame header among them in the heard list of the host the pane belongs
// to. One per pane: it holds the line that has not ended yet.
class HeardFeed {
public:
    // Where the lines of the moment go, and the operator's call there;
    // a null list: nowhere (a tab without a host).
    using Target = std::function<HeardList*()>;
    using OwnCall = std::function<QString()>;
    HeardFeed(Target target, OwnCall ownCall);

    void feed(const TextRuns& runs);

    // A line longer than this is no header; the rest of it is not kept.
    static constexpr int MaxLine = 512;

private:
    void lineEnded();

    Target target;
    OwnCall ownCall;
    QString line;
};
