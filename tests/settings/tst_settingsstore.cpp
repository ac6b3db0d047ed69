// The settings store against its own private settings file: keys, defaults,
// the stored host format, damaged files, and where passwords end up. The
// credential store is a counting fake, so the number of keychain calls a
// save makes is visible.
#include "FakeCredentialStore.h"

#include "settings/SettingsStore.h"
#include "tests/support/TestSettings.h"
#include <functional>

#include <QFile>
#include <QtTest>
#include <sys/stat.h>

#include <limits>

namespace {
// The same string names an entry in the settings file and in the credential store: the keychain
// tests look passwords up in credentials.entries under key(i).
QString key(int i)
{
    return SettingsStore::hostKey(i);
}

// Takes UTF-8 bytes and stores them as text, the reverse of storedHost(). Call it before
// GetSettings(), which is where the tests expect the value to be picked up.
void storeHost(int i, const QByteArray& value)
{
    TestSettings::setValue(key(i), QString::fromUtf8(value));
}

// Stored host values can hold a password, so tests compare them with QVERIFY:
// a failing QCOMPARE would print both values.
QByteArray storedHost(int i)
{
    // A missing key gives an invalid QVariant and so empty bytes here. This helper therefore can't
    // tell a missing entry from an empty one; where that matters, tests ask the QVariant itself
    // with isValid().
    return TestSettings::value(key(i)).toString().toUtf8();
}

// True when the owner can read and write and neither group nor others hold a permission bit. Mode
// 0600 passes, 0644 fails on the two read bits for group and others, and 0400 fails because the
// owner can't write. The owner's execute bit is not looked at.
bool privateToOwner(const QString& path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    return (permissions & others) == 0 && (permissions & QFileDevice::ReadOwner) &&
           (permissions & QFileDevice::WriteOwner);
}

// Fills the fields as given, without cutting, escaping or checking. Tests depend on that to put
// values into memory that the stored format has trouble with, such as a password containing the
// separator or a negative port.
HostParams makeHost(const QByteArray& name, int port, const QByteArray& user,
                    const QByteArray& password, const QByteArray& monitor)
{
    HostParams host;
    host.HostName = name;
    host.Port = port;
    host.User = user;
    host.Password = password;
    host.MonitorField = monitor;
    return host;
}
} // namespace

// addColumn<HostParams>() and QFETCH carry the type in a QVariant, which needs this declaration.
// It has to stand at global scope, outside the unnamed namespace, and ahead of the first use as a
// column type.
Q_DECLARE_METATYPE(HostParams)

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and, for a test with data, before each row.
    // Rows therefore start from cleared settings and can reuse the same entry number without
    // seeing what an earlier row saved.
    void init() { TestSettings::clear(); }

    void emptyStoreGivesDefaults();
    void firstSaveWritesEveryKey();
    // Qt Test pairs the two names: the slot ending in _data builds the table, then the slot
    // without the ending runs once per row. The _data slot is not run as a test of its own, and a
    // misspelt ending would break the pair.
    void readsStoredHostValue_data();
    void readsStoredHostValue();
    void hostSurvivesSaveAndReload_data();
    void hostSurvivesSaveAndReload();
    void savingTwiceWritesIdenticalValues();
    void aSaveWritesTheFileOnlyWhenAValueDiffers();
    void damagedFileGivesDefaultsOrParsedValues_data();
    void damagedFileGivesDefaultsOrParsedValues();
    void overlongYappPathIsCut();
    void listenLimitAndAddressAsStored_data();
    void listenLimitAndAddressAsStored();
    void largestReceivedFileAsStored_data();
    void largestReceivedFileAsStored();
    void scrollbackAsStored_data();
    void scrollbackAsStored();
    void hostCharsetAsStored_data();
    void hostCharsetAsStored();
    void hostCharsetSurvivesSaveAndReload();
    void hostReconnectAsStored_data();
    void hostReconnectAsStored();
    void hostReconnectSurvivesSaveAndReload();
    void hostNameOfAnEntryAsStored_data();
    void hostNameOfAnEntryAsStored();
    void hostNameOfAnEntryIsSavedApartOrNotAtAll_data();
    void hostNameOfAnEntryIsSavedApartOrNotAtAll();

    void storedPasswordMovesToKeychain();
    void passwordStaysInFieldWithoutKeychain();
    void settingsFileIsPrivateWhenItHoldsAPassword();
    void passwordWithSeparatorNeverGoesIntoTheFile();
    void saveWithoutPasswordChangeMakesNoKeychainCall();
    void emptiedPasswordIsRemovedFromKeychainOnce();
    void unavailableKeychainIsAskedOnceAtStart();
    void availabilityProbe();
    void saveAskedForDuringASaveWinsWithTheNewerValues();

    void paneFontDefaultsAndRoundTrip();

    void kissHostSurvivesSaveAndReload_data();
    void kissHostSurvivesSaveAndReload();
    void kissHostDefaults();
    void damagedKissValueGivesItsDefault_data();
    void damagedKissValueGivesItsDefault();
    void unsetTncParameterIsTakenOut();
    void linkSetupSurvivesSaveAndReload_data();
    void linkSetupSurvivesSaveAndReload();
    void defaultLinkSetupStoresNoKeys();
    void damagedLinkValueGivesItsDefault_data();
    void damagedLinkValueGivesItsDefault();
    void alsoAnswerKeepsValidCallsAsTheyGoOnTheAir_data();
    void alsoAnswerKeepsValidCallsAsTheyGoOnTheAir();
    void otherEntriesStoreNoKissKeys_data();
    void otherEntriesStoreNoKissKeys();
    void unprotoAndBeaconBelongToAx25Hosts_data();
    void unprotoAndBeaconBelongToAx25Hosts();
};

namespace {
// Every KISS setting of an entry, as one line to compare and print.
QString describe(const SettingsStore::KissTnc& tnc)
{
    // An unset parameter is spelled out as a word because 0 is a legitimate value for it. Printed
    // as a number, "unset" and 0 would compare equal and a lost optional would go unnoticed.
    auto parameter = [](const std::optional<int>& value) {
        return value ? QString::number(*value) : QStringLiteral("unset");
    };
    // The device stands in quotes so that blanks left around it show up in a failed comparison. An
    // empty device prints as "" and means TCP.
    return QStringLiteral("device \"%1\", %2 baud, KISS port %3, TXDELAY %4, "
                          "persistence %5, slot time %6")
        .arg(tnc.device)
        .arg(tnc.baud)
        .arg(tnc.port)
        .arg(parameter(tnc.txDelay), parameter(tnc.persistence), parameter(tnc.slotTime));
}

// A negative number stands for an unset TNC parameter, because 0 has to stay available as a real
// value. For example, 0, -1, 255 as the last three arguments gives TXDELAY 0, no persistence and
// slot time 255.
SettingsStore::KissTnc makeTnc(const QString& device, int baud, int port, int txDelay,
                               int persistence, int slotTime)
{
    auto parameter = [](int value) {
        return value < 0 ? std::nullopt : std::optional<int>(value);
    };
    SettingsStore::KissTnc tnc;
    tnc.device = device;
    tnc.baud = baud;
    tnc.port = port;
    tnc.txDelay = parameter(txDelay);
    tnc.persistence = parameter(persistence);
    tnc.slotTime = parameter(slotTime);
    return tnc;
}

// storedKissKeys() returns its keys in this order and tests compare that list with fixed ones, so
// reordering these names breaks the comparisons. A new KISS field has to be added here to be
// noticed by the tests that expect keys to be absent.
const char* const KissFields[] = {"Device",  "Baud",        "KissPort",
                                  "TxDelay", "Persistence", "SlotTime"};

// The KISS keys entry i has in the file.
QStringList storedKissKeys(int i)
{
    // A key counts as present whatever it holds, including an empty text or 0, because isValid()
    // is false just for a missing key. That is what lets tests tell "stored as 0" from "not
    // stored".
    QStringList keys;
    for (const char* field : KissFields)
        if (TestSettings::value(SettingsStore::kissKey(field, i)).isValid())
            keys << SettingsStore::kissKey(field, i);
    return keys;
}

// Every connected-mode setting of an entry, as one line to compare and print.
QString describe(const SettingsStore::LinkSetup& link)
{
    // The calls are joined with commas, in order, so a reordered list differs too. An empty list
    // and a list holding one empty text both print as "", which is why
    // linkSetupSurvivesSaveAndReload also compares the structs with ==.
    return QStringLiteral("v2.0 only %1, MAXFRAME %2, N2 %3, FRACK %4 s, T3 %5 s, also \"%6\"")
        .arg(link.version20Only ? QStringLiteral("yes") : QStringLiteral("no"))
        .arg(link.window)
        .arg(link.retries)
        .arg(link.frackSeconds)
        .arg(link.t3Seconds)
        .arg(link.alsoAnswer.join(QLatin1Char(',')));
}

// Takes the values as they are, without a range check, so it can build both ends of a range and
// settings the store is expected to leave out of the file.
SettingsStore::LinkSetup makeLink(bool version20Only, int window, int retries, int frack, int t3,
                                  const QStringList& alsoAnswer)
{
    SettingsStore::LinkSetup link;
    link.version20Only = version20Only;
    link.window = window;
    link.retries = retries;
    link.frackSeconds = frack;
    link.t3Seconds = t3;
    link.alsoAnswer = alsoAnswer;
    return link;
}

// The names go through kissKey() like the KISS fields, but are listed apart so that tests can
// check the two groups separately. The entry number follows the name directly: field T3 of entry 4
// becomes HostT34. The order matters for the comparisons with storedLinkKeys().
const char* const LinkFields[] = {"V20Only", "MaxFrame", "Retries", "Frack", "T3", "AlsoAnswer"};

// The connected-mode keys entry i has in the file.
QStringList storedLinkKeys(int i)
{
    QStringList keys;
    for (const char* field : LinkFields)
        if (TestSettings::value(SettingsStore::kissKey(field, i)).isValid())
            keys << SettingsStore::kissKey(field, i);
    return keys;
}

// Where the calls of alsoAnswerKeepsValidCallsAsTheyGoOnTheAir come from.
enum { AlsoAnswerSaved, AlsoAnswerHandEdited, AlsoAnswerInMemory };

// The file of a KISS entry 7 in use, with nothing else set.
const QByteArray KissEntry7 = "[General]\nHostKind7=kiss\nHostParams7=localhost|8001|G4ABC||\n";
} // namespace

Q_DECLARE_METATYPE(SettingsStore::KissTnc)
Q_DECLARE_METATYPE(SettingsStore::LinkSetup)
Q_DECLARE_METATYPE(SettingsStore::HostKind)

void TestSettingsStore::emptyStoreGivesDefaults()
{
    // init() has cleared the settings, so whatever GetSettings() leaves in the members is a
    // default. No credential store is passed in, so the empty passwords can't have come from a
    // keychain either.
    SettingsStore store;
    store.GetSettings();
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        const HostParams& host = store.Hosts[i].params;
        QVERIFY(host.isFree());
        QCOMPARE(host.Port, 0);
        QVERIFY(host.User.isEmpty());
        QVERIFY(host.Password.isEmpty());
        QVERIFY(host.MonitorField.isEmpty());
        QCOMPARE(store.Hosts[i].charset, QByteArray("windows-1252"));
        QVERIFY(!store.Hosts[i].reconnect);
    }
    // The same defaults return as expected numbers in damagedFileGivesDefaultsOrParsedValues_data:
    // 50, 0, 8015 and 1. A change of a default has to be made in both places and in
    // firstSaveWritesEveryKey.
    QCOMPARE(store.Split, 50);
    QCOMPARE(store.ChatMode, 1);
    QCOMPARE(store.Bells, 1);
    QCOMPARE(store.CurrentHost, 0);
    QVERIFY(store.YAPPPath.isEmpty());
    QCOMPARE(store.listenPort, 8015);
    QCOMPARE(store.listenEnable, false);
    QCOMPARE(store.listenMaxSessions, 20);
    QCOMPARE(store.listenAddress, SettingsStore::ListenAddress::Any);
}

