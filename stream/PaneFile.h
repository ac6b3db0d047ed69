#pragma once

#include <QString>

// "Save Pane As...": a pane's text written to a file as UTF-8, each line
// ended by LF, without colours (the pane holds none in its text).
namespace PaneFile {

// Writes `text` (lines separated by LF, as a pane's plain text is) to
// `path`, the whole file or nothing; false with `*error` set when it failed.
bool save(const QString& text, const QString& path, QString* error);

} // namespace PaneFile
