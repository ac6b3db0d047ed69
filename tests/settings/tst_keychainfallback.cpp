// The credential store with no Secret Service at all (no session bus):
// every call fails at once, and passwords stay in a private settings file.
#include "settings/KeychainCredentialStore.h"
#include "settings/SettingsStore.h"
#include "tests/support/TestSettings.h"

#include <QFile>
#include <QtTest>

class TestKeychainFallback : public QObject {
    Q_OBJECT

private slots:
    void init() { TestSettings::clear(); }
    void everyCallReportsUnavailable();
    void passwordGoesIntoPrivateFile();
};

void TestKeychainFallback::everyCallReportsUnavailable()
{
    KeychainCredentialStore keychain;
    QByteArray secret = "untouched";
    QCOMPARE(int(keychain.read(QStringLiteral("HostParams0"), &secret)),
             int(CredentialStore::Status::Unavailable));
    QVERIFY(secret == "untouched");
    QVERIFY(!keychain.write(QStringLiteral("HostParams0"), "x"));
    QVERIFY(!keychain.remove(QStringLiteral("HostParams0")));
}

void TestKeychainFallback::passwordGoesIntoPrivateFile()
{
    KeychainCredentialStore keychain;
    TestSettings::setValue(SettingsStore::hostKey(1), QStringLiteral("node|23|u|kept|m"));
    SettingsStore store(&keychain);
    store.GetSettings();
    QVERIFY(!store.credentialStoreAvailable());
    QVERIFY(store.Hosts[1].params.Password == "kept");
    store.Hosts[2].params.HostName = "other";
    store.Hosts[2].params.Password = "typed";
    store.SaveSettings();

    QVERIFY(TestSettings::value(SettingsStore::hostKey(1)).toString() ==
            QStringLiteral("node|23|u|kept|m"));
    QVERIFY(TestSettings::value(SettingsStore::hostKey(2)).toString() ==
            QStringLiteral("other|0||typed|"));
    QCOMPARE(QFile::permissions(SettingsStore::fileName()) &
                 ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QTEST_GUILESS_MAIN(TestKeychainFallback)
#include "tst_keychainfallback.moc"
