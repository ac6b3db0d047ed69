/*
 * Runs the modal dialogs for YAPP transfers. The file chooser hands its result to the Session it
 * was given and remembers the folder through QSettings, while the other three dialogs write into
 * the shared SettingsStore and save it at once. A macro's request passes a check of the link first
 * and then joins the same chooser path.
 */
#include "app/TransferDialogs.h"

#include "session/Session.h"
#include "settings/SettingsProfile.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QSettings>

namespace {

constexpr quint32 Red = 0xFFFF0000;

} // namespace

TransferDialogs::TransferDialogs(SettingsStore& settings, QWidget* parent)
    : settings(settings), parent(parent)
{
}

void TransferDialogs::macroSendsFile(Session& s, QWidget* over)
{
    // A macro's %file, as "Send File" would be: only on a link that is up.
    if (!s.isConnected() || s.transferRunning()) {
        // Two states lead here, so isConnected() is asked again to pick the text: a link that is
        // up can only have been turned away by a running transfer.
        s.showLocalLine(s.isConnected() ? tr("No file sent: a transfer is running\r")
                                        : tr("No file sent: not connected\r"),
                        Red);
        return;
    }
    chooseFileToSend(s, over);
}

void TransferDialogs::chooseFileToSend(Session& s, QWidget* over)
{
    // Where the last file sent came from; the home folder the first time,
    // not whatever folder Morvane was started in.
    QSettings stored(SettingsProfile::organisation(), SettingsProfile::application());
    const QString last = stored.value(QStringLiteral("SendFolder")).toString();
    // A remembered folder that has since been deleted or unmounted falls back to home, as an empty
    // value does.
    const QString folder = !last.isEmpty() && QDir(last).exists() ? last : QDir::homePath();
    QFileDialog dialog(over, tr("Send a File by YAPP"), folder, QString());
    dialog.setFileMode(QFileDialog::AnyFile);
    // Paired with fileChosen() below, which runs on both outcomes; a return between the two would
    // leave the session's choice open.
    s.beginFileChoice();
    QByteArray path;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString chosen = dialog.selectedFiles().first();
        path = chosen.toUtf8();
        stored.setValue(QStringLiteral("SendFolder"), QFileInfo(chosen).absolutePath());
    }
    // A cancelled dialog arrives here with an empty path.
    s.fileChosen(path);
}

void TransferDialogs::chooseReceiveFolder()
{
    QFileDialog dialog(parent, QString(), QString(), QString());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setDirectory(QString::fromUtf8(settings.YAPPPath));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!dialog.selectedFiles().isEmpty()) {
        // The limit counts UTF-8 bytes, not characters, so "é" takes two. A longer path leaves the
        // previous folder in place.
        const QByteArray path = dialog.selectedFiles().first().toUtf8();
        if (path.size() <= HostLimits::YAPPPath)
            settings.YAPPPath = path;
    }
    settings.SaveSettings();
}

void TransferDialogs::askTimeout()
{
    // Zero is a valid answer (never time out), so only this flag can tell a cancel from a choice.
    bool ok = false;
    const int seconds = QInputDialog::getInt(
        parent, tr("Transfer Timeout"),
        tr("Cancel a transfer after this many seconds without data (0: never):"),
        settings.YAPPTimeout, 0, SettingsStore::YAPPTimeoutLimit, 10, &ok);
    if (!ok)
        return;
    settings.YAPPTimeout = seconds;
    settings.SaveSettings();
}

void TransferDialogs::askReceiveLimit()
{
    bool ok = false;
    const int bytes =
        QInputDialog::getInt(parent, tr("Largest Received File"),
                             tr("Refuse a received file larger than this many bytes (%L1 to %L2):")
                                 .arg(SettingsStore::YAPPMaxReceiveMin)
                                 .arg(SettingsStore::YAPPMaxReceiveLimit),
                             settings.YAPPMaxReceive, SettingsStore::YAPPMaxReceiveMin,
                             SettingsStore::YAPPMaxReceiveLimit, 1000, &ok);
    if (!ok)
        return;
    settings.YAPPMaxReceive = bytes;
    settings.SaveSettings();
}