// Loads cleared settings and saves them unchanged, so this pins both the set of keys and the text
// each default is stored as. Most other tests look at one key at a time; this one notices when a
// default stops being written.
void TestSettingsStore::firstSaveWritesEveryKey()
{
    SettingsStore store;
    store.GetSettings();
    store.SaveSettings();
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        // A free entry is written too, as five fields with four separators: an empty name, port 0,
        // then empty user, password and monitor. readsStoredHostValue has a row showing that this
        // text reads back as an empty entry.
        QCOMPARE(TestSettings::value(key(i)).toString(), QStringLiteral("|0|||"));
        QCOMPARE(TestSettings::value(SettingsStore::charsetKey(i)).toString(),
                 QStringLiteral("windows-1252"));
        // Compared as text rather than with toBool(), because the spelling in the file is part of
        // what is being checked: toBool() would also accept other spellings of false.
        QCOMPARE(TestSettings::value(SettingsStore::reconnectKey(i)).toString(),
                 QStringLiteral("false"));
    }
    QCOMPARE(TestSettings::value("Split").toInt(), 50);
    QCOMPARE(TestSettings::value("ChatMode").toInt(), 1);
    QCOMPARE(TestSettings::value("Bells").toInt(), 1);
    QCOMPARE(TestSettings::value("CurrentHost").toInt(), 0);
    QCOMPARE(TestSettings::value("YAPPPath").toString(), QString());
    QCOMPARE(TestSettings::value("listenPort").toInt(), 8015);
    QCOMPARE(TestSettings::value("listenEnable").toBool(), false);
    QCOMPARE(TestSettings::value("listenMaxSessions").toInt(), 20);
    QCOMPARE(TestSettings::value("listenAddress").toString(), QStringLiteral("any"));
    // The font and the colours are saved with the rest.
    QCOMPARE(TestSettings::value("FontFamily").toString(), QStringLiteral("Courier New"));
    QCOMPARE(TestSettings::value("PointSize").toInt(), 10);
    QCOMPARE(TestSettings::value("Weight").toInt(), 50);
    QCOMPARE(TestSettings::value("Italic").toString(), QStringLiteral("false"));
    QCOMPARE(TestSettings::value("PaneColours").toString(), QStringLiteral("desktop"));
}

// Each row gives one raw entry value and the five fields expected from it. The rule behind the
// rows is that the first four separators split the text and anything after the fourth belongs to
// the monitor field, further separators included.
void TestSettingsStore::readsStoredHostValue_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("monitor");

    const QByteArray a150(150, 'a');
    QTest::newRow("five fields fill the entry")
        << QByteArray("node.example|8011|G8ABC|pw|1 0 0 0 0 0\r") << QByteArray("node.example")
        << 8011 << QByteArray("G8ABC") << QByteArray("pw") << QByteArray("1 0 0 0 0 0\r");
    // The host entry's port is read from its leading digits: 23abc gives 23, and the next row,
    // with no digit at all, gives 0. The integer keys of the file behave differently, since text
    // there is not read in part.
    QTest::newRow("a port of digits then letters gives the digits' number")
        << QByteArray("h|23abc|u||") << QByteArray("h") << 23 << QByteArray("u") << QByteArray()
        << QByteArray();
    QTest::newRow("a port of letters gives 0") << QByteArray("h|abc|u||") << QByteArray("h") << 0
                                               << QByteArray("u") << QByteArray() << QByteArray();
    // Here too large a number stops at the largest int. That differs from keys such as listenPort,
    // where damagedFileGivesDefaultsOrParsedValues expects 0 for a number that doesn't fit.
    QTest::newRow("a port too large for int gives the largest int")
        << QByteArray("h|99999999999999|u||") << QByteArray("h") << std::numeric_limits<int>::max()
        << QByteArray("u") << QByteArray() << QByteArray();
    QTest::newRow("a negative port is kept") << QByteArray("h|-1|u||") << QByteArray("h") << -1
                                             << QByteArray("u") << QByteArray() << QByteArray();
    // Traced: the name is "ho", the port text "st" has no digits and gives 0, the user becomes
    // "23", the password "u", and the rest, "p|m", is the monitor field. The format has no escape
    // for a separator, so this shift can't be detected on reading.
    QTest::newRow("a | in the host name shifts every later field by one")
        << QByteArray("ho|st|23|u|p|m") << QByteArray("ho") << 0 << QByteArray("23")
        << QByteArray("u") << QByteArray("p|m");
    QTest::newRow("a | in the monitor field is kept")
        << QByteArray("h|1|u|p|a|b") << QByteArray("h") << 1 << QByteArray("u") << QByteArray("p")
        << QByteArray("a|b");
    QTest::newRow("one separator leaves user, password and monitor empty")
        << QByteArray("h|23") << QByteArray("h") << 23 << QByteArray() << QByteArray()
        << QByteArray();
    QTest::newRow("two separators leave password and monitor empty")
        << QByteArray("h|23|u") << QByteArray("h") << 23 << QByteArray("u") << QByteArray()
        << QByteArray();
    QTest::newRow("three separators leave the monitor empty")
        << QByteArray("h|23|u|p") << QByteArray("h") << 23 << QByteArray("u") << QByteArray("p")
        << QByteArray();
    // Without a separator the text is dropped, not taken as a host name. One separator is enough
    // for the entry to be read, as the row with "h|23" shows.
    QTest::newRow("a value without a separator leaves the entry empty")
        << QByteArray("just some text") << QByteArray() << 0 << QByteArray() << QByteArray()
        << QByteArray();
    QTest::newRow("the five-character empty entry is empty")
        << QByteArray("|0|||") << QByteArray() << 0 << QByteArray() << QByteArray() << QByteArray();
    // The cut applies to the name after the split, so the fields behind it keep their places: the
    // port is still 1 and the user still "u".
    QTest::newRow("an over-long host name is cut to 99 bytes")
        << (a150 + "|1|u||") << QByteArray(99, 'a') << 1 << QByteArray("u") << QByteArray()
        << QByteArray();
    QTest::newRow("over-long user, password and monitor are cut to 79 bytes")
        << ("h|1|" + a150 + '|' + a150 + '|' + a150) << QByteArray("h") << 1 << QByteArray(79, 'a')
        << QByteArray(79, 'a') << QByteArray(79, 'a');
    // 60 characters of two bytes make 120 bytes. The limit of 99 falls between the two bytes of
    // the 50th character, so the expected name stops after 49 characters, at 98 bytes. A plain cut
    // at 99 would leave half a character and invalid UTF-8.
    QByteArray accents;
    for (int i = 0; i < 60; ++i)
        accents += "\xC3\xA9"; // é, two bytes
    QTest::newRow("an over-long non-ASCII name is cut before the character crossing 99 bytes")
        << (accents + "|1|||") << accents.left(98) << 1 << QByteArray() << QByteArray()
        << QByteArray();
    QTest::newRow("non-ASCII text is read as typed")
        << QByteArray("Z\xC3\xBCrich|1|J\xC3\xA9r\xC3\xB4me|p\xC3\xA4ss\xE2\x82\xAC|")
        << QByteArray("Z\xC3\xBCrich") << 1 << QByteArray("J\xC3\xA9r\xC3\xB4me")
        << QByteArray("p\xC3\xA4ss\xE2\x82\xAC") << QByteArray();
}

void TestSettingsStore::readsStoredHostValue()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, name);
    QFETCH(int, port);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, monitor);

    // The value has to be in the file before GetSettings() runs. Only entry 5 gets one, so the
    // check on entry 4 at the end shows that the fields landed at the right index and didn't spill
    // into the neighbour.
    storeHost(5, value);
    SettingsStore store;
    store.GetSettings();
    const HostParams& host = store.Hosts[5].params;
    QCOMPARE(host.HostName, name);
    QCOMPARE(host.Port, port);
    QCOMPARE(host.User, user);
    QVERIFY(host.Password == password);
    QCOMPARE(host.MonitorField, monitor);
    QVERIFY(store.Hosts[4].params.isFree());
}

// The last column is the exact text expected in the file. With a keychain the password field is
// empty but its separator stays, as in "G8ABC||1 0 0 0 0 0"; without one the password stands
// between the same two separators. Non-ASCII rows check the bytes as well as the count of fields.
void TestSettingsStore::hostSurvivesSaveAndReload_data()
{
    QTest::addColumn<bool>("keychain");
    QTest::addColumn<HostParams>("host");
    QTest::addColumn<QByteArray>("stored");

    const HostParams plain = makeHost("node.example", 8011, "G8ABC", "pw", "1 0 0 0 0 0\r");
    const HostParams unicode = makeHost("n\xC5\x93ud.example", 23, "J\xC3\xA9r\xC3\xB4me",
                                        "p\xC3\xA4ss\xE2\x82\xAC", "m\xC3\xB6n");
    // User and password are empty, so the stored text is "h|-7|||a|b". The monitor field can hold
    // a separator because it comes last and reading stops splitting before it; in another field
    // the same character would shift what follows.
    const HostParams monitorBar = makeHost("h", -7, "", "", "a|b");
    QTest::newRow("an ASCII entry with the keychain")
        << true << plain << QByteArray("node.example|8011|G8ABC||1 0 0 0 0 0\r");
    QTest::newRow("an ASCII entry without a keychain")
        << false << plain << QByteArray("node.example|8011|G8ABC|pw|1 0 0 0 0 0\r");
    QTest::newRow("non-ASCII text with the keychain")
        << true << unicode << QByteArray("n\xC5\x93ud.example|23|J\xC3\xA9r\xC3\xB4me||m\xC3\xB6n");
    QTest::newRow("non-ASCII text without a keychain")
        << false << unicode
        << QByteArray("n\xC5\x93ud.example|23|J\xC3\xA9r\xC3\xB4me|p\xC3\xA4ss\xE2\x82\xAC|"
                      "m\xC3\xB6n");
    QTest::newRow("a negative port, no user and a | in the monitor field")
        << false << monitorBar << QByteArray("h|-7|||a|b");
}

void TestSettingsStore::hostSurvivesSaveAndReload()
{
    QFETCH(bool, keychain);
    QFETCH(HostParams, host);
    QFETCH(QByteArray, stored);

    // One fake serves both stores and so plays a keychain that outlives a run of the program. In
    // the keychain rows the file holds no password, so the reloaded one can only have come from
    // here.
    FakeCredentialStore credentials;
    credentials.available = keychain;
    {
        // The inner scope ends this store before the second one loads, as a restart would. Nothing
        // held in its memory can help the reload, which sees just the file and the credentials.
        SettingsStore store(&credentials);
        store.GetSettings();
        store.Hosts[3].params = host;
        store.SaveSettings();
    }
    QVERIFY(storedHost(3) == stored);

    SettingsStore reloaded(&credentials);
    reloaded.GetSettings();
    const HostParams& back = reloaded.Hosts[3].params;
    QCOMPARE(back.HostName, host.HostName);
    QCOMPARE(back.Port, host.Port);
    QCOMPARE(back.User, host.User);
    QVERIFY(back.Password == host.Password);
    QCOMPARE(back.MonitorField, host.MonitorField);
}

