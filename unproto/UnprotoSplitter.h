#pragma once

#include <QByteArray>
#include <QList>

// Cuts a typed line into the texts of UI frames of at most `paclen` bytes
// each, in order, nothing dropped; the line's CR goes at the end of the last
// one. A cut never falls inside a UTF-8 sequence, so that each frame decodes
// on its own at the far end.
class UnprotoSplitter {
public:
    static constexpr int MinPaclen = 8;
    static QList<QByteArray> split(const QByteArray& line, int paclen);
};
