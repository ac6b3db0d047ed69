/*
 * Declares the options once in the constructor, then parse() turns the arguments into an Action
 * and stores the values in members. The checks run in a fixed order: parser errors, help, version,
 * stray arguments, profile, connect, language; the first that applies decides the result. After
 * Fail only `error` and `qtOptions` are meant to be read, since an option checked earlier may
 * already have stored its value.
 */
#include "app/CommandLine.h"

#include "settings/HostParams.h"
#include "settings/LanguageChoice.h"
#include "settings/SettingsProfile.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
const QString ProgramName = QStringLiteral("morvane");
// An entry number has at most two digits; longer text is refused before it
// could overflow.
constexpr int MaxEntryDigits = 2;
// The options QGuiApplication, QApplication and the xcb platform take out
// of the arguments (Qt 5.15), with or without a second '-'.
bool isQtOption(const QString& name)
{
    // Names stand here without dashes, as the parser reports unknown options, and must match in
    // case.
    static const QStringList names = {
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),       QStringLiteral("session"),
        QStringLiteral("display"),       QStringLiteral("geometry"),
        QStringLiteral("name"),          QStringLiteral("title"),
        QStringLiteral("visual"),        QStringLiteral("ncols"),
        QStringLiteral("cmap"),          QStringLiteral("sync"),
        QStringLiteral("style"),         QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),   QStringLiteral("nograb"),
        QStringLiteral("dograb"),        QStringLiteral("testability"),
    };
    return names.contains(name);
}

} // namespace

// The texts are translated and their limits filled in here, so a translator installed later does
// not change them. An option with a value name at its end, such as NAME, requires a value.
CommandLine::CommandLine()
    : helpOption({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                 QCoreApplication::translate("CommandLine", "Show this help and exit.")),
      versionOption({QStringLiteral("v"), QStringLiteral("version")},
                    QCoreApplication::translate("CommandLine", "Show the version and exit.")),
      profileOption(QStringLiteral("profile"),
                    QCoreApplication::translate("CommandLine", "Use the profile NAME: settings and keychain entries of its "
                                   "own, apart from the default ones and every other profile. "
                                   "NAME holds letters, digits, '-' and '_', at most %1.")
                        .arg(SettingsProfile::MaxNameLength),
                    QStringLiteral("NAME")),
      connectOption(QStringLiteral("connect"),
                    QCoreApplication::translate("CommandLine", "Connect host entry N (0 to %1, the number before the "
                                   "host in the Connect menu and in Setup Hosts) as soon as "
                                   "the window is open.")
                        .arg(HostLimits::HostCount - 1),
                    QStringLiteral("N")),
      languageOption(QStringLiteral("language"),
                     QCoreApplication::translate("CommandLine", "Show Morvane in LANG for this run: %1. Without it, the "
                                    "language chosen in Setup, else the desktop's.")
                         .arg(LanguageChoice::known().join(QStringLiteral(", "))),
                     QStringLiteral("LANG"))
{
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Morvane: a desktop terminal for packet-radio nodes."));
    // Qt's options are single words after one '-', as X programs have them;
    // -h and -v still work.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The help lists the options in the order they are added.
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(profileOption);
    parser.addOption(connectOption);
    parser.addOption(languageOption);
}

CommandLine::Action CommandLine::parse(const QStringList& arguments)
{
    // Cleared first, so that a second parse() does not keep values from the one before.
    profileName.clear();
    hostIndex = NoHost;
    languageCode.clear();
    error.clear();
    qtOptions = false;

    // parse() only reports an error, where QCommandLineParser's process() would end the program
    // itself.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        const QStringList unknown = parser.unknownOptionNames();
        // True only when every unknown option is one of Qt's: "-style" alone gives true, "-style
        // --foo" false. The test for empty is needed because all_of is true for an empty list, as
        // after an option that lacks its value.
        qtOptions = !unknown.isEmpty() && std::all_of(unknown.begin(), unknown.end(), isQtOption);
        return Action::Fail;
    }
    // Asked for help or the version, the rest of the line does not matter.
    if (parser.isSet(helpOption))
        return Action::ShowHelp;
    // With both given, help wins. An unknown option beside either has already failed above.
    if (parser.isSet(versionOption))
        return Action::ShowVersion;

    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) {
        error = QCoreApplication::translate("CommandLine", "unexpected argument \"%1\"").arg(positional.first());
        return Action::Fail;
    }
    // Given twice, the last one counts, as with most programs.
    if (parser.isSet(profileOption)) {
        // The list cannot be empty here: a set option without its value has failed in the parser.
        const QString name = parser.values(profileOption).constLast();
        const QString problem = SettingsProfile::nameProblem(name);
        if (!problem.isEmpty()) {
            error = QStringLiteral("--profile: %1").arg(problem);
            return Action::Fail;
        }
        profileName = name;
    }
    // readConnect() fills in `error` itself. Without the option it is not called, and `hostIndex`
    // stays NoHost.
    if (parser.isSet(connectOption) && !readConnect(parser.values(connectOption).constLast()))
        return Action::Fail;
    if (parser.isSet(languageOption)) {
        const QString code = parser.values(languageOption).constLast();
        if (!LanguageChoice::known().contains(code)) {
            error = QCoreApplication::translate("CommandLine", "--language needs one of %1, not \"%2\"")
                        .arg(LanguageChoice::known().join(QStringLiteral(", ")), code);
            return Action::Fail;
        }
        languageCode = code;
    }
    return Action::Run;
}

// Stores the entry only when it is valid. "7" and "07" both give entry 7, while "007" is refused
// for its length.
bool CommandLine::readConnect(const QString& value)
{
    // The digits are checked by hand because toInt() would also accept a sign or surrounding
    // blanks. Empty text needs its own test: the loop would not run, and toInt() would give 0, a
    // valid entry.
    bool digitsOnly = !value.isEmpty() && value.size() <= MaxEntryDigits;
    for (const QChar c : value)
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Refused text becomes NoHost, which has to lie outside the valid entries for the range check
    // to catch it.
    const int entry = digitsOnly ? value.toInt() : NoHost;
    if (entry < 0 || entry >= HostLimits::HostCount) {
        // The typed text is inserted last, so a "%1" in it is not taken for a placeholder.
        error = QCoreApplication::translate("CommandLine", "--connect needs a host entry from 0 to %1, not \"%2\"")
                    .arg(HostLimits::HostCount - 1)
                    .arg(value);
        return false;
    }
    hostIndex = entry;
    return true;
}

QString CommandLine::helpText() const
{
    // Qt names the program by the path it was started with, which for a
    // build or an install says nothing to the reader: the name is enough.
    QString text = parser.helpText();
    const QStringList arguments = QCoreApplication::arguments();
    // Replaces the path only where the text begins with exactly this word and the first argument;
    // any other wording stays as Qt made it. "Usage: /opt/bin/morvane [options]" has 16 characters
    // replaced from position 7 and becomes "Usage: morvane [options]".
    const QString usage = QStringLiteral("Usage: ");
    if (!arguments.isEmpty() && text.startsWith(usage + arguments.first()))
        text.replace(usage.size(), arguments.first().size(), ProgramName);
    return text;
}

QString CommandLine::versionText()
{
    // MORVANE_VERSION must be a string literal when this is compiled, as QStringLiteral accepts
    // nothing else.
    return ProgramName + QLatin1Char(' ') + QStringLiteral(MORVANE_VERSION);
}
