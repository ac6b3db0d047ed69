/*
 * Checks how SettingsStore reads a file of host entries and what it writes back. In the reading
 * test each data row names a host index, a field and the expected text, and fieldText turns that
 * one field into text so a single test body serves numbers, names and lists alike. In the saving
 * test a file is read, saved and compared whole with a fixture. Both put the raw file in place
 * before calling GetSettings, and the settings are cleared before each row so nothing carries
 * over.
 */
#include "settings/HostEntry.h"
#include "settings/SettingsStore.h"

#include "SettingsFixture.h"
#include "TestSettings.h"

#include <QtTest>

// A settings file as the program has always written it, with every key a
// host entry has, and hand edits that put values out of their bounds or
// beside an entry of another kind. Such a file reads into the same values,
// and saves back into the file every build has written from it
// (every-host-key-saved.conf is what an earlier build saved after reading
// every-host-key.conf).
class TestStoredHosts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row as well as each test, so no row reads the file
    // another row left.
    void init() { TestSettings::clear(); }

    // Qt Test pairs a slot with its table by the _data suffix; renaming one without the other
    // leaves the test without its rows.
    void everyKeyReadsAsItAlwaysDid_data();
    void everyKeyReadsAsItAlwaysDid();
    void theFileSavesBackAsItAlwaysDid_data();
    void theFileSavesBackAsItAlwaysDid();
};

namespace {

// Keeps an empty optional apart from a stored 0: no value gives "unset", 0 gives "0".
QString optionalText(const std::optional<int>& value)
{
    return value ? QString::number(*value) : QStringLiteral("unset");
}

// One field of an entry as text, for a table of expected values.
QString fieldText(const HostEntry& entry, const QString& field)
{
    // The lambdas hold the entry by reference, which is sound because the map does not outlive
    // this call. Building the map runs none of them; only the one asked for is called.
    const QMap<QString, std::function<QString()>> fields{
        {"params", [&] { return QString::fromUtf8(entry.formatParams(true)); }},
        {"label", [&] { return entry.label; }},
        {"charset", [&] { return QString::fromLatin1(entry.charset); }},
        {"reconnect", [&] { return QString::number(entry.reconnect); }},
        {"kind", [&] { return QString::number(int(entry.kind)); }},
        {"paclen", [&] { return QString::number(entry.paclen); }},
        {"recentCalls", [&] { return entry.recentCalls.join('|'); }},
        {"unproto", [&] { return entry.unproto; }},
        {"device", [&] { return entry.kiss.device; }},
        {"baud", [&] { return QString::number(entry.kiss.baud); }},
        {"kissPort", [&] { return QString::number(entry.kiss.port); }},
        {"txDelay", [&] { return optionalText(entry.kiss.txDelay); }},
        {"persistence", [&] { return optionalText(entry.kiss.persistence); }},
        {"slotTime", [&] { return optionalText(entry.kiss.slotTime); }},
        {"v20Only", [&] { return QString::number(entry.link.version20Only); }},
        {"window", [&] { return QString::number(entry.link.window); }},
        {"retries", [&] { return QString::number(entry.link.retries); }},
        {"frack", [&] { return QString::number(entry.link.frackSeconds); }},
        {"t3", [&] { return QString::number(entry.link.t3Seconds); }},
        {"alsoAnswer", [&] { return entry.link.alsoAnswer.join(','); }},
        {"beaconText", [&] { return entry.beacon.text; }},
        {"beaconTo", [&] { return entry.beacon.to; }},
        {"beaconVia", [&] { return entry.beacon.via; }},
        {"beaconPort", [&] { return QString::number(entry.beacon.radioPort); }},
        {"beaconMinutes", [&] { return QString::number(entry.beacon.minutes); }},
        {"macroF1", [&] { return entry.macros[0].name + '=' + entry.macros[0].text; }},
    };
    // A mistyped field name in a row stops the program here with the name. Without this check,
    // value() would return an empty std::function, and calling it throws std::bad_function_call.
    if (!fields.contains(field))
        qFatal("no field %s", qPrintable(field));
    return fields.value(field)();
}

} // namespace

