/*
 * Runs a NodeSession against a FakeNode on the loopback address and checks the log files that come
 * of it. init() builds node, settings and session afresh for each test and fixes the log clock, so
 * that file names and time stamps are known beforehand. connectSession() then passes the login and
 * empties the node's received bytes. From there the tests send node text or type lines, wait until
 * the view or the file shows them, and read the logs back from a folder named after host and port.
 */
#include "FakeNode.h"
#include "RecordingSessionView.h"
#include "TestSettings.h"

#include "monitor/MonitorFlags.h"
#include "session/NodeSession.h"
#include "session/SessionLog.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

// A node session's logs, against a loopback node: what was shown and sent
// is logged, the login is not, and a log that cannot be written stops
// nothing.
class TestSessionLogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void terminalAndMonitorTextAreLogged();
    void thePasswordIsNotInTheLog();
    void nothingIsLoggedWhileLogsAreOff();
    void anUnwritableLogIsReportedOnceAndTheSessionGoesOn();
    void nodesOnOneHostLogApartAndAnOlderFolderStays();

private:
    void connectSession();
    QString read(const QString& name) const;
    QString hostFolder() const
    {
        return SessionLog::logsRoot() + "/127.0.0.1-" + QString::number(node->port());
    }

    std::unique_ptr<FakeNode> node;
    std::unique_ptr<SettingsStore> settings;
    IdleBell idleBell;
    std::unique_ptr<NodeSession> session;
    RecordingSessionView view;
    QDateTime now;
};

void TestSessionLogs::initTestCase()
{
    // Turned on before init() runs, since init() removes the logs root with everything in it.
    QStandardPaths::setTestModeEnabled(true);
}

void TestSessionLogs::init()
{
    QDir(SessionLog::logsRoot()).removeRecursively();
    TestSettings::clear();
    node = std::make_unique<FakeNode>();
    // The host entry has to be stored before GetSettings() loads it. Its fields are host, port,
    // call and password, the last one being what thePasswordIsNotInTheLog() searches for.
    TestSettings::setValue(QStringLiteral("HostParams0"),
                           QStringLiteral("127.0.0.1|%1|G0ABC|s3cr3tpw|").arg(node->port()));
    settings = std::make_unique<SettingsStore>();
    settings->GetSettings();
    // Set after GetSettings(), so that loading cannot replace it.
    settings->KeepLogs = 1;
    idleBell.setClock([] { return qint64(1700000000); });
    view = RecordingSessionView();
    session = std::make_unique<NodeSession>(*settings, idleBell);
    session->setView(&view);
    // One fixed moment gives both the file name's date, 2026-05-01, and the stamp 09:08:07 in
    // front of each logged line.
    now = QDateTime(QDate(2026, 5, 1), QTime(9, 8, 7));
    session->setLogClock([this] { return now; });
}

void TestSessionLogs::cleanup()
{
    // The session goes first: it was built on *settings and holds a pointer to the view, which is
    // declared after it and would otherwise be destroyed before it.
    session.reset();
    settings.reset();
    node.reset();
}

void TestSessionLogs::connectSession()
{
    session->Connect(0);
    QVERIFY(node->waitForClient());
    QVERIFY(WaitUntil([this] { return session->isConnected(); }));
    // Waits for login and monitor command together, then clears them, so that later byte counts
    // start from zero.
    const QByteArray first = "G0ABC\rs3cr3tpw\rKESTRALINK\r" + MonitorCommand(MonitorFlags());
    QVERIFY(node->waitForBytes(first.size()));
    node->received.clear();
}

QString TestSessionLogs::read(const QString& name) const
{
    // A file that is not there yet reads as "(no file)", which lets WaitUntil() poll for text
    // before the log exists.
    QFile file(hostFolder() + "/2026-05-01-" + name + ".log");
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no file)");
    return QString::fromUtf8(file.readAll());
}

void TestSessionLogs::terminalAndMonitorTextAreLogged()
{
    qint64 clockMs = 1000000;
    session->setClock([&clockMs] { return clockMs; });
    connectSession();
    node->send("\x1b\x22Welcome\rG0SIM} ");
    QVERIFY(WaitUntil([this] { return view.terminal.lines().size() == 2; }));
    clockMs += NodeSession::LineQuietMs; // the prompt has come whole: the echo follows it
    session->returnPressed("mheard");
    // "mheard" and its carriage return make 7 bytes.
    QVERIFY(node->waitForBytes(7));
    node->send("\xFF\x1b\x11"
               "1:Fm G8ABC\r\xFE"
               "heard list\r");
    QVERIFY(WaitUntil([this] { return view.monitor.lines().size() == 2; }));
    QVERIFY(WaitUntil([this] { return read("session").contains("heard list"); }));
    // The prompt and the typed command share one log line with one stamp, as on the screen. The
    // monitor text that came in between is missing here and stands in its own file.
    QCOMPARE(read("session"),
             QString("09:08:07 Welcome\n09:08:07 G0SIM} mheard\n09:08:07 heard list\n"));
    QCOMPARE(read("monitor"), QString("09:08:07 1:Fm G8ABC\n"));
}

