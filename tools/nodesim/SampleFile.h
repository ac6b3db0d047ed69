#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The file the simulated far station sends: one from the files folder given
// on the command line, looked up by its plain name only, or a generated one
// (text, or pseudo-random bytes of every value) when no such file is there.
class SampleFile {
public:
    static constexpr qint64 MaxSize = 16 * 1024 * 1024;
    static constexpr qint64 DefaultGeneratedSize = 2000;
    // A header holds the name, the size digits and an optional date field in
    // 255 bytes; a shorter limit leaves room for all of them.
    static constexpr int MaxNameLength = 200;
    static constexpr char DefaultName[] = "SAMPLE.TXT";

    QByteArray name;
    QByteArray data;
    QDateTime modified;
    bool generated = false;

    // Fills the file for a send. An empty requested name picks the first file
    // of the folder by name, or the default generated one. A requested size
    // (>= 0) asks for a generated file of that size even when the folder has
    // one of the name. Returns false with a reason when it cannot.
    static bool resolve(const QString& filesDir, const QByteArray& requestedName,
                        qint64 requestedSize, bool binary, quint32 seed, SampleFile* out,
                        QString* error);

    // A name that is safe to look up inside the folder: no separators, no
    // "." or "..", no control characters.
    static bool isPlainName(const QByteArray& name);

    // The DOS date (high 16 bits) and time (low 16 bits) of the file, as a far
    // station puts them in a header to offer checksums.
    quint32 dosDateTime() const;

private:
    static QByteArray generate(const QByteArray& name, qint64 size, bool binary, quint32 seed);
};
