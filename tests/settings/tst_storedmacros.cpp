// The macros and the tabs of the last run in the settings file: their
// readable form, what comes back after a save, and damaged entries.
#include "settings/SettingsStore.h"
#include "tests/support/TestSettings.h"

#include <QtTest>

class TestStoredMacros : public QObject {
    Q_OBJECT
private slots:
    void init();
    void macrosComeBackAfterASave();
    void theFileIsReadable();
    void aMacroTakenAwayLeavesNoKeys();
    void aHostMacroStandsInForTheProgramWideOne();
    void damagedMacros_data();
    void damagedMacros();
    void tabsComeBackAfterASave();
    void damagedTabs_data();
    void damagedTabs();
    void aTabNameOfSeveralLinesBecomesOne();
    void defaults();
};

void TestStoredMacros::init()
{
    TestSettings::clear();
}

void TestStoredMacros::macrosComeBackAfterASave()
{
    SettingsStore written;
    written.DefaultMacros[0] = {QStringLiteral("CQ"), QStringLiteral("CQ CQ de %call\nK")};
    written.DefaultMacros[23] = {QString(), QStringLiteral("73")};
    written.Hosts[3].macros[4] = {QStringLiteral("BBS é"), QStringLiteral("BBS\nL\n")};
    written.MacroButtons = 0;
    QVERIFY(written.SaveSettings());

    SettingsStore read;
    read.GetSettings();
    QVERIFY(read.DefaultMacros == written.DefaultMacros);
    for (int i = 0; i < HostLimits::HostCount; ++i)
        QVERIFY(read.Hosts[size_t(i)].macros == written.Hosts[size_t(i)].macros);
    QCOMPARE(read.MacroButtons, 0);
}

void TestStoredMacros::theFileIsReadable()
{
    SettingsStore written;
    written.DefaultMacros[0] = {QStringLiteral("CQ"), QStringLiteral("CQ de %call\nK")};
    written.Hosts[2].macros[13] = {QStringLiteral("Beacon"), QStringLiteral("B")};
    QVERIFY(written.SaveSettings());
    const QByteArray file = TestSettings::rawFile();
    QVERIFY2(file.contains("[Macros]\n"), file.constData());
    QVERIFY2(file.contains("Default\\F1\\Name=CQ\n"), file.constData());
    QVERIFY2(file.contains("Default\\F1\\Text=CQ de %call\\nK\n"), file.constData());
    QVERIFY2(file.contains("Host2\\ShiftF2\\Name=Beacon\n"), file.constData());
    // Keys without a macro are not written at all.
    QVERIFY(!file.contains("Default\\F2"));
}

void TestStoredMacros::aMacroTakenAwayLeavesNoKeys()
{
    SettingsStore store;
    store.Hosts[5].macros[0] = {QStringLiteral("X"), QStringLiteral("x")};
    QVERIFY(store.SaveSettings());
    QVERIFY(TestSettings::rawFile().contains("Host5\\F1"));
    store.Hosts[5].macros[0] = Macro();
    QVERIFY(store.SaveSettings());
    QVERIFY(!TestSettings::rawFile().contains("Host5"));
}

void TestStoredMacros::aHostMacroStandsInForTheProgramWideOne()
{
    SettingsStore store;
    store.DefaultMacros[1] = {QStringLiteral("All"), QStringLiteral("all")};
    store.DefaultMacros[2] = {QStringLiteral("Two"), QStringLiteral("two")};
    store.Hosts[7].macros[1] = {QStringLiteral("Own"), QStringLiteral("own")};
    QCOMPARE(store.macroFor(7, 1).text, QStringLiteral("own"));
    QCOMPARE(store.macroFor(7, 2).text, QStringLiteral("two"));
    QCOMPARE(store.macroFor(6, 1).text, QStringLiteral("all"));
    QCOMPARE(store.macroFor(-1, 1).text, QStringLiteral("all"));
    QVERIFY(store.macroFor(7, 3).isEmpty());
}

void TestStoredMacros::damagedMacros_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const QByteArray longName(300, 'n');
    QTest::newRow("a name beyond its limit is cut")
        << "[Macros]\nDefault\\F1\\Name=" + longName + "\nDefault\\F1\\Text=x\n"
        << QString(MacroTable::NameLimit, QLatin1Char('n')) << "x";
    QTest::newRow("a text beyond its limit is cut")
        << "[Macros]\nDefault\\F1\\Text=" + QByteArray(9000, 't') + "\n"
        << "" << QString(MacroTable::TextLimit, QLatin1Char('t'));
    // U+1F600 as the file writes it: two UTF-16 halves.
    const QByteArray emoji("\\xd83d\\xde00");
    QTest::newRow("a name cut at its limit leaves out an emoji it would split; a text keeps one that fits")
        << "[Macros]\nDefault\\F1\\Name=" + QByteArray(MacroTable::NameLimit - 1, 'n') + emoji +
               "\nDefault\\F1\\Text=" + QByteArray(MacroTable::TextLimit - 2, 't') + emoji +
               "tt\n"
        << QString(MacroTable::NameLimit - 1, QLatin1Char('n'))
        << QString(MacroTable::TextLimit - 2, QLatin1Char('t')) + QString::fromUcs4(U"\U0001F600");
    QTest::newRow("a text cut at its limit leaves out an emoji it would split")
        << "[Macros]\nDefault\\F1\\Text=" + QByteArray(MacroTable::TextLimit - 1, 't') + emoji +
               "\n"
        << "" << QString(MacroTable::TextLimit - 1, QLatin1Char('t'));
    QTest::newRow("a list is taken as the text it plainly is")
        << QByteArray("[Macros]\nDefault\\F1\\Text=a,b\n") << ""
        << "a,b";
    QTest::newRow("CR LF and CR end lines like LF")
        << QByteArray("[Macros]\nDefault\\F1\\Text=a\\r\\nb\\rc\n") << ""
        << "a\nb\nc";
    QTest::newRow("a name of several lines becomes one")
        << QByteArray("[Macros]\nDefault\\F1\\Name=\"a\\nb\"\nDefault\\F1\\Text=x\n") << "a b"
        << "x";
    QTest::newRow("unknown keys and hosts are passed over")
        << QByteArray("[Macros]\nDefault\\F13\\Text=z\nHost16\\F1\\Text=z\nHostx\\F1\\Text=z\n"
                      "Default\\F1\\Colour=red\nDefault\\F1\\Text=x\n")
        << ""
        << "x";
    QTest::newRow("a line that is no key is passed over")
        << QByteArray("[Macros]\n=\\\\\nDefault\\F1\nDefault\\F1\\Text=x\n") << ""
        << "x";
}