// Compares the raw bytes of the file rather than the values, so key order and quoting have to stay
// the same too. The first and the last entry are filled to cover both ends of the list.
void TestSettingsStore::savingTwiceWritesIdenticalValues()
{
    FakeCredentialStore credentials;
    SettingsStore store(&credentials);
    store.GetSettings();
    store.Hosts[0].params = makeHost("a", 1, "u", "p", "m\r");
    store.Hosts[15].params = makeHost("b", 2, "v", "", "");
    store.Split = 33;
    store.YAPPPath = "/home/op/yapp";
    store.SaveSettings();
    const QByteArray first = TestSettings::rawFile();
    store.SaveSettings();
    QCOMPARE(TestSettings::rawFile(), first);
}

void TestSettingsStore::aSaveWritesTheFileOnlyWhenAValueDiffers()
{
    // The file is replaced whole when it is written: a new inode each time.
    auto inode = [] {
        // 0 stands for a failed stat(), for example because there is no file yet. The test checks
        // written != 0 first, as otherwise two failures would compare as the same file.
        struct stat info {};
        return ::stat(QFile::encodeName(SettingsStore::fileName()).constData(), &info) == 0
                   ? quint64(info.st_ino)
                   : quint64(0);
    };
    FakeCredentialStore credentials;
    SettingsStore store(&credentials);
    store.GetSettings();
    store.Hosts[2].params = makeHost("node", 23, "u", "secret", "4 1 1 0 1 0\r");
    QVERIFY(store.SaveSettings());
    // The count goes up by one for a whole save, not per key, although this first save puts many
    // values into the file.
    QCOMPARE(store.fileWrites(), 1);
    const quint64 written = inode();
    QVERIFY(written != 0);
    // The first save handed the password "secret" to the keychain. Those calls are cleared here so
    // that the zero expected below speaks for the repeated saves alone.
    credentials.resetCounts();

    // The same values again, as every monitor command and connect saves them.
    for (int n = 0; n < 3; ++n)
        QVERIFY(store.SaveSettings());
    QCOMPARE(store.fileWrites(), 1);
    QCOMPARE(inode(), written);
    QCOMPARE(credentials.calls(), 0);

    // One value changed: written, and read back.
    store.Bells = 0;
    QVERIFY(store.SaveSettings());
    QCOMPARE(store.fileWrites(), 2);
    QVERIFY(inode() != written);
    QCOMPARE(TestSettings::value("Bells").toInt(), 0);
    // The file was written, yet the keychain stayed out of it: a changed value that isn't a
    // password must not cause a credential call, since a real keychain can be slow or ask the
    // user.
    QCOMPARE(credentials.calls(), 0);

    // Macros and tabs, written as whole groups, alike.
    store.Hosts[2].macros[0] = Macro{"Hi", "hello"};
    store.Tabs = {SavedTab{2, "home", true}};
    QVERIFY(store.SaveSettings());
    // The macro and the tab changed together and still cost one write, from 2 to 3. The save after
    // it finds both groups as stored and leaves the count alone.
    QCOMPARE(store.fileWrites(), 3);
    QVERIFY(store.SaveSettings());
    QCOMPARE(store.fileWrites(), 3);

    // A file that lost its values meanwhile gets them back.
    TestSettings::clear();
    // The store's own values haven't changed since the last save; only the file has. A save that
    // compared with its memory of what it last wrote would see no difference and leave the file
    // empty, so the count of 4 shows that it compares with the stored values.
    QVERIFY(store.SaveSettings());
    QCOMPARE(store.fileWrites(), 4);
    SettingsStore reloaded(&credentials);
    reloaded.GetSettings();
    QCOMPARE(reloaded.Bells, 0);
    QCOMPARE(reloaded.Hosts[2].params.MonitorField, QByteArray("4 1 1 0 1 0\r"));
    QCOMPARE(reloaded.Hosts[2].params.Password, QByteArray("secret"));
    QCOMPARE(reloaded.Hosts[2].macros[0], (Macro{"Hi", "hello"}));
    QCOMPARE(reloaded.Tabs, QList<SavedTab>{(SavedTab{2, "home", true})});
}

// Each row is the whole text of a settings file and the values expected after loading it. A
// missing key gives the default, while a key that is present but unreadable often gives 0 instead,
// and the rows keep those two cases apart.
void TestSettingsStore::damagedFileGivesDefaultsOrParsedValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("host0");
    QTest::addColumn<int>("split");
    QTest::addColumn<int>("currentHost");
    QTest::addColumn<int>("listenPort");
    QTest::addColumn<int>("chatMode");

    // The multiplier is odd, so 256 successive values of i give 256 different bytes. The 4096
    // bytes run through them 16 times, with NUL, line ends and quotes among them. The data is
    // computed rather than random, so a failure can be repeated.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 7919 + 13) & 0xFF);
    QTest::newRow("binary garbage gives the defaults")
        << binary << QByteArray() << 50 << 0 << 8015 << 1;
    QTest::newRow("an empty file gives the defaults")
        << QByteArray() << QByteArray() << 50 << 0 << 8015 << 1;
    QTest::newRow("a section header alone gives the defaults")
        << QByteArray("[General]\n") << QByteArray() << 50 << 0 << 8015 << 1;
    // A number that doesn't fit gives 0, not the default. For Split that 0 is then raised to the
    // lower limit of 10; listenPort ends as 0 rather than 8015, and ChatMode as 0 rather than 1.
    QTest::newRow("numbers too large for int give 0, then the split is clamped")
        << QByteArray("[General]\nSplit=99999999999999999999\nCurrentHost=99999999999999\n"
                      "listenPort=99999999999\nChatMode=-99999999999\n")
        << QByteArray() << 10 << 0 << 0 << 0;
    QTest::newRow("a split below 10 is raised to 10")
        << QByteArray("[General]\nSplit=5\n") << QByteArray() << 10 << 0 << 8015 << 1;
    QTest::newRow("a split above 90 is lowered to 90")
        << QByteArray("[General]\nSplit=95\n") << QByteArray() << 90 << 0 << 8015 << 1;
    // 16 is the first index past the last entry. It falls back to entry 0 instead of being lowered
    // to 15, unlike Split, which is clamped to the nearer limit. The value is used as an index, so
    // it has to lie in 0 to 15 after loading.
    QTest::newRow("a current host above 15 becomes 0")
        << QByteArray("[General]\nCurrentHost=16\n") << QByteArray() << 50 << 0 << 8015 << 1;
    QTest::newRow("a negative current host becomes 0")
        << QByteArray("[General]\nCurrentHost=-1\n") << QByteArray() << 50 << 0 << 8015 << 1;
    QTest::newRow("a current host in range is kept")
        << QByteArray("[General]\nCurrentHost=15\n") << QByteArray() << 50 << 15 << 8015 << 1;
    QTest::newRow("integer keys holding text give 0")
        << QByteArray("[General]\nSplit=abc\nCurrentHost=x\nlistenPort=port\nChatMode=on\n")
        << QByteArray() << 10 << 0 << 0 << 0;
    // QSettings reads @Rect, @Point and @Size as typed values, not as text, and @Variant as
    // serialized data, which is damaged here. None of them yields a number, so the expected values
    // are those of the row above with plain text.
    QTest::newRow("values of other types give 0 or empty text")
        << QByteArray("[General]\nHostParams0=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5garbage)\n"
                      "Split=@Rect(1 2 3 4)\nlistenPort=@Point(1 2)\nChatMode=@Size(3 4)\n")
        << QByteArray() << 10 << 0 << 0 << 0;
    QTest::newRow("a byte-array host value is read as its text")
        << QByteArray("[General]\nHostParams0=@ByteArray(h|23|u||m)\n") << QByteArray("h") << 50
        << 0 << 8015 << 1;
    // QSettings splits an unquoted value at its commas into a list of texts, and a list of two has
    // no plain text form. The expected "a,b" means that the pieces have to be put together again
    // before the entry is split at its separators.
    QTest::newRow("an unquoted comma in a host value is kept in the host name")
        << QByteArray("[General]\nHostParams0=a,b|23|u||\n") << QByteArray("a,b") << 50 << 0 << 8015
        << 1;
    // What remains before the NUL is "h", which has no separator, and a value without a separator
    // leaves the entry empty. That is why the expected name is empty and not "h".
    QTest::newRow("a NUL in a host value ends it")
        << QByteArray("[General]\nHostParams0=\"h\\0|23|u||\"\n") << QByteArray() << 50 << 0 << 8015
        << 1;
}

void TestSettingsStore::damagedFileGivesDefaultsOrParsedValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, host0);
    QFETCH(int, split);
    QFETCH(int, currentHost);
    QFETCH(int, listenPort);
    QFETCH(int, chatMode);

    // The raw file has to be in place before the store loads. Entry 0 is the one the rows damage;
    // the loop below checks that the other entries stay free whatever the file contains.
    TestSettings::writeRawFile(file);
    FakeCredentialStore credentials;
    SettingsStore store(&credentials);
    store.GetSettings();
    QCOMPARE(store.Hosts[0].params.HostName, host0);
    QCOMPARE(store.Split, split);
    QCOMPARE(store.CurrentHost, currentHost);
    QCOMPARE(store.listenPort, listenPort);
    QCOMPARE(store.ChatMode, chatMode);
    for (int i = 1; i < HostLimits::HostCount; ++i)
        QVERIFY(store.Hosts[i].params.isFree());

    // What was read can be saved and read again.
    store.SaveSettings();
    // A second round must not move the values again. A stored Split of 5 loads as 10, is saved as
    // 10 and loads as 10; a name such as "a,b" must come back whole now that the store itself has
    // written it.
    SettingsStore again(&credentials);
    again.GetSettings();
    QCOMPARE(again.Hosts[0].params.HostName, host0);
    QCOMPARE(again.Split, split);
}

// A size outside the accepted range gives the default of 100,000 and is not moved to the nearer
// limit: 10 becomes 100,000, not 1,000. The scrollback rows further down expect the opposite
// treatment.
void TestSettingsStore::largestReceivedFileAsStored_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("bytes");
    QTest::newRow("no setting takes files of up to 100,000 bytes")
        << QByteArray("[General]\n") << 100000;
    QTest::newRow("a stored size is read back")
        << QByteArray("[General]\nYAPPMaxReceive=2500000\n") << 2500000;
    QTest::newRow("a size under 1,000 bytes gives the default")
        << QByteArray("[General]\nYAPPMaxReceive=10\n") << 100000;
    // 2,000,000,000 still fits in an int, so this row reaches the upper limit itself and not the
    // failure to read a number.
    QTest::newRow("a size over a gigabyte gives the default")
        << QByteArray("[General]\nYAPPMaxReceive=2000000000\n") << 100000;
    QTest::newRow("a value that is not a number gives the default")
        << QByteArray("[General]\nYAPPMaxReceive=lots\n") << 100000;
}

void TestSettingsStore::largestReceivedFileAsStored()
{
    QFETCH(QByteArray, file);
    QFETCH(int, bytes);
    TestSettings::writeRawFile(file);
    SettingsStore store;
    store.GetSettings();
    QCOMPARE(store.YAPPMaxReceive, bytes);
    // The save and second load check that the value in use is the one kept, also where the stored
    // text was out of range or no number and the default took its place.
    store.SaveSettings();
    SettingsStore again;
    again.GetSettings();
    QCOMPARE(again.YAPPMaxReceive, bytes);
}

