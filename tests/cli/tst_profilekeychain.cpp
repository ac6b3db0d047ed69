// Two profiles against a real Secret Service (a private gnome-keyring on a
// private session bus): each keeps its passwords under a service of its own.
#include "settings/KeychainCredentialStore.h"
#include "settings/SettingsProfile.h"
#include "settings/SettingsStore.h"

#include <QtTest>

class TestProfileKeychain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { SettingsProfile::select(QString()); }
    void passwordsStayWithTheirProfile();
};

void TestProfileKeychain::initTestCase()
{
    KeychainCredentialStore probe(QStringLiteral("Vantorel/probe"));
    QVERIFY2(probe.write(QStringLiteral("probe"), "x"),
             "no working Secret Service on the test's session bus");
    QVERIFY(probe.remove(QStringLiteral("probe")));
}

void TestProfileKeychain::passwordsStayWithTheirProfile()
{
    const auto saveEntry3 = [](const QByteArray& password) {
        KeychainCredentialStore keychain;
        SettingsStore store(&keychain);
        store.GetSettings();
        store.Hosts[3].params.HostName = "node";
        store.Hosts[3].params.Port = 23;
        store.Hosts[3].params.User = "G0ABC";
        store.Hosts[3].params.Password = password;
        QVERIFY(store.SaveSettings());
        QVERIFY(store.credentialStoreAvailable());
    };
    QVERIFY(SettingsProfile::select(QStringLiteral("portable")));
    saveEntry3("portable-secret");
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(SettingsProfile::select(QString()));
    saveEntry3("home-secret");
    QVERIFY(!QTest::currentTestFailed());

    // Each service holds its own profile's password under the same key.
    QByteArray held;
    KeychainCredentialStore portable(QStringLiteral("Vantorel/MORVANE-portable"));
    QCOMPARE(int(portable.read(SettingsStore::hostKey(3), &held)),
             int(CredentialStore::Status::Found));
    QVERIFY(held == "portable-secret");
    KeychainCredentialStore home(QStringLiteral("Vantorel/MORVANE"));
    QCOMPARE(int(home.read(SettingsStore::hostKey(3), &held)), int(CredentialStore::Status::Found));
    QVERIFY(held == "home-secret");

    // A third profile sees neither.
    QVERIFY(SettingsProfile::select(QStringLiteral("fresh")));
    KeychainCredentialStore fresh;
    QCOMPARE(int(fresh.read(SettingsStore::hostKey(3), &held)),
             int(CredentialStore::Status::NotFound));

    // Reloaded, each profile gets its own password back.
    QVERIFY(SettingsProfile::select(QStringLiteral("portable")));
    KeychainCredentialStore again;
    SettingsStore reloaded(&again);
    reloaded.GetSettings();
    QVERIFY(reloaded.Hosts[3].params.Password == "portable-secret");
}

QTEST_GUILESS_MAIN(TestProfileKeychain)
#include "tst_profilekeychain.moc"
