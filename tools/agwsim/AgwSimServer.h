#pragma once

#include "agw/AgwFrame.h"
#include "agw/AgwFrameReader.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;
class SimStation;

// A stand-in AGWPE server on a loopback port, for fast tests and trials: it
// answers R, G and X, toggles monitoring with m, and connects callers to
// scripted far stations (one that echoes each line, one that also moves
// files by YAPP, one that never answers), copying the traffic to the clients
// that monitor. It can also make a station call a registered client.
class AgwSimServer : public QObject {
    Q_OBJECT

public:
    enum class Behaviour { Echo, Silent };

    explicit AgwSimServer(QObject* parent = nullptr);
    ~AgwSimServer() override;

    // Listens on 127.0.0.1 (port 0: any free one). Returns the port, 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const;

    // The radio ports G lists.
    QStringList radioPorts = {QStringLiteral("Port1 simulated 1200 baud")};
    // Clients beyond this are closed at once, as Direwolf does past three.
    int maxClients = 3;
    // Calls that X refuses.
    QList<QByteArray> refusedCalls;
    // Where the YAPP-speaking stations keep what they receive and find what
    // they send ("SEND name" asks for it).
    QString yappDir;

    // A far station answering calls to `call`.
    void addStation(const QByteArray& call, Behaviour behaviour);
    // `from` calls `to`, a call some client registered. False when none did.
    bool callClient(const QByteArray& from, const QByteArray& to, int radioPort = 0);
    // Data from `from` to `to` on an open link, as if typed there.
    void stationSends(const QByteArray& from, const QByteArray& to, const QByteArray& data);
    // Calls to stations that never answer are given up (RETRYOUT), as the
    // server's retries would; returns how many. And how many wait.
    int giveUpCalls();
    int pendingCalls() const;
    // Or answered after all, by echoing stations; returns how many.
    int answerCalls();
    // A UI frame from `from` to `to` heard on the channel (unproto).
    void stationUnproto(const QByteArray& from, const QByteArray& to, const QByteArray& text,
                        int radioPort = 0);
    // `from` ends its link with `to`.
    void stationDisconnects(const QByteArray& from, const QByteArray& to);

    // What the server has seen, for tests: every frame of every client.
    QList<AgwFrame> received;
    int clientCount() const;
    // Links open now, "OWN>REMOTE".
    QStringList links() const;

signals:
    void frameReceived(const AgwFrame& frame);

private:
    struct Client;
    friend class SimStation;
    void accept();
    void handle(Client& client, const AgwFrame& frame);
    void toClient(Client& client, const AgwFrame& frame);
    void monitorCopy(char kind, int radioPort, const QByteArray& from, const QByteArray& to,
                     const QByteArray& info);
    Client* clientOf(const QByteArray& call);
    SimStation* linkOf(Client& client, const QByteArray& own, const QByteArray& remote);
    void dropLink(Client& client, SimStation* station);
    void link(Client& client, const AgwFrame& call);
    // What a far station sends to the client: D frames, copied to monitors.
    std::function<void(const QByteArray&)> sender(Client& client, const QByteArray& from,
                                                  const QByteArray& to, int radioPort);

    QTcpServer* server;
    QList<Client*> clients;
    QHash<QByteArray, Behaviour> stations;
};
