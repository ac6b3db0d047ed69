// Profiles: the names each one gives the settings file and the keychain
// service, and two profiles and the default one kept apart on disk.
#include "settings/KeychainCredentialStore.h"
#include "settings/SettingsProfile.h"
#include "settings/SettingsStore.h"
#include "tests/support/TestSettings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace {
QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// Saves a store of the selected profile holding one host and one split.
void saveHost(const QByteArray& name, int split)
{
    SettingsStore store;
    store.GetSettings();
    store.Hosts[0].params.HostName = name;
    store.Hosts[0].params.Port = 8011;
    store.Split = split;
    QVERIFY(store.SaveSettings());
}
} // namespace

class TestProfiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { SettingsProfile::select(QString()); }

    void namesPerProfile_data();
    void namesPerProfile();
    void invalidNameChangesNothing();
    void twoProfilesWriteDifferentFiles();
    void paneFontIsPerProfile();
};

void TestProfiles::initTestCase()
{
    // The files below must be the test's private ones.
    QVERIFY2(configFolder().startsWith(qEnvironmentVariable("MORVANE_TEST_TMP")) &&
                 !qEnvironmentVariableIsEmpty("MORVANE_TEST_TMP"),
             "run through tests/run-isolated.sh");
}

void TestProfiles::init()
{
    QDir(configFolder() + QStringLiteral("/Vantorel")).removeRecursively();
}

void TestProfiles::namesPerProfile_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("service");
    QTest::newRow("without a profile the names are the program's own") << ""
                                                                       << "MORVANE"
                                                                       << "Vantorel/MORVANE";
    QTest::newRow("a profile appends its name to the application and the service")
        << "demo"
        << "MORVANE-demo"
        << "Vantorel/MORVANE-demo";
    QTest::newRow("a profile keeps the case, digits and punctuation of its name")
        << "G4XYZ_portable-2"
        << "MORVANE-G4XYZ_portable-2"
        << "Vantorel/MORVANE-G4XYZ_portable-2";
}

void TestProfiles::namesPerProfile()
{
    QFETCH(QString, profile);
    QFETCH(QString, application);
    QFETCH(QString, service);
    QVERIFY(SettingsProfile::select(profile));
    QCOMPARE(SettingsProfile::name(), profile);
    QCOMPARE(SettingsProfile::organisation(), QStringLiteral("Vantorel"));
    QCOMPARE(SettingsProfile::application(), application);
    QCOMPARE(SettingsProfile::keychainService(), service);
    QCOMPARE(KeychainCredentialStore().service(), service);
    QCOMPARE(SettingsStore::fileName(),
             configFolder() + QStringLiteral("/Vantorel/%1.conf").arg(application));
    QCOMPARE(TestSettings::path(), SettingsStore::fileName());
}

void TestProfiles::invalidNameChangesNothing()
{
    QVERIFY(SettingsProfile::select(QStringLiteral("kept")));
    QVERIFY(!SettingsProfile::select(QStringLiteral("not/valid")));
    QVERIFY(!SettingsProfile::select(QString(SettingsProfile::MaxNameLength + 1, 'a')));
    QCOMPARE(SettingsProfile::name(), QStringLiteral("kept"));
    QCOMPARE(SettingsProfile::application(), QStringLiteral("MORVANE-kept"));
}

void TestProfiles::twoProfilesWriteDifferentFiles()
{
    QVERIFY(SettingsProfile::select(QStringLiteral("first")));
    saveHost("node-one", 30);
    QVERIFY(!QTest::currentTestFailed());
    const QString firstFile = SettingsStore::fileName();
    QVERIFY(SettingsProfile::select(QStringLiteral("second")));
    saveHost("node-two", 70);
    QVERIFY(!QTest::currentTestFailed());
    const QString secondFile = SettingsStore::fileName();
    QVERIFY(firstFile != secondFile);
    QVERIFY(QFile::exists(firstFile));
    QVERIFY(QFile::exists(secondFile));

    // Each profile reads back only what it saved.
    QVERIFY(SettingsProfile::select(QStringLiteral("first")));
    SettingsStore first;
    first.GetSettings();
    QCOMPARE(first.Hosts[0].params.HostName, QByteArray("node-one"));
    QCOMPARE(first.Split, 30);
    QVERIFY(SettingsProfile::select(QStringLiteral("second")));
    SettingsStore second;
    second.GetSettings();
    QCOMPARE(second.Hosts[0].params.HostName, QByteArray("node-two"));
    QCOMPARE(second.Split, 70);

    // The default profile was never written, and reads as empty.
    QVERIFY(SettingsProfile::select(QString()));
    QVERIFY(!QFile::exists(SettingsStore::fileName()));
    SettingsStore defaults;
    defaults.GetSettings();
    QVERIFY(defaults.Hosts[0].params.HostName.isEmpty());
    QCOMPARE(defaults.Split, SettingsStore::DefaultSplit);
    // Saving it leaves both profiles as they were.
    saveHost("node-default", 50);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!TestSettings::rawFile().contains("node-one"));
    QFile firstOnDisk(firstFile);
    QVERIFY(firstOnDisk.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = firstOnDisk.readAll();
    QVERIFY(firstBytes.contains("node-one"));
    QVERIFY(!firstBytes.contains("node-two"));
    QVERIFY(!firstBytes.contains("node-default"));
}

void TestProfiles::paneFontIsPerProfile()
{
    QVERIFY(SettingsProfile::select(QStringLiteral("large")));
    PaneFontSettings large;
    large.family = QStringLiteral("DejaVu Sans Mono");
    large.pointSize = 16;
    SettingsStore settings;
    settings.GetSettings();
    settings.Font = large;
    settings.SaveSettings();

    QVERIFY(SettingsProfile::select(QString()));
    QCOMPARE(SettingsStore::readPaneFont().pointSize, PaneFontSettings().pointSize);
    QCOMPARE(SettingsStore::readPaneFont().family, PaneFontSettings().family);
    QVERIFY(SettingsProfile::select(QStringLiteral("large")));
    QCOMPARE(SettingsStore::readPaneFont().pointSize, 16);
    QCOMPARE(SettingsStore::readPaneFont().family, large.family);
}

QTEST_GUILESS_MAIN(TestProfiles)
#include "tst_profiles.moc"
