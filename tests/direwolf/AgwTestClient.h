#pragma once

#include "agw/AgwFrame.h"
#include "agw/AgwFrameReader.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpSocket>
#include <functional>

// The far operator on B: a plain AGWPE client of Direwolf's that registers a
// call (and monitors, when asked) and keeps every frame it is sent.
class AgwTestClient : public QObject {
public:
    QTcpSocket socket;
    AgwFrameReader reader;
    QList<AgwFrame> frames;
    // Told of each frame after it is kept.
    std::function<void(const AgwFrame&)> taken = [](const AgwFrame&) {};

    // Tried again until it connects (QTRY may ask once more after that):
    // once connected, it is open, and X (and m, which toggles) went once.
    bool open(quint16 port, const QByteArray& call, bool monitor = false)
    {
        if (socket.state() == QAbstractSocket::ConnectedState)
            return true;
        socket.abort();
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(5000))
            return false;
        connect(&socket, &QIODevice::readyRead, this, [this] {
            const QByteArray bytes = socket.readAll();
            reader.feed(bytes.constData(), bytes.size(), [this](const AgwFrame& f) {
                frames << f;
                taken(f);
            });
        });
        AgwFrame reg;
        reg.kind = 'X';
        reg.from = call;
        send(reg);
        if (monitor) {
            AgwFrame on;
            on.kind = 'm';
            send(on);
        }
        return true;
    }
    void send(const AgwFrame& frame) { socket.write(frame.encode()); }
    bool registered() const { return find('X', "", "\1") != nullptr; }
    int count(char kind) const
    {
        int n = 0;
        for (const AgwFrame& f : frames)
            n += f.kind == kind;
        return n;
    }
    // The first frame of `kind` from `from` (any when empty) whose data holds `text`.
    const AgwFrame* find(char kind, const QByteArray& from, const QByteArray& text) const
    {
        for (const AgwFrame& f : frames)
            if (f.kind == kind && (from.isEmpty() || f.from == from) && f.data.contains(text))
                return &f;
        return nullptr;
    }
    // The frames received, one line each, for failure messages.
    QByteArray summary() const
    {
        QByteArray out;
        for (const AgwFrame& f : frames)
            out += QByteArray(1, f.kind) + ' ' + f.from + '>' + f.to + ' ' +
                   f.data.left(80).replace('\r', '|').replace('\0', ' ') + '\n';
        return out;
    }
};
