#include "session/TypedLines.h"

QList<QByteArray> TypedLines(const QByteArray& typed)
{
    QList<QByteArray> lines;
    const QByteArray text = typed + '\n';
    int start = 0;
    for (int lf = text.indexOf('\n'); lf >= 0; lf = text.indexOf('\n', start)) {
        lines << text.mid(start, lf - start) + '\r';
        start = lf + 1;
    }
    return lines;
}
