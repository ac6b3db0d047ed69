#pragma once

#include <QByteArray>
#include <QList>

// The last lines the node simulator's FLOOD generator sends, as a terminal
// shows them: session lines and monitor lines apart, each without its ESC
// colour code and CR. Made by running the simulator's own generator and
// reading its bytes with the plain rules of the stream (0xFF opens a monitor
// section, 0xFE closes it, CR ends a line), not with the program's code.
class FloodTail {
public:
    struct Line {
        QByteArray text;
        char code = 0; // the byte after ESC; 0 when the line has none
    };

    // The last `keep` lines of each kind of a mixed flood of `lineCount` lines.
    FloodTail(qint64 lineCount, int keep);

    // The number of a flood line as shown ("FLOOD 0001234 ..."), or 0.
    static qint64 lineNumber(const QString& shown);

    const QList<Line>& sessionLines() const { return session; }
    const QList<Line>& monitorLines() const { return monitor; }

private:
    void read(const QByteArray& bytes);
    void addLine(QList<Line>& lines, const QByteArray& raw);

    int keep;
    QList<Line> session;
    QList<Line> monitor;
};
