#include "ProxiedLink.h"

#include "InstantSegmentTimer.h"
#include "tools/slowlink/SlowLinkPipe.h"
#include "tools/slowlink/SlowLinkServer.h"

#include <QTest>

ProxiedLink::ProxiedLink() = default;

ProxiedLink::~ProxiedLink()
{
    // The sockets would report their own aborts to lambdas whose members are gone.
    m_client.disconnect();
    if (m_node)
        m_node->disconnect();
    m_client.abort();
    m_proxy.reset();
}

bool ProxiedLink::open(SlowLinkOptions options, quint16 target)
{
    if (!m_nodeServer.listen(QHostAddress::LocalHost, 0))
        return false;
    QObject::connect(&m_nodeServer, &QTcpServer::newConnection, [this] {
        m_node = m_nodeServer.nextPendingConnection();
        QObject::connect(m_node, &QTcpSocket::readyRead,
                         [this] { m_nodeReceived += m_node->readAll(); });
        QObject::connect(m_node, &QTcpSocket::disconnected, [this] {
            m_nodeReceived += m_node->readAll();
            m_nodeAtClose = m_nodeReceived;
            m_nodeClosed = true;
        });
    });

    options.targetHost = QStringLiteral("127.0.0.1");
    options.targetPort = target ? target : m_nodeServer.serverPort();
    m_proxy = std::make_unique<SlowLinkServer>(options, [this](SlowLinkDirection direction) {
        return std::make_unique<InstantSegmentTimer>(
            direction == SlowLinkDirection::Up ? &m_upDelays : &m_downDelays);
    });
    QObject::connect(m_proxy.get(), &SlowLinkServer::message,
                     [this](const QString& text) { m_messages.append(text); });
    QObject::connect(m_proxy.get(), &SlowLinkServer::pipeOpened, [this](SlowLinkPipe* pipe) {
        QObject::connect(
            pipe, &SlowLinkPipe::segmentSent, [this](SlowLinkDirection direction, int size) {
                (direction == SlowLinkDirection::Up ? m_upSegments : m_downSegments).append(size);
            });
    });
    QString error;
    if (!m_proxy->listen(&error))
        return false;

    QObject::connect(&m_client, &QTcpSocket::readyRead,
                     [this] { m_clientReceived += m_client.readAll(); });
    QObject::connect(&m_client, &QTcpSocket::disconnected, [this] {
        m_clientReceived += m_client.readAll();
        m_clientAtClose = m_clientReceived;
        m_clientClosed = true;
    });
    m_client.connectToHost(QHostAddress::LocalHost, m_proxy->port());
    if (!m_client.waitForConnected(WaitMs))
        return false;
    if (target)
        return true;
    return QTest::qWaitFor([this] { return m_node != nullptr; }, WaitMs);
}

const QList<int>& ProxiedLink::segments(SlowLinkDirection direction) const
{
    return direction == SlowLinkDirection::Up ? m_upSegments : m_downSegments;
}

const QList<int>& ProxiedLink::delays(SlowLinkDirection direction) const
{
    return direction == SlowLinkDirection::Up ? m_upDelays : m_downDelays;
}
