#pragma once

#include <QList>
#include <QtGlobal>

// The figures of a soak run taken as the lines arrive: lines so far, time,
// memory and the paragraphs each pane holds, and what they show about memory
// once the scrollback is full.
class SoakLog {
public:
    struct Sample {
        qint64 lines = 0;
        double seconds = 0;
        qint64 rssKiB = 0;
        qint64 peakKiB = 0;
        int terminalParagraphs = 0;
        int monitorParagraphs = 0;
        qint64 backlogBytes = 0; // received, waiting in the socket to be read
    };

    // Samples are taken whenever the line count passes the next multiple of
    // `every`, and at each line count named in `marks`.
    SoakLog(qint64 every, QList<qint64> marks);

    // True when `lines` has passed a point that is due a sample.
    bool due(qint64 lines) const;
    void add(const Sample& sample);

    const QList<Sample>& samples() const { return taken; }
    // The first sample taken at or after `lines`; null when there is none.
    const Sample* at(qint64 lines) const;
    void printTable() const;

private:
    qint64 every;
    QList<qint64> marks;
    qint64 nextRegular;
    QList<Sample> taken;
};
