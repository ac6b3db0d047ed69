/*
 * Simulates an AGW packet radio server on the local host, for clients that connect over TCP.
 * Incoming bytes go through the client's frame reader to handle(), which answers, sets up or drops
 * links to simulated stations, and sends monitor copies to clients that asked for them. A call
 * that no station answers waits in the client's pending list until answerCalls() or giveUpCalls()
 * settles it. The other public methods let the program driving the simulation act as the far
 * station.
 */
#include "AgwSimServer.h"

#include "SimStation.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

// State of one connection. The server owns it through a raw pointer in clients and deletes it on
// disconnect or in its destructor; the links and pending calls go with it.
struct AgwSimServer::Client {
    QTcpSocket* socket = nullptr;
    AgwFrameReader reader;
    QList<QByteArray> calls; // registered
    bool monitoring = false;
    // In each station, peer is the client's own call and call is the simulated far end.
    std::vector<std::unique_ptr<SimStation>> links;
    QList<AgwFrame> pending; // calls nobody answers
};

namespace {

// Callsigns are compared without regard to case, matching the upper-case keys used in the stations
// table.
bool same(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

AgwSimServer::AgwSimServer(QObject* parent) : QObject(parent), server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, &AgwSimServer::accept);
}

AgwSimServer::~AgwSimServer()
{
    for (Client* client : clients) {
        // The sockets are children of this object and outlive this loop. Their signals are cut
        // first so that neither handler can run with a client that is already deleted.
        QObject::disconnect(client->socket, nullptr, this, nullptr);
        delete client;
    }
}

// Returns the port actually bound, or 0 on failure. Passing 0 lets the system pick a free port,
// which the return value then reports.
quint16 AgwSimServer::listen(quint16 port)
{
    if (!server->listen(QHostAddress::LocalHost, port))
        return 0;
    return server->serverPort();
}

quint16 AgwSimServer::port() const
{
    return server->serverPort();
}

int AgwSimServer::clientCount() const
{
    return clients.size();
}

QStringList AgwSimServer::links() const
{
    QStringList out;
    for (const Client* client : clients)
        for (const auto& station : client->links)
            out.append(QString::fromUtf8(station->peer + '>' + station->call));
    return out;
}

// Keys are stored in upper case because handle() looks them up that way. Adding a call again
// replaces its earlier behaviour.
void AgwSimServer::addStation(const QByteArray& call, Behaviour behaviour)
{
    stations.insert(call.toUpper(), behaviour);
}

void AgwSimServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is drained completely.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        if (clients.size() >= maxClients) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* client = new Client;
        client->socket = socket;
        // Moves ownership from the QTcpServer to this object.
        socket->setParent(this);
        clients.append(client);
        connect(socket, &QIODevice::readyRead, this, [this, client] {
            const QByteArray bytes = client->socket->readAll();
            client->reader.feed(bytes.constData(), bytes.size(),
                                [this, client](const AgwFrame& f) { handle(*client, f); });
        });
        connect(socket, &QAbstractSocket::disconnected, this, [this, client] {
            clients.removeAll(client);
            // This runs inside a signal of the socket itself, so the socket may only be deleted
            // later, once control is back in the event loop.
            client->socket->deleteLater();
            delete client;
        });
    }
}

void AgwSimServer::toClient(Client& client, const AgwFrame& frame)
{
    client.socket->write(frame.encode());
}

// Nothing stops two clients from registering the same call; the one that connected first is found.
AgwSimServer::Client* AgwSimServer::clientOf(const QByteArray& call)
{
    for (Client* client : clients)
        for (const QByteArray& own : client->calls)
            if (same(own, call))
                return client;
    return nullptr;
}

// The returned station still belongs to the client and is valid only until dropLink() or the end
// of the connection.
SimStation* AgwSimServer::linkOf(Client& client, const QByteArray& own, const QByteArray& remote)
{
    for (const auto& station : client.links)
        if (same(station->peer, own) && same(station->call, remote))
            return station.get();
    return nullptr;
}

void AgwSimServer::dropLink(Client& client, SimStation* station)
{
    for (size_t i = 0; i < client.links.size(); ++i)
        if (client.links[i].get() == station) {
            // Erasing destroys the station, so a pointer to it must not be used afterwards. The
            // loop stops here because the later indices have shifted.
            client.links.erase(client.links.begin() + long(i));
            return;
        }
}

