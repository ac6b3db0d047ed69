#include "SlowLinkPipe.h"

#include "SlowLinkLane.h"

namespace {

quint32 cutStream(quint32 number, SlowLinkDirection direction)
{
    return number * 2 + (direction == SlowLinkDirection::Up ? 0 : 1);
}

} // namespace

SlowLinkPipe::SlowLinkPipe(QTcpSocket* client, const SlowLinkOptions& options, quint32 number,
                           const SegmentTimerFactory& timers, QObject* parent)
    : QObject(parent), m_number(number),
      m_target(QStringLiteral("%1:%2").arg(options.targetHost).arg(options.targetPort)),
      m_client(client)
{
    m_client->setParent(this);
    // Without it the kernel would merge our small segments again.
    m_client->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    const auto lane = [&](QTcpSocket* source, QTcpSocket* sink, int rate,
                          SlowLinkDirection direction) {
        const SegmentCutter cutter(options.minSegment, options.maxSegment, options.seed,
                                   cutStream(number, direction));
        auto made = std::make_unique<SlowLinkLane>(source, sink, rate, cutter, timers(direction));
        connect(made.get(), &SlowLinkLane::segmentSent, this,
                [this, direction](int size) { emit segmentSent(direction, size); });
        return made;
    };
    m_up = lane(m_client, &m_node, options.upRate, SlowLinkDirection::Up);
    m_down = lane(&m_node, m_client, options.downRate, SlowLinkDirection::Down);

    // A drained lane closes its sink; disconnectFromHost() still sends what
    // the socket has queued before it closes.
    connect(m_up.get(), &SlowLinkLane::drained, this, [this] {
        if (m_node.state() != QAbstractSocket::UnconnectedState)
            m_node.disconnectFromHost();
        closeIfDone();
    });
    connect(m_down.get(), &SlowLinkLane::drained, this, [this] {
        if (m_client->state() != QAbstractSocket::UnconnectedState)
            m_client->disconnectFromHost();
        closeIfDone();
    });

    connect(m_client, &QTcpSocket::disconnected, this, &SlowLinkPipe::onClientGone);
    connect(&m_node, &QTcpSocket::connected, this, &SlowLinkPipe::onTargetConnected);
    connect(&m_node, &QTcpSocket::disconnected, this, &SlowLinkPipe::onTargetGone);
    connect(&m_node, &QTcpSocket::errorOccurred, this, &SlowLinkPipe::onTargetError);

    m_node.connectToHost(options.targetHost, options.targetPort);
}

SlowLinkPipe::~SlowLinkPipe()
{
    // A socket destroyed while connected reports its own close; nobody is
    // left to hear it. The lanes point at the sockets, so they go first.
    m_node.disconnect(this);
    m_client->disconnect(this);
    m_up.reset();
    m_down.reset();
}

void SlowLinkPipe::onTargetConnected()
{
    m_nodeConnected = true;
    m_node.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    emit message(QStringLiteral("%1: connected to %2").arg(name(), m_target));
    if (m_clientGone) {
        // The client left while we were connecting: deliver what it sent.
        m_up->start();
        m_up->finishSource();
        m_down->abandon();
        return;
    }
    m_up->start();
    m_down->start();
}

void SlowLinkPipe::onTargetError(QAbstractSocket::SocketError error)
{
    // Once connected, a close or a reset also ends in disconnected().
    if (m_nodeConnected || error == QAbstractSocket::RemoteHostClosedError)
        return;
    emit message(
        QStringLiteral("%1: cannot reach %2: %3").arg(name(), m_target, m_node.errorString()));
    m_nodeGone = true;
    m_up->abandon();
    m_down->abandon();
    if (m_client->state() != QAbstractSocket::UnconnectedState)
        m_client->disconnectFromHost();
    closeIfDone();
}

void SlowLinkPipe::onClientGone()
{
    if (m_clientGone)
        return;
    m_clientGone = true;
    m_down->abandon();
    if (m_nodeConnected)
        m_up->finishSource();
    closeIfDone();
}

void SlowLinkPipe::onTargetGone()
{
    if (m_nodeGone)
        return;
    m_nodeGone = true;
    m_up->abandon();
    m_down->finishSource();
    closeIfDone();
}

void SlowLinkPipe::closeIfDone()
{
    if (m_closed || !m_up->isDone() || !m_down->isDone())
        return;
    // A socket still closing has data on its way out; its disconnected()
    // brings us back here.
    if (m_client->state() != QAbstractSocket::UnconnectedState ||
        m_node.state() != QAbstractSocket::UnconnectedState)
        return;
    m_closed = true;
    emit message(QStringLiteral("%1: closed; up %2 bytes in %3 segments, down %4 bytes in %5 "
                                "segments")
                     .arg(name())
                     .arg(m_up->bytesSent())
                     .arg(m_up->segmentsSent())
                     .arg(m_down->bytesSent())
                     .arg(m_down->segmentsSent()));
    emit closed();
}

QString SlowLinkPipe::name() const
{
    return QStringLiteral("#%1").arg(m_number + 1);
}
