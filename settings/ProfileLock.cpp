#include "settings/ProfileLock.h"

#include "settings/SettingsProfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString ProfileLock::pathForSelectedProfile()
{
    const QSettings settings(SettingsProfile::organisation(), SettingsProfile::application());
    const QFileInfo file(settings.fileName());
    return file.absolutePath() + QLatin1Char('/') + SettingsProfile::application() +
           QStringLiteral(".lock");
}

ProfileLock::ProfileLock(const QString& path) : path(path), lock(path)
{
    // However long a run lasts, its lock stands while its process lives.
    lock.setStaleLockTime(0);
}

bool ProfileLock::tryLock()
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return lock.tryLock(0);
}

qint64 ProfileLock::holderPid() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}
