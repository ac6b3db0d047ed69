#pragma once

#include "tools/slowlink/SlowLinkDirection.h"
#include "tools/slowlink/SlowLinkOptions.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

class SlowLinkServer;

// The proxy inside the test process, between a client socket and a node that
// is an in-process QTcpServer, all on loopback. Its lanes keep no time (see
// InstantSegmentTimer); the link records what each end received, when each
// end saw its peer close, and every segment and delay of each lane.
class ProxiedLink {
public:
    static constexpr int WaitMs = 20000;

    ProxiedLink();
    ~ProxiedLink();

    // Starts the node and the proxy, connects the client and waits for the
    // node to accept. The target in `options` is filled in unless `target`
    // names one (an unreachable port, say).
    bool open(SlowLinkOptions options, quint16 target = 0);

    QTcpSocket& client() { return m_client; }
    QTcpSocket* node() { return m_node; }

    const QByteArray& clientReceived() const { return m_clientReceived; }
    const QByteArray& nodeReceived() const { return m_nodeReceived; }
    // What had arrived when that end saw the close; null until then.
    const QByteArray& clientReceivedAtClose() const { return m_clientAtClose; }
    const QByteArray& nodeReceivedAtClose() const { return m_nodeAtClose; }
    bool clientClosed() const { return m_clientClosed; }
    bool nodeClosed() const { return m_nodeClosed; }

    const QList<int>& segments(SlowLinkDirection direction) const;
    const QList<int>& delays(SlowLinkDirection direction) const;
    const QStringList& messages() const { return m_messages; }

private:
    QList<int> m_upSegments;
    QList<int> m_downSegments;
    QList<int> m_upDelays;
    QList<int> m_downDelays;
    QStringList m_messages;
    QTcpServer m_nodeServer;
    QTcpSocket* m_node = nullptr;
    QByteArray m_nodeReceived;
    QByteArray m_nodeAtClose;
    bool m_nodeClosed = false;
    // Declared after what its timers and signals write to, so it goes first.
    std::unique_ptr<SlowLinkServer> m_proxy;
    QTcpSocket m_client;
    QByteArray m_clientReceived;
    QByteArray m_clientAtClose;
    bool m_clientClosed = false;
};