// Out-of-range numbers are clamped here: 10 becomes 1,000 and 99,999,999 becomes 1,000,000.
void TestSettingsStore::scrollbackAsStored_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("lines");

    QTest::newRow("no setting keeps 50,000 lines") << QByteArray("[General]\n") << 50000;
    QTest::newRow("a stored number of lines is read back")
        << QByteArray("[General]\nScrollbackLines=8000\n") << 8000;
    QTest::newRow("fewer than 1,000 lines are raised to 1,000")
        << QByteArray("[General]\nScrollbackLines=10\n") << 1000;
    QTest::newRow("more than a million lines are lowered to a million")
        << QByteArray("[General]\nScrollbackLines=99999999\n") << 1000000;
    // Text must not be treated as 0, because 0 would then be raised to 1,000 lines. The expected
    // 50,000 shows that a failed read is told apart from a small number.
    QTest::newRow("a value that is not a number gives the default")
        << QByteArray("[General]\nScrollbackLines=lots\n") << 50000;
}

void TestSettingsStore::scrollbackAsStored()
{
    QFETCH(QByteArray, file);
    QFETCH(int, lines);
    TestSettings::writeRawFile(file);
    SettingsStore store;
    store.GetSettings();
    QCOMPARE(store.ScrollbackLines, lines);
    store.SaveSettings();
    SettingsStore again;
    again.GetSettings();
    QCOMPARE(again.ScrollbackLines, lines);
}

// The two ends of the limit are handled differently: 0 and below give the default of 20, while
// 5000 is lowered to 1000. The lowest value kept is 1. savedAddress is the text expected in the
// file after a save, which can differ from what was there.
void TestSettingsStore::listenLimitAndAddressAsStored_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("maxSessions");
    QTest::addColumn<bool>("localOnly");
    QTest::addColumn<QString>("savedAddress");

    QTest::newRow("a stored limit and this machine only are read back")
        << QByteArray("[General]\nlistenMaxSessions=7\nlistenAddress=localhost\n") << 7 << true
        << "localhost";
    QTest::newRow("every address is read back")
        << QByteArray("[General]\nlistenAddress=any\n") << 20 << false << "any";
    // The address is not kept as typed: anything unknown loads as every address, and the save then
    // replaces the text in the file with "any".
    QTest::newRow("an unknown address is every address, as before the setting existed")
        << QByteArray("[General]\nlistenAddress=127.0.0.2\n") << 20 << false << "any";
    QTest::newRow("a limit of 0 would refuse everyone and gives the default")
        << QByteArray("[General]\nlistenMaxSessions=0\n") << 20 << false << "any";
    QTest::newRow("a negative limit gives the default")
        << QByteArray("[General]\nlistenMaxSessions=-3\n") << 20 << false << "any";
    QTest::newRow("a limit that is not a number gives the default")
        << QByteArray("[General]\nlistenMaxSessions=many\n") << 20 << false << "any";
    QTest::newRow("a limit above 1000 is lowered to 1000")
        << QByteArray("[General]\nlistenMaxSessions=5000\n") << 1000 << false << "any";
    QTest::newRow("a limit of one is kept")
        << QByteArray("[General]\nlistenMaxSessions=1\n") << 1 << false << "any";
}

void TestSettingsStore::listenLimitAndAddressAsStored()
{
    QFETCH(QByteArray, file);
    QFETCH(int, maxSessions);
    QFETCH(bool, localOnly);
    QFETCH(QString, savedAddress);

    TestSettings::writeRawFile(file);
    SettingsStore store;
    store.GetSettings();
    QCOMPARE(store.listenMaxSessions, maxSessions);
    // Comparing with LocalHost gives one bool for the row's column: true for this machine only,
    // false for every address. The enum itself needs no metatype declaration that way.
    QCOMPARE(store.listenAddress == SettingsStore::ListenAddress::LocalHost, localOnly);
    // The port keeps its key and format beside the new keys.
    QCOMPARE(store.listenPort, 8015);

    store.SaveSettings();
    QCOMPARE(TestSettings::value("listenMaxSessions").toInt(), maxSessions);
    QCOMPARE(TestSettings::value("listenAddress").toString(), savedAddress);
    QCOMPARE(TestSettings::value("listenPort").toInt(), 8015);
    SettingsStore again;
    again.GetSettings();
    QCOMPARE(again.listenMaxSessions, maxSessions);
    QCOMPARE(again.listenAddress, store.listenAddress);
}

// Charset names are matched without regard to case and come back in the store's own spelling.
// Unknown and empty names fall back to windows-1252, the same as a missing key.
void TestSettingsStore::hostCharsetAsStored_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("charset");

    QTest::newRow("a missing key gives Windows-1252, as before the setting existed")
        << QByteArray("[General]\nHostParams4=node|8011|G8ABC||\n") << QByteArray("windows-1252");
    QTest::newRow("IBM437 is read back")
        << QByteArray("[General]\nHostCharset4=IBM437\n") << QByteArray("IBM437");
    QTest::newRow("utf-8 is read back")
        << QByteArray("[General]\nHostCharset4=utf-8\n") << QByteArray("utf-8");
    // The lower-case text loads as "IBM437", and the save in hostCharsetAsStored then writes that
    // spelling, so the file is brought to one form.
    QTest::newRow("a name in other case is the same choice")
        << QByteArray("[General]\nHostCharset4=ibm437\n") << QByteArray("IBM437");
    QTest::newRow("an unknown name gives Windows-1252")
        << QByteArray("[General]\nHostCharset4=KOI8-R\n") << QByteArray("windows-1252");
    QTest::newRow("an empty value gives Windows-1252")
        << QByteArray("[General]\nHostCharset4=\n") << QByteArray("windows-1252");
}

// The name has a key of its own beside the entry, so it can go wrong independently of it. The rows
// cover the cases where a name in the file must not reach the label, or reaches it changed.
void TestSettingsStore::hostNameOfAnEntryAsStored_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("label");
    const QByteArray entry = "[General]\nHostParams5=gb7abc.example|8011|G0ABC||\n";
    QTest::newRow("a file without a name gives none") << entry << QString();
    QTest::newRow("a stored name is read, blanks around it dropped")
        << entry + "HostLabel5=\"  Home node \"\n" << QStringLiteral("Home node");
    QTest::newRow("a name on a free entry is not read")
        << QByteArray("[General]\nHostParams5=|0|||\nHostLabel5=Gone\n") << QString();
    // The name is refused as a whole rather than cut at the separator, so the label is empty and
    // not "a".
    QTest::newRow("a hand-edited name with a separator is not read")
        << entry + "HostLabel5=a|b\n" << QString();
    // Length is handled by cutting instead: 70 characters become the first 60. The separator row
    // above drops the name.
    QTest::newRow("a hand-edited name longer than 60 characters is cut")
        << entry + "HostLabel5=" + QByteArray(70, 'n') + "\n" << QString(60, QLatin1Char('n'));
}

void TestSettingsStore::hostNameOfAnEntryAsStored()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, label);
    TestSettings::writeRawFile(file);
    SettingsStore store;
    store.GetSettings();
    QCOMPARE(store.Hosts[5].label, label);
    // The entry itself reads as it would without the name.
    QCOMPARE(store.Hosts[4].label, QString());
}

// An invalid QVariant, which is what reading a missing key gives, stands for "no key expected" in
// the last column.
void TestSettingsStore::hostNameOfAnEntryIsSavedApartOrNotAtAll_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("a name is kept under its own key")
        << QByteArray("gb7abc.example") << "Home node" << QVariant(QStringLiteral("Home node"));
    QTest::newRow("an entry without a name leaves no key")
        << QByteArray("gb7abc.example") << "" << QVariant();
    QTest::newRow("a free entry leaves no key, whatever its name")
        << QByteArray() << "Home node" << QVariant();
}

// Entry 7 starts free with a leftover name in the file, so rows that expect no key prove a removal
// and not merely that nothing was written.
void TestSettingsStore::hostNameOfAnEntryIsSavedApartOrNotAtAll()
{
    QFETCH(QByteArray, address);
    QFETCH(QString, label);
    QFETCH(QVariant, stored);
    // A name saved before is taken out when it is gone.
    TestSettings::setValue("HostLabel7", "Old name");
    SettingsStore store;
    store.GetSettings();
    store.Hosts[7].params.HostName = address;
    store.Hosts[7].params.Port = 8011;
    store.Hosts[7].label = label;
    QVERIFY(store.SaveSettings());
    QCOMPARE(TestSettings::value("HostLabel7"), stored);
    // The entry's own value is the one a build without names reads.
    if (!address.isEmpty())
        QCOMPARE(TestSettings::value("HostParams7").toString(),
                 QStringLiteral("gb7abc.example|8011|||"));
    SettingsStore again;
    again.GetSettings();
    // In the free row the port was set to 8011 and the label to "Home node", yet neither makes the
    // entry count as used: without a host name the label is not stored and reads back empty.
    QCOMPARE(again.Hosts[7].label, address.isEmpty() ? QString() : label);
}

// Entry 3 has no charset key in these files and has to show the default, so a value read for entry
// 4 that was applied to the wrong index would be noticed. The save then checks the spelling
// written back.
void TestSettingsStore::hostCharsetAsStored()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, charset);

    TestSettings::writeRawFile(file);
    SettingsStore store;
    store.GetSettings();
    QCOMPARE(store.Hosts[4].charset, charset);
    QCOMPARE(store.Hosts[3].charset, QByteArray("windows-1252"));

    store.SaveSettings();
    QCOMPARE(TestSettings::value(SettingsStore::charsetKey(4)).toString(),
             QString::fromLatin1(charset));
}

void TestSettingsStore::hostCharsetSurvivesSaveAndReload()
{
    storeHost(2, "bbs.example|6300|G8ABC||1 0 0 0 0 0\r");
    SettingsStore store;
    store.GetSettings();
    store.Hosts[2].charset = SettingsStore::CharsetIBM437;
    // Entry 9 is free, and its charset is still expected back. A charset survives without a host
    // name, unlike a label, which is dropped from a free entry.
    store.Hosts[9].charset = SettingsStore::CharsetUtf8Only;
    store.SaveSettings();

    // The host entry's own value is exactly what it was.
    QVERIFY(storedHost(2) == "bbs.example|6300|G8ABC||1 0 0 0 0 0\r");
    SettingsStore again;
    again.GetSettings();
    QCOMPARE(again.Hosts[2].charset, QByteArray("IBM437"));
    QCOMPARE(again.Hosts[9].charset, QByteArray("utf-8"));
    QCOMPARE(again.Hosts[0].charset, QByteArray("windows-1252"));
    QCOMPARE(again.Hosts[2].params.HostName, QByteArray("bbs.example"));
}

// Checks that the limit is in bytes and that the cut falls between characters, as for host names,
// but with three-byte characters and the path's own limit.
void TestSettingsStore::overlongYappPathIsCut()
{
    // Six bytes of "/home/" and 98 characters of three bytes make exactly 300 bytes, so the loop
    // ends on a whole character and the path itself is valid UTF-8.
    QByteArray path = "/home/";
    while (path.size() < 300)
        path += "\xE2\x82\xAC"; // €, three bytes
    TestSettings::setValue("YAPPPath", QString::fromUtf8(path));
    SettingsStore store;
    store.GetSettings();
    QVERIFY(store.YAPPPath.size() <= HostLimits::YAPPPath);
    // Together with the check above this leaves a window of three sizes. Stepping back to a
    // character boundary can cost at most two bytes here, so a shorter result would mean that a
    // whole character too many was dropped.
    QVERIFY(store.YAPPPath.size() > HostLimits::YAPPPath - 3);
    QVERIFY(path.startsWith(store.YAPPPath));
    QVERIFY(QString::fromUtf8(store.YAPPPath).toUtf8() == store.YAPPPath); // valid UTF-8
}

