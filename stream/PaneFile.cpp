/*
 * Turns the text into bytes and puts them on disk through QSaveFile.
 */
#include "stream/PaneFile.h"

#include <QSaveFile>

bool PaneFile::save(const QString& text, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QByteArray bytes = text.toUtf8();
    // The last line ends like the others.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += '\n';
    // The bytes go to a temporary file first; returning before commit() leaves an existing target
    // as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
