#include "session/TypedLines.h"

QList<QByteArray> TypedLines(const QByteArray& typed)
{
    QList<QByteArray> lines;
    QByteArray text = typed;
    // A pasted block ends with its last line's end: no empty line follows it.
    if (text.endsWith('\n'))
        text.chop(1);
    text += '\n';
    int start = 0;
    for (int lf = text.indexOf('\n'); lf >= 0; lf = text.indexOf('\n', start)) {
        QByteArray line = text.mid(start, lf - start);
        // Text copied on another system ends its lines with CR LF.
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line + '\r';
        start = lf + 1;
    }
    return lines;
}
