#include "HeardFeed.h"

#include "heard/HeardList.h"
#include "heard/MonitorHeaderParser.h"

HeardFeed::HeardFeed(Target target, OwnCall ownCall)
    : target(std::move(target)), ownCall(std::move(ownCall))
{
}

void HeardFeed::feed(const TextRuns& runs)
{
    for (const TextRun& run : runs) {
        switch (run.kind) {
        case TextRun::Kind::Text:
            if (line.size() < MaxLine)
                line += run.text.left(MaxLine - line.size());
            break;
        case TextRun::Kind::RemoveShown:
            line.chop(run.count);
            break;
        case TextRun::Kind::ParagraphEnd:
            lineEnded();
            break;
        case TextRun::Kind::Bell:
            break;
        }
    }
}

void HeardFeed::lineEnded()
{
    const QString ended = line;
    line.clear();
    HeardList* list = target();
    if (!list)
        return;
    if (const auto frame = MonitorHeaderParser::parse(ended, ownCall()))
        list->record(*frame);
}
