// The command line read on its own, without a window: what each option gives,
// which lines are refused and why, and Qt's own options left for QApplication.
#include "app/CommandLine.h"
#include "settings/SettingsProfile.h"

#include <QtTest>

namespace {
QStringList line(const QStringList& options)
{
    return QStringList{QStringLiteral("morvane")} + options;
}
} // namespace

Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void noOptionsRunsTheDefaultProfile();
    void profileNames_data();
    void profileNames();
    void connectEntries_data();
    void connectEntries();
    void helpAndVersion_data();
    void helpAndVersion();
    void refusedLines_data();
    void refusedLines();
    void qtOptionsAreLeftForQApplication_data();
    void qtOptionsAreLeftForQApplication();
    void languages_data();
    void languages();
    void eachParseStartsAfresh();
    void helpNamesEveryOption();
    void versionIsTheBuildsVersion();
};

void TestCommandLine::noOptionsRunsTheDefaultProfile()
{
    CommandLine commandLine;
    QCOMPARE(commandLine.parse(line({})), CommandLine::Action::Run);
    QCOMPARE(commandLine.profile(), QString());
    QCOMPARE(commandLine.connectHost(), CommandLine::NoHost);
    QCOMPARE(commandLine.language(), QString());
    QCOMPARE(commandLine.errorText(), QString());
}

void TestCommandLine::profileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a plain word is a profile") << "demo" << true;
    QTest::newRow("letters of both cases, digits, '-' and '_' are allowed")
        << "G4xyz-2_Portable" << true;
    QTest::newRow("a single character is enough") << "x" << true;
    QTest::newRow("32 characters are the most a name may have") << QString(32, 'a') << true;
    QTest::newRow("33 characters are too many") << QString(33, 'a') << false;
    QTest::newRow("an empty name is refused") << "" << false;
    QTest::newRow("a space is refused") << "two words" << false;
    QTest::newRow("a slash would leave the settings folder") << "../other" << false;
    QTest::newRow("a dot is refused") << "demo.conf" << false;
    QTest::newRow("a letter outside ASCII is refused") << QString::fromUtf8("caf\xC3\xA9") << false;
    QTest::newRow("a '|' is refused") << "a|b" << false;
}

void TestCommandLine::profileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(SettingsProfile::isValidName(name), accepted);

    CommandLine commandLine;
    const CommandLine::Action action = commandLine.parse(line({"--profile", name}));
    QCOMPARE(action, accepted ? CommandLine::Action::Run : CommandLine::Action::Fail);
    QCOMPARE(commandLine.profile(), accepted ? name : QString());
    if (!accepted) {
        QVERIFY2(commandLine.errorText().startsWith("--profile: "),
                 qPrintable(commandLine.errorText()));
        QVERIFY(!commandLine.failedOnQtOptions());
    }
    // The same by "--profile=NAME".
    QCOMPARE(commandLine.parse(line({"--profile=" + name})), action);
}

void TestCommandLine::connectEntries_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("entry");
    QTest::newRow("0 is the first host entry") << "0" << 0;
    QTest::newRow("15 is the last host entry") << "15" << 15;
    QTest::newRow("a leading zero is still the entry") << "07" << 7;
    QTest::newRow("16 is past the table") << "16" << int(CommandLine::NoHost);
    QTest::newRow("a negative number is refused") << "-1" << int(CommandLine::NoHost);
    QTest::newRow("a sign is refused") << "+3" << int(CommandLine::NoHost);
    QTest::newRow("a word is refused") << "first" << int(CommandLine::NoHost);
    QTest::newRow("digits followed by letters are refused") << "1x" << int(CommandLine::NoHost);
    QTest::newRow("a number too long to be an entry is refused")
        << "4294967296" << int(CommandLine::NoHost);
    QTest::newRow("an empty value is refused") << "" << int(CommandLine::NoHost);
    QTest::newRow("white space around the number is refused") << " 3" << int(CommandLine::NoHost);
}

void TestCommandLine::connectEntries()
{
    QFETCH(QString, value);
    QFETCH(int, entry);
    CommandLine commandLine;
    const CommandLine::Action action = commandLine.parse(line({"--connect=" + value}));
    QCOMPARE(commandLine.connectHost(), entry);
    if (entry == CommandLine::NoHost) {
        QCOMPARE(action, CommandLine::Action::Fail);
        QCOMPARE(
            commandLine.errorText(),
            QStringLiteral("--connect needs a host entry from 0 to 15, not \"%1\"").arg(value));
    } else {
        QCOMPARE(action, CommandLine::Action::Run);
    }
}

void TestCommandLine::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::newRow("--help asks for help") << QStringList{"--help"} << CommandLine::Action::ShowHelp;
    QTest::newRow("-h asks for help") << QStringList{"-h"} << CommandLine::Action::ShowHelp;
    QTest::newRow("-? asks for help") << QStringList{"-?"} << CommandLine::Action::ShowHelp;
    QTest::newRow("--version asks for the version")
        << QStringList{"--version"} << CommandLine::Action::ShowVersion;
    QTest::newRow("-v asks for the version")
        << QStringList{"-v"} << CommandLine::Action::ShowVersion;
    QTest::newRow("help wins over a bad profile name beside it")
        << QStringList{"--profile", "no good", "--help"} << CommandLine::Action::ShowHelp;
    QTest::newRow("the version wins over a bad entry beside it")
        << QStringList{"--connect", "99", "--version"} << CommandLine::Action::ShowVersion;
}