// Builds one monitor line and sends it to each client with monitoring on, including the one whose
// frame caused it. The port counts from 0 in the frame but from 1 in the text, so port 0 reads
// "1:Fm".
void AgwSimServer::monitorCopy(char kind, int radioPort, const QByteArray& from,
                               const QByteArray& to, const QByteArray& info)
{
    const QByteArray length = QByteArray::number(info.size());
    const QByteArray type = kind == 'U' ? QByteArray(" <UI pid=F0 Len=") + length + " >"
                            : info.isEmpty()
                                ? QByteArray(" <UA F=1 >")
                                : QByteArray(" <I S0 R0 pid=F0 Len=") + length + " P=0 >";
    const QByteArray header =
        QByteArray::number(radioPort + 1) + ":Fm " + from + " To " + to + type + "[" +
        QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")).toLatin1() + "]\r";
    AgwFrame frame;
    frame.kind = kind;
    frame.port = quint8(radioPort);
    frame.from = from;
    frame.to = to;
    // Text that lacks a final carriage return gets one, then comes one more and a NUL. Both "Hi"
    // and "Hi\r" therefore end up as "Hi\r\r" and a NUL.
    frame.data = header + info + (info.endsWith('\r') || info.isEmpty() ? "" : "\r") + "\r" +
                 QByteArray(1, '\0');
    for (Client* client : clients)
        if (client->monitoring)
            toClient(*client, frame);
}

void AgwSimServer::handle(Client& client, const AgwFrame& frame)
{
    // Recorded and announced before the switch, so kinds that get no answer are kept as well.
    received.append(frame);
    emit frameReceived(frame);
    AgwFrame answer;
    answer.port = frame.port;
    answer.kind = frame.kind;
    switch (frame.kind) {
    case 'R':
        // The version is two little-endian 32-bit numbers, 2005 at offset 0 and 127 at offset 4.
        answer.data.resize(8);
        qToLittleEndian<quint32>(2005, answer.data.data());
        qToLittleEndian<quint32>(127, answer.data.data() + 4);
        toClient(client, answer);
        return;
    case 'G': {
        // The count comes first and then the names, each closed by a semicolon: two ports named A
        // and B give "2;A;B;" and a NUL.
        QByteArray text = QByteArray::number(radioPorts.size()) + ';';
        for (const QString& name : radioPorts)
            text += name.toUtf8() + ';';
        answer.data = text + QByteArray(1, '\0');
        toClient(client, answer);
        return;
    }
    case 'X': {
        bool refused = false;
        for (const QByteArray& call : refusedCalls)
            refused = refused || same(call, frame.from);
        // A refused call is not stored, so clientOf() cannot find it and callClient() cannot reach
        // this client through it. The answer byte is 1 for accepted and 0 for refused.
        if (!refused)
            client.calls.append(frame.from);
        answer.from = frame.from;
        answer.data = QByteArray(1, refused ? 0 : 1);
        toClient(client, answer);
        return;
    }
    case 'm':
        // This is a toggle without a reply: a second 'm' switches monitoring off again.
        client.monitoring = !client.monitoring;
        return;
    case 'M':
    case 'V': {
        // What a UI frame sounds like on the channel: heard by every client
        // that monitors, the sender's own copy as its transmission.
        QByteArray text = frame.data;
        // In a 'V' frame the first byte counts the 10-byte entries before the text. A count of 2
        // skips 1 + 20 = 21 bytes; if the data is shorter than that, mid() gives an empty text.
        if (frame.kind == 'V' && !text.isEmpty())
            text = text.mid(1 + 10 * quint8(text[0]));
        monitorCopy('U', frame.port, frame.from, frame.to, text);
        return;
    }
    case 'C':
    case 'v': {
        const Behaviour behaviour = stations.value(frame.to.toUpper(), Behaviour::Silent);
        // A call to an unknown station waits just like one to a station marked Silent; any other
        // behaviour links at once.
        if (!stations.contains(frame.to.toUpper()) || behaviour == Behaviour::Silent) {
            client.pending.append(frame); // nobody answers until giveUpCalls()
            return;
        }
        link(client, frame);
        return;
    }
    case 'D':
        if (SimStation* station = linkOf(client, frame.from, frame.to)) {
            // The copy goes out before the station sees the data, so a reply it sends from within
            // received() is monitored after the text it answers. Data without a link is dropped.
            monitorCopy('T', frame.port, frame.from, frame.to, frame.data);
            station->received(frame.data);
        }
        return;
    case 'd': {
        SimStation* station = linkOf(client, frame.from, frame.to);
        if (!station)
            return; // as Direwolf: a pending call is not stopped
        dropLink(client, station);
        // The addresses are swapped because the notice comes from the far station.
        answer.from = frame.to;
        answer.to = frame.from;
        answer.data = "*** DISCONNECTED From Station " + frame.to + "\r" + QByteArray(1, '\0');
        toClient(client, answer);
        return;
    }
    case 'Y':
        answer.from = frame.from;
        answer.to = frame.to;
        answer.data = QByteArray(4, '\0'); // everything is taken at once
        toClient(client, answer);
        return;
    default:
        return;
    }
}

