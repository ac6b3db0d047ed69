#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVector>
#include <QtGlobal>

// How fast a transfer goes: samples of the bytes done, the rate over the
// last 30 seconds, the time left, and the texts the status bar and the
// terminal pane show for them. Times are milliseconds of any steady clock.
class TransferMeter {
    Q_DECLARE_TR_FUNCTIONS(TransferMeter)

public:
    static constexpr qint64 RateWindowMs = 30000;
    // No progress for this long: the transfer has stalled, and neither a
    // rate nor a time left can be told.
    static constexpr qint64 StallMs = 10000;

    void start(qint64 nowMs, qint64 done);
    void sample(qint64 nowMs, qint64 done);

    // Bytes per second over the last 30 s (from the start when it is younger);
    // 0 until some time has passed.
    double rate() const;
    // Seconds until `total` at the current rate; -1 when that cannot be told.
    qint64 secondsLeft(qint64 done, qint64 total) const;
    qint64 elapsedMs(qint64 nowMs) const { return nowMs - startMs; }
    // How long the bytes done have not moved.
    qint64 quietMs(qint64 nowMs) const { return qMax<qint64>(0, nowMs - movedMs); }

    // "Receiving REPORT.TXT  12,544 of 99,000 bytes  118 B/s  13 min left";
    // quiet for StallMs or more: "...  no data for 25 s" in place of the
    // rate and the time left.
    // `receiver` is who took the bytes a send counts: the node, or over
    // AX.25 the far station whose link acknowledged them.
    static QString statusText(bool sending, const QString& fileName, qint64 done, qint64 total,
                              double rate, qint64 secondsLeft, qint64 quietMs = 0,
                              const QString& receiver = QStringLiteral("the node"));
    // "99,000 bytes in 14 min 2 s, 117 B/s"
    static QString summary(qint64 done, qint64 elapsedMs);
    // A send's: "5,407 bytes arrived in 19 s, 283 B/s" once the far station
    // confirmed the file; else only what the node took, with no rate, as
    // "20,264 bytes sent to the node in 8 s, not confirmed by the far station".
    static QString sendSummary(qint64 done, qint64 elapsedMs, bool arrived,
                               const QString& receiver = QStringLiteral("the node"));
    // "12,544"
    static QString bytes(qint64 count);
    // "13 min", "45 s", "2 h 5 min", "14 min 2 s" with `exact`.
    static QString duration(qint64 seconds, bool exact);

private:
    struct Sample {
        qint64 ms;
        qint64 done;
    };
    QVector<Sample> samples;
    qint64 startMs = 0;
    qint64 movedMs = 0; // when the bytes done last changed
};
