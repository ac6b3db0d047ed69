// A TCP caller's session without any window: the call from its first data,
// what it sends and what the operator types reported to its observer, and
// its end.
#include "listen/TcpCallerSession.h"
#include "session/SessionObserver.h"
#include "settings/SettingsStore.h"
#include "stream/TerminalOutput.h"
#include "tests/support/TestSettings.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

namespace {
constexpr int LongWait = 60000; // a wait that no test sees run out

// Keeps the text of what the session reports, by kind.
class RecordingObserver : public SessionObserver {
public:
    QString terminal;
    QString echo;
    int states = 0;

    void terminalRuns(const TextRuns& runs) override { terminal += textOf(runs); }
    void echoRuns(const TextRuns& runs) override { echo += textOf(runs); }
    void monitorRuns(const TextRuns&) override {}
    void portItem(int, const QString&, bool, bool) override {}
    void stateChanged() override { ++states; }
    void socketError(QAbstractSocket::SocketError, const QString&) override {}
    void transferFinished(const QString&, bool) override {}

private:
    static QString textOf(const TextRuns& runs)
    {
        QString text;
        for (const TextRun& run : runs) {
            if (run.kind == TextRun::Kind::Text)
                text += run.text;
            else if (run.kind == TextRun::Kind::ParagraphEnd)
                text += QLatin1Char('\n');
        }
        return text;
    }
};
} // namespace

class TcpCallerSessionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theFirstDataNamesTheCallerAndTheRestIsShown();
    void typedLinesGoToTheCallerAndAreEchoed();
    void theCallersLeavingEndsTheSession();

private:
    int bells = 1;
    qint32 colour = 1;
    std::unique_ptr<TerminalOutput> output;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<QTcpServer> server;
    std::unique_ptr<QTcpSocket> peer;
    std::unique_ptr<TcpCallerSession> session;
    RecordingObserver view;
};

void TcpCallerSessionTest::init()
{
    TestSettings::clear();
    output = std::make_unique<TerminalOutput>(&bells, &colour);
    output->setBeep([] {});
    settings = std::make_unique<SettingsStore>();
    settings->GetSettings();
    server = std::make_unique<QTcpServer>();
    QVERIFY(server->listen(QHostAddress::LocalHost, 0));
    peer = std::make_unique<QTcpSocket>();
    peer->connectToHost(QHostAddress::LocalHost, server->serverPort());
    QVERIFY(server->waitForNewConnection(LongWait));
    QTcpSocket* inbound = server->nextPendingConnection();
    QVERIFY(inbound);
    QTRY_COMPARE(peer->state(), QAbstractSocket::ConnectedState);
    view = RecordingObserver();
    session = std::make_unique<TcpCallerSession>(inbound, *settings, *output);
    session->setView(&view);
    session->awaitCall(LongWait);
}

void TcpCallerSessionTest::cleanup()
{
    session.reset();
    peer.reset();
    server.reset();
}

void TcpCallerSessionTest::theFirstDataNamesTheCallerAndTheRestIsShown()
{
    QVERIFY(session->awaitingCall());
    QVERIFY(session->isConnected());
    QSignalSpy taken(session.get(), &TcpCallerSession::callTaken);
    peer->write("G4ABC-1\r");
    QTRY_COMPARE(taken.size(), 1);
    QCOMPARE(taken.first().first().toString(), QStringLiteral("G4ABC-1"));
    QVERIFY(!session->awaitingCall());
    QCOMPARE(session->call(), QStringLiteral("G4ABC-1"));
    QCOMPARE(session->peerName(), QStringLiteral("G4ABC-1"));
    QVERIFY(session->title().endsWith(QStringLiteral(" Call G4ABC-1")));
    // The call goes to the title, never to the pane.
    QVERIFY(view.terminal.isEmpty());
    QVERIFY(view.states > 0);

    peer->write("Hello there\r");
    QTRY_COMPARE(view.terminal, QStringLiteral("Hello there\n"));
    QVERIFY(view.echo.isEmpty());
}

void TcpCallerSessionTest::typedLinesGoToTheCallerAndAreEchoed()
{
    peer->write("G4ABC\r");
    QTRY_VERIFY(!session->awaitingCall());
    session->returnPressed("first\nsecond");
    QByteArray got;
    QTRY_VERIFY((got += peer->readAll()) == QByteArray("first\rsecond\r"));
    QCOMPARE(view.echo, QStringLiteral("first\nsecond\n"));
    QCOMPARE(*session->history().History[0], QByteArray("first\nsecond"));
}

void TcpCallerSessionTest::theCallersLeavingEndsTheSession()
{
    peer->write("G4ABC\r");
    QTRY_VERIFY(!session->awaitingCall());
    QSignalSpy left(session.get(), &TcpCallerSession::callerLeft);
    peer->disconnectFromHost();
    QTRY_COMPARE(left.size(), 1);
    QVERIFY(session->hasLeft());
    QVERIFY(!session->socket());
    QVERIFY(!session->isActive());
    QCOMPARE(session->title(), QStringLiteral("G4ABC (left)"));
    QCOMPARE(view.echo, QStringLiteral("Disconnected\n"));
    // A line typed now is not sent: the caller cannot be called back.
    session->returnPressed("anyone?");
    QVERIFY(view.echo.endsWith(QStringLiteral("Not Connected\n")));
}

QTEST_GUILESS_MAIN(TcpCallerSessionTest)
#include "tst_tcpcallersession.moc"