// The host column is an index into Hosts. The rows use entries 0 to 3 for values within and out of
// bounds, 4 for a free entry and 5 for one that was never stored.
void TestStoredHosts::everyKeyReadsAsItAlwaysDid_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // Taken from the enum with the same cast as in fieldText, so the rows still hold if the
    // enumerators are renumbered.
    const QString node = QString::number(int(HostEntry::Kind::Node));
    const QString agw = QString::number(int(HostEntry::Kind::Agw));
    const QString kiss = QString::number(int(HostEntry::Kind::Kiss));

    // formatParams(true) gives five parts with bars between them; the password is the fourth.
    QTest::newRow("a password kept in the file is read with the address")
        << 0 << "params"
        << "node.example.org|6300|G4ABC|secret|pi";
    // The bytes c5 93 are one letter in UTF-8. The hex escape ends at the "u" because that is no
    // hex digit; a letter from a to f there would be taken into it.
    QTest::newRow("a name is read without the spaces around it")
        << 0 << "label" << QString::fromUtf8("N\xc5\x93ud maison");
    QTest::newRow("a character set is read whatever its case") << 0 << "charset"
                                                               << "IBM437";
    QTest::newRow("reconnect written as true is on") << 0 << "reconnect"
                                                     << "1";
    QTest::newRow("a missing kind is a node") << 0 << "kind" << node;
    // A PACLEN out of bounds moves to the nearest bound: above 256 gives 256, and 0 gives 1. Text
    // that is no number gives the default 128 instead, as a later row checks.
    QTest::newRow("a PACLEN above 256 reads as 256") << 0 << "paclen"
                                                     << "256";
    // The whole name is dropped, not cut at the bar.
    QTest::newRow("a name holding a bar is no name") << 1 << "label"
                                                     << "";
    QTest::newRow("an unknown character set is the default") << 1 << "charset"
                                                             << "windows-1252";
    QTest::newRow("reconnect written as yes is off") << 1 << "reconnect"
                                                     << "0";
    QTest::newRow("a kind is read whatever its case") << 1 << "kind" << agw;
    QTest::newRow("a PACLEN of 0 reads as 1") << 1 << "paclen"
                                              << "1";
    // Ten calls remain, A1 to J10. The bars between them come from the join in fieldText.
    QTest::newRow("recent calls: the first ten, the empty ones left out")
        << 1 << "recentCalls"
        << "A1|B2|C3|D4|E5|F6|G7|H8|I9|J10";
    QTest::newRow("unproto is read without the spaces around it") << 1 << "unproto"
                                                                  << "CQ via G4DIG on port 1";
    QTest::newRow("the beacon's text") << 1 << "beaconText"
                                       << "Morvane beacon";
    QTest::newRow("an empty beacon destination is ID") << 1 << "beaconTo"
                                                       << "ID";
    // QSettings splits an unquoted value at its commas and returns a string list, so the reader
    // has to join the parts again to get the text back.
    QTest::newRow("digipeaters an INI list made are one text") << 1 << "beaconVia"
                                                               << "G4DIG,G4DIH";
    // Radio ports are held to the nearest bound, unlike the KISS port further down, which falls
    // back to 0 when it is too high.
    QTest::newRow("a radio port above 31 reads as 31") << 1 << "beaconPort"
                                                       << "31";
    QTest::newRow("a negative interval reads as 0") << 1 << "beaconMinutes"
                                                    << "0";
    QTest::newRow("an entry's macro") << 1 << "macroF1"
                                      << "CQ=CQ CQ de G4ABC";
    QTest::newRow("a KISS entry's name") << 2 << "label"
                                         << "TNC on the desk";
    QTest::newRow("a KISS entry") << 2 << "kind" << kiss;
    QTest::newRow("a PACLEN of 256 stays") << 2 << "paclen"
                                           << "256";
    QTest::newRow("the serial device without the spaces around it") << 2 << "device"
                                                                    << "/dev/ttyUSB0";
    QTest::newRow("a standard speed stays") << 2 << "baud"
                                            << "4800";
    // 0 is the fallback here, not the upper bound: a port above 15 does not become 15.
    QTest::newRow("a KISS port above 15 reads as 0") << 2 << "kissPort"
                                                     << "0";
    // The optional KISS values are neither clamped nor given a default number. One out of bounds
    // or unreadable leaves the optional empty, which fieldText shows as "unset".
    QTest::newRow("a TXDELAY above 255 is unset") << 2 << "txDelay"
                                                  << "unset";
    QTest::newRow("a persistence within bounds stays") << 2 << "persistence"
                                                       << "63";
    QTest::newRow("a slot time of letters is unset") << 2 << "slotTime"
                                                     << "unset";
    QTest::newRow("v2.0 only") << 2 << "v20Only"
                               << "1";
    // The default window is stored as 0, so 0 is what a value out of bounds turns into.
    QTest::newRow("a window above 127 is the default") << 2 << "window"
                                                       << "0";
    QTest::newRow("retries within bounds stay") << 2 << "retries"
                                                << "5";
    // Link values out of bounds go back to their default and not to the nearest bound: FRACK 0
    // gives 3, retries above 30 give 10, and T3 below 10 gives 300.
    QTest::newRow("a FRACK of 0 is the default") << 2 << "frack"
                                                 << "3";
    QTest::newRow("a T3 within bounds stays") << 2 << "t3"
                                              << "60";
    // Invalid and repeated calls are left out before the list is compared, so two calls remain.
    QTest::newRow("other calls: valid ones once each, as they go on the air") << 2 << "alsoAnswer"
                                                                              << "G4ABC-1,G4ABC-2";
    QTest::newRow("a radio port of letters is 0") << 2 << "beaconPort"
                                                  << "0";
    QTest::newRow("a beacon interval within bounds stays") << 2 << "beaconMinutes"
                                                           << "30";
    QTest::newRow("a PACLEN that does not start as a number is the default") << 3 << "paclen"
                                                                             << "128";
    // The speed is not rounded to a near one: 4800 stays as it is, while a speed outside the
    // standard ones becomes 9600.
    QTest::newRow("a speed that is no standard one is the default") << 3 << "baud"
                                                                    << "9600";
    QTest::newRow("a KISS port of 15 stays") << 3 << "kissPort"
                                             << "15";
    QTest::newRow("a negative persistence is unset") << 3 << "persistence"
                                                     << "unset";
    QTest::newRow("retries above 30 are the default") << 3 << "retries"
                                                      << "10";
    QTest::newRow("a T3 below 10 is the default") << 3 << "t3"
                                                  << "300";
    QTest::newRow("a free entry has no name") << 4 << "label"
                                              << "";
    // An empty name does not stop the entry's other keys from being read.
    QTest::newRow("a free entry's stored KISS port is read") << 4 << "kissPort"
                                                             << "3";
    // Five parts again, with the port as 0 and the other four empty, hence four bars.
    QTest::newRow("an entry never stored has its defaults") << 5 << "params"
                                                            << "|0|||";
}

