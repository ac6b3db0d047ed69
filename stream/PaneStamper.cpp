/*
 * Copies runs through in order, putting a time run before the first text or paragraph end of each
 * line. Whether the current line has its stamp, and how much text follows it, is kept between
 * calls, so a line may arrive in several pieces.
 */
#include "stream/PaneStamper.h"

PaneStamper::Format PaneStamper::formatNamed(const QString& name)
{
    if (name == QLatin1String("minutes"))
        return Format::Minutes;
    if (name == QLatin1String("seconds"))
        return Format::Seconds;
    return Format::Off;
}

QString PaneStamper::formatName(Format format)
{
    switch (format) {
    case Format::Minutes:
        return QStringLiteral("minutes");
    case Format::Seconds:
        return QStringLiteral("seconds");
    case Format::Off:
        break;
    }
    return QStringLiteral("off");
}

void PaneStamper::setFormat(Format format, bool atLineStart)
{
    shown = format;
    stamped = !atLineStart;
    shownInLine = 0;
}

void PaneStamper::reset()
{
    stamped = false;
    shownInLine = 0;
}

TextRuns PaneStamper::stamp(const TextRuns& runs, const QDateTime& now)
{
    if (shown == Format::Off)
        return runs;
    // Worked out once per call: lines that arrive together carry the same time.
    const QString text = now.toLocalTime().toString(
        shown == Format::Seconds ? QStringLiteral("HH:mm:ss ") : QStringLiteral("HH:mm "));
    TextRuns out;
    out.reserve(runs.size() + runs.size() / 2 + 1);
    auto stampHere = [&] {
        if (stamped)
            return;
        out.append(TextRun::textRun(text, TextRun::NoColour));
        stamped = true;
        shownInLine = 0;
    };
    for (const TextRun& run : runs) {
        switch (run.kind) {
        case TextRun::Kind::Text:
            // An empty run is still passed on, but does not start a line.
            if (run.text.isEmpty())
                break;
            stampHere();
            shownInLine += int(run.text.size());
            break;
        case TextRun::Kind::ParagraphEnd:
            stampHere(); // an empty line is a line too
            out.append(run);
            stamped = false;
            shownInLine = 0;
            // The run is already in the output; going on to the append below would end the line
            // twice.
            continue;
        case TextRun::Kind::RemoveShown:
            // What the decoder takes away is the current line's text; more
            // than that would take the stamp too, so the line gets a new one.
            if (run.count > shownInLine)
                stamped = false;
            // After a stamp and "abc", removing 3 leaves 0 and keeps the stamp; removing 5 also
            // leaves 0, but the next text is stamped again.
            shownInLine = qMax(0, shownInLine - run.count);
            break;
        case TextRun::Kind::Bell:
            break;
        }
        out.append(run);
    }
    return out;
}