void TestStoredMacros::damagedMacros()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(QString, text);
    TestSettings::writeRawFile(file);
    SettingsStore store;
    store.GetSettings();
    QCOMPARE(store.DefaultMacros[0].name, name);
    QCOMPARE(store.DefaultMacros[0].text, text);
    for (int slot = 1; slot < MacroTable::Count; ++slot)
        QVERIFY(store.DefaultMacros[slot].isEmpty());
    for (const HostEntry& host : store.Hosts)
        QVERIFY(host.macros.isEmpty());
}

void TestStoredMacros::tabsComeBackAfterASave()
{
    SettingsStore written;
    written.Tabs = {{2, QString(), true}, {0, QStringLiteral("Club BBS"), false}, {15, {}, true}};
    written.CurrentTab = 1;
    written.ConnectRestoredTabs = 0;
    QVERIFY(written.SaveSettings());
    const QByteArray file = TestSettings::rawFile();
    QVERIFY2(file.contains("[Tabs]\n"), file.constData());
    QVERIFY2(file.contains("2\\Name=Club BBS\n"), file.constData());

    SettingsStore read;
    read.GetSettings();
    QCOMPARE(read.Tabs, written.Tabs);
    QCOMPARE(read.CurrentTab, 1);
    QCOMPARE(read.ConnectRestoredTabs, 0);

    // Fewer tabs the next time leave none of the old ones behind.
    read.Tabs = {{4, {}, false}};
    read.CurrentTab = 0;
    QVERIFY(read.SaveSettings());
    SettingsStore again;
    again.GetSettings();
    QCOMPARE(again.Tabs, read.Tabs);
}

void TestStoredMacros::damagedTabs_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("hosts");
    QTest::addColumn<int>("current");
    QTest::newRow("a host that is no number drops its tab, the current one stays current")
        << QByteArray("[General]\nCurrentTab=2\n[Tabs]\nsize=3\n1\\Host=1\n2\\Host=abc\n"
                      "3\\Host=3\n")
        << QList<int>{1, 3} << 1;
    QTest::newRow("a host beyond the table drops its tab")
        << QByteArray("[Tabs]\nsize=2\n1\\Host=16\n2\\Host=-1\n") << QList<int>{} << 0;
    QTest::newRow("a current tab beyond the list is the first")
        << QByteArray("[General]\nCurrentTab=9\n[Tabs]\nsize=1\n1\\Host=4\n") << QList<int>{4} << 0;
    QTest::newRow("a size beyond the limit brings back no more than the limit")
        << QByteArray("[Tabs]\nsize=100000\n1\\Host=4\n") << QList<int>{4} << 0;
    QTest::newRow("a size that is no number is no tabs")
        << QByteArray("[Tabs]\nsize=many\n1\\Host=4\n") << QList<int>{} << 0;
}

void TestStoredMacros::aTabNameOfSeveralLinesBecomesOne()
{
    // The tab bar has one line; a hand-edited name keeps its words.
    TestSettings::writeRawFile("[Tabs]\nsize=1\n1\\Host=2\n1\\Name=\"club\\n  net\\tnight\"\n");
    SettingsStore store;
    store.GetSettings();
    QCOMPARE(store.Tabs.size(), 1);
    QCOMPARE(store.Tabs.first().name, QStringLiteral("club net night"));
}

void TestStoredMacros::damagedTabs()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, hosts);
    QFETCH(int, current);
    TestSettings::writeRawFile(file);
    SettingsStore store;
    store.GetSettings();
    QList<int> read;
    for (const SavedTab& tab : qAsConst(store.Tabs))
        read << tab.host;
    QCOMPARE(read, hosts);
    QCOMPARE(store.CurrentTab, current);
}

void TestStoredMacros::defaults()
{
    SettingsStore store;
    store.GetSettings();
    QVERIFY(store.Tabs.isEmpty());
    QCOMPARE(store.ConnectRestoredTabs, 1);
    QCOMPARE(store.MacroButtons, 1);
    QVERIFY(store.DefaultMacros.isEmpty());
}

QTEST_GUILESS_MAIN(TestStoredMacros)
#include "tst_storedmacros.moc"
