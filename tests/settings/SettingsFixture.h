#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// A settings file kept in fixtures/, as a build of Morvane wrote it.
inline QByteArray SettingsFixture(const QString& name)
{
    QFile file(QStringLiteral(MORVANE_SETTINGS_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(name));
    return file.readAll();
}
