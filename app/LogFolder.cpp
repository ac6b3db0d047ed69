#include "app/LogFolder.h"

#include "session/SessionLog.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QUrl>

void LogFolder::open(QWidget* parent, const std::function<bool(const QUrl&)>& opener)
{
    // The desktop cannot open a folder that is not there yet.
    const QString folder = SessionLog::logsRoot();
    QDir().mkpath(folder);
    const QUrl url = QUrl::fromLocalFile(folder);
    if (opener ? opener(url) : QDesktopServices::openUrl(url))
        return;
    // Without a file manager nothing would happen at all: say where they are.
    QMessageBox box(QMessageBox::Information, tr("Open Log Folder"),
                    tr("No file manager opened the log folder. The logs are in:\n%1")
                        .arg(QDir::toNativeSeparators(folder)),
                    QMessageBox::Ok, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}