// "true" in either case and "1" switch it on; the rest of the rows, damaged and empty values among
// them, leave it off. A broken file therefore can't switch automatic reconnecting on.
void TestSettingsStore::hostReconnectAsStored_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("reconnect");

    QTest::newRow("a missing key is off, as before the setting existed")
        << QByteArray("[General]\nHostParams6=node|8011|G8ABC||\n") << false;
    QTest::newRow("true is on") << QByteArray("[General]\nHostReconnect6=true\n") << true;
    QTest::newRow("TRUE in other case is on")
        << QByteArray("[General]\nHostReconnect6=TRUE\n") << true;
    QTest::newRow("1 is on") << QByteArray("[General]\nHostReconnect6=1\n") << true;
    QTest::newRow("false is off") << QByteArray("[General]\nHostReconnect6=false\n") << false;
    QTest::newRow("0 is off") << QByteArray("[General]\nHostReconnect6=0\n") << false;
    QTest::newRow("a damaged value is off")
        << QByteArray("[General]\nHostReconnect6=maybe\n") << false;
    QTest::newRow("an empty value is off") << QByteArray("[General]\nHostReconnect6=\n") << false;
}

void TestSettingsStore::hostReconnectAsStored()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, reconnect);

    TestSettings::writeRawFile(file);
    SettingsStore store;
    store.GetSettings();
    QCOMPARE(store.Hosts[6].reconnect, reconnect);
    QVERIFY(!store.Hosts[5].reconnect);

    store.SaveSettings();
    // Whatever spelling was read, the save writes "true" or "false": "1" and "TRUE" become "true",
    // and "maybe" becomes "false". Off is stored as text, not by removing the key.
    QCOMPARE(TestSettings::value(SettingsStore::reconnectKey(6)).toString(),
             reconnect ? QStringLiteral("true") : QStringLiteral("false"));
}

// Entry 3 holds a host and entry 15 is free; both flags must come back, and the loop checks that
// the other entries stay off. The entry's own value is compared as well, since the flag must not
// be added to its five fields.
void TestSettingsStore::hostReconnectSurvivesSaveAndReload()
{
    storeHost(3, "bbs.example|6300|G8ABC||1 0 0 0 0 0\r");
    SettingsStore store;
    store.GetSettings();
    store.Hosts[3].reconnect = true;
    store.Hosts[15].reconnect = true;
    store.SaveSettings();

    // The host entry's own value keeps its format.
    QVERIFY(storedHost(3) == "bbs.example|6300|G8ABC||1 0 0 0 0 0\r");
    SettingsStore again;
    again.GetSettings();
    for (int i = 0; i < HostLimits::HostCount; ++i)
        QCOMPARE(again.Hosts[i].reconnect, i == 3 || i == 15);
    QCOMPARE(again.Hosts[3].params.HostName, QByteArray("bbs.example"));

    // And off again.
    again.Hosts[3].reconnect = false;
    // Goes from on to off with "true" already in the file. Off is the default too, so a save that
    // skipped defaults would leave the old "true" standing, and the third store would read it as
    // on.
    again.SaveSettings();
    SettingsStore third;
    third.GetSettings();
    QVERIFY(!third.Hosts[3].reconnect);
    QVERIFY(third.Hosts[15].reconnect);
}

// Follows a password from a file written without a keychain: it is read from the entry's fourth
// field, handed to the credential store on the save, and blanked in the file. The last store then
// has to get it from the keychain.
void TestSettingsStore::storedPasswordMovesToKeychain()
{
    storeHost(2, "node|8011|G8ABC|oldsecret|m");
    FakeCredentialStore credentials;
    {
        SettingsStore store(&credentials);
        store.GetSettings();
        QVERIFY(store.Hosts[2].params.Password == "oldsecret");
        store.SaveSettings();
    }
    QVERIFY(credentials.entries.value(key(2)) == "oldsecret");
    QVERIFY(storedHost(2) == QByteArray("node|8011|G8ABC||m"));
    // Searches the raw bytes of the whole file, since a check of the entry's own key would miss a
    // copy left under another key.
    QVERIFY(!TestSettings::rawFile().contains("oldsecret"));

    SettingsStore reloaded(&credentials);
    reloaded.GetSettings();
    QVERIFY(reloaded.Hosts[2].params.Password == "oldsecret");
}

// Two ways of having no keychain must act alike: a credential store that reports itself
// unavailable, and none passed in at all. In both the password stays in the file, because blanking
// it would lose the one copy there is.
void TestSettingsStore::passwordStaysInFieldWithoutKeychain()
{
    storeHost(2, "node|8011|G8ABC|oldsecret|m");
    FakeCredentialStore unavailable;
    unavailable.available = false;
    SettingsStore withFailingKeychain(&unavailable);
    withFailingKeychain.GetSettings();
    QVERIFY(withFailingKeychain.Hosts[2].params.Password == "oldsecret");
    withFailingKeychain.SaveSettings();
    QVERIFY(storedHost(2) == QByteArray("node|8011|G8ABC|oldsecret|m"));

    // This store reads what the first one saved, so it also shows that a save with a failing
    // keychain left a file that still loads completely.
    SettingsStore withoutKeychain;
    withoutKeychain.GetSettings();
    QVERIFY(withoutKeychain.Hosts[2].params.Password == "oldsecret");
    withoutKeychain.SaveSettings();
    QVERIFY(storedHost(2) == QByteArray("node|8011|G8ABC|oldsecret|m"));
}

