/*
 * Checks that the process runs in surroundings of its own, then writes the settings a benchmark
 * connects with. problem() reads the environment and compares folders by canonical path, so a
 * symbolic link to the real home is recognised too; it returns the first fault it finds.
 * writeSettings() does not call problem() but makes its own check that the settings file lies
 * under XDG_CONFIG_HOME.
 */
#include "BenchEnvironment.h"

#include "settings/ProfileSettings.h"

#include <QDir>
#include <QFileInfo>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t OwnerOnly = 0700;
const char NoBus[] = "unix:path=/nonexistent";

QString environment(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// The home folder the password database gives this user: the one a run must
// never use.
QString realHome()
{
    // Asked of the password database and not of HOME, since HOME is the value being checked.
    // Without an entry the result is empty.
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? QDir(QString::fromLocal8Bit(entry->pw_dir)).canonicalPath()
                                  : QString();
}

// An empty `folder` has to be ruled out first: with the slash added it would be "/", and every
// absolute path would count as inside. The slash keeps siblings apart: /home/op2 is not inside
// /home/op.
bool inside(const QString& path, const QString& folder)
{
    const QString canonical = QDir(path).canonicalPath();
    return !folder.isEmpty() && (canonical == folder || canonical.startsWith(folder + '/'));
}

} // namespace

QString BenchEnvironment::problem()
{
    const QString home = environment("HOME");
    const QString config = environment("XDG_CONFIG_HOME");
    const QString runtime = environment("XDG_RUNTIME_DIR");
    const QString real = realHome();
    if (home.isEmpty() || !QFileInfo(home).isDir())
        return QStringLiteral("HOME must name a private folder");
    if (QDir(home).canonicalPath() == real)
        return QStringLiteral("HOME is the real home folder %1").arg(real);
    if (config.isEmpty() || !QFileInfo(config).isDir())
        return QStringLiteral("XDG_CONFIG_HOME must name a private folder");
    // A private HOME may itself lie in the real one. With HOME=/home/op/bench,
    // /home/op/bench/config passes, while /home/op/.config is refused.
    if (inside(config, real) && !inside(config, QDir(home).canonicalPath()))
        return QStringLiteral("XDG_CONFIG_HOME %1 lies in the real home folder").arg(config);
    // The permission bits must be exactly 0700, so 0750 fails as well as 0600.
    struct stat info = {};
    if (runtime.isEmpty() || ::stat(runtime.toLocal8Bit().constData(), &info) != 0 ||
        !S_ISDIR(info.st_mode) || (info.st_mode & 0777) != OwnerOnly)
        return QStringLiteral("XDG_RUNTIME_DIR must name a private folder of mode 0700");
    if (environment("DBUS_SESSION_BUS_ADDRESS") != QLatin1String(NoBus))
        return QStringLiteral("DBUS_SESSION_BUS_ADDRESS must be %1").arg(QLatin1String(NoBus));
    if (environment("QT_QPA_PLATFORM") != QLatin1String("offscreen"))
        return QStringLiteral("QT_QPA_PLATFORM must be offscreen");
    return QString();
}

bool BenchEnvironment::writeSettings(quint16 port, const QByteArray& user,
                                     const QString& receiveDirectory, QString* error)
{
    ProfileSettings settings;
    const QString folder = QDir(environment("XDG_CONFIG_HOME")).absolutePath() + '/';
    // Checked before the first setValue(), so a settings file elsewhere is left as it was. `error`
    // is written only on failure and must not be null then.
    if (!QFileInfo(settings.fileName()).absoluteFilePath().startsWith(folder)) {
        *error = QStringLiteral("the settings file %1 is not in XDG_CONFIG_HOME")
                     .arg(settings.fileName());
        return false;
    }
    settings.setValue(QStringLiteral("HostParams0"),
                      QStringLiteral("127.0.0.1|%1|%2||").arg(port).arg(QString::fromUtf8(user)));
    settings.setValue(QStringLiteral("CurrentHost"), 0);
    settings.setValue(QStringLiteral("YAPPPath"), receiveDirectory);
    settings.setValue(QStringLiteral("listenEnable"), false);
    // Writes the values out now, so that status() can report a failed write.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot write %1").arg(settings.fileName());
        return false;
    }
    return true;
}
