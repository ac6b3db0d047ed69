#pragma once

#include "SegmentTimer.h"
#include "SlowLinkDirection.h"
#include "SlowLinkOptions.h"

#include <QObject>
#include <QTcpSocket>
#include <memory>

class SlowLinkLane;

// One client of the proxy: its socket, the connection to the target made for
// it, and a lane each way between them. When either side closes, the lane
// away from it sends what it still holds and then closes the other side; the
// lane towards it is dropped. closed() comes once both sockets are closed.
class SlowLinkPipe : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the accepted client socket. `number` counts the
    // proxy's connections from 0 and picks the cuts of this one.
    SlowLinkPipe(QTcpSocket* client, const SlowLinkOptions& options, quint32 number,
                 const SegmentTimerFactory& timers, QObject* parent = nullptr);
    ~SlowLinkPipe() override;

    quint32 number() const { return m_number; }

signals:
    void segmentSent(SlowLinkDirection direction, int size);
    // One line for the proxy's log.
    void message(const QString& text);
    void closed();

private:
    void onTargetConnected();
    void onTargetError(QAbstractSocket::SocketError error);
    void onClientGone();
    void onTargetGone();
    void closeIfDone();
    QString name() const;

    const quint32 m_number;
    const QString m_target;
    QTcpSocket* m_client;
    QTcpSocket m_node;
    std::unique_ptr<SlowLinkLane> m_up;
    std::unique_ptr<SlowLinkLane> m_down;
    bool m_nodeConnected = false;
    bool m_clientGone = false;
    bool m_nodeGone = false;
    bool m_closed = false;
};
