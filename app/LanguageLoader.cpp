#include "app/LanguageLoader.h"

#include "settings/LanguageChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>

namespace {
const QString FilePrefix = QStringLiteral("morvane_");

QString qtTranslationsPath()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

// "de-DE", "de_DE.UTF-8" -> "de": the translations are one a language.
QString languageOf(const QString& name)
{
    QString code = name.section(QLatin1Char('.'), 0, 0);
    code = code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    return code.toLower();
}
} // namespace

QStringList LanguageLoader::programFolders()
{
    const QString bin = QCoreApplication::applicationDirPath();
    return {QDir::cleanPath(bin + QStringLiteral("/../translations")),
            QDir::cleanPath(bin + QStringLiteral("/../share/morvane/translations"))};
}

QString LanguageLoader::firstAvailable(const QStringList& wanted, const QStringList& folders)
{
    for (const QString& name : wanted) {
        const QString code = languageOf(name);
        if (code == LanguageChoice::english() || code == QLatin1String("c"))
            return LanguageChoice::english();
        for (const QString& folder : folders)
            if (QFileInfo::exists(folder + QLatin1Char('/') + FilePrefix + code + ".qm"))
                return code;
    }
    return LanguageChoice::english();
}

bool LanguageLoader::loadOwn(const QString& code, const QStringList& folders)
{
    for (const QString& folder : folders)
        if (own.load(FilePrefix + code, folder))
            break;
    return !own.isEmpty();
}

QString LanguageLoader::load(QCoreApplication& application, const QString& language,
                             const QStringList& folders, const QStringList& desktopLanguages)
{
    QCoreApplication::removeTranslator(&own);
    QCoreApplication::removeTranslator(&qt);
    // The desktop's languages in its order of preference: the first that
    // Morvane can show wins, so "en_GB:de" stays English.
    const QStringList wanted = language.isEmpty() ? desktopLanguages : QStringList{language};
    const QString code = firstAvailable(wanted, folders);
    if (code == LanguageChoice::english()) {
        // English has its plural forms only ("1 new line", "2 new lines");
        // Qt's own texts are English already.
        if (loadOwn(LanguageChoice::english(), folders))
            application.installTranslator(&own);
        return code;
    }
    if (!loadOwn(code, folders))
        return LanguageChoice::english();
    application.installTranslator(&own);
    if (qt.load(QStringLiteral("qtbase_") + code, qtTranslationsPath()))
        application.installTranslator(&qt);
    return code;
}

QString LanguageLoader::loadForRun(QCoreApplication& application, const QString& given,
                                   const QStringList& folders)
{
    return load(application, given.isEmpty() ? LanguageChoice::stored() : given, folders);
}
