#pragma once

#include <QChar>
#include <QString>
#include <QVector>

// One step of what a pane shows, as the line decoder gives it: text in a
// colour, the end of a paragraph, a bell, or the taking away of the
// characters a pending line showed at the end of the pane. The pane writer
// turns them into edits of a pane; a log or a search can read the same runs.
struct TextRun {
    enum class Kind : quint8 {
        Text,         // `text` (no line end in it) in `colour`
        ParagraphEnd, // the line ends here
        Bell,         // ring the bell once
        RemoveShown,  // take away the last `count` characters of the pane
    };

    // AARRGGBB with the alpha byte set; NoColour: the pane's own text colour.
    static constexpr quint32 NoColour = 0;
    // No paragraph of a pane grows past this: longer text goes on in a new
    // one, as a paragraph is laid out whole whenever text is added to it.
    static constexpr int MaxParagraph = 16000; // characters
    // A paragraph end in a pane's document (QTextCursor joins a CR followed
    // by LF into one paragraph end, so CRs never go in as they are).
    static constexpr QChar ParagraphSeparator{0x2029};

    Kind kind = Kind::Text;
    QString text;
    quint32 colour = NoColour;
    int count = 0;

    static TextRun textRun(const QString& text, quint32 colour)
    {
        return {Kind::Text, text, colour, 0};
    }
    static TextRun paragraphEnd() { return {Kind::ParagraphEnd, QString(), NoColour, 0}; }
    static TextRun bell() { return {Kind::Bell, QString(), NoColour, 0}; }
    static TextRun removeShown(int count)
    {
        return {Kind::RemoveShown, QString(), NoColour, count};
    }

    bool operator==(const TextRun& o) const
    {
        return kind == o.kind && text == o.text && colour == o.colour && count == o.count;
    }
};

using TextRuns = QVector<TextRun>;
