#pragma once

#include <QtGlobal>

// Text colours made readable on a pane's background: WCAG 2 relative
// luminance and contrast ratio, and the nearest colour of the same hue that
// stands out enough. Colours are AARRGGBB; the alpha byte is kept and not
// taken into account.
namespace ReadableColour {

// The least contrast ratio text keeps against its background (WCAG AA for
// normal text).
constexpr double MinContrast = 4.5;

// Relative luminance, 0 (black) to 1 (white).
double luminance(quint32 colour);
// (lighter + 0.05) / (darker + 0.05): 1 to 21.
double contrast(quint32 a, quint32 b);

// `colour` itself when it meets MinContrast against `background`; otherwise
// the colour of the same HSL hue and saturation whose lightness is moved,
// as little as needed, toward white where white stands out more on the
// background, toward black where black does (one of them always reaches
// MinContrast). Results are cached: every text run of a pane goes through
// here.
quint32 readable(quint32 colour, quint32 background);

} // namespace ReadableColour
