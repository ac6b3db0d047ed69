/*
 * Sets up a listen server on the loopback address and opens client sockets to it, so one test can
 * watch both ends of a connection. The constructor wires the recorders into the output, the
 * sessions and the server before listening begins. Clients are owned by the fixture and matched to
 * their windows by port number. Most waits run the event loop, which the server side needs in
 * order to act.
 */
#include "ListenFixture.h"

#include "tests/support/TestSettings.h"

#include <QHostAddress>
#include <QTest>
#include <QTextDocument>
#include <QPlainTextEdit>

namespace {
constexpr int SocketWait = 10000;
}

ListenFixture::ListenFixture(int callWait) : output(&bells, &enableColour)
{
    TestSettings::clear();
    output.setBeep([this] { beeps(); });
    output.setClock([this] { return clock(); });
    settings.GetSettings();
    // Port 0 lets the system pick a free port; port() reads the number it gave.
    settings.listenPort = 0;
    settings.listenEnable = true;
    sessions = std::make_unique<ListenSessions>(settings, output);
    windows = std::make_unique<CallerWindows>(*sessions, settings);
    sessions->server.callWaitMilliseconds = callWait;
    sessions->server.report = [this](const QString& line) { reports << line; };
    sessions->askForAttention = [this](QWidget* window) { attention << window; };
    // Listening starts last, when the call wait and the recorders are already in place for the
    // first caller.
    sessions->server.startListening();
}

ListenFixture::~ListenFixture()
{
    // Records go first, so no peer's close reaches them half torn down.
    windows.reset();
    sessions.reset();
    peers.clear();
}

QTcpSocket* ListenFixture::dial()
{
    peers.push_back(std::make_unique<QTcpSocket>());
    QTcpSocket* peer = peers.back().get();
    peer->connectToHost(QHostAddress::LocalHost, port());
    // The kernel completes the handshake from the listen backlog, so this succeeds before the
    // server's event loop has run.
    if (!peer->waitForConnected(SocketWait))
        return nullptr;
    return peer;
}

QTcpSocket* ListenFixture::callIn(const QByteArray& call)
{
    QTcpSocket* peer = dial();
    if (!peer)
        return nullptr;
    CallerWindow* session = waitForSession(peer);
    if (!session)
        return nullptr;
    peer->write(call);
    peer->flush();
    // The default call wait of 30000 ms outlasts these 10000 ms, so with it the state cannot
    // change merely because the wait ran out.
    if (!QTest::qWaitFor([session] { return !tcpOf(session)->awaitingCall(); }, SocketWait))
        return nullptr;
    return peer;
}

CallerWindow* ListenFixture::sessionFor(const QTcpSocket* peer) const
{
    for (CallerWindow* session : windows->windows()) {
        // A session that has dropped its socket matches nobody, so null can also mean that the
        // caller left.
        if (tcpOf(session)->socket() && tcpOf(session)->socket()->peerPort() == peer->localPort())
            return session;
    }
    return nullptr;
}

CallerWindow* ListenFixture::waitForSession(const QTcpSocket* peer) const
{
    // The result is the answer; a session that never came is null.
    (void)QTest::qWaitFor([this, peer] { return sessionFor(peer) != nullptr; }, SocketWait);
    return sessionFor(peer);
}

int ListenFixture::heldSockets() const
{
    // Counted by Qt parentage: sockets under the server plus those under the sessions.
    int held = sessions->tcpServer.findChildren<QTcpSocket*>().size();
    for (CallerWindow* session : windows->windows())
        held += tcpOf(session)->findChildren<QTcpSocket*>().size();
    return held;
}

QByteArray ListenFixture::readExactly(QTcpSocket* peer, int count)
{
    QByteArray got;
    (void)QTest::qWaitFor(
        [&] {
            got += peer->readAll();
            // readAll() may bring more than `count` bytes, and a timeout leaves fewer.
            return got.size() >= count;
        },
        SocketWait);
    return got;
}

QColor ListenFixture::colourOf(QPlainTextEdit* pane, const QString& text)
{
    // Searching backwards from the end finds the last occurrence; a miss gives an invalid colour.
    QTextCursor end(pane->document());
    end.movePosition(QTextCursor::End);
    const QTextCursor found = pane->document()->find(text, end, QTextDocument::FindBackward);
    if (found.isNull())
        return {};
    return found.charFormat().foreground().color();
}
