#pragma once

#include "kiss/KissTransport.h"

#include <QAbstractSocket>

class QTcpSocket;

// A KISS TNC reached over TCP: Direwolf's KISSPORT, or any TNC server that
// speaks KISS on a socket. Only the address given is tried.
class KissTcpTransport : public KissTransport {
    Q_OBJECT

public:
    KissTcpTransport(const QString& host, quint16 port, QObject* parent = nullptr);
    ~KissTcpTransport() override;

    void open() override;
    void close() override;
    void write(const QByteArray& bytes) override;
    QByteArray read(qint64 most) override;
    qint64 bytesAvailable() const override;
    QString where() const override;
    QString textAdvice() const override;

private:
    void socketError(QAbstractSocket::SocketError error);
    void fail(const QString& reason, bool unreached = false);

    QString host;
    quint16 port;
    QTcpSocket* socket;
    bool active = false; // between open() and close() or failed()
    bool isOpen = false; // connected
};
