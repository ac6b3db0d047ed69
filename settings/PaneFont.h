#pragma once

#include "settings/SettingsStore.h"

#include <QFont>

// The one font of the panes and the input line, between its stored form
// (PaneFontSettings) and the QFont the widgets take, and the font the font
// dialog starts on. The widgets always get the font as it is stored, so that
// what the operator sees now is what the next start shows.
namespace PaneFont {

QFont fromSettings(const PaneFontSettings& stored);
PaneFontSettings toSettings(const QFont& font);

// The stored font of the selected profile, and storing one there at once
// (with the rest of `settings`).
QFont stored();
void store(SettingsStore& settings, const QFont& font);

// The font the font dialog opens on for `font`: the family and style the
// desktop's font database shows for it, which the dialog can select, instead
// of a family it may not know ("Courier New" shown as another font). A font
// that is not monospaced, which the dialog does not list, gives the desktop's
// monospaced font of the same size, weight and style.
QFont forDialog(const QFont& font);

// Whether `a` and `b` show as the same font: family, style, size, weight.
bool showsSame(const QFont& a, const QFont& b);

} // namespace PaneFont
