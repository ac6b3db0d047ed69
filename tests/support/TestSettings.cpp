#include "TestSettings.h"

#include "settings/SettingsProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace TestSettings {

QString path()
{
    return QSettings(SettingsProfile::organisation(), SettingsProfile::application()).fileName();
}

void clear()
{
    QSettings settings(SettingsProfile::organisation(), SettingsProfile::application());
    settings.clear();
    settings.sync();
    QFile::remove(path());
}

QVariant value(const QString& key)
{
    return QSettings(SettingsProfile::organisation(), SettingsProfile::application()).value(key);
}

void setValue(const QString& key, const QVariant& value)
{
    QSettings settings(SettingsProfile::organisation(), SettingsProfile::application());
    settings.setValue(key, value);
    settings.sync();
}

QByteArray rawFile()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeRawFile(const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile file(path());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
}

} // namespace TestSettings
