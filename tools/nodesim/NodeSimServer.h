#pragma once

#include "NodeSimOptions.h"

#include <QObject>
#include <QTcpServer>

// The simulated node's terminal port: a loopback TCP server that gives every
// client a session of its own.
class NodeSimServer : public QObject {
    Q_OBJECT
public:
    explicit NodeSimServer(const NodeSimOptions& options, QObject* parent = nullptr);

    bool listen(QString* error);
    QHostAddress address() const { return m_server.serverAddress(); }
    quint16 port() const { return m_server.serverPort(); }

private:
    void onNewConnection();

    NodeSimOptions m_options;
    QTcpServer m_server;
};
