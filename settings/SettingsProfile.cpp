#include "settings/SettingsProfile.h"

#include <QCoreApplication>

namespace {

const QString Organisation = QStringLiteral("Vantorel");
const QString Application = QStringLiteral("MORVANE");

// One per process: the profile is chosen from the command line before the
// first settings access and stays for the run.
QString& selectedName()
{
    static QString name;
    return name;
}

bool isNameCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
           u == '_';
}

} // namespace

QString SettingsProfile::nameProblem(const QString& name)
{
    if (name.isEmpty())
        return QCoreApplication::translate("SettingsProfile", "a profile name cannot be empty");
    if (name.size() > MaxNameLength)
        return QCoreApplication::translate("SettingsProfile", "the profile name \"%1\" is longer than %2 characters")
            .arg(name)
            .arg(MaxNameLength);
    for (const QChar c : name) {
        if (!isNameCharacter(c))
            return QCoreApplication::translate("SettingsProfile", "the profile name \"%1\" may hold only the letters A-Z and "
                                  "a-z, the digits 0-9, '-' and '_'")
                .arg(name);
    }
    return QString();
}

bool SettingsProfile::isValidName(const QString& name)
{
    return nameProblem(name).isEmpty();
}

bool SettingsProfile::select(const QString& name)
{
    if (!name.isEmpty() && !isValidName(name))
        return false;
    selectedName() = name;
    return true;
}

QString SettingsProfile::name()
{
    return selectedName();
}

QString SettingsProfile::organisation()
{
    return Organisation;
}

QString SettingsProfile::application()
{
    const QString& profile = selectedName();
    return profile.isEmpty() ? Application : Application + QLatin1Char('-') + profile;
}

QString SettingsProfile::keychainService()
{
    return organisation() + QLatin1Char('/') + application();
}