// Without a credential store the password goes into the file as plain text, so the file's
// permissions are what protects it. Both a newly written file and an existing one have to end up
// private.
void TestSettingsStore::settingsFileIsPrivateWhenItHoldsAPassword()
{
    SettingsStore store;
    store.GetSettings();
    store.Hosts[0].params = makeHost("node", 23, "u", "secret", "");
    store.SaveSettings();
    QVERIFY(TestSettings::rawFile().contains("secret"));
    QVERIFY(privateToOwner(SettingsStore::fileName()));

    // Once more over an existing file that had been left readable.
    QFile::setPermissions(SettingsStore::fileName(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The password has to change here. A save of the same values leaves the file unwritten, as
    // aSaveWritesTheFileOnlyWhenAValueDiffers expects, and would not show what a write does to the
    // loosened permissions.
    store.Hosts[0].params.Password = "other";
    store.SaveSettings();
    QVERIFY(privateToOwner(SettingsStore::fileName()));
}

void TestSettingsStore::passwordWithSeparatorNeverGoesIntoTheFile()
{
    // The keychain took the dialog's password, then stopped answering.
    FakeCredentialStore credentials;
    credentials.available = false;
    SettingsStore store(&credentials);
    store.GetSettings();
    // Written into the entry, this password would give "node|23|u|a|b|m", which reads back as
    // password "a" and monitor field "b|m". So the password is left out of the file even though no
    // keychain takes it, and the other fields stay intact.
    store.Hosts[1].params = makeHost("node", 23, "u", "a|b", "m");
    store.SaveSettings();
    QVERIFY(storedHost(1) == QByteArray("node|23|u||m"));

    // Loads without a credential store, so the result rests on the file alone. User and monitor
    // field are the ones to check: they stand on either side of the blanked password.
    SettingsStore reloaded;
    reloaded.GetSettings();
    QCOMPARE(reloaded.Hosts[1].params.User, QByteArray("u"));
    QCOMPARE(reloaded.Hosts[1].params.MonitorField, QByteArray("m"));
}

// The store has to remember which passwords the keychain already holds. The counts show that it
// asks for a write when a password differs and stays silent when anything else is saved.
void TestSettingsStore::saveWithoutPasswordChangeMakesNoKeychainCall()
{
    FakeCredentialStore credentials;
    // The passwords are put straight into the fake and the stored entries have an empty password
    // field, which is the state left behind by an earlier run with a keychain.
    credentials.entries.insert(key(0), "one");
    credentials.entries.insert(key(7), "seven");
    storeHost(0, "a|1|u||");
    storeHost(7, "b|2|v||");
    SettingsStore store(&credentials);
    store.GetSettings();
    QVERIFY(store.Hosts[7].params.Password == "seven");
    store.SaveSettings(); // the first save may settle never-seen entries
    credentials.resetCounts();

    // What a monitor toggle or a split change saves.
    store.Hosts[0].params.MonitorField = "1 1 0 0 0 0\r";
    store.ChatMode = 0;
    store.Split = 70;
    store.SaveSettings();
    store.SaveSettings();
    QCOMPARE(credentials.calls(), 0);

    // One changed password costs one write. calls() is 1 as well, so no read came with it and
    // entry 0, whose password is unchanged, was not written again. The save that follows adds
    // nothing.
    store.Hosts[7].params.Password = "changed";
    store.SaveSettings();
    QCOMPARE(credentials.writes, 1);
    QCOMPARE(credentials.calls(), 1);
    QVERIFY(credentials.entries.value(key(7)) == "changed");
    store.SaveSettings();
    QCOMPARE(credentials.calls(), 1);
}

// An emptied password means a removal, not a write of empty bytes. It must also happen once: the
// second save still sees an empty password but has nothing left to remove, so the count stays at
// 1.
void TestSettingsStore::emptiedPasswordIsRemovedFromKeychainOnce()
{
    FakeCredentialStore credentials;
    credentials.entries.insert(key(4), "secret");
    storeHost(4, "a|1|u||");
    SettingsStore store(&credentials);
    store.GetSettings();
    // Saves once before the counts are reset, so that calls the first save may make for entries it
    // has not seen before are not mixed up with the removal.
    store.SaveSettings();
    credentials.resetCounts();

    store.Hosts[4].params.Password.clear();
    store.SaveSettings();
    QCOMPARE(credentials.removes, 1);
    QVERIFY(!credentials.entries.contains(key(4)));
    store.SaveSettings();
    QCOMPARE(credentials.calls(), 1);

    SettingsStore reloaded(&credentials);
    reloaded.GetSettings();
    QVERIFY(reloaded.Hosts[4].params.Password.isEmpty());
}

// Each entry with an empty password field is a reason to ask the keychain, and there are 16 of
// them. A keychain that doesn't answer could cost a wait each time, so after the first failed read
// the rest are expected to be skipped.
void TestSettingsStore::unavailableKeychainIsAskedOnceAtStart()
{
    SettingsStore writer;
    writer.GetSettings();
    writer.SaveSettings(); // all 16 entries stored, every password field empty

    // Marked unavailable before the store loads, so the very first read fails. The count of 1 for
    // reads, and still 1 for all calls after the save, shows that the save doesn't ask again
    // either.
    FakeCredentialStore credentials;
    credentials.available = false;
    SettingsStore store(&credentials);
    store.GetSettings();
    QCOMPARE(credentials.reads, 1);
    store.SaveSettings();
    QCOMPARE(credentials.calls(), 1);

    // A password typed in then is offered to the keychain once, and kept in the file.
    store.Hosts[0].params = makeHost("node", 23, "u", "secret", "");
    // The first save offers the new password and fails; the second must not try again, which keeps
    // writes at 1. Since the keychain didn't take it, the password has to appear in the file.
    store.SaveSettings();
    store.SaveSettings();
    QCOMPARE(credentials.writes, 1);
    QVERIFY(storedHost(0) == QByteArray("node|23|u|secret|"));
}

void TestSettingsStore::availabilityProbe()
{
    QCOMPARE(SettingsStore().credentialStoreAvailable(), false);
    FakeCredentialStore credentials;
    SettingsStore store(&credentials);
    QCOMPARE(store.credentialStoreAvailable(), true);
    // The same store object changes its answer, so availability is asked for anew and not
    // remembered from the first call. A store built without credentials reports false.
    credentials.available = false;
    QCOMPARE(store.credentialStoreAvailable(), false);
}

// readPaneFont() is static and reads the settings directly, so the font can be had without loading
// a store. The test goes through both ways: saved from a store's Font member, read back by the
// static function, then loaded into a store.
void TestSettingsStore::paneFontDefaultsAndRoundTrip()
{
    PaneFontSettings font = SettingsStore::readPaneFont();
    QCOMPARE(font.family, QStringLiteral("Courier New"));
    QCOMPARE(font.pointSize, 10);
    QCOMPARE(font.weight, 50);
    QCOMPARE(font.italic, false);

    font.family = QStringLiteral("DejaVu Sans Mono");
    font.pointSize = 13;
    font.weight = 75;
    font.italic = true;
    // This store saves without having loaded, so apart from Font it writes the values it was
    // constructed with. That is harmless here because init() cleared the settings; over existing
    // settings it would replace them.
    SettingsStore written;
    written.Font = font;
    written.SaveSettings();
    const PaneFontSettings back = SettingsStore::readPaneFont();
    QCOMPARE(back.family, font.family);
    QCOMPARE(back.pointSize, 13);
    QCOMPARE(back.weight, 75);
    QCOMPARE(back.italic, true);

    // A save of the values read keeps the font as it was.
    SettingsStore store;
    // Font has to be loaded with the other members. If GetSettings() left it out, the save below
    // would write the default size of 10 over the stored 13.
    store.GetSettings();
    QCOMPARE(store.Font.pointSize, 13);
    store.SaveSettings();
    QCOMPARE(SettingsStore::readPaneFont().pointSize, 13);
}

// A keychain whose first write runs a nested "event loop" in which the
// program changes a value and saves again, as a timer firing during a
// keychain wait can.
class ReenteringCredentialStore : public FakeCredentialStore {
public:
    // Runs once, at the first write, and is empty afterwards. While it is empty the class behaves
    // like the plain fake.
    std::function<void()> duringWrite;
    bool write(const QString& key, const QByteArray& secret) override
    {
        if (duringWrite) {
            // The callback is moved out and the member cleared before the call, because the nested
            // save can reach write() on this same object. With the member still set it would start
            // itself again without end. A moved-from std::function has no specified content, hence
            // the explicit nullptr.
            auto nested = std::move(duringWrite);
            duringWrite = nullptr;
            nested();
        }
        // The outer write finishes after the nested save has run, so its caller continues with
        // values that may be out of date by then. That is the situation the test is about.
        return FakeCredentialStore::write(key, secret);
    }
};

// Trace: the outer save forms entry 0 with a monitor field starting "4", then writes entry 1's
// password. In that write the field is changed to start with "14", Split becomes 70, and a nested
// save runs. When the outer save resumes, it must not put its older text over the newer one, so
// the file has to end with "14" and 70.
void TestSettingsStore::saveAskedForDuringASaveWinsWithTheNewerValues()
{
    ReenteringCredentialStore credentials;
    SettingsStore store(&credentials);
    store.GetSettings();
    store.Hosts[0].params.HostName = "gb7abc";
    store.Hosts[0].params.MonitorField = "4 1 1 0 1 0 1 1\r";
    // Entry 1's password is written after entry 0's value has been formed.
    store.Hosts[1].params.HostName = "gb7xyz";
    store.Hosts[1].params.Password = "pw";
    // Captures the store by reference, which holds because the callback runs inside
    // store.SaveSettings(). The credentials are declared before the store and so outlive it.
    credentials.duringWrite = [&store] {
        store.Hosts[0].params.MonitorField = "14 1 1 0 1 0 1 1\r";
        store.Split = 70;
        store.SaveSettings();
    };
    QVERIFY(store.SaveSettings());
    QCOMPARE(TestSettings::value("Split").toInt(), 70);
    QCOMPARE(TestSettings::value("HostParams0").toString(),
             QStringLiteral("gb7abc|0|||14 1 1 0 1 0 1 1\r"));
}

// keys and values run in parallel: values[n] is the text expected under keys[n]. The keys have to
// follow the order of KissFields, since they are compared with the list storedKissKeys() builds.
void TestSettingsStore::kissHostSurvivesSaveAndReload_data()
{
    QTest::addColumn<SettingsStore::KissTnc>("tnc");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");

    // An empty device means TCP and leaves no HostDevice2 key. Baud and KISS port are stored in
    // each of these rows, even at 9600 and 0 as here, while a TNC parameter has a key when it is
    // set.
    QTest::newRow("a TNC over TCP with every TNC parameter keeps no device")
        << makeTnc(QString(), 9600, 0, 30, 63, 10)
        << QStringList{"HostBaud2", "HostKissPort2", "HostTxDelay2", "HostPersistence2",
                       "HostSlotTime2"}
        << QStringList{"9600", "0", "30", "63", "10"};
    QTest::newRow("a TNC on a serial port at 1200 baud on KISS port 3")
        << makeTnc(QStringLiteral("/dev/ttyUSB0"), 1200, 3, -1, -1, -1)
        << QStringList{"HostDevice2", "HostBaud2", "HostKissPort2"}
        << QStringList{"/dev/ttyUSB0", "1200", "3"};
    // 0 and 255 are the two ends of a byte. TXDELAY 0 must be stored and not taken for unset,
    // while the persistence given as -1 must leave no key.
    QTest::newRow("a Bluetooth TNC at 115200 baud on KISS port 15 with TXDELAY 0 and slot time 255")
        << makeTnc(QStringLiteral("/dev/rfcomm0"), 115200, 15, 0, -1, 255)
        << QStringList{"HostDevice2", "HostBaud2", "HostKissPort2", "HostTxDelay2",
                       "HostSlotTime2"}
        << QStringList{"/dev/rfcomm0", "115200", "15", "0", "255"};
}

void TestSettingsStore::kissHostSurvivesSaveAndReload()
{
    QFETCH(SettingsStore::KissTnc, tnc);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);

    SettingsStore store;
    store.GetSettings();
    store.Hosts[2].params = makeHost("direwolf.example", 8001, "G4ABC-7", "", "1 1 1 0 0 0");
    store.Hosts[2].kind = SettingsStore::HostKind::Kiss;
    store.Hosts[2].paclen = 200;
    store.Hosts[2].kiss = tnc;
    QVERIFY(store.SaveSettings());

    // The entry is stored as an AGWPE one is, the password field empty.
    QVERIFY(storedHost(2) == "direwolf.example|8001|G4ABC-7||1 1 1 0 0 0");
    QCOMPARE(TestSettings::value(SettingsStore::kindKey(2)).toString(), QStringLiteral("kiss"));
    QCOMPARE(TestSettings::value(SettingsStore::paclenKey(2)).toInt(), 200);
    QCOMPARE(storedKissKeys(2), keys);
    for (int n = 0; n < keys.size(); ++n)
        QCOMPARE(TestSettings::value(keys[n]).toString(), values[n]);

    SettingsStore again;
    again.GetSettings();
    // The kind has to come back as KISS and nothing else: isAx25() is true for it as well, but
    // isAgw() must not be, although the entry's own value has the same form for both.
    QVERIFY(again.isKiss(2));
    QVERIFY(again.isAx25(2));
    QVERIFY(!again.isAgw(2));
    QCOMPARE(again.Hosts[2].paclen, 200);
    // Compared as text so that a failure prints all six settings in readable form; the structs
    // themselves have no such output.
    QCOMPARE(describe(again.Hosts[2].kiss), describe(tnc));
    QCOMPARE(again.Hosts[2].kiss.serial(), !tnc.device.isEmpty());
    QCOMPARE(again.Hosts[2].params.HostName, QByteArray("direwolf.example"));
    QCOMPARE(again.Hosts[2].params.User, QByteArray("G4ABC-7"));
}

// Sets just the kind, in capitals, and the entry. What is missing has to come from the defaults:
// 9600 baud, KISS port 0, TCP, and three parameters that are unset rather than 0.
void TestSettingsStore::kissHostDefaults()
{
    // Nothing but the kind (in any case) and the entry.
    TestSettings::writeRawFile("[General]\nHostKind5=KISS\nHostParams5=localhost|8001|G4ABC||\n");
    SettingsStore store;
    store.GetSettings();
    QVERIFY(store.isKiss(5));
    QVERIFY(store.isAx25(5));
    QCOMPARE(store.Hosts[5].paclen, SettingsStore::DefaultPaclen);
    QCOMPARE(describe(store.Hosts[5].kiss), describe(makeTnc(QString(), 9600, 0, -1, -1, -1)));
    QVERIFY(!store.Hosts[5].kiss.serial());
    // The other entries are nodes, with the same defaults in memory.
    QVERIFY(!store.isAx25(4));
    QCOMPARE(describe(store.Hosts[4].kiss), describe(SettingsStore::KissTnc()));

    store.SaveSettings();
    // The save adds keys for baud and KISS port although the file had none. The unset parameters
    // and the empty device stay out, so the file doesn't claim values nobody chose.
    QCOMPARE(storedKissKeys(5), QStringList({"HostBaud5", "HostKissPort5"}));
    QCOMPARE(TestSettings::value("HostBaud5").toInt(), 9600);
    QCOMPARE(TestSettings::value("HostKissPort5").toInt(), 0);
}

// Each row damages one field of entry 7 and gives the complete settings expected, so a bad value
// that disturbed another field would show up too. The values just inside and just outside a range
// stand side by side.
void TestSettingsStore::damagedKissValueGivesItsDefault_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<SettingsStore::KissTnc>("tnc");

    const SettingsStore::KissTnc defaults;
    // Starts from default settings and changes one field, so a row names just what it expects to
    // be kept. The rows without it expect plain defaults.
    auto with = [](std::function<void(SettingsStore::KissTnc&)> change) {
        SettingsStore::KissTnc tnc;
        change(tnc);
        return tnc;
    };
    QTest::newRow("a baud that is not a number is 9600") << "Baud" << "fast" << defaults;
    QTest::newRow("a baud that is no standard rate is 9600") << "Baud" << "9601" << defaults;
    QTest::newRow("a baud below 1200 is 9600") << "Baud" << "300" << defaults;
    QTest::newRow("a baud above 115200 is 9600") << "Baud" << "230400" << defaults;
    QTest::newRow("a negative baud is 9600") << "Baud" << "-9600" << defaults;
    QTest::newRow("an empty baud is 9600") << "Baud" << "" << defaults;
    QTest::newRow("a standard baud is kept")
        << "Baud" << "38400" << with([](SettingsStore::KissTnc& t) { t.baud = 38400; });
    QTest::newRow("KISS port 16 is beyond 15 and gives 0") << "KissPort" << "16" << defaults;
    QTest::newRow("a negative KISS port gives 0") << "KissPort" << "-1" << defaults;
    QTest::newRow("a KISS port of letters gives 0") << "KissPort" << "two" << defaults;
    QTest::newRow("KISS port 15 is kept")
        << "KissPort" << "15" << with([](SettingsStore::KissTnc& t) { t.port = 15; });
    // A bad TNC parameter becomes unset, not 0 and not 255: 0 would be a real value sent on,
    // whereas unset leaves the TNC with its own. A bad KISS port, in contrast, becomes 0.
    QTest::newRow("TXDELAY 256 is beyond a byte and unset") << "TxDelay" << "256" << defaults;
    QTest::newRow("a negative TXDELAY is unset") << "TxDelay" << "-1" << defaults;
    QTest::newRow("a TXDELAY with a fraction is unset") << "TxDelay" << "3.5" << defaults;
    QTest::newRow("an empty TXDELAY is unset") << "TxDelay" << "" << defaults;
    QTest::newRow("TXDELAY 255 is kept")
        << "TxDelay" << "255" << with([](SettingsStore::KissTnc& t) { t.txDelay = 255; });
    QTest::newRow("a persistence of letters is unset") << "Persistence" << "high" << defaults;
    QTest::newRow("persistence 1000 is unset") << "Persistence" << "1000" << defaults;
    QTest::newRow("persistence 0 is kept")
        << "Persistence" << "0" << with([](SettingsStore::KissTnc& t) { t.persistence = 0; });
    QTest::newRow("a slot time beyond a byte is unset") << "SlotTime" << "99999999999" << defaults;
    QTest::newRow("a slot time of other text is unset") << "SlotTime" << "10ms" << defaults;
    // Blanks around a number are ignored, but other text next to it is not: " 12 " gives 12 while
    // "10ms" in the row above is unset.
    QTest::newRow("a slot time with blanks around is read")
        << "SlotTime" << " 12 " << with([](SettingsStore::KissTnc& t) { t.slotTime = 12; });
    QTest::newRow("a device with blanks around is trimmed")
        << "Device" << "  /dev/ttyACM0 "
        << with([](SettingsStore::KissTnc& t) { t.device = QStringLiteral("/dev/ttyACM0"); });
    QTest::newRow("a blank device is TCP") << "Device" << "   " << defaults;
}

