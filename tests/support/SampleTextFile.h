#pragma once

#include <QByteArray>

// A far station's text file as the simulator's BIG1.TXT reads: numbered
// lines, so that any part of it shown as text is plain to see.
inline QByteArray SampleTextFile(int size)
{
    QByteArray file;
    for (int line = 1; file.size() < size; ++line)
        file += "Line " + QByteArray::number(line).rightJustified(4, '0') +
                " of BIG1.TXT from SIM NODE\r";
    return file.left(size);
}
