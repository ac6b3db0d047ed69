/*
 * Produces the name, bytes and timestamp of a file to send, from disk or made up. resolve() checks
 * the limits, then searches the folder using isPlainName() as its gate, and falls through to
 * generate() when no file was picked. It fills the output only on success; each failure sets the
 * error text and leaves the output untouched. dosDateTime() later packs the timestamp that
 * resolve() stored.
 */
#include "SampleFile.h"

#include "NodeIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <random>

namespace {
constexpr int DosEpochYear = 1980;
// A fixed stamp keeps generated files, and the date packed from it, the same on every run.
const QDateTime GeneratedStamp(QDate(2024, 6, 1), QTime(12, 0, 0));
} // namespace

bool SampleFile::isPlainName(const QByteArray& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.size() > MaxNameLength)
        return false;
    for (char c : name) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and
        // count as below 0x20.
        if (c == '/' || c == '\\' || uchar(c) < 0x20 || uchar(c) == 0x7f)
            return false;
    }
    return true;
}

bool SampleFile::resolve(const QString& filesDir, const QByteArray& requestedName,
                         qint64 requestedSize, bool binary, quint32 seed, SampleFile* out,
                         QString* error)
{
    QByteArray name = requestedName;
    if (name.size() > MaxNameLength) {
        *error = QStringLiteral("name longer than %1 characters").arg(MaxNameLength);
        return false;
    }
    if (requestedSize > MaxSize) {
        *error = QStringLiteral("size above the limit of %1 bytes").arg(MaxSize);
        return false;
    }
    // Any explicit size, even 0, skips the folder; only a negative one means that no size was
    // requested.
    if (requestedSize < 0 && !filesDir.isEmpty()) {
        QString path;
        if (name.isEmpty()) {
            const QStringList files =
                QDir(filesDir).entryList(QDir::Files | QDir::Readable, QDir::Name);
            for (const QString& candidate : files) {
                if (isPlainName(QFile::encodeName(candidate))) {
                    path = QDir(filesDir).filePath(candidate);
                    name = QFile::encodeName(candidate);
                    break;
                }
            }
        } else if (isPlainName(name)) {
            // Operators type names in any case; the folder's own spelling wins.
            const QString wanted = QFile::decodeName(name);
            const QStringList files =
                QDir(filesDir).entryList(QDir::Files | QDir::Readable, QDir::Name);
            QString found;
            for (const QString& candidate : files) {
                // An exact match replaces an earlier one that differs only in case, while a
                // case-insensitive match is taken only if nothing was found yet.
                if (candidate == wanted ||
                    (found.isEmpty() && candidate.compare(wanted, Qt::CaseInsensitive) == 0))
                    found = candidate;
            }
            if (!found.isEmpty()) {
                path = QDir(filesDir).filePath(found);
                name = QFile::encodeName(found);
            }
        }
        if (!path.isEmpty()) {
            QFile file(path);
            // The size is checked before readAll(), so an oversized file is never loaded into
            // memory.
            if (file.size() > MaxSize) {
                *error = QStringLiteral("%1 is larger than the limit of %2 bytes")
                             .arg(QFile::decodeName(name))
                             .arg(MaxSize);
                return false;
            }
            if (!file.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("cannot read %1: %2")
                             .arg(QFile::decodeName(name), file.errorString());
                return false;
            }
            out->name = name;
            out->data = file.readAll();
            out->modified = QFileInfo(file).lastModified();
            out->generated = false;
            return true;
        }
    }
    // Reached with an explicit size, no folder, or no match; a requested name is kept for the
    // generated file.
    if (name.isEmpty())
        name = DefaultName;
    out->name = name;
    out->data =
        generate(name, requestedSize < 0 ? DefaultGeneratedSize : requestedSize, binary, seed);
    out->modified = GeneratedStamp;
    out->generated = true;
    return true;
}

QByteArray SampleFile::generate(const QByteArray& name, qint64 size, bool binary, quint32 seed)
{
    QByteArray data;
    data.reserve(int(size));
    if (binary) {
        std::mt19937 random(seed);
        // The standard fixes the mt19937 sequence, so one seed gives the same bytes everywhere.
        while (data.size() < size)
            data.append(char(random() & 0xff));
        return data;
    }
    for (int line = 1; data.size() < size; ++line) {
        data += NodeIdentity::Format("Line %04d of ", line) + name + " from " +
                NodeIdentity::Alias + ':' + NodeIdentity::Call +
                ". The quick brown fox jumps over the lazy dog.\r\n";
    }
    // The loop adds whole lines and may overshoot, so the last line can be cut anywhere, even
    // between CR and LF.
    data.truncate(int(size));
    return data;
}

quint32 SampleFile::dosDateTime() const
{
    const QDate date = modified.date();
    const QTime time = modified.time();
    // The year has seven bits, so it is clamped to 1980 through 2107.
    const int year = qBound(0, date.year() - DosEpochYear, 127);
    const quint32 dosDate = quint32(year << 9 | date.month() << 5 | date.day());
    // Seconds are stored in steps of two to fit five bits. For 2024-06-01 12:00:00 the date is 44,
    // 6, 1 = 0x58C1 and the time 0x6000, giving 0x58C16000.
    const quint32 dosTime = quint32(time.hour() << 11 | time.minute() << 5 | time.second() / 2);
    return dosDate << 16 | dosTime;
}