void TestSettingsStore::damagedKissValueGivesItsDefault()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(SettingsStore::KissTnc, tnc);

    const QString key = SettingsStore::kissKey(field.toLatin1().constData(), 7);
    // The raw file goes first, since it sets the whole content; the damaged value is then added
    // through setValue(), which quotes or escapes it as needed. Written into the raw text, values
    // with blanks around them could be read differently.
    TestSettings::writeRawFile("[General]\nHostKind7=kiss\nHostParams7=localhost|8001|G4ABC||\n");
    TestSettings::setValue(key, stored);
    SettingsStore store;
    store.GetSettings();
    QCOMPARE(describe(store.Hosts[7].kiss), describe(tnc));

    // Saved, what was read replaces the damaged value; an unset one leaves no key.
    store.SaveSettings();
    SettingsStore again;
    again.GetSettings();
    QCOMPARE(describe(again.Hosts[7].kiss), describe(tnc));
    // Baud and KISS port keep their keys even when a default replaced the bad value. The other
    // fields keep theirs when a value remains. The optionals are tested for having a value, not
    // for being nonzero, so persistence 0 counts as kept.
    const bool kept = field == QLatin1String("Baud") || field == QLatin1String("KissPort") ||
                      (field == QLatin1String("Device") && !tnc.device.isEmpty()) ||
                      (field == QLatin1String("TxDelay") && tnc.txDelay) ||
                      (field == QLatin1String("Persistence") && tnc.persistence) ||
                      (field == QLatin1String("SlotTime") && tnc.slotTime);
    QCOMPARE(TestSettings::value(key).isValid(), kept);
}

// Goes from six keys to three. Device, TXDELAY and slot time are given up, and their old keys have
// to be removed; left in the file, they would come back on the next load as if they were still
// set.
void TestSettingsStore::unsetTncParameterIsTakenOut()
{
    SettingsStore store;
    store.GetSettings();
    store.Hosts[1].params = makeHost("localhost", 8001, "G4ABC", "", "1 1 1 0 0 0");
    store.Hosts[1].kind = SettingsStore::HostKind::Kiss;
    store.Hosts[1].kiss = makeTnc(QStringLiteral("/dev/ttyUSB1"), 4800, 1, 25, 100, 5);
    store.SaveSettings();
    QCOMPARE(storedKissKeys(1).size(), 6);

    // Back to the TNC's own values, and over TCP: those keys go.
    store.Hosts[1].kiss = makeTnc(QString(), 4800, 1, -1, 100, -1);
    // The count is taken just before the save so that the test depends on the difference alone.
    // Baud, KISS port and persistence are unchanged here, so the one write comes from removing
    // keys: a removal has to count as a difference too.
    const int writes = store.fileWrites();
    store.SaveSettings();
    QCOMPARE(store.fileWrites(), writes + 1);
    QCOMPARE(storedKissKeys(1), QStringList({"HostBaud1", "HostKissPort1", "HostPersistence1"}));
    // Nothing left to change: the file is not written again.
    store.SaveSettings();
    QCOMPARE(store.fileWrites(), writes + 1);
    SettingsStore again;
    again.GetSettings();
    QCOMPARE(describe(again.Hosts[1].kiss), describe(makeTnc(QString(), 4800, 1, -1, 100, -1)));
}

// Settings at their defaults have no key, so the expected lists leave them out: v2.0 only appears
// as "1" when it is on and is absent when it is off. Keys follow the order of LinkFields, and
// HostT34 is T3 of entry 4.
void TestSettingsStore::linkSetupSurvivesSaveAndReload_data()
{
    QTest::addColumn<SettingsStore::LinkSetup>("link");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("every setting away from its default")
        << makeLink(true, 7, 20, 10, 600, {"G4ABC-1", "G4ABC-2"})
        << QStringList{"HostV20Only4", "HostMaxFrame4", "HostRetries4",
                       "HostFrack4",   "HostT34",       "HostAlsoAnswer4"}
        << QStringList{"1", "7", "20", "10", "600", "G4ABC-1,G4ABC-2"};
    // The limits come from the store's constants but the expected texts are written out, so this
    // row also pins the constants to 127, 30, 30 and 3600. Changing a limit means changing the
    // text here.
    QTest::newRow("the highest of each range, one call")
        << makeLink(false, SettingsStore::MaxWindow, SettingsStore::MaxRetries,
                    SettingsStore::MaxFrack, SettingsStore::MaxT3, {"G4ABC"})
        << QStringList{"HostMaxFrame4", "HostRetries4", "HostFrack4", "HostT34", "HostAlsoAnswer4"}
        << QStringList{"127", "30", "30", "3600", "G4ABC"};
    QTest::newRow("the lowest of each range, as many calls as are kept")
        << makeLink(false, 1, 1, 1, 10,
                    {"G4ABC-1", "G4ABC-2", "G4ABC-3", "G4ABC-4", "G4ABC-5", "G4ABC-6", "G4ABC-7",
                     "G4ABC-8"})
        << QStringList{"HostMaxFrame4", "HostRetries4", "HostFrack4", "HostT34", "HostAlsoAnswer4"}
        << QStringList{"1", "1", "1", "10",
                       "G4ABC-1,G4ABC-2,G4ABC-3,G4ABC-4,G4ABC-5,G4ABC-6,G4ABC-7,G4ABC-8"};
    QTest::newRow("v2.0 alone") << makeLink(true, 0, 10, 3, 300, {}) << QStringList{"HostV20Only4"}
                                << QStringList{"1"};
}

void TestSettingsStore::linkSetupSurvivesSaveAndReload()
{
    QFETCH(SettingsStore::LinkSetup, link);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);

    SettingsStore store;
    store.GetSettings();
    store.Hosts[4].params = makeHost("direwolf.example", 8001, "G4ABC-7", "", "1 1 1 0 0 0");
    store.Hosts[4].kind = SettingsStore::HostKind::Kiss;
    store.Hosts[4].link = link;
    QVERIFY(store.SaveSettings());
    QCOMPARE(storedLinkKeys(4), keys);
    for (int n = 0; n < keys.size(); ++n)
        QCOMPARE(TestSettings::value(keys[n]).toString(), values[n]);
    // The KISS keys are as they were without them.
    QCOMPARE(storedKissKeys(4), QStringList({"HostBaud4", "HostKissPort4"}));

    SettingsStore again;
    again.GetSettings();
    // The text comes first because a failure prints both sides in readable form. The == after it
    // catches what the text can't show, such as an empty list against a list with one empty call.
    QCOMPARE(describe(again.Hosts[4].link), describe(link));
    QVERIFY(again.Hosts[4].link == link);
    // Nothing of it reaches the other entries.
    QCOMPARE(describe(again.Hosts[3].link), describe(SettingsStore::LinkSetup()));
}

void TestSettingsStore::defaultLinkSetupStoresNoKeys()
{
    TestSettings::writeRawFile(KissEntry7);
    SettingsStore store;
    store.GetSettings();
    // Written out as numbers rather than taken from a default-constructed LinkSetup, so that a
    // changed default in the type fails this test. MAXFRAME 0 is the value that means "not set".
    const SettingsStore::LinkSetup defaults = makeLink(false, 0, 10, 3, 300, {});
    for (int i = 0; i < HostLimits::HostCount; ++i)
        QCOMPARE(describe(store.Hosts[i].link), describe(defaults));
    store.SaveSettings();
    QCOMPARE(storedLinkKeys(7), QStringList());

    // Set away from the defaults and back: the keys go again.
    store.Hosts[7].link = makeLink(true, 2, 4, 5, 60, {"G4ABC-1"});
    store.SaveSettings();
    QCOMPARE(storedLinkKeys(7).size(), 6);
    store.Hosts[7].link = defaults;
    // Going back to the defaults is a change that only removes keys: six were stored, none may
    // remain, and it costs one write. The following save finds nothing to remove and must not
    // write.
    const int writes = store.fileWrites();
    store.SaveSettings();
    QCOMPARE(store.fileWrites(), writes + 1);
    QCOMPARE(storedLinkKeys(7), QStringList());
    // Nothing left to change: the file is not written again.
    store.SaveSettings();
    QCOMPARE(store.fileWrites(), writes + 1);
    SettingsStore again;
    again.GetSettings();
    QCOMPARE(describe(again.Hosts[7].link), describe(defaults));
}

// The rows give the value just past each limit and the limit itself: 128 and 127 for MAXFRAME, 31
// and 30 for FRACK, 9 and 10 for the lower end of T3. A value outside its range gives the default
// and is not moved to the limit.
void TestSettingsStore::damagedLinkValueGivesItsDefault_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<SettingsStore::LinkSetup>("link");

    const SettingsStore::LinkSetup defaults;
    auto with = [](std::function<void(SettingsStore::LinkSetup&)> change) {
        SettingsStore::LinkSetup link;
        change(link);
        return link;
    };
    QTest::newRow("v2.0 only as 1 is on")
        << "V20Only"
        << "1" << with([](SettingsStore::LinkSetup& l) { l.version20Only = true; });
    QTest::newRow("v2.0 only as 0 is off") << "V20Only"
                                           << "0" << defaults;
    // Only "1" switches this on among the rows; 2 does not, so the text is not simply tested for
    // being nonzero.
    QTest::newRow("v2.0 only as 2 is off") << "V20Only"
                                           << "2" << defaults;
    QTest::newRow("v2.0 only as other text is off") << "V20Only"
                                                    << "yes please" << defaults;
    // 0 is what the setting holds in memory when it isn't set, but it is no valid stored value, as
    // the range starts at 1. Both readings end at the same default, and the save then removes the
    // key.
    QTest::newRow("MAXFRAME 0 is the default") << "MaxFrame"
                                               << "0" << defaults;
    QTest::newRow("MAXFRAME 128 is beyond 127") << "MaxFrame"
                                                << "128" << defaults;
    QTest::newRow("a negative MAXFRAME") << "MaxFrame"
                                         << "-4" << defaults;
    QTest::newRow("a MAXFRAME of letters") << "MaxFrame"
                                           << "four" << defaults;
    QTest::newRow("a MAXFRAME beyond int") << "MaxFrame"
                                           << "99999999999" << defaults;
    QTest::newRow("MAXFRAME 127 is kept")
        << "MaxFrame"
        << "127" << with([](SettingsStore::LinkSetup& l) { l.window = 127; });
    QTest::newRow("a MAXFRAME with blanks around is read")
        << "MaxFrame"
        << " 2 " << with([](SettingsStore::LinkSetup& l) { l.window = 2; });
    QTest::newRow("N2 0 gives 10") << "Retries"
                                   << "0" << defaults;
    QTest::newRow("N2 31 is beyond 30") << "Retries"
                                        << "31" << defaults;
    QTest::newRow("an empty N2 gives 10") << "Retries"
                                          << "" << defaults;
    QTest::newRow("N2 1 is kept") << "Retries"
                                  << "1"
                                  << with([](SettingsStore::LinkSetup& l) { l.retries = 1; });
    QTest::newRow("FRACK 0 gives 3") << "Frack"
                                     << "0" << defaults;
    QTest::newRow("FRACK 31 is beyond 30") << "Frack"
                                           << "31" << defaults;
    QTest::newRow("a FRACK with a fraction gives 3") << "Frack"
                                                     << "2.5" << defaults;
    QTest::newRow("a FRACK in other units gives 3") << "Frack"
                                                    << "3s" << defaults;
    QTest::newRow("FRACK 30 is kept")
        << "Frack"
        << "30" << with([](SettingsStore::LinkSetup& l) { l.frackSeconds = 30; });
    QTest::newRow("T3 9 is below 10") << "T3"
                                      << "9" << defaults;
    QTest::newRow("T3 3601 is beyond an hour") << "T3"
                                               << "3601" << defaults;
    QTest::newRow("a negative T3") << "T3"
                                   << "-300" << defaults;
    QTest::newRow("T3 10 is kept")
        << "T3"
        << "10" << with([](SettingsStore::LinkSetup& l) { l.t3Seconds = 10; });
    QTest::newRow("T3 3600 is kept")
        << "T3"
        << "3600" << with([](SettingsStore::LinkSetup& l) { l.t3Seconds = 3600; });
}

