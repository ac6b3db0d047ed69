#pragma once

#include <QtGlobal>

// The node's colour codes for session text: code byte k (10..127) selects
// entry k - 10 of a 256-entry table, a 5 x 5 x 4 colour cube after black.
namespace TerminalPalette {

constexpr quint32 DefaultColour = 0xFF4000C0; // a line without a code
constexpr int FirstCode = 10;
constexpr int LastCode = 127;

// The colour of a code byte, with its alpha byte set; codes outside
// 10..127 give the default colour.
quint32 colour(unsigned char code);

} // namespace TerminalPalette
