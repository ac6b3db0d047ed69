#include "app/CommandLine.h"
#include "app/LanguageLoader.h"
#include "app/Morvane.h"
#include "settings/KeychainCredentialStore.h"
#include "settings/ProfileLock.h"
#include "settings/SettingsProfile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QStringList>
#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Prints what `action` asks for and gives the exit code.
int answer(const CommandLine& commandLine, CommandLine::Action action)
{
    switch (action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(qPrintable(commandLine.helpText()), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::printf("%s\n", qPrintable(CommandLine::versionText()));
        return 0;
    case CommandLine::Action::Fail:
        //: %1: what was wrong on the command line; the program's name and option stay
        std::fputs(qPrintable(QCoreApplication::translate(
                                  "CommandLine",
                                  "morvane: %1\nTry 'morvane --help' for more information.\n")
                                  .arg(commandLine.errorText())),
                   stderr);
        return CommandLine::UsageExitCode;
    case CommandLine::Action::Run:
        break;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Help, the version and a bad option are answered before any window
    // system is reached, so they work without a display. Qt's own options
    // (-platform, -style ...) are unknown here: only QApplication can take
    // them out, so with those the line is read again once it has.
    CommandLine commandLine;
    CommandLine::Action action = commandLine.parse(argumentsOf(argc, argv));
    if (action != CommandLine::Action::Run && !commandLine.failedOnQtOptions()) {
        const QCoreApplication core(argc, argv); // the help text needs one
        return answer(commandLine, action);
    }

    QApplication application(argc, argv);
    if (action != CommandLine::Action::Run) {
        action = commandLine.parse(QCoreApplication::arguments());
        if (action != CommandLine::Action::Run)
            return answer(commandLine, action);
    }
    // Before anything opens the settings or the keychain.
    SettingsProfile::select(commandLine.profile());
    // Before the first text is made: --language for this run, else the
    // profile's choice, else the desktop's.
    LanguageLoader language;
    language.loadForRun(application, commandLine.language());
    // A second run on the same profile would write over the first one's
    // settings; the operator may still want it (a lock left on a shared
    // folder, say), so it is a question, not a refusal.
    ProfileLock lock;
    if (!lock.tryLock()) {
        const qint64 pid = lock.holderPid();
        const QString who = pid > 0 ? QObject::tr(" (process %1)").arg(pid) : QString();
        QMessageBox box(QMessageBox::Warning, QObject::tr("Morvane"),
                        QObject::tr("Morvane is already running with this profile%1. Two at once "
                                    "write over each other's settings and tabs.")
                            .arg(who));
        box.setInformativeText(QObject::tr("Quit, or start anyway?"));
        QPushButton* quit = box.addButton(QObject::tr("Quit"), QMessageBox::RejectRole);
        box.addButton(QObject::tr("Start Anyway"), QMessageBox::AcceptRole);
        box.setDefaultButton(quit);
        box.exec();
        if (box.clickedButton() == quit || !box.clickedButton())
            return 0;
    }
    // Ties the window to its desktop entry and icon on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vantorel.Morvane"));
    KeychainCredentialStore credentials;
    Morvane window(&credentials);
    window.show();
    if (commandLine.connectHost() != CommandLine::NoHost) {
        // The tabs of the last run stay as they came back: the host asked
        // for gets a tab of its own.
        if (window.currentSession().isActive())
            window.newTab();
        // The slot the Connect menu's entries call.
        if (!QMetaObject::invokeMethod(&window, "Connect", Qt::DirectConnection,
                                       Q_ARG(int, commandLine.connectHost()))) {
            std::fprintf(stderr, "morvane: --connect: the main window has no Connect(int)\n");
            return 1;
        }
    }
    return application.exec();
}
