#pragma once

#include <QString>
#include <QVariant>

// The settings file of the selected profile (SettingsProfile), inside the
// test's private XDG_CONFIG_HOME that run-isolated.sh gives every test.
namespace TestSettings {
QString path();
// Deletes the file: the next read sees an empty store.
void clear();
QVariant value(const QString& key);
void setValue(const QString& key, const QVariant& value);
// The file's raw bytes, e.g. to check that no password is written in it.
QByteArray rawFile();
void writeRawFile(const QByteArray& contents);
} // namespace TestSettings
