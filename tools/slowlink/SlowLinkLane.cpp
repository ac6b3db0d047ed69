/*
 * Moves bytes from source to sink in timed slots. cutNext() picks a size and starts the timer;
 * when that fires, sendDue() reads up to that size, writes it, and opens the next slot or leaves
 * the lane idle until readyRead. m_state keeps one slot at most pending, so bytes arriving in a
 * busy slot wait in the source's buffer.
 */
#include "SlowLinkLane.h"

#include <QTcpSocket>
#include <algorithm>

namespace {

constexpr qint64 MsPerSecond = 1000;

} // namespace

// A rate below 1 is raised to 1, since paceMs() divides by it.
SlowLinkLane::SlowLinkLane(QTcpSocket* source, QTcpSocket* sink, int bytesPerSecond,
                           SegmentCutter cutter, std::unique_ptr<SegmentTimer> timer,
                           QObject* parent)
    : QObject(parent), m_source(source), m_sink(sink),
      m_bytesPerSecond(std::max(1, bytesPerSecond)), m_cutter(cutter), m_timer(std::move(timer))
{
    m_source->setReadBufferSize(SourceBufferBytes);
    connect(m_source, &QTcpSocket::readyRead, this, &SlowLinkLane::onReadyRead);
}

SlowLinkLane::~SlowLinkLane()
{
    m_timer->stop();
}

void SlowLinkLane::start()
{
    if (m_state != State::NotStarted)
        return;
    m_state = State::Idle;
    if (m_source->bytesAvailable() > 0)
        cutNext();
    else
        finishIfEmpty();
}

void SlowLinkLane::finishSource()
{
    // Set in any state: a lane that is busy or not yet started acts on it when it next reaches
    // finishIfEmpty().
    m_sourceEnded = true;
    if (m_state == State::Idle) {
        // Bytes that came with the close may not have had a readyRead of their own.
        if (m_source->bytesAvailable() > 0)
            cutNext();
        else
            finishIfEmpty();
    }
}

void SlowLinkLane::abandon()
{
    m_timer->stop();
    m_state = State::Done;
}

void SlowLinkLane::onReadyRead()
{
    // A busy lane takes the new bytes when its current slot ends.
    if (m_state == State::Idle)
        cutNext();
}

void SlowLinkLane::cutNext()
{
    m_state = State::Busy;
    m_dueSize = m_cutter.next();
    m_timer->start(paceMs(m_dueSize), [this] { sendDue(); });
}

void SlowLinkLane::sendDue()
{
    if (m_state != State::Busy)
        return;
    if (m_sink->state() != QAbstractSocket::ConnectedState) {
        abandon();
        return;
    }
    const QByteArray segment = m_source->read(m_dueSize);
    if (!segment.isEmpty()) {
        m_sink->write(segment);
        m_sink->flush();
        m_bytesSent += segment.size();
        ++m_segmentsSent;
        emit segmentSent(segment.size());
    }
    m_state = State::Idle;
    if (m_source->bytesAvailable() > 0)
        cutNext();
    else
        finishIfEmpty();
}

void SlowLinkLane::finishIfEmpty()
{
    if (m_sourceEnded && m_source->bytesAvailable() == 0) {
        m_state = State::Done;
        emit drained();
    }
}

int SlowLinkLane::paceMs(int size)
{
    // Exact: the remainder is kept as a numerator over the rate, not rounded.
    const qint64 scaled = m_carry + qint64(size) * MsPerSecond;
    // At 1200 bytes per second, three 1-byte segments scale to 1000, 2000 and 1800, giving delays
    // of 0, 1 and 1 ms and carries of 1000, 800 and 600.
    m_carry = scaled % m_bytesPerSecond;
    return int(scaled / m_bytesPerSecond);
}
