#pragma once

#include <QAccessible>
#include <QString>

// The pieces of a one-line text that an assistive tool asks for by offset:
// the character, word, sentence or line at, before or after it. Every
// answer walks the text forward once, so no offset (the end of the text,
// past it, the caret markers -1 and -2) can keep it looking.
class TextBoundaries {
public:
    struct Piece {
        int start = -1;
        int end = -1;
    };

    enum class Where { Before, At, After };

    // `caret` stands for offset -2; offset -1 means the end of the text.
    static Piece piece(const QString& text, int offset, int caret,
                       QAccessible::TextBoundaryType type, Where where);
};