void TestSettingsStore::damagedLinkValueGivesItsDefault()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(SettingsStore::LinkSetup, link);

    const QString key = SettingsStore::kissKey(field.toLatin1().constData(), 7);
    TestSettings::writeRawFile(KissEntry7);
    TestSettings::setValue(key, stored);
    SettingsStore store;
    store.GetSettings();
    QCOMPARE(describe(store.Hosts[7].link), describe(link));

    // Saved, what was read replaces the damaged value; a default leaves no key.
    store.SaveSettings();
    SettingsStore again;
    again.GetSettings();
    QCOMPARE(describe(again.Hosts[7].link), describe(link));
    // Each row alters one field, so comparing the whole struct with the defaults tells whether
    // that field's key should be there. "128" loads as the default and its key goes, while "127"
    // stays.
    QCOMPARE(TestSettings::value(key).isValid(), !(link == SettingsStore::LinkSetup()));
}

// The same seven cases run for three ways a list can arrive: saved through QSettings, typed into
// the file, or set in memory after loading. That makes 21 rows, with the source put in front of
// each name.
void TestSettingsStore::alsoAnswerKeepsValidCallsAsTheyGoOnTheAir_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("calls");

    const QByteArray nine =
        "G4ABC-1,G4ABC-2,G4ABC-3,G4ABC-4,G4ABC-5,G4ABC-6,G4ABC-7,G4ABC-8,G4ABC-9";
    const QStringList eight{"G4ABC-1", "G4ABC-2", "G4ABC-3", "G4ABC-4",
                            "G4ABC-5", "G4ABC-6", "G4ABC-7", "G4ABC-8"};
    for (int source : {AlsoAnswerSaved, AlsoAnswerHandEdited, AlsoAnswerInMemory}) {
        const char* where = source == AlsoAnswerSaved        ? "saved"
                            : source == AlsoAnswerHandEdited ? "hand-edited"
                                                             : "in memory";
        // The return type is spelled out because a lambda would otherwise return by value, and the
        // row must be the one Qt Test holds for the << operators to fill. newRow() copies the
        // name, so the temporary text behind qPrintable() may go.
        auto row = [where](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(where, name)));
        };
        row("lower case and blanks around are as on the air")
            << source << QByteArray(" g4abc-1 , G4abc-2") << QStringList{"G4ABC-1", "G4ABC-2"};
        // Dropped in turn: a dot in the call, an SSID above 15, a call longer than six characters,
        // and a hyphen with no number behind it. The valid calls before and after them stay in
        // order.
        row("invalid calls are dropped")
            << source << QByteArray("G4ABC-1,G4.BC,G4ABC-16,TOOLONG1,G4ABC-,G4ABC-3")
            << QStringList{"G4ABC-1", "G4ABC-3"};
        row("calls beyond eight are dropped") << source << nine << eight;
        // The invalid piece stands first, ahead of nine valid calls. If the limit of eight were
        // applied before the check, G4ABC-8 would be lost; the expected list still has it and
        // drops only G4ABC-9.
        row("a dropped call does not count among the eight")
            << source << QByteArray("NOT A CALL,") + nine << eight;
        // The repeat differs in case, so calls have to be brought to capitals before they are
        // compared with each other.
        row("a repeat counts once")
            << source << QByteArray("G4ABC-1,g4abc-1,G4ABC-2") << QStringList{"G4ABC-1", "G4ABC-2"};
        row("empty pieces are no calls")
            << source << QByteArray(",, ,G4ABC,") << QStringList{"G4ABC"};
        row("nothing valid is no call") << source << QByteArray("?,-1") << QStringList();
    }
}

void TestSettingsStore::alsoAnswerKeepsValidCallsAsTheyGoOnTheAir()
{
    QFETCH(int, source);
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, calls);

    const QString key = SettingsStore::kissKey("AlsoAnswer", 7);
    // Saved by QSettings the text is quoted; typed into the file without
    // quotes, it reads as a list of texts.
    TestSettings::writeRawFile(source == AlsoAnswerHandEdited
                                   ? KissEntry7 + "HostAlsoAnswer7=" + stored + "\n"
                                   : KissEntry7);
    if (source == AlsoAnswerSaved)
        TestSettings::setValue(key, QString::fromLatin1(stored));
    SettingsStore store;
    store.GetSettings();
    // Set after the load, so the cleaning done while reading can't help: the save has to clean the
    // list itself before writing it. For the other two sources the loaded list must already be
    // clean.
    if (source == AlsoAnswerInMemory)
        store.Hosts[7].link.alsoAnswer = QString::fromLatin1(stored).split(QLatin1Char(','));
    else
        QCOMPARE(store.Hosts[7].link.alsoAnswer, calls);

    store.SaveSettings();
    // A list in which no call is valid leaves no key at all, rather than an empty text. Otherwise
    // the cleaned calls replace the original, joined by commas without blanks.
    QCOMPARE(TestSettings::value(key).isValid(), !calls.isEmpty());
    if (!calls.isEmpty())
        QCOMPARE(TestSettings::value(key).toString(), calls.join(QLatin1Char(',')));
    SettingsStore again;
    again.GetSettings();
    QCOMPARE(again.Hosts[7].link.alsoAnswer, calls);
}

// Three ways an entry can have no claim to the KISS keys: it is a node, it is an AGWPE host, or
// its kind is still KISS but it has no host name and so counts as free.
void TestSettingsStore::otherEntriesStoreNoKissKeys_data()
{
    QTest::addColumn<SettingsStore::HostKind>("kind");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("a node entry") << SettingsStore::HostKind::Node << QByteArray("node.example");
    QTest::newRow("an AGWPE entry") << SettingsStore::HostKind::Agw << QByteArray("localhost");
    QTest::newRow("a free KISS entry") << SettingsStore::HostKind::Kiss << QByteArray();
}

void TestSettingsStore::otherEntriesStoreNoKissKeys()
{
    QFETCH(SettingsStore::HostKind, kind);
    QFETCH(QByteArray, name);

    // What a KISS entry left in the file before it became this.
    TestSettings::writeRawFile("[General]\nHostKind9=kiss\nHostParams9=localhost|8001|G4ABC||\n"
                               "HostDevice9=/dev/ttyUSB0\nHostBaud9=1200\nHostKissPort9=2\n"
                               "HostTxDelay9=30\nHostPersistence9=63\nHostSlotTime9=10\n"
                               "HostV20Only9=1\nHostMaxFrame9=2\nHostRetries9=5\n"
                               "HostFrack9=9\nHostT39=60\nHostAlsoAnswer9=G4ABC-1\n");
    SettingsStore store;
    store.GetSettings();
    // Makes sure the leftovers were really loaded. If they had been ignored on reading, the later
    // check for missing keys would say less about what happens to settings held in memory.
    QVERIFY(store.Hosts[9].kiss.serial());
    QVERIFY(store.Hosts[9].link.version20Only);
    store.Hosts[9].params = makeHost(name, 8000, "G4ABC", "", "");
    store.Hosts[9].kind = kind;
    // Settings away from the defaults on every entry, which none of them keeps.
    for (HostEntry& entry : store.Hosts)
        entry.link = makeLink(true, 3, 6, 7, 90, {"G4ABC-2"});
    store.SaveSettings();
    // Covers all entries, not just entry 9: the others had no such keys before, so for them the
    // check is that none were added, and for entry 9 that all twelve were taken out. QVERIFY2
    // prints the keys found in a failure.
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        QVERIFY2(storedKissKeys(i).isEmpty(), qPrintable(storedKissKeys(i).join(", ")));
        QVERIFY2(storedLinkKeys(i).isEmpty(), qPrintable(storedLinkKeys(i).join(", ")));
    }
}

void TestSettingsStore::unprotoAndBeaconBelongToAx25Hosts_data()
{
    QTest::addColumn<SettingsStore::HostKind>("kind");
    QTest::addColumn<bool>("stored");
    QTest::newRow("a node keeps no unproto destination or beacon")
        << SettingsStore::HostKind::Node << false;
    QTest::newRow("an AGWPE host keeps them") << SettingsStore::HostKind::Agw << true;
    QTest::newRow("a KISS host keeps them") << SettingsStore::HostKind::Kiss << true;
}

// The three rows differ in the kind alone; address, unproto text and beacon are the same. What
// decides whether the values are stored is therefore the kind and not whether they are filled in.
void TestSettingsStore::unprotoAndBeaconBelongToAx25Hosts()
{
    QFETCH(SettingsStore::HostKind, kind);
    QFETCH(bool, stored);

    SettingsStore store;
    store.GetSettings();
    store.Hosts[3].params = makeHost("localhost", 8001, "G4ABC", "", "");
    store.Hosts[3].kind = kind;
    store.Hosts[3].unproto = QStringLiteral("CQ via G4DIG on port 1");
    store.Hosts[3].beacon.text = QStringLiteral("G4ABC in IO91");
    store.Hosts[3].beacon.minutes = 30;
    store.SaveSettings();
    // isValid() asks whether the key exists, so a node entry must leave no key at all, not even an
    // empty one or a beacon interval of 0.
    QCOMPARE(TestSettings::value(SettingsStore::unprotoKey(3)).isValid(), stored);
    QCOMPARE(TestSettings::value(SettingsStore::beaconKey("Text", 3)).isValid(), stored);
    QCOMPARE(TestSettings::value(SettingsStore::beaconKey("Minutes", 3)).isValid(), stored);
    // For a node there is nothing more to compare, as no key was written. For the AX.25 kinds a
    // second store checks that the values also come back.
    if (!stored)
        return;
    SettingsStore again;
    again.GetSettings();
    QCOMPARE(again.Hosts[3].unproto, QStringLiteral("CQ via G4DIG on port 1"));
    QCOMPARE(again.Hosts[3].beacon.text, QStringLiteral("G4ABC in IO91"));
    QCOMPARE(again.Hosts[3].beacon.minutes, 30);
}

// Provides main() with a QCoreApplication, so the test runs without a display. The class is
// declared in a .cpp file, so the moc output has to be included after it for its slots to be
// found.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
