#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

class QCoreApplication;

// Puts the program in the operator's language: Morvane's own translation
// (morvane_LANG.qm) and Qt's of its standard buttons and dialogs
// (qtbase_LANG.qm), installed into the application. English loads only its
// own plural forms (morvane_en.qm: "1 new line", "2 new lines").
class LanguageLoader {
public:
    // Where the program's .qm files are looked for: the build's translations
    // folder beside the program's folder, then share/morvane/translations of
    // the prefix the program is installed in.
    static QStringList programFolders();

    // Loads `language` (a code such as "de"; LanguageChoice::desktop(): the
    // first of the desktop's languages, LANGUAGE, LC_ALL, LC_MESSAGES or
    // LANG, that is English or translated). Returns the language shown:
    // "en" when it is English or no translation of it was found. A loader
    // that goes takes its translations out of the application.
    QString load(QCoreApplication& application, const QString& language,
                 const QStringList& folders = programFolders(),
                 const QStringList& desktopLanguages = QLocale::system().uiLanguages());

    // The language of this run: `given` (--language) when there is one, else
    // the profile's choice, else the desktop's; as load() returns it.
    QString loadForRun(QCoreApplication& application, const QString& given,
                       const QStringList& folders = programFolders());

private:
    // The code of the first of `wanted` that is English or has a file in
    // `folders`; "en" when none has.
    static QString firstAvailable(const QStringList& wanted, const QStringList& folders);
    // Loads morvane_CODE.qm from the first of `folders` that has it.
    bool loadOwn(const QString& code, const QStringList& folders);

    QTranslator own;
    QTranslator qt;
};
