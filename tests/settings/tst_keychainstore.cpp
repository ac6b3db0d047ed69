// The credential store against a real Secret Service (a private
// gnome-keyring on a private session bus), and the settings store on top of it.
#include "settings/KeychainCredentialStore.h"
#include "settings/SettingsStore.h"
#include "tests/support/TestSettings.h"

#include <QtTest>

namespace {
// Compared with QVERIFY only: a stored value can hold a password.
QByteArray storedHost(int i)
{
    return TestSettings::value(SettingsStore::hostKey(i)).toString().toUtf8();
}
} // namespace

class TestKeychainStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { TestSettings::clear(); }

    void writeReadRemove_data();
    void writeReadRemove();
    void removingAMissingEntrySucceeds();
    void storedPasswordMovesToKeychain();
    void passwordWithSeparatorIsKeptInKeychain();
    void emptiedPasswordLeavesNothingBehind();

private:
    KeychainCredentialStore keychain;
};

void TestKeychainStore::initTestCase()
{
    // Without this the tests below would prove nothing: the runner must give
    // us a working Secret Service.
    QVERIFY2(keychain.write(QStringLiteral("probe"), "x"),
             "no working Secret Service on the test's session bus");
    QVERIFY(keychain.remove(QStringLiteral("probe")));
}

void TestKeychainStore::writeReadRemove_data()
{
    QTest::addColumn<QByteArray>("secret");
    QTest::newRow("an ASCII password") << QByteArray("s3cret");
    QTest::newRow("a non-ASCII password with a separator")
        << QByteArray("p\xC3\xA4|ss\xE2\x82\xAC");
    QTest::newRow("a password of the full field width") << QByteArray(HostLimits::Password, 'q');
}

void TestKeychainStore::writeReadRemove()
{
    QFETCH(QByteArray, secret);
    const QString key = QStringLiteral("HostParams9");
    QVERIFY(keychain.write(key, "first"));
    QVERIFY(keychain.write(key, secret)); // replaces, not adds
    QByteArray back;
    QCOMPARE(int(keychain.read(key, &back)), int(CredentialStore::Status::Found));
    QVERIFY(back == secret);

    QVERIFY(keychain.remove(key));
    QCOMPARE(int(keychain.read(key, &back)), int(CredentialStore::Status::NotFound));
}

void TestKeychainStore::removingAMissingEntrySucceeds()
{
    QVERIFY(keychain.remove(QStringLiteral("never-written")));
}

void TestKeychainStore::storedPasswordMovesToKeychain()
{
    TestSettings::setValue(SettingsStore::hostKey(2), QStringLiteral("node|8011|G8ABC|legacy|m"));
    {
        SettingsStore store(&keychain);
        store.GetSettings();
        QVERIFY(store.credentialStoreAvailable());
        QVERIFY(store.Hosts[2].params.Password == "legacy");
        store.SaveSettings();
    }
    QVERIFY(storedHost(2) == QByteArray("node|8011|G8ABC||m"));
    QVERIFY(!TestSettings::rawFile().contains("legacy"));

    // Under the program's own service and the entry's key, for any later run.
    KeychainCredentialStore other(QStringLiteral("Vantorel/MORVANE"));
    QByteArray held;
    QCOMPARE(int(other.read(SettingsStore::hostKey(2), &held)),
             int(CredentialStore::Status::Found));
    QVERIFY(held == "legacy");

    SettingsStore reloaded(&other);
    reloaded.GetSettings();
    QVERIFY(reloaded.Hosts[2].params.Password == "legacy");
    QCOMPARE(reloaded.Hosts[2].params.User, QByteArray("G8ABC"));
}

void TestKeychainStore::passwordWithSeparatorIsKeptInKeychain()
{
    {
        SettingsStore store(&keychain);
        store.GetSettings();
        store.Hosts[0].params.HostName = "node";
        store.Hosts[0].params.Port = 23;
        store.Hosts[0].params.User = "u";
        store.Hosts[0].params.Password = "a|b";
        store.SaveSettings();
    }
    QVERIFY(storedHost(0) == QByteArray("node|23|u||"));
    SettingsStore reloaded(&keychain);
    reloaded.GetSettings();
    QVERIFY(reloaded.Hosts[0].params.Password == "a|b");
}

void TestKeychainStore::emptiedPasswordLeavesNothingBehind()
{
    {
        SettingsStore store(&keychain);
        store.GetSettings();
        store.Hosts[6].params.HostName = "node";
        store.Hosts[6].params.Password = "gone-soon";
        store.SaveSettings();
        store.Hosts[6].params.Password.clear();
        store.SaveSettings();
    }
    QByteArray held;
    QCOMPARE(int(keychain.read(SettingsStore::hostKey(6), &held)),
             int(CredentialStore::Status::NotFound));
    SettingsStore reloaded(&keychain);
    reloaded.GetSettings();
    QVERIFY(reloaded.Hosts[6].params.Password.isEmpty());
}

QTEST_GUILESS_MAIN(TestKeychainStore)
#include "tst_keychainstore.moc"