void TestSessionLogs::thePasswordIsNotInTheLog()
{
    connectSession();
    // The node's text holds the word "Password" on purpose: the line itself must be logged, which
    // also shows that logging was on when the password is looked for.
    node->send("Password accepted\r");
    QVERIFY(WaitUntil([this] { return read("session").contains("accepted"); }));
    session->Disconnect();
    QVERIFY(WaitUntil([this] { return read("session").contains("Disconnected"); }));
    QVERIFY(!read("session").contains("s3cr3tpw"));
    QVERIFY(!read("monitor").contains("s3cr3tpw"));
}

void TestSessionLogs::nothingIsLoggedWhileLogsAreOff()
{
    settings->KeepLogs = 0;
    connectSession();
    node->send("Welcome\r");
    // One finished line counts as two, the text and the empty line after it. Once it is shown, a
    // log would have had its reason to be written.
    QVERIFY(WaitUntil([this] { return view.terminal.lines().size() == 2; }));
    QVERIFY(!QFile::exists(hostFolder()));
}

void TestSessionLogs::anUnwritableLogIsReportedOnceAndTheSessionGoesOn()
{
    // A file where the host's folder should be.
    QVERIFY(QDir().mkpath(SessionLog::logsRoot()));
    // The parent folder must exist for this file to be created; the file then takes the name the
    // session needs for its folder.
    QFile blocker(hostFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    connectSession();
    node->send("one\rtwo\r");
    QVERIFY(WaitUntil([this] { return view.terminal.lines().join('\n').contains("two"); }));
    session->returnPressed("three");
    QVERIFY(node->waitForBytes(6));
    QCOMPARE(node->received, QByteArray("three\r"));
    node->send("four\r");
    QVERIFY(WaitUntil([this] { return view.terminal.lines().join('\n').contains("four"); }));

    const QString path = hostFolder() + "/2026-05-01-session.log";
    const QStringList lines = view.terminal.lines();
    const QStringList messages = lines.filter("Log file " + path + " cannot be written: ");
    // Several lines pass after the first failure, both received and typed, yet only one message
    // may appear.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith("FFFF0000:"), qPrintable(messages.first()));
    QCOMPARE(lines.filter("four").size(), 1);
    QVERIFY(session->isConnected());
}

void TestSessionLogs::nodesOnOneHostLogApartAndAnOlderFolderStays()
{
    // Logs of an earlier version, all ports of the host in one folder.
    const QString older = SessionLog::logsRoot() + "/127.0.0.1";
    QVERIFY(QDir().mkpath(older));
    QFile old(older + "/2026-04-30-session.log");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("10:00:00 from before\n");
    old.close();

    // A second node on the same host, in host entry 1.
    FakeNode other;
    TestSettings::setValue(QStringLiteral("HostParams1"),
                           QStringLiteral("127.0.0.1|%1|G0ABC|s3cr3tpw|").arg(other.port()));
    // Loads host entry 1. KeepLogs is set again afterwards, as in init().
    settings->GetSettings();
    settings->KeepLogs = 1;
    NodeSession second(*settings, idleBell);
    // Both sessions share the clock and so use the same file names; only the folder can keep them
    // apart.
    second.setLogClock([this] { return now; });
    connectSession();
    second.Connect(1);
    QVERIFY(other.waitForClient());
    QVERIFY(WaitUntil([&second] { return second.isConnected(); }));
    node->send("first node\r");
    other.send("second node\r");
    const QString otherFolder =
        SessionLog::logsRoot() + "/127.0.0.1-" + QString::number(other.port());
    QVERIFY(WaitUntil([this, &otherFolder] {
        return read("session").contains("first node") &&
               QFile::exists(otherFolder + "/2026-05-01-session.log");
    }));
    QFile secondLog(otherFolder + "/2026-05-01-session.log");
    // The file is opened and closed on each try, so that every poll reads it from the start.
    QVERIFY(WaitUntil([&secondLog] {
        secondLog.open(QIODevice::ReadOnly);
        const bool done = secondLog.readAll().contains("second node");
        secondLog.close();
        return done;
    }));
    // Checked in both directions: neither log may hold the other node's line.
    QVERIFY(!read("session").contains("second node"));
    QVERIFY(secondLog.open(QIODevice::ReadOnly));
    QVERIFY(!secondLog.readAll().contains("first node"));
    // The older folder is left as it was.
    QCOMPARE(QDir(older).entryList(QDir::Files), QStringList{"2026-04-30-session.log"});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("10:00:00 from before\n"));
}

QTEST_MAIN(TestSessionLogs)
#include "tst_sessionlogs.moc"
