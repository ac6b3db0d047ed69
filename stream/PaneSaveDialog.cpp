/*
 * Builds a dated file name, lets the operator change it in a file dialog, and hands the chosen
 * path with the pane's plain text to PaneFile.
 */
#include "stream/PaneSaveDialog.h"

#include "stream/PaneFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>

void PaneSaveDialog::ask(QWidget* parent, const QPlainTextEdit* pane, const QString& stem,
                         const QDateTime& now)
{
    // A free function has no QObject::tr(), so the translation context is named here.
    auto tr = [](const char* text) { return QCoreApplication::translate("PaneSaveDialog", text); };
    const QString name =
        QStringLiteral("%1-%2.txt").arg(stem, now.toString(QStringLiteral("yyyy-MM-dd-HHmm")));
    const QString path = QFileDialog::getSaveFileName(
        parent, tr("Save Pane As"), QDir::home().filePath(name), tr("Text files (*.txt)"));
    // Cancelling gives an empty path: nothing is written or reported.
    if (path.isEmpty())
        return;
    QString error;
    if (!PaneFile::save(pane->toPlainText(), path, &error))
        QMessageBox::warning(parent, tr("Morvane"),
                             tr("The pane could not be saved to %1: %2").arg(path, error));
}
