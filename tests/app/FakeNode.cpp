#include "FakeNode.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

FakeNode::FakeNode()
{
    server.listen(QHostAddress::LocalHost, 0);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* next = server.nextPendingConnection()) {
            client = next;
            received.clear();
            connect(next, &QTcpSocket::readyRead, this, [this, next] {
                if (next == client)
                    received += next->readAll();
            });
        }
    });
}

bool WaitUntil(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}

bool FakeNode::waitForClient(int ms)
{
    return WaitUntil([this] { return client != nullptr; }, ms);
}

bool FakeNode::waitForBytes(int count, int ms)
{
    return WaitUntil([this, count] { return received.size() >= count; }, ms);
}

bool FakeNode::waitForSentinel(const QByteArray& sentinel, int ms)
{
    if (!WaitUntil([this, &sentinel] { return received.endsWith(sentinel); }, ms))
        return false;
    received.chop(sentinel.size());
    return true;
}

void FakeNode::send(const QByteArray& bytes)
{
    client->write(bytes);
    client->flush();
}

void FakeNode::closeClient()
{
    client->disconnectFromHost();
}
