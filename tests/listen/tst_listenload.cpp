// Callers the operator does not control: many at once, floods, and callers
// that drop or reset their connections.
#include "ListenFixture.h"

#include <QHostAddress>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <map>
#include <sys/socket.h>

namespace {
constexpr int Callers = 100;
constexpr int LoadTimeout = 60000;

QStringList paneLines(Ui_ListenSession* session)
{
    return session->textEdit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

class ListenLoadTest : public QObject {
    Q_OBJECT

private slots:
    void aHundredCallersEachGetTheirOwnWindow();
    void aHundredCallersDroppingAtOnceLeaveEveryWindowFree();
    void aFloodingCallerDoesNotDisturbAnotherSession();
    void aCallerThatResetsItsConnectionEndsItsSession();
};

void ListenLoadTest::aHundredCallersEachGetTheirOwnWindow()
{
    ListenFixture f;
    std::vector<QTcpSocket*> peers;
    for (int i = 0; i < Callers; ++i) {
        f.peers.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket* peer = f.peers.back().get();
        connect(peer, &QTcpSocket::connected, peer,
                [peer, i] { peer->write("CALL" + QByteArray::number(i) + "\r\n"); });
        peer->connectToHost(QHostAddress::LocalHost, f.port());
        peers.push_back(peer);
    }

    std::map<int, Ui_ListenSession*> sessionOfCaller;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (int i = 0; i < Callers; ++i) {
                Ui_ListenSession* s = f.sessionFor(peers[i]);
                if (!s || s->awaitingCall)
                    return false;
                sessionOfCaller[i] = s;
            }
            return true;
        }(),
        LoadTimeout);
    QCOMPARE(f.sessions->listenSessions.size(), Callers);
    QCOMPARE(f.beeps.count, Callers);
    for (int i = 0; i < Callers; ++i) {
        QVERIFY(sessionOfCaller[i]->sessionWindow->windowTitle().endsWith(" Call CALL" +
                                                                          QString::number(i)));
    }

    for (int i = 0; i < Callers; ++i) {
        const QByteArray n = QByteArray::number(i);
        peers[i]->write(n + ".1\r" + n + ".2\r" + n + ".3\r");
        peers[i]->disconnectFromHost();
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.sessions->inboundSockets.isEmpty(), LoadTimeout);

    for (int i = 0; i < Callers; ++i) {
        const QString n = QString::number(i);
        Ui_ListenSession* s = sessionOfCaller[i];
        QCOMPARE(paneLines(s), QStringList({n + ".1", n + ".2", n + ".3", "Disconnected"}));
        QCOMPARE(s->sessionWindow->windowTitle(), QStringLiteral("Disconnected"));
    }

    // Still answering: the next caller gets the first window.
    QTcpSocket* next = f.callIn("NEXT\r\n");
    QVERIFY(next);
    QCOMPARE(f.sessionFor(next), f.sessions->listenSessions.first());
}

void ListenLoadTest::aHundredCallersDroppingAtOnceLeaveEveryWindowFree()
{
    ListenFixture f(LoadTimeout);
    for (int i = 0; i < Callers; ++i) {
        f.peers.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket* peer = f.peers.back().get();
        connect(peer, &QTcpSocket::connected, peer, [peer] { peer->disconnectFromHost(); });
        peer->connectToHost(QHostAddress::LocalHost, f.port());
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.beeps.count == Callers && f.sessions->inboundSockets.isEmpty(),
                             LoadTimeout);
    for (Ui_ListenSession* s : qAsConst(f.sessions->listenSessions)) {
        QVERIFY(!s->clientSocket);
        QVERIFY(!s->awaitingCall);
        QCOMPARE(s->sessionWindow->windowTitle(), QStringLiteral("Disconnected"));
    }

    QTcpSocket* next = f.callIn("NEXT\r\n");
    QVERIFY(next);
    QCOMPARE(f.sessionFor(next), f.sessions->listenSessions.first());
}

void ListenLoadTest::aFloodingCallerDoesNotDisturbAnotherSession()
{
    ListenFixture f;
    QTcpSocket* flood = f.callIn("FLOOD\r\n");
    QTcpSocket* quiet = f.callIn("QUIET\r\n");
    QVERIFY(flood && quiet);
    Ui_ListenSession* floodSession = f.sessionFor(flood);
    Ui_ListenSession* quietSession = f.sessionFor(quiet);

    constexpr int FloodLines = 20000;
    QByteArray text;
    QStringList expected;
    for (int i = 0; i < FloodLines; ++i) {
        const QByteArray line = "flood " + QByteArray::number(i).rightJustified(5, '0');
        text += line + '\r';
        expected << QString::fromLatin1(line);
    }
    flood->write(text);
    quiet->write("quiet one\r");
    QTRY_COMPARE(paneLines(quietSession), QStringList({"quiet one"}));
    quietSession->lineEdit->setText(QStringLiteral("answer"));
    QTest::keyClick(quietSession->lineEdit, Qt::Key_Return);
    QCOMPARE(ListenFixture::readExactly(quiet, 7), QByteArray("answer\r"));
    quiet->write("quiet two\r");

    QTRY_COMPARE_WITH_TIMEOUT(paneLines(floodSession).size(), FloodLines, LoadTimeout);
    QCOMPARE(paneLines(floodSession), expected);
    QTRY_COMPARE(paneLines(quietSession), QStringList({"quiet one", "answer", "quiet two"}));
}

void ListenLoadTest::aCallerThatResetsItsConnectionEndsItsSession()
{
    ListenFixture f;
    QTcpSocket* gone = f.callIn("GONE\r\n");
    QTcpSocket* stays = f.callIn("STAYS\r\n");
    QVERIFY(gone && stays);
    Ui_ListenSession* goneSession = f.sessionFor(gone);
    Ui_ListenSession* staysSession = f.sessionFor(stays);

    // Lingering zero seconds makes the close a reset, as a crashed peer's would be.
    const linger reset{1, 0};
    QVERIFY(::setsockopt(int(gone->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset,
                         sizeof reset) == 0);
    gone->abort();

    QTRY_COMPARE(goneSession->sessionWindow->windowTitle(), QStringLiteral("Disconnected"));
    QVERIFY(!goneSession->clientSocket);
    QCOMPARE(f.sessions->inboundSockets.size(), 1);

    stays->write("unharmed\r");
    QTRY_COMPARE(paneLines(staysSession), QStringList({"unharmed"}));
}

QTEST_MAIN(ListenLoadTest)
#include "tst_listenload.moc"
