#include "FloodTail.h"

#include "tools/nodesim/FloodSource.h"

#include <QString>

namespace {

constexpr char Esc = 0x1b;
constexpr char Cr = 0x0d;
constexpr char SectionStart = char(0xff);
constexpr char SectionEnd = char(0xfe);
// The size the simulator takes the flood in; any size gives the same bytes.
constexpr int ChunkBytes = 64 * 1024;

} // namespace

FloodTail::FloodTail(qint64 lineCount, int keep) : keep(keep)
{
    FloodSource source(lineCount, FloodSource::Mode::Mixed);
    // Chunks hold whole lines, and a monitor line is a whole section, so the
    // last two chunks read alone give the last lines of both kinds.
    QByteArray previous;
    QByteArray last;
    while (!source.atEnd()) {
        previous = last;
        last = source.take(ChunkBytes);
    }
    read(previous + last);
}

qint64 FloodTail::lineNumber(const QString& shown)
{
    static const QString prefix = QStringLiteral("FLOOD ");
    if (!shown.startsWith(prefix))
        return 0;
    const int end = shown.indexOf(QLatin1Char(' '), prefix.size());
    if (end < 0)
        return 0; // the number may not be complete yet
    bool ok = false;
    const qint64 number = shown.mid(prefix.size(), end - prefix.size()).toLongLong(&ok);
    return ok ? number : 0;
}

void FloodTail::addLine(QList<Line>& lines, const QByteArray& raw)
{
    Line line;
    line.text = raw;
    if (raw.size() >= 2 && raw.at(0) == Esc) {
        line.code = raw.at(1);
        line.text = raw.mid(2);
    }
    lines.append(line);
    while (lines.size() > keep)
        lines.removeFirst();
}

void FloodTail::read(const QByteArray& bytes)
{
    bool inSection = false;
    QByteArray current;
    for (const char b : bytes) {
        if (!inSection && b == SectionStart) {
            inSection = true;
        } else if (inSection && b == SectionEnd) {
            inSection = false;
        } else if (b == Cr) {
            addLine(inSection ? monitor : session, current);
            current.clear();
        } else {
            current.append(b);
        }
    }
}
