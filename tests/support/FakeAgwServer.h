#pragma once

#include "agw/AgwFrame.h"
#include "agw/AgwFrameReader.h"

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <functional>

// An AGWPE server in the test's own hands, for what the simulator does not
// say by itself: it answers R, G and X, answers the calls to `answering`
// with C (the others wait), hands every D to `data` and answers every Y
// with what `outstanding` says, and sends any notice the test makes up.
// One client at a time.
class FakeAgwServer {
public:
    FakeAgwServer()
    {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] { accept(); });
    }

    bool listen() { return server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return server.serverPort(); }

    // The far stations that answer a call.
    QList<QByteArray> answering;
    // A D frame of the client.
    std::function<void(const AgwFrame& frame)> data = [](const AgwFrame&) {};
    // The answer to a Y: frames still unacknowledged on its link.
    std::function<quint32(const AgwFrame& question)> outstanding = [](const AgwFrame&) {
        return 0u;
    };
    // Every frame of the client, in order.
    QList<AgwFrame> received;

    int count(char kind) const
    {
        int n = 0;
        for (const AgwFrame& f : received)
            n += f.kind == kind ? 1 : 0;
        return n;
    }

    // A frame to the client.
    void send(const AgwFrame& frame)
    {
        if (client)
            client->write(frame.encode());
    }
    // A notice of `kind` about the link of `from` and `to`, its text ended
    // with the NUL the server puts after it.
    void notice(char kind, const QByteArray& from, const QByteArray& to, const QByteArray& text)
    {
        AgwFrame frame;
        frame.kind = kind;
        frame.from = from;
        frame.to = to;
        frame.data = text + QByteArray(1, '\0');
        send(frame);
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            socket->setParent(&server);
            client = socket;
            reader.reset();
            QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] {
                const QByteArray bytes = socket->readAll();
                reader.feed(bytes.constData(), bytes.size(),
                            [this](const AgwFrame& f) { handle(f); });
            });
        }
    }

    void handle(const AgwFrame& frame)
    {
        received.append(frame);
        AgwFrame answer;
        answer.kind = frame.kind;
        answer.port = frame.port;
        switch (frame.kind) {
        case 'R':
            answer.data.resize(8);
            qToLittleEndian<quint32>(2005, answer.data.data());
            qToLittleEndian<quint32>(127, answer.data.data() + 4);
            send(answer);
            return;
        case 'G':
            answer.data = QByteArray("1;Port1 fake 1200 baud;") + QByteArray(1, '\0');
            send(answer);
            return;
        case 'X':
            answer.from = frame.from;
            answer.data = QByteArray(1, 1);
            send(answer);
            return;
        case 'C':
            for (const QByteArray& call : answering)
                if (call.compare(frame.to, Qt::CaseInsensitive) == 0)
                    notice('C', frame.to, frame.from,
                           "*** CONNECTED With Station " + frame.to + "\r");
            return;
        case 'D':
            data(frame);
            return;
        case 'd':
            notice('d', frame.to, frame.from, "*** DISCONNECTED From Station " + frame.to + "\r");
            return;
        case 'Y':
            answer.from = frame.from;
            answer.to = frame.to;
            answer.data.resize(4);
            qToLittleEndian<quint32>(outstanding(frame), answer.data.data());
            send(answer);
            return;
        default:
            return;
        }
    }

    QTcpServer server;
    QPointer<QTcpSocket> client;
    AgwFrameReader reader;
};
