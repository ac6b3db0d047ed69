#pragma once

#include "AgwTestClient.h"
#include "SimStation.h"

#include <memory>

// The far operator on B: a plain AGW client that registers a call and
// answers as SimStation does (an echo of each line, YAPP both ways).
class FarClient : public AgwTestClient {
public:
    std::unique_ptr<SimStation> station;
    QByteArray own;
    QString yappDir;

    FarClient()
    {
        taken = [this](const AgwFrame& f) { take(f); };
    }
    bool open(quint16 port, const QByteArray& call)
    {
        own = call;
        return AgwTestClient::open(port, call);
    }
    QByteArray data() const
    {
        QByteArray all;
        for (const AgwFrame& f : frames)
            if (f.kind == 'D')
                all += f.data;
        return all;
    }
    void linkTo(const QByteArray& remote, int port)
    {
        station = std::make_unique<SimStation>(remote, own, port, yappDir,
                                               [this, remote, port](const QByteArray& data) {
                                                   AgwFrame d;
                                                   d.kind = 'D';
                                                   d.port = quint8(port);
                                                   d.pid = AgwFrame::TextPid;
                                                   d.from = own;
                                                   d.to = remote;
                                                   d.data = data;
                                                   send(d);
                                               });
    }

private:
    void take(const AgwFrame& f)
    {
        if (f.kind == 'C' && !station)
            linkTo(f.from == own ? f.to : f.from, f.port);
        else if (f.kind == 'D' && station)
            station->received(f.data);
        else if (f.kind == 'd')
            station.reset();
    }
};
