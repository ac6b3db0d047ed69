#pragma once

class QEvent;
class QLineEdit;
class CommandHistory;

// The input line habits shared by the main window and every inbound session
// window: Up and Down walk `history`, a right-button press pastes the
// clipboard. Returns true when the event was used and must not go further;
// every other event (Return included) is left to the line.
bool HandleInputLineEvent(QLineEdit* line, CommandHistory& history, QEvent* event);
