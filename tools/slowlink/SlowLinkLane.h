#pragma once

#include "SegmentCutter.h"
#include "SegmentTimer.h"

#include <QObject>
#include <memory>

class QTcpSocket;

// One direction of a proxied connection. It takes what the source socket has
// buffered, cuts it into segments of the cutter's sizes and writes each to the
// sink with a write and a flush of its own. A segment of n bytes occupies the
// link for n / rate seconds and is cut at the end of that time, so bytes that
// arrive meanwhile join it: the writer's boundaries are not kept, as on a
// radio link. The lane reads no more than it sends, so a slow lane holds the
// sender back through the source's bounded read buffer and TCP.
class SlowLinkLane : public QObject {
    Q_OBJECT
public:
    // Bounded so that a fast sender is held back by TCP, not by our memory.
    static constexpr qint64 SourceBufferBytes = 16 * 1024;

    // Neither socket is owned; both must outlive the lane.
    SlowLinkLane(QTcpSocket* source, QTcpSocket* sink, int bytesPerSecond, SegmentCutter cutter,
                 std::unique_ptr<SegmentTimer> timer, QObject* parent = nullptr);
    ~SlowLinkLane() override;

    // The sink is connected: move what the source has and what it will send.
    void start();
    // The source has closed: send what it left, then report drained().
    void finishSource();
    // The sink has gone: whatever is left is dropped.
    void abandon();

    bool isDone() const { return m_state == State::Done; }
    qint64 bytesSent() const { return m_bytesSent; }
    int segmentsSent() const { return m_segmentsSent; }

signals:
    void segmentSent(int size);
    // Everything the closed source sent has gone to the sink.
    void drained();

private:
    enum class State { NotStarted, Idle, Busy, Done };

    void onReadyRead();
    void cutNext();
    void sendDue();
    void finishIfEmpty();
    int paceMs(int size);

    QTcpSocket* m_source;
    QTcpSocket* m_sink;
    const qint64 m_bytesPerSecond;
    SegmentCutter m_cutter;
    std::unique_ptr<SegmentTimer> m_timer;
    State m_state = State::NotStarted;
    bool m_sourceEnded = false;
    int m_dueSize = 0;
    // The remainder of the last delay's division, carried into the next one
    // so the rate holds over many small segments.
    qint64 m_carry = 0;
    qint64 m_bytesSent = 0;
    int m_segmentsSent = 0;
};