// Lets a simulated station call a client; returns false if no client has registered the call. The
// notice says "CONNECTED To", while link() says "CONNECTED With" for calls the client made itself.
bool AgwSimServer::callClient(const QByteArray& from, const QByteArray& to, int radioPort)
{
    Client* client = clientOf(to);
    if (!client)
        return false;
    client->links.push_back(std::make_unique<SimStation>(from, to, radioPort, yappDir,
                                                         sender(*client, from, to, radioPort)));
    AgwFrame notice;
    notice.kind = 'C';
    notice.port = quint8(radioPort);
    notice.from = from;
    notice.to = to;
    notice.data = "*** CONNECTED To Station " + from + "\r" + QByteArray(1, '\0');
    toClient(*client, notice);
    return true;
}

// Delivers text over the first matching link as if the station had sent it, but makes no monitor
// copy, unlike the function from sender(). Without a link nothing happens.
void AgwSimServer::stationSends(const QByteArray& from, const QByteArray& to,
                                const QByteArray& data)
{
    for (Client* client : clients)
        for (const auto& station : client->links)
            if (same(station->call, from) && same(station->peer, to)) {
                AgwFrame d;
                d.kind = 'D';
                d.port = quint8(station->radioPort);
                d.pid = AgwFrame::TextPid;
                d.from = from;
                d.to = to;
                d.data = data;
                toClient(*client, d);
                return;
            }
}

void AgwSimServer::stationDisconnects(const QByteArray& from, const QByteArray& to)
{
    for (Client* client : clients)
        if (SimStation* station = linkOf(*client, to, from)) {
            AgwFrame d;
            d.kind = 'd';
            d.port = quint8(station->radioPort);
            d.from = from;
            d.to = to;
            d.data = "*** DISCONNECTED From Station " + from + "\r" + QByteArray(1, '\0');
            // Comes after the port has been read, because it destroys the station.
            dropLink(*client, station);
            toClient(*client, d);
            return;
        }
}

// Ends the waiting calls as failed and returns how many there were. The client gets a 'd' frame
// from the station it called, with RETRYOUT in the text.
int AgwSimServer::giveUpCalls()
{
    int given = 0;
    for (Client* client : clients) {
        for (const AgwFrame& call : client->pending) {
            AgwFrame d;
            d.kind = 'd';
            d.port = call.port;
            d.from = call.to;
            d.to = call.from;
            d.data = "*** DISCONNECTED RETRYOUT With " + call.to + "\r" + QByteArray(1, '\0');
            toClient(*client, d);
            ++given;
        }
        client->pending.clear();
    }
    return given;
}

int AgwSimServer::pendingCalls() const
{
    int count = 0;
    for (const Client* client : clients)
        count += client->pending.size();
    return count;
}

// Makes the function through which a station sends to its client. It captures the client as a raw
// pointer, so it must not be called after that client is deleted; the stations that receive it are
// owned by the client's own links.
std::function<void(const QByteArray&)> AgwSimServer::sender(Client& client, const QByteArray& from,
                                                            const QByteArray& to, int radioPort)
{
    Client* c = &client;
    return [this, c, from, to, radioPort](const QByteArray& data) {
        AgwFrame d;
        d.kind = 'D';
        d.port = quint8(radioPort);
        d.pid = AgwFrame::TextPid;
        d.from = from;
        d.to = to;
        d.data = data;
        toClient(*c, d);
        monitorCopy('I', radioPort, from, to, data);
    };
}

void AgwSimServer::link(Client& client, const AgwFrame& call)
{
    const QByteArray own = call.from;
    const QByteArray remote = call.to;
    const int radio = call.port;
    client.links.push_back(std::make_unique<SimStation>(remote, own, radio, yappDir,
                                                        sender(client, remote, own, radio)));
    // The empty info turns this into a UA line from the far station, sent before the client gets
    // its connect notice.
    monitorCopy('S', radio, remote, own, QByteArray());
    AgwFrame answer;
    answer.kind = 'C';
    answer.port = quint8(radio);
    answer.from = remote;
    answer.to = own;
    answer.data = "*** CONNECTED With Station " + remote + "\r" + QByteArray(1, '\0');
    toClient(client, answer);
}

// Links the waiting calls whatever the stations table says, so even unknown or Silent stations
// answer now. Returns the number of calls linked.
int AgwSimServer::answerCalls()
{
    int answered = 0;
    for (Client* client : clients) {
        // Works on a copy and empties the list first, so a call is not answered twice.
        const QList<AgwFrame> calls = client->pending;
        client->pending.clear();
        for (const AgwFrame& call : calls) {
            link(*client, call);
            ++answered;
        }
    }
    return answered;
}

// Needs no link: the text reaches only clients that monitor.
void AgwSimServer::stationUnproto(const QByteArray& from, const QByteArray& to,
                                  const QByteArray& text, int radioPort)
{
    monitorCopy('U', radioPort, from, to, text);
}
