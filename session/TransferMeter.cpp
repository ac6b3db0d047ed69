/*
 * Measures a transfer from timed byte counts and words the results for display. start() begins a
 * transfer and sample() is then fed the bytes done so far; both write the sample list and the time
 * of the last movement, which the const methods read. rate() compares the oldest and newest
 * samples kept, and secondsLeft() builds on it. The static text methods hold no state: callers
 * pass the figures in, and the longer texts are put together from bytes() and duration().
 */
#include "session/TransferMeter.h"

#include <QLocale>
#include <cmath>

namespace {
constexpr qint64 SecondsPerMinute = 60;
constexpr qint64 SecondsPerHour = 3600;
} // namespace

void TransferMeter::start(qint64 nowMs, qint64 done)
{
    samples.clear();
    startMs = nowMs;
    movedMs = nowMs;
    samples.append({nowMs, done});
}

void TransferMeter::sample(qint64 nowMs, qint64 done)
{
    // An unchanged count leaves movedMs alone, so the quiet time keeps growing while samples still
    // come in.
    if (samples.isEmpty() || done != samples.last().done)
        movedMs = nowMs;
    // At 40,000 ms the window opens at 10,000: with earlier samples at 0, 9,000 and 11,000, the
    // one at 0 goes and 9,000 stays as the base.
    samples.append({nowMs, done});
    // Keep one sample at or before the window's start, to measure from.
    while (samples.size() > 2 && samples.at(1).ms <= nowMs - RateWindowMs)
        samples.removeFirst();
}

double TransferMeter::rate() const
{
    if (samples.size() < 2)
        return 0;
    const Sample& first = samples.first();
    const Sample& last = samples.last();
    const qint64 ms = last.ms - first.ms;
    if (ms <= 0)
        return 0;
    return double(last.done - first.done) * 1000.0 / double(ms);
}

qint64 TransferMeter::secondsLeft(qint64 done, qint64 total) const
{
    const double r = rate();
    if (r <= 0 || total <= 0 || done > total)
        return -1;
    // Rounded up: 86,456 bytes left at 118 B/s take 732.7 s, given as 733.
    return qint64(std::ceil(double(total - done) / r));
}

QString TransferMeter::bytes(qint64 count)
{
    return QLocale(QLocale::English).toString(count);
}

QString TransferMeter::duration(qint64 seconds, bool exact)
{
    if (seconds < SecondsPerMinute)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < SecondsPerHour) {
        // Rounded up, 733 s reads 13 min; exact divides down and leaves the rest to the seconds,
        // so 842 s reads 14 min 2 s.
        const qint64 minutes = exact ? seconds / SecondsPerMinute
                                     : (seconds + SecondsPerMinute - 1) / SecondsPerMinute;
        if (exact && seconds % SecondsPerMinute != 0)
            return tr("%1 min %2 s").arg(minutes).arg(seconds % SecondsPerMinute);
        return tr("%1 min").arg(minutes);
    }
    // From an hour on, odd seconds are dropped even with exact: 7,530 s gives 2 h 5 min.
    const qint64 hours = seconds / SecondsPerHour;
    const qint64 minutes = (seconds % SecondsPerHour) / SecondsPerMinute;
    return tr("%1 h %2 min").arg(hours).arg(minutes);
}

QString TransferMeter::statusText(bool sending, const QString& fileName, qint64 done, qint64 total,
                                  double rate, qint64 secondsLeft, qint64 quietMs,
                                  const QString& receiver)
{
    //: Status bar, a YAPP transfer: %1 the file's name, or "a file"
    const QString file = fileName.isEmpty() ? tr("a file") : fileName;
    QString text = sending ? tr("Sending %1").arg(file) : tr("Receiving %1").arg(file);
    // A send counts what the node took: the far station has it much later.
    const QString taken = sending ? tr(" sent to %1").arg(receiver) : QString();
    if (total > 0)
        text += tr("  %1 of %2 bytes%3").arg(bytes(done), bytes(total), taken);
    else
        text += tr("  %1 bytes%2").arg(bytes(done), taken);
    // Once the node has taken the whole file nothing moves until the far
    // station answers, which on a slow link takes long: that is no stall.
    if (sending && total > 0 && done >= total) {
        text += tr("  waiting for the far station");
        if (quietMs >= StallMs)
            text += tr(" for %1").arg(duration(quietMs / 1000, true));
        return text;
    }
    // Leaves before the rate, which older samples in the window can still hold above zero during a
    // stall.
    if (quietMs >= StallMs)
        return text + tr("  no data for %1").arg(duration(quietMs / 1000, true));
    if (rate > 0)
        text += QStringLiteral("  %1 B/s%2")
                    .arg(qRound64(rate))
                    .arg(sending ? tr(" to %1").arg(receiver) : QString());
    if (secondsLeft >= 0 && !sending)
        text += tr("  %1 left").arg(duration(secondsLeft, false));
    return text;
}

QString TransferMeter::sendSummary(qint64 done, qint64 elapsedMs, bool arrived,
                                   const QString& receiver)
{
    if (arrived) {
        const qint64 seconds = qMax<qint64>(0, (elapsedMs + 500) / 1000);
        // Worked out from the milliseconds, not the rounded seconds: 5,407 bytes in 19,100 ms show
        // 19 s and 283 B/s, where dividing by 19 would give 285. With no time elapsed the byte
        // count stands in.
        const qint64 rate =
            elapsedMs > 0 ? qRound64(double(done) * 1000.0 / double(elapsedMs)) : done;
        return tr("%1 bytes arrived in %2, %3 B/s")
            .arg(bytes(done), duration(seconds, true))
            .arg(rate);
    }
    return tr("%1 bytes sent to %2 in %3, not confirmed by the far station")
        .arg(bytes(done), receiver,
             duration(qMax<qint64>(0, (elapsedMs + 500) / 1000), true));
}

QString TransferMeter::summary(qint64 done, qint64 elapsedMs)
{
    const qint64 seconds = qMax<qint64>(0, (elapsedMs + 500) / 1000);
    const qint64 rate = elapsedMs > 0 ? qRound64(double(done) * 1000.0 / double(elapsedMs)) : done;
    return tr("%1 bytes in %2, %3 B/s")
        .arg(bytes(done), duration(seconds, true))
        .arg(rate);
}
