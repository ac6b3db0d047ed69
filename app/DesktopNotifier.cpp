#include "app/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

namespace {
const char* const Service = "org.freedesktop.Notifications";
const char* const Path = "/org/freedesktop/Notifications";
constexpr int ExpireMs = 8000;
} // namespace

void DesktopNotifier::show(const QString& title, const QString& text)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(Service), QLatin1String(Path),
                                       QLatin1String(Service), QStringLiteral("Notify"));
    call << QStringLiteral("Morvane") << uint(0) << QStringLiteral("org.vantorel.Morvane") << title
         << text << QStringList() << QVariantMap() << ExpireMs;
    // Not awaited: a desktop without the service must not hold the window.
    bus.asyncCall(call);
}
