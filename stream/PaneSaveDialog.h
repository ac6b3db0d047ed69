#pragma once

#include <QDateTime>
#include <QString>

class QPlainTextEdit;
class QWidget;

// "Save Pane As...": asks where, offering STEM-YYYY-MM-DD-HHMM.txt in the
// home folder, and writes the pane's text there (PaneFile); a failure is
// told in a message box.
namespace PaneSaveDialog {
void ask(QWidget* parent, const QPlainTextEdit* pane, const QString& stem, const QDateTime& now);
} // namespace PaneSaveDialog
