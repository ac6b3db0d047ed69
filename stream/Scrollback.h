#pragma once

// How many lines each pane keeps (the scrollback setting), from the
// settings to every pane: a header alone, so that the settings need no pane
// code.
namespace Scrollback {
constexpr int DefaultLines = 50000;
constexpr int MinLines = 1000;
constexpr int MaxLines = 1000000;
} // namespace Scrollback
