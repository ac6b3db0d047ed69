#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// Morvane's own command-line options: --help, --version, --profile NAME,
// --connect N and --language LANG. It needs no window, so a test can drive it, and main answers
// --help, --version and a bad option without a display.
//
// The help text needs a QCoreApplication (any kind) to exist; parsing does not.
class CommandLine {
public:
    // What main does after a parse.
    enum class Action {
        Run,         // start the main window
        ShowHelp,    // print helpText() on standard output, exit 0
        ShowVersion, // print versionText() on standard output, exit 0
        Fail,        // print errorText() on standard error, exit UsageExitCode
    };

    static constexpr int UsageExitCode = 2;
    // connectHost() when --connect was not given.
    static constexpr int NoHost = -1;

    CommandLine();

    // `arguments` as QCoreApplication::arguments() gives them: the program's
    // name first. Each call starts afresh.
    Action parse(const QStringList& arguments);

    // The profile asked for with --profile; empty for the default profile.
    QString profile() const { return profileName; }
    // The host entry (0 to 15) to connect at start, or NoHost.
    int connectHost() const { return hostIndex; }
    // The language asked for with --language ("de", "en"); empty when not
    // given: the settings' choice, else the desktop's.
    QString language() const { return languageCode; }
    // Why the last parse failed, in one line.
    QString errorText() const { return error; }
    // True when the last parse failed only on options that Qt itself takes
    // (-platform, -style, -display ...): they are still in the arguments until
    // QApplication has taken them out, and the line must be read again then.
    bool failedOnQtOptions() const { return qtOptions; }

    QString helpText() const;
    static QString versionText();

private:
    bool readConnect(const QString& value);

    QCommandLineParser parser;
    QCommandLineOption helpOption;
    QCommandLineOption versionOption;
    QCommandLineOption profileOption;
    QCommandLineOption connectOption;
    QCommandLineOption languageOption;
    QString profileName;
    int hostIndex = NoHost;
    QString languageCode;
    QString error;
    bool qtOptions = false;
};
