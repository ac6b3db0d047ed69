#pragma once

#include <QClipboard>

class QEvent;
class QLineEdit;
class QString;
class CommandHistory;

// The most an input line may hold after a paste, in bytes as its lines go on
// the wire (UTF-8): 1 MB, some hours of a 1200-baud link. A larger paste is
// refused whole rather than cut.
constexpr int PasteLimit = 1024 * 1024;

// The input line habits shared by the main window and every inbound session
// window: Up and Down walk `history`, a right-button press pastes the
// clipboard, and every paste (the paste keys, the right button, the middle
// button's selection, a drop) goes through PasteFits. Returns true when the
// event was used and must not go further; every other event (Return
// included) is left to the line.
bool HandleInputLineEvent(QLineEdit* line, CommandHistory& history, QEvent* event);

// Whether `text`, put in at the cursor (over the selection when
// `overSelection`), leaves `line` within PasteLimit. When it does not, a box
// over the line's window says so, and the line is left as it was.
bool PasteFits(QLineEdit* line, const QString& text, bool overSelection = true);

// The clipboard's text (of `mode`) into `line` at its cursor, whole, when it
// fits; true when it went in.
bool PasteIntoInputLine(QLineEdit* line, QClipboard::Mode mode = QClipboard::Clipboard);
