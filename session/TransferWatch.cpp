#include "session/TransferWatch.h"

#include <QTimer>

namespace {
constexpr quint32 Red = 0xFFFF0000;
constexpr quint32 Grey = 0xFF808080;
} // namespace

TransferWatch::TransferWatch(YappEngine& yapp, Ends ends, QObject* parent)
    : QObject(parent), yapp(yapp), ends(std::move(ends)), timer(new QTimer(this))
{
    timer->setInterval(TickMs);
    connect(timer, &QTimer::timeout, this, &TransferWatch::tick);
}

void TransferWatch::note()
{
    if (running == yapp.transferActive()) {
        // The far station's header has named the file it sends.
        if (running && yapp.progress().fileName != namedAs) {
            namedAs = yapp.progress().fileName;
            ends.stateChanged();
        }
        return;
    }
    running = yapp.transferActive();
    if (running)
        started();
    else
        ended();
    ends.stateChanged();
}

bool TransferWatch::dataArrived()
{
    // A cancelled transfer's frames come back to back or not at all.
    if (yapp.draining() && ends.clock() - lastData >= DrainQuietMs) {
        yapp.endDrain();
        return false;
    }
    lastData = ends.clock();
    return true;
}

void TransferWatch::started()
{
    cancelledHere = false;
    lastData = ends.clock();
    lastProgress = yapp.progress();
    namedAs = lastProgress.fileName;
    meter.start(lastData, 0);
    timer->start();
}

void TransferWatch::ended()
{
    // The frames of a cancelled transfer still on their way are waited for
    // on the timer too.
    if (!yapp.draining())
        timer->stop();
    const qint64 now = ends.clock();
    // What the node had taken of a send, as last measured.
    const qint64 sentToNode = lastProgress.sending ? lastProgress.done : 0;
    // A transfer ended before any byte moved still has the name it had.
    const QByteArray name = lastProgress.fileName;
    lastProgress = yapp.lastProgress();
    if (lastProgress.fileName.isEmpty())
        lastProgress.fileName = name;
    meter.sample(now, lastProgress.done);
    if (lastProgress.total > 0 || lastProgress.done > 0) {
        // A send tells what arrived, once the far station confirmed it, or
        // else only what the node took, with no rate.
        const bool arrived = lastProgress.sending && lastProgress.arrived;
        const QString summary =
            lastProgress.sending ? TransferMeter::sendSummary(arrived ? lastProgress.total
                                                                      : qMax(sentToNode, qint64(0)),
                                                              meter.elapsedMs(now), arrived,
                                                              ends.receiver())
                                 : TransferMeter::summary(lastProgress.done, meter.elapsedMs(now));
        ends.line(summary + QLatin1Char('\r'), Grey, false);
    }
    ends.finished(QString::fromUtf8(lastProgress.fileName), !cancelledHere);
    // Lines held for this link never go out on another one.
    if (!heldLines.isEmpty() && (cancelledHere || !ends.connected())) {
        const QString why = heldLinesDropped.isEmpty()
                                ? tr("the transfer was cancelled")
                                : heldLinesDropped;
        //: %1: why the lines could not go (lowercase, "the connection ended")
        const QString dropped =
            tr("%n held line(s) not sent: %1\r", "", int(heldLines.size())).arg(why);
        heldLines.clear();
        ends.line(dropped, Red, true);
    } else {
        ends.sendLines(heldLines);
    }
    heldLinesDropped.clear();
    lastProgress = YappEngine::Progress();
}

void TransferWatch::endWithLink(const QByteArray& reason)
{
    if (yapp.transferActive()) {
        cancelledHere = true;
        heldLinesDropped = tr("the connection ended");
        lastProgress = progress();
    }
    yapp.abandonTransfer("YAPP Transfer cancelled - " + reason + "\r");
    note();
    // Nor is there anything left to wait for from a transfer cancelled before.
    timer->stop();
}

void TransferWatch::tick()
{
    if (!yapp.transferActive()) {
        if (yapp.draining() && ends.clock() - lastData >= DrainQuietMs)
            yapp.endDrain();
        if (!yapp.draining())
            timer->stop();
        return;
    }
    yapp.resumeSend();
    const qint64 now = ends.clock();
    const qint64 takenBefore = lastProgress.sending ? lastProgress.done : 0;
    note(); // a name that came meanwhile
    lastProgress = progress();
    // A YAPP receiver says nothing until the file's end: while we send,
    // the link taking more of it is the far station hearing us. A file
    // longer than the timeout's worth of air time is no stall.
    if (lastProgress.sending && lastProgress.done > takenBefore)
        lastData = now;
    meter.sample(now, lastProgress.done);
    const int timeout = ends.timeout();
    if (timeout > 0 && now - lastData >= qint64(timeout) * 1000) {
        cancelledHere = true;
        lastData = now; // the wait for frames still on their way starts now
        const QByteArray reason = "No data for " + QByteArray::number(timeout) + " seconds";
        yapp.cancelTransfer(reason, "YAPP Transfer cancelled - " + reason + "\r");
        note();
    }
}

YappEngine::Progress TransferWatch::progress() const
{
    YappEngine::Progress p = yapp.progress();
    if (p.sending)
        p.done = qMax<qint64>(0, p.done - ends.unsent());
    return p;
}

QString TransferWatch::statusText() const
{
    if (!yapp.transferActive())
        return QString();
    const YappEngine::Progress p = progress();
    return TransferMeter::statusText(p.sending, QString::fromUtf8(p.fileName), p.done, p.total,
                                     meter.rate(), meter.secondsLeft(p.done, p.total),
                                     meter.quietMs(ends.clock()), ends.receiver());
}

void TransferWatch::cancel()
{
    if (!yapp.transferActive())
        return;
    cancelledHere = true;
    lastProgress = yapp.progress();
    lastData = ends.clock(); // the wait for frames still on their way starts now
    yapp.cancelTransfer(YappEngine::OperatorCancelReason, "YAPP Transfer cancelled by operator\r");
    note();
}

void TransferWatch::hold(const QList<QByteArray>& lines)
{
    for (const QByteArray& line : lines) {
        heldLines.append(line);
        QString shown = QString::fromUtf8(line);
        shown.chop(1); // its CR
        ends.echo(shown + tr("  (held until the transfer ends)\r"), Grey);
    }
}