void TestCommandLine::helpAndVersion()
{
    QFETCH(QStringList, options);
    QFETCH(CommandLine::Action, action);
    CommandLine commandLine;
    QCOMPARE(commandLine.parse(line(options)), action);
}

void TestCommandLine::refusedLines_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("error");
    QTest::newRow("an option this program does not have")
        << QStringList{"--colour"} << "Unknown option 'colour'.";
    QTest::newRow("--profile without its name")
        << QStringList{"--profile"} << "Missing value after '--profile'.";
    QTest::newRow("--connect without its entry")
        << QStringList{"--connect"} << "Missing value after '--connect'.";
    QTest::newRow("a bare word") << QStringList{"node.example"}
                                 << "unexpected argument \"node.example\"";
    QTest::newRow("Qt's help of its own options is not offered")
        << QStringList{"--help-all"} << "Unknown option 'help-all'.";
    QTest::newRow("--language of a language Morvane is not translated into")
        << QStringList{"--language", "fr"} << "--language needs one of en, de, not \"fr\"";
    QTest::newRow("--language takes a code, not a locale")
        << QStringList{"--language", "de_DE"} << "--language needs one of en, de, not \"de_DE\"";
    QTest::newRow("--language without its code")
        << QStringList{"--language"} << "Missing value after '--language'.";
}

void TestCommandLine::languages_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("language");
    QTest::newRow("not given: the settings' or the desktop's") << QStringList{} << "";
    QTest::newRow("German") << QStringList{"--language", "de"} << "de";
    QTest::newRow("English, whatever the desktop's") << QStringList{"--language=en"} << "en";
    QTest::newRow("given twice, the last counts")
        << QStringList{"--language", "de", "--language", "en"} << "en";
}

void TestCommandLine::languages()
{
    QFETCH(QStringList, options);
    QFETCH(QString, language);
    CommandLine commandLine;
    QCOMPARE(commandLine.parse(line(options)), CommandLine::Action::Run);
    QCOMPARE(commandLine.language(), language);
}

void TestCommandLine::refusedLines()
{
    QFETCH(QStringList, options);
    QFETCH(QString, error);
    CommandLine commandLine;
    QCOMPARE(commandLine.parse(line(options)), CommandLine::Action::Fail);
    QCOMPARE(commandLine.errorText(), error);
    QVERIFY(!commandLine.failedOnQtOptions());
}

void TestCommandLine::qtOptionsAreLeftForQApplication_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("qtOnly");
    QTest::newRow("-platform with its value is Qt's")
        << QStringList{"-platform", "offscreen"} << true;
    QTest::newRow("--style with two dashes is Qt's too")
        << QStringList{"--style", "fusion"} << true;
    QTest::newRow("-display beside our own options is Qt's")
        << QStringList{"--profile", "demo", "-display", ":1"} << true;
    QTest::newRow("a Qt option beside an unknown one is not only Qt's")
        << QStringList{"-platform", "offscreen", "--colour"} << false;
}

void TestCommandLine::qtOptionsAreLeftForQApplication()
{
    QFETCH(QStringList, options);
    QFETCH(bool, qtOnly);
    CommandLine commandLine;
    QCOMPARE(commandLine.parse(line(options)), CommandLine::Action::Fail);
    QCOMPARE(commandLine.failedOnQtOptions(), qtOnly);
}

void TestCommandLine::eachParseStartsAfresh()
{
    CommandLine commandLine;
    QCOMPARE(commandLine.parse(line({"--profile", "one", "--connect", "4", "--language", "de"})),
             CommandLine::Action::Run);
    QCOMPARE(commandLine.language(), QStringLiteral("de"));
    QCOMPARE(commandLine.profile(), QStringLiteral("one"));
    QCOMPARE(commandLine.connectHost(), 4);
    QCOMPARE(commandLine.parse(line({"--colour"})), CommandLine::Action::Fail);
    QCOMPARE(commandLine.parse(line({})), CommandLine::Action::Run);
    QCOMPARE(commandLine.profile(), QString());
    QCOMPARE(commandLine.connectHost(), CommandLine::NoHost);
    QCOMPARE(commandLine.errorText(), QString());
    // Given twice, the last one counts.
    QCOMPARE(commandLine.parse(
                 line({"--profile", "a", "--profile", "b", "--connect", "1", "--connect", "2"})),
             CommandLine::Action::Run);
    QCOMPARE(commandLine.profile(), QStringLiteral("b"));
    QCOMPARE(commandLine.connectHost(), 2);
}

void TestCommandLine::helpNamesEveryOption()
{
    CommandLine commandLine;
    const QString help = commandLine.helpText();
    for (const char* option : {"--help", "--version", "--profile <NAME>", "--connect <N>",
                               "--language <LANG>"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    QVERIFY(help.contains(QStringLiteral("0 to 15")));
    // The entry's number as the menus show it, counted from 0 alike.
    QVERIFY(help.simplified().contains(
        QStringLiteral("the number before the host in the Connect menu and in Setup Hosts")));
    QVERIFY(help.contains(QStringLiteral("at most 32")));
}

void TestCommandLine::versionIsTheBuildsVersion()
{
    QCOMPARE(CommandLine::versionText(), QStringLiteral("morvane " MORVANE_VERSION));
    // A version of dotted numbers, as the package and the metainfo carry it.
    QVERIFY(QRegularExpression(QStringLiteral("^morvane [0-9]+(\\.[0-9]+)+$"))
                .match(CommandLine::versionText())
                .hasMatch());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
