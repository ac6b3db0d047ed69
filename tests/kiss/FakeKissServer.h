#pragma once

#include "FakeTnc.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A KISS TNC on TCP, as Direwolf's KISS port: it listens on a free port of
// the loopback address and takes one client at a time.
class FakeKissServer : public FakeTnc {
public:
    FakeKissServer()
    {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                socket->setParent(&server);
                client = socket;
                const int index = int(bytes.size());
                bytes.append(QByteArray());
                QObject::connect(socket, &QIODevice::readyRead, socket,
                                 [this, socket, index] { bytes[index] += socket->readAll(); });
            }
        });
    }

    bool start() override { return server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return server.serverPort(); }
    void aim(KissLink::Tnc& tnc) const override
    {
        tnc.device.clear();
        tnc.address = QStringLiteral("127.0.0.1");
        tnc.tcpPort = port();
    }
    QByteArray received() const override { return bytes.isEmpty() ? QByteArray() : bytes.last(); }
    // What the link wrote on its connection `index`, 0 the first.
    QByteArray receivedOn(int index) const { return bytes.value(index); }
    int openings() const override { return int(bytes.size()); }
    void write(const QByteArray& data) override
    {
        if (client)
            client->write(data);
    }
    void goAway() override
    {
        if (client)
            client->disconnectFromHost();
    }
    bool comeBack() override { return true; } // it kept listening
    QString goneReason() const override
    {
        return QStringLiteral("The KISS TNC at %1 closed the connection").arg(where());
    }
    QString where() const override { return QStringLiteral("127.0.0.1:%1").arg(port()); }

private:
    QTcpServer server;
    QPointer<QTcpSocket> client;
    QList<QByteArray> bytes; // by connection
};
