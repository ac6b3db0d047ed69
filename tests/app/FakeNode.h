#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

// Runs the event loop until `condition` holds or `ms` have passed.
bool WaitUntil(const std::function<bool()>& condition, int ms = 5000);

// The node side of a main-window test: a loopback server that takes one
// connection at a time and records every byte the program writes.
class FakeNode : public QObject {
public:
    FakeNode();
    quint16 port() const { return server.serverPort(); }

    // Waits until a client is connected / until `count` bytes were received.
    bool waitForClient(int ms = 5000);
    bool waitForBytes(int count, int ms = 5000);
    // Waits until `sentinel`, which the program wrote after everything else,
    // has arrived, and takes it off `received`: TCP keeps the order, so what
    // `received` holds then is all the program wrote before it.
    bool waitForSentinel(const QByteArray& sentinel, int ms = 5000);

    void send(const QByteArray& bytes);
    void closeClient();

    QTcpSocket* client = nullptr;
    QByteArray received;
    QTcpServer server;
};
