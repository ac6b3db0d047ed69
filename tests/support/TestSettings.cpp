#include "TestSettings.h"

#include "settings/ProfileSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestSettings {

QString path()
{
    return ProfileSettings().fileName();
}

void clear()
{
    ProfileSettings settings;
    settings.clear();
    settings.sync();
    QFile::remove(path());
}

QVariant value(const QString& key)
{
    return ProfileSettings().value(key);
}

void setValue(const QString& key, const QVariant& value)
{
    ProfileSettings settings;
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
