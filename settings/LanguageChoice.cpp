/*
 * Joins the language list fixed at build time with one key of the selected profile's settings; a
 * code is checked against that list when read back, not when stored.
 */
#include "settings/LanguageChoice.h"

#include "settings/ProfileSettings.h"

#include <QLocale>

namespace {
const QString Key = QStringLiteral("Language");
} // namespace

QStringList LanguageChoice::translated()
{
    // The build's list (translations/CMakeLists.txt), space-separated.
    return QString::fromLatin1(MORVANE_TRANSLATIONS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString LanguageChoice::nativeName(const QString& code)
{
    // QLocale would call plain "en" "American English", so this name is given by hand.
    if (code == english())
        return QStringLiteral("English");
    const QString name = QLocale(code).nativeLanguageName();
    // "deutsch" as some locales write it; a menu item starts with a capital.
    return name.isEmpty() ? code : name.left(1).toUpper() + name.mid(1);
}

QString LanguageChoice::stored()
{
    const ProfileSettings settings;
    const QString code = settings.value(Key).toString();
    // A missing key reads as empty text, which is no known code, and so also ends at the desktop's
    // language.
    return known().contains(code) ? code : desktop();
}

void LanguageChoice::store(const QString& code)
{
    ProfileSettings settings;
    if (code.isEmpty())
        settings.remove(Key);
    else
        settings.setValue(Key, code);
}
