#pragma once

#include "SegmentTimer.h"
#include "SlowLinkOptions.h"

#include <QObject>
#include <QTcpServer>

class SlowLinkPipe;

// The proxy's listening port on loopback: every client it accepts gets a
// SlowLinkPipe of its own to the target.
class SlowLinkServer : public QObject {
    Q_OBJECT
public:
    // Without a factory the lanes keep time with QtSegmentTimer.
    explicit SlowLinkServer(const SlowLinkOptions& options, SegmentTimerFactory timers = {},
                            QObject* parent = nullptr);

    bool listen(QString* error);
    QHostAddress address() const { return m_server.serverAddress(); }
    quint16 port() const { return m_server.serverPort(); }

signals:
    // The pipe belongs to the server and deletes itself once closed.
    void pipeOpened(SlowLinkPipe* pipe);
    void message(const QString& text);

private:
    void onNewConnection();

    SlowLinkOptions m_options;
    SegmentTimerFactory m_timers;
    QTcpServer m_server;
    quint32 m_accepted = 0;
};
