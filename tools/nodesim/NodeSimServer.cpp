/*
 * Accepts connections on a loopback address and hands each socket to a session, which then works
 * on its own until it reports that it has closed.
 */
#include "NodeSimServer.h"

#include "NodeSimSession.h"

#include <QTcpSocket>

NodeSimServer::NodeSimServer(const NodeSimOptions& options, QObject* parent)
    : QObject(parent), m_options(options)
{
    connect(&m_server, &QTcpServer::newConnection, this, &NodeSimServer::onNewConnection);
}

bool NodeSimServer::listen(QString* error)
{
    // Only ever reachable from this machine: the simulator is a test fixture,
    // not a node for the network.
    if (!m_options.bindAddress.isLoopback()) {
        *error =
            QStringLiteral("%1 is not a loopback address").arg(m_options.bindAddress.toString());
        return false;
    }
    if (!m_server.listen(m_options.bindAddress, m_options.port)) {
        *error = m_server.errorString();
        return false;
    }
    return true;
}

void NodeSimServer::onNewConnection()
{
    // One newConnection signal may stand for several waiting clients, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto* session = new NodeSimSession(socket, m_options, this);
        // The signal comes from within the session's own socket handling, so deletion must wait
        // for the event loop.
        connect(session, &NodeSimSession::closed, session, &QObject::deleteLater);
    }
}