// Each row writes and reads the whole fixture anew, then looks at one field, so a failure names a
// single rule.
void TestStoredHosts::everyKeyReadsAsItAlwaysDid()
{
    QFETCH(int, host);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // The file has to be there before GetSettings, which does the reading.
    TestSettings::writeRawFile(SettingsFixture(QStringLiteral("every-host-key.conf")));
    SettingsStore store;
    store.GetSettings();
    // The row's host must be a valid index into Hosts.
    QCOMPARE(fieldText(store.Hosts[size_t(host)], field), expected);
}

// The two rows share one expected file. The first shows what hand edits turn into; the second
// shows that saving the result again changes nothing, so repeated saves do not drift.
void TestStoredHosts::theFileSavesBackAsItAlwaysDid_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("the file with hand edits") << QStringLiteral("every-host-key.conf");
    QTest::newRow("the file as saved from it") << QStringLiteral("every-host-key-saved.conf");
}

void TestStoredHosts::theFileSavesBackAsItAlwaysDid()
{
    QFETCH(QString, file);
    TestSettings::writeRawFile(SettingsFixture(file));
    SettingsStore store;
    store.GetSettings();
    // Checked before the comparison, so a failed save is reported as such and not as a difference
    // in the text.
    QVERIFY(store.SaveSettings());
    // The whole file is compared, so the order of keys, their spelling and the line ends count as
    // well as the values.
    QCOMPARE(QString::fromUtf8(TestSettings::rawFile()),
             QString::fromUtf8(SettingsFixture(QStringLiteral("every-host-key-saved.conf"))));
}

// Starts a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestStoredHosts)
#include "tst_storedhosts.moc"
