// The built program as an operator starts it: --version, --help and a bad
// option answered without any display, and --profile with --connect logging
// in to the profile's host entry at start, while the default profile's entry
// of the same number is left alone.
#include "settings/ProfileLock.h"
#include "settings/SettingsProfile.h"
#include "settings/SettingsStore.h"
#include "tests/support/TestSettings.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {
struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end with the test's private surroundings; with
// `displayless`, the platform is one that needs a display and none is given,
// so reaching the window system would abort it.
Result run(const QStringList& arguments, bool displayless)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (displayless) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MORVANE_PROGRAM), arguments);
    Result result;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void storeHost3(const QString& profile, quint16 port, const QString& user)
{
    QVERIFY(SettingsProfile::select(profile));
    TestSettings::setValue(SettingsStore::hostKey(3),
                           QStringLiteral("127.0.0.1|%1|%2|pw|").arg(port).arg(user));
    // No listen server: nothing but the node connection is wanted here.
    TestSettings::setValue(QStringLiteral("listenEnable"), false);
}
} // namespace

class TestMorvaneProcess : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SettingsProfile::select(QString()); }
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void profileAndConnectLogInAtStart();
    void connectAtStartBesideARestoredAgwpeTab();
    void aRunningMorvaneHoldsItsProfile();
};

void TestMorvaneProcess::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("--version prints the program's name and version")
        << QStringList{"--version"} << 0 << QByteArray("morvane " MORVANE_VERSION "\n")
        << QByteArray();
    QTest::newRow("--help lists the options")
        << QStringList{"--help"} << 0 << QByteArray("--profile <NAME>") << QByteArray();
    QTest::newRow("--help names the program, not the path it was started from")
        << QStringList{"--help"} << 0 << QByteArray("Usage: morvane [options]\n") << QByteArray();
    QTest::newRow("a bad profile name is refused with exit code 2")
        << QStringList{"--profile", "my profile"} << 2 << QByteArray()
        << QByteArray("morvane: --profile: the profile name \"my profile\" may hold only");
    QTest::newRow("an entry past the table is refused with exit code 2")
        << QStringList{"--connect", "16"} << 2 << QByteArray()
        << QByteArray("morvane: --connect needs a host entry from 0 to 15, not \"16\"\n");
    QTest::newRow("an unknown option is refused with exit code 2")
        << QStringList{"--colour"} << 2 << QByteArray()
        << QByteArray("morvane: Unknown option 'colour'.\nTry 'morvane --help'");
}

void TestMorvaneProcess::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Result result = run(arguments, true);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.out.contains(out), result.out.constData());
    QVERIFY2(result.err.contains(err), result.err.constData());
    QVERIFY(!result.out.contains(MORVANE_PROGRAM));
    QCOMPARE(result.out.isEmpty(), out.isEmpty());
    QCOMPARE(result.err.isEmpty(), err.isEmpty());
}

void TestMorvaneProcess::profileAndConnectLogInAtStart()
{
    QTcpServer profileNode;
    QTcpServer defaultNode;
    QVERIFY(profileNode.listen(QHostAddress::LocalHost));
    QVERIFY(defaultNode.listen(QHostAddress::LocalHost));
    storeHost3(QStringLiteral("cli-test"), profileNode.serverPort(), QStringLiteral("G0PRO"));
    QVERIFY(!QTest::currentTestFailed());
    storeHost3(QString(), defaultNode.serverPort(), QStringLiteral("G0DEF"));
    QVERIFY(!QTest::currentTestFailed());

    QProcess morvane;
    morvane.setProcessChannelMode(QProcess::ForwardedChannels);
    morvane.start(QStringLiteral(MORVANE_PROGRAM),
                  {QStringLiteral("--profile"), QStringLiteral("cli-test"),
                   QStringLiteral("--connect"), QStringLiteral("3")});
    QVERIFY(morvane.waitForStarted());

    QVERIFY(profileNode.waitForNewConnection(30000));
    QTcpSocket* node = profileNode.nextPendingConnection();
    QVERIFY(node);
    // The login block: user name, password, each ended by a carriage return.
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT((received += node->readAll()).contains("G0PRO\rpw\r"), 30000);
    QVERIFY(!defaultNode.hasPendingConnections());
    QCOMPARE(morvane.state(), QProcess::Running);

    morvane.kill();
    QVERIFY(morvane.waitForFinished());
}

