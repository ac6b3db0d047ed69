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
//
// Two colours of the program's own are not moved but exchanged: on a pane
// where white stands out more than black, SentLine shows as SentLineOnDark
// and HeldLine as HeldLineOnDark.
quint32 readable(quint32 colour, quint32 background);

// What the operator typed, as a pane shows it (PaneWriter::typedRuns): lines
// sent in blue, lines held back (typed during a transfer, or before the
// connection is up) in amber. No colour code of the node gives these. On a
// dark pane both are brighter than the node's black made readable; held
// lines are fainter than sent ones (nearer the pane's own lightness) on
// either pane. The three differ in lightness too, which is what an operator
// who does not see the hues tells them by.
constexpr quint32 SentLine = 0xFF0050B0;
constexpr quint32 SentLineOnDark = 0xFF8CC8FF;
constexpr quint32 HeldLine = 0xFF9A6200;
constexpr quint32 HeldLineOnDark = 0xFFD09A30;

// CIE L* (0 black to 100 white) and the CIE 1976 colour difference (Delta
// E*ab) between two colours, with the D65 white of sRGB. A difference of
// about 2.3 is just noticeable; colours 20 apart are told apart at a glance.
double lightness(quint32 colour);
double difference(quint32 a, quint32 b);

} // namespace ReadableColour
