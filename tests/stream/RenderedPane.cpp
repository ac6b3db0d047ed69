/*
 * Replays decoder runs into a plain string with one colour per character, then cuts that string
 * back into coloured paragraphs. Every change to the text changes the colour list by the same
 * length, since the readout indexes both with one position. The first broken rule is kept as the
 * fault and later ones do not overwrite it, while the runs are still applied.
 */
#include "RenderedPane.h"

#include "stream/LineDecoder.h"

void RenderedPane::apply(const TextRuns& runs)
{
    for (const TextRun& run : runs) {
        switch (run.kind) {
        case TextRun::Kind::Text:
            if (run.text.isEmpty() && fault.isEmpty())
                fault = "an empty text run";
            if (run.text.contains('\r') && fault.isEmpty())
                fault = "a text run holds a CR";
            text += run.text;
            colours.insert(colours.size(), run.text.size(), run.colour);
            paragraphLength += run.text.size();
            if (paragraphLength > LineDecoder::MaxParagraph && fault.isEmpty())
                fault = "a paragraph grew past the limit";
            break;
        case TextRun::Kind::ParagraphEnd:
            text += '\n';
            colours.append(TextRun::NoColour);
            paragraphLength = 0;
            break;
        case TextRun::Kind::Bell:
            ++bells;
            break;
        case TextRun::Kind::RemoveShown:
            if ((run.count < 0 || run.count > text.size()) && fault.isEmpty())
                fault = "removes more than the pane shows";
            text.chop(run.count);
            colours.resize(text.size());
            // A removal may reach back over a paragraph end, so the length is counted afresh:
            // "ab\ncde" less 2 is 4 characters with the last end at index 2, giving 4 - 3 = 1.
            paragraphLength = text.size() - (text.lastIndexOf('\n') + 1);
            break;
        }
    }
}

QStringList RenderedPane::lines() const
{
    QStringList out;
    QString line;
    QString runText;
    quint32 runColour = 0;
    bool inRun = false;
    auto endRun = [&] {
        if (!inRun)
            return;
        if (!line.isEmpty())
            line += " | ";
        line += (runColour == TextRun::NoColour
                     ? QStringLiteral("none")
                     : QString::number(runColour, 16).toUpper().rightJustified(8, '0')) +
                ':' + runText;
        runText.clear();
        inRun = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == '\n') {
            endRun();
            out << line;
            line.clear();
            continue;
        }
        if (inRun && colours.at(i) != runColour)
            endRun();
        if (!inRun) {
            runColour = colours.at(i);
            inRun = true;
        }
        runText += text.at(i);
    }
    endRun();
    // The text after the last paragraph end is an entry even when empty: "a\n" gives two entries,
    // an empty pane gives one.
    out << line;
    return out;
}
