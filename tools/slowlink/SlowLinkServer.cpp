/*
 * Accepts loopback clients and gives each a SlowLinkPipe, passing the pipe's log lines on as its
 * own message signal.
 */
#include "SlowLinkServer.h"

#include "QtSegmentTimer.h"
#include "SlowLinkPipe.h"

#include <QTcpSocket>

SlowLinkServer::SlowLinkServer(const SlowLinkOptions& options, SegmentTimerFactory timers,
                               QObject* parent)
    : QObject(parent), m_options(options), m_timers(std::move(timers))
{
    if (!m_timers)
        m_timers = [](SlowLinkDirection) { return std::make_unique<QtSegmentTimer>(); };
    connect(&m_server, &QTcpServer::newConnection, this, &SlowLinkServer::onNewConnection);
}

bool SlowLinkServer::listen(QString* error)
{
    // Loopback only: this is a bench for the terminal, not a relay for others.
    if (!m_server.listen(QHostAddress::LocalHost, m_options.listenPort)) {
        *error = m_server.errorString();
        return false;
    }
    return true;
}

void SlowLinkServer::onNewConnection()
{
    // Several clients may be waiting by the time this slot runs, so the queue is emptied until it
    // returns null.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        emit message(QStringLiteral("#%1: client %2:%3")
                         .arg(m_accepted + 1)
                         .arg(socket->peerAddress().toString())
                         .arg(socket->peerPort()));
        // The pipe gets the count before the increment: the first client is number 0, logged as #1
        // here and by the pipe.
        auto* pipe = new SlowLinkPipe(socket, m_options, m_accepted++, m_timers, this);
        connect(pipe, &SlowLinkPipe::message, this, &SlowLinkServer::message);
        // closed() is emitted from inside the pipe's own method, so deletion must wait for the
        // event loop.
        connect(pipe, &SlowLinkPipe::closed, pipe, &QObject::deleteLater);
        emit pipeOpened(pipe);
    }
}