// The last run's current tab was on an AGWPE host's channel: --connect of a
// node entry opens a tab of its own beside it (the program once took the
// restored tab for a node session and crashed).
void TestMorvaneProcess::connectAtStartBesideARestoredAgwpeTab()
{
    QTcpServer node;
    QVERIFY(node.listen(QHostAddress::LocalHost));
    // An AGWPE server nobody answers at: the tab stays on its channel, trying.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 nobody = closed.serverPort();
    closed.close();
    storeHost3(QStringLiteral("cli-agw"), node.serverPort(), QStringLiteral("G0PRO"));
    QVERIFY(!QTest::currentTestFailed());
    {
        SettingsStore store;
        store.GetSettings();
        store.Hosts[2].params.HostName = "127.0.0.1";
        store.Hosts[2].params.Port = nobody;
        store.Hosts[2].params.User = "G0PRO";
        store.Hosts[2].kind = SettingsStore::HostKind::Agw;
        store.Tabs = {SavedTab{2, QString(), true, true}};
        store.CurrentTab = 0;
        store.ConnectRestoredTabs = 1;
        QVERIFY(store.SaveSettings());
    }

    QProcess morvane;
    morvane.setProcessChannelMode(QProcess::ForwardedChannels);
    morvane.start(QStringLiteral(MORVANE_PROGRAM),
                  {QStringLiteral("--profile"), QStringLiteral("cli-agw"),
                   QStringLiteral("--connect"), QStringLiteral("3")});
    QVERIFY(morvane.waitForStarted());
    QVERIFY(node.waitForNewConnection(30000));
    QTcpSocket* socket = node.nextPendingConnection();
    QVERIFY(socket);
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT((received += socket->readAll()).contains("G0PRO\rpw\r"), 30000);
    QCOMPARE(morvane.state(), QProcess::Running);
    morvane.kill();
    QVERIFY(morvane.waitForFinished());
}

void TestMorvaneProcess::aRunningMorvaneHoldsItsProfile()
{
    storeHost3(QStringLiteral("locked"), 1, QStringLiteral("G0LCK"));
    QVERIFY(!QTest::currentTestFailed());
    const QString path = ProfileLock::pathForSelectedProfile();
    {
        ProfileLock first(path);
        QVERIFY(first.tryLock()); // nothing runs yet: free, and freed again here
    }
    ProfileLock probe(path);

    QProcess morvane;
    morvane.setProcessChannelMode(QProcess::ForwardedChannels);
    morvane.start(QStringLiteral(MORVANE_PROGRAM),
                  {QStringLiteral("--profile"), QStringLiteral("locked")});
    QVERIFY(morvane.waitForStarted());
    // Taken by the run (looked at without trying, which would race with
    // it): a second one would be asked before it starts.
    QTRY_COMPARE_WITH_TIMEOUT(probe.holderPid(), morvane.processId(), 30000);
    QVERIFY(!probe.tryLock());
    // Another profile is not held by it.
    QVERIFY(SettingsProfile::select(QStringLiteral("other")));
    ProfileLock other(ProfileLock::pathForSelectedProfile());
    QVERIFY(other.tryLock());

    // A run that died leaves no lock that counts.
    morvane.kill();
    QVERIFY(morvane.waitForFinished());
    QVERIFY(probe.tryLock());
}

QTEST_GUILESS_MAIN(TestMorvaneProcess)
#include "tst_morvaneprocess.moc"
