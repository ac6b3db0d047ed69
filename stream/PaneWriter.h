#pragma once

#include "stream/TextRun.h"

#include <functional>

class QTextEdit;

// The one place that puts decoded runs into a pane: text at the end in its
// colour, paragraph ends, the removal of what a pending line showed, and the
// bells, through the pane append rule of PaneAppender.
namespace PaneWriter {

using Beep = std::function<void()>;

// `beep` rings a bell run; null: the system beep.
void write(QTextEdit* pane, const TextRuns& runs, const Beep& beep = Beep());

} // namespace PaneWriter
