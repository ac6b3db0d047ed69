#include "FakeNode.h"
#include "MessageBoxCloser.h"
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "app/Morvane.h"
#include "tests/listen/TcpCallerWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>
#include <sys/socket.h>

namespace {

const QByteArray Login("\r\rKESTRALINK\r");
const QByteArray MonitorOn("\\\\\\\\4 1 1 0 1 0 1 1\r");

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// What the outside world can do to a running program: a node that resets or
// refuses, a crowd of inbound callers, a damaged or unwritable settings file,
// and a receive directory that is not there. Each ends in the program's
// normal behaviour or a clear message, never a crash or a hang.
class TestFaults : public QObject {
    Q_OBJECT

private slots:
    void init() { TestSettings::clear(); }

    void nodeResetsTheConnection();
    void refusedThenAcceptedOnReturn();
    void hundredInboundPeersThreeRounds();
    void corruptSettingsFileAtStartUp();
    void unwritableSettingsFile();
    void receiveDirectoryThatTakesNoFile_data();
    void receiveDirectoryThatTakesNoFile();
    void nodeClosesMidSend();
};

void TestFaults::nodeResetsTheConnection()
{
    FakeNode node;
    TestSettings::setValue("HostParams0", QStringLiteral("127.0.0.1|%1|||").arg(node.port()));
    Morvane window;
    MessageBoxCloser closer;
    QVERIFY(QMetaObject::invokeMethod(&window, "Connect", Q_ARG(int, 0)));
    QVERIFY(node.waitForBytes(Login.size() + MonitorOn.size()));
    // A linger time of 0 makes the close a reset.
    const struct linger reset {
        1, 0
    };
    QVERIFY(setsockopt(int(node.client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset,
                       sizeof reset) == 0);
    node.client->abort();
    QVERIFY(WaitUntil([&] { return window.connectEntry(0)->isEnabled(); }));
    QVERIFY(!window.nodeSession().isConnected());
    // A reset reads as the node closing the link: said in the pane and the
    // status bar, no message box (the error is queued: once the status bar
    // names it, a box would have been closed already), and Connect serves.
    QVERIFY(WaitUntil([&] { return window.sessionStatusText().contains("disconnected: "); }));
    QCOMPARE(window.sessionStatusText(),
             QStringLiteral("127.0.0.1:%1  disconnected: closed by the node").arg(node.port()));
    QCOMPARE(closer.texts, QStringList());
    QCOMPARE(window.terminalPaneWidget()->toPlainText(), QStringLiteral("*** Disconnected\n"));
    QVERIFY(!FindAction(&window, "&Disconnect")->isEnabled());

    // And the node can be called again.
    node.client = nullptr;
    QVERIFY(QMetaObject::invokeMethod(&window, "Connect", Q_ARG(int, 0)));
    QVERIFY(node.waitForClient());
    QVERIFY(node.waitForBytes(Login.size() + MonitorOn.size()));
    QCOMPARE(node.received, Login + MonitorOn);
}

void TestFaults::refusedThenAcceptedOnReturn()
{
    const quint16 port = FreePort();
    TestSettings::setValue("HostParams0", QStringLiteral("127.0.0.1|%1|||").arg(port));
    Morvane window;
    MessageBoxCloser closer;
    QVERIFY(QMetaObject::invokeMethod(&window, "Connect", Q_ARG(int, 0)));
    QVERIFY(WaitUntil([&] { return !closer.texts.isEmpty(); }));
    QVERIFY(
        closer.texts.first().startsWith(QStringLiteral("The connection was refused by the peer.")));

    // The node comes up; Return reconnects to the current host.
    FakeNode node;
    node.server.close();
    QVERIFY(node.server.listen(QHostAddress::LocalHost, port));
    QTest::keyClick(window.inputLineWidget(), Qt::Key_Return);
    QVERIFY(node.waitForClient());
    QVERIFY(node.waitForBytes(Login.size() + MonitorOn.size()));
    QCOMPARE(node.received, Login + MonitorOn);
    QCOMPARE(closer.texts.size(), 1);
}

void TestFaults::hundredInboundPeersThreeRounds()
{
    const quint16 port = FreePort();
    TestSettings::setValue("listenPort", port);
    TestSettings::setValue("listenEnable", true);
    TestSettings::setValue("listenMaxSessions", 100); // all of them, above the default limit
    Morvane window;
    ListenSessions& listen = window.listenSessions();
    QVERIFY(listen.tcpServer.isListening());

    constexpr int Peers = 100;
    // A hundred windows a round take long under the sanitizers on a busy
    // machine: the waits end as soon as the fact holds.
    constexpr int RoundMs = 60000;
    for (int round = 1; round <= 3; ++round) {
        std::vector<std::unique_ptr<QTcpSocket>> peers;
        for (int i = 0; i < Peers; ++i) {
            auto peer = std::make_unique<QTcpSocket>();
            peer->connectToHost(QHostAddress::LocalHost, port);
            // The call goes out as soon as the connection is up.
            peer->write(QStringLiteral("P%1R%2\r\n").arg(i).arg(round).toLatin1());
            peers.push_back(std::move(peer));
        }
        QVERIFY(WaitUntil(
            [&] {
                for (auto& peer : peers)
                    if (peer->state() != QAbstractSocket::ConnectedState)
                        return false;
                return true;
            },
            RoundMs));
        QVERIFY(WaitUntil([&] { return listen.liveSessions().size() == Peers; }, RoundMs));
        // Every call is taken (the titles name them); what follows is text.
        const QString roundMark = QStringLiteral("R%1").arg(round);
        QVERIFY(WaitUntil(
            [&] {
                for (CallerWindow* record : window.callerWindows())
                    if (record->live() && !record->windowTitle().endsWith(roundMark))
                        return false;
                return true;
            },
            RoundMs));
        for (int i = 0; i < Peers; ++i) {
            peers[i]->write(
                QStringLiteral("line of P%1 in round %2\r").arg(i).arg(round).toLatin1());
            peers[i]->flush();
        }
        QVERIFY(WaitUntil(
            [&] {
                int shown = 0;
                for (CallerWindow* record : window.callerWindows())
                    shown += record->live() && record->view().terminalPane()->toPlainText().contains(
                                                  QStringLiteral(" in round %1").arg(round));
                return shown == Peers;
            },
            RoundMs));
        // Every line landed in the window whose title names its caller.
        for (CallerWindow* record : window.callerWindows()) {
            if (!record->live())
                continue;
            const QString title = record->windowTitle();
            const QString call = title.section(QStringLiteral("Call "), 1);
            QVERIFY2(call.endsWith(QStringLiteral("R%1").arg(round)), qPrintable(title));
            QVERIFY(record->view().terminalPane()->toPlainText().contains(
                QStringLiteral("line of %1 in round %2").arg(call.chopped(2)).arg(round)));
        }
        for (auto& peer : peers)
            peer->abort();
        QVERIFY(WaitUntil([&] { return listen.liveSessions().isEmpty(); }, RoundMs));
        // A window per caller, but only the newest of those who left are kept.
        QCOMPARE(window.callerWindows().size(), ListenSessions::LeftWindowsKept);
        QVERIFY(window.callerWindows().first()->windowTitle().startsWith(
            QStringLiteral("P0R%1").arg(round)));
    }
    // Still responsive: the main window's own work goes on.
    window.WriteToTerminalPane("still here\r", 11);
    QVERIFY(window.terminalPaneWidget()->toPlainText().contains("still here"));
}

void TestFaults::corruptSettingsFileAtStartUp()
{
    QByteArray garbage;
    for (int i = 0; i < 4000; ++i)
        garbage += char((i * 131 + 7) % 256);
    TestSettings::writeRawFile(garbage + "\n[General]\nSplit=banana\nHostParams2=|||\n");
    {
        Morvane window;
        QCOMPARE(window.settingsStore().Split, 10); // not a number is 0, brought into range
        QCOMPARE(window.settingsStore().listenPort, 8015);
        QVERIFY(window.settingsStore().Hosts[0].params.HostName.isEmpty());
        window.settingsStore().Split = 30;
        window.settingsStore().Hosts[1].params.HostName = "gb7abc";
    }
    // What the program saved over the damaged file reads back.
    Morvane again;
    QCOMPARE(again.settingsStore().Split, 30);
    QCOMPARE(again.settingsStore().Hosts[1].params.HostName, QByteArray("gb7abc"));
}

void TestFaults::unwritableSettingsFile()
{
    // A file where the settings folder should be: nothing can be written there.
    const QString folder = QFileInfo(TestSettings::path()).absolutePath();
    QDir(folder).removeRecursively();
    {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // Removed however the test ends: the next test writes its settings there.
    const auto unblock = qScopeGuard([&folder] { QFile::remove(folder); });
    Morvane window;
    QAction* bells = FindAction(&window, QStringLiteral("Enable Bells"));
    QVERIFY(bells);
    bells->trigger();
    bells->trigger();
    const QString shown = window.terminalPaneWidget()->toPlainText();
    QCOMPARE(shown.count(QStringLiteral("Settings could not be saved to")), 1);
    QVERIFY(shown.contains(TestSettings::path()));
    QCOMPARE(window.settingsStore().Bells, 1); // the value in memory is kept
}

void TestFaults::receiveDirectoryThatTakesNoFile_data()
{
    QTest::addColumn<QString>("directory");
    QTest::newRow("a receive directory that is not there") << QStringLiteral("not-there");
    // /proc takes no new files, even from root (tests may run as root, for
    // whom a folder's permission bits are no obstacle).
    QTest::newRow("a read-only receive directory") << QStringLiteral("/proc");
}

void TestFaults::receiveDirectoryThatTakesNoFile()
{
    QFETCH(QString, directory);
    QTemporaryDir parent;
    if (QDir::isRelativePath(directory))
        directory = parent.filePath(directory);
    FakeNode node;
    TestSettings::setValue("HostParams0", QStringLiteral("127.0.0.1|%1|||").arg(node.port()));
    TestSettings::setValue("YAPPPath", directory);
    Morvane window;
    window.setPause([](int) {});
    QVERIFY(QMetaObject::invokeMethod(&window, "Connect", Q_ARG(int, 0)));
    QVERIFY(node.waitForBytes(Login.size() + MonitorOn.size()));
    node.received.clear();
    node.send("\x05\x01");
    QVERIFY(WaitUntil([&] { return node.received.endsWith("\x06\x01"); }));
    node.send(QByteArray("\x01\x0e"
                         "MORVANE.TXT\0"
                         "3\0",
                         16));
    QVERIFY(WaitUntil([&] { return node.received.endsWith("\x06\x02"); }));
    node.send(QByteArray("\x02\x03"
                         "abc\x03\x01",
                         7));
    QVERIFY(WaitUntil([&] { return !window.yappEngine().transferActive(); }));
    // The end of the transfer switches monitoring back on: wait until that
    // has reached the node, so everything before it has too.
    QVERIFY(WaitUntil([&] { return node.received.endsWith(MonitorOn); }));
    QVERIFY(node.received.contains(QByteArray("\x18\x18"
                                              "Failed to save YAPP File")));
    QVERIFY(window.terminalPaneWidget()->toPlainText().contains(
        QStringLiteral("Failed to save YAPP File %1/MORVANE.TXT").arg(directory)));
    QVERIFY(!QFile::exists(directory + "/MORVANE.TXT"));
}

void TestFaults::nodeClosesMidSend()
{
    QTemporaryDir source;
    const QString path = source.filePath("OUT.BIN");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300, 'x'));
    }
    FakeNode node;
    TestSettings::setValue("HostParams0", QStringLiteral("127.0.0.1|%1|||").arg(node.port()));
    Morvane window;
    QVERIFY(QMetaObject::invokeMethod(&window, "Connect", Q_ARG(int, 0)));
    QVERIFY(node.waitForBytes(Login.size() + MonitorOn.size()));
    node.received.clear();
    QVERIFY(window.yappEngine().BeginYAPPSend(path.toUtf8()));
    QVERIFY(WaitUntil([&] { return node.received.endsWith("\x05\x01"); }));
    node.send("\x06\x01"); // ready: the header goes out, then the node is gone
    QVERIFY(WaitUntil([&] { return node.received.contains("OUT.BIN"); }));
    node.closeClient();
    QVERIFY(WaitUntil([&] { return !window.nodeSession().isConnected(); }));

    node.client = nullptr;
    QVERIFY(QMetaObject::invokeMethod(&window, "Connect", Q_ARG(int, 0)));
    QVERIFY(node.waitForClient());
    QVERIFY(WaitUntil([&] { return window.nodeSession().isConnected(); }));
    QVERIFY(!window.yappEngine().transferActive());
    // A stray answer of the old transfer is just text now, and nothing is sent.
    QVERIFY(node.waitForBytes(Login.size() + MonitorOn.size()));
    node.received.clear();
    node.send("after\r");
    QVERIFY(WaitUntil([&] {
        return window.terminalPaneWidget()->toPlainText().contains(QStringLiteral("after"));
    }));
    window.nodeSession().SocketWrite("sentinel");
    QVERIFY(node.waitForSentinel("sentinel"));
    QCOMPARE(node.received, QByteArray());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(300, 'x')); // the file sent is untouched
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
