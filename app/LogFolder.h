#pragma once

#include <QCoreApplication>
#include <functional>

class QUrl;
class QWidget;

// "Open Log Folder": the folder of the session logs handed to the desktop,
// made first if need be; where nothing opens it, a box says where it is.
class LogFolder {
    Q_DECLARE_TR_FUNCTIONS(LogFolder)

public:
    // `opener` hands the folder to the desktop (tests put their own);
    // unset: QDesktopServices::openUrl.
    static void open(QWidget* parent, const std::function<bool(const QUrl&)>& opener);
};
