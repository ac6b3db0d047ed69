#include "access/ScreenReaderState.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace {
const QString Service = QStringLiteral("org.a11y.Bus");
const QString Path = QStringLiteral("/org/a11y/bus");
const QString StatusInterface = QStringLiteral("org.a11y.Status");
const QString Property = QStringLiteral("ScreenReaderEnabled");
} // namespace

ScreenReaderState::ScreenReaderState(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Only asked when the bus has it already: asking would start it.
    if (!bus.interface() || !bus.interface()->isServiceRegistered(Service))
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(
        Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << StatusInterface << Property;
    const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, 2000);
    if (reply.isValid())
        screenReader = reply.value().variant().toBool();
    bus.connect(Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), this,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

void ScreenReaderState::propertiesChanged(const QString& interface,
                                          const QVariantMap& changedValues,
                                          const QStringList& invalidated)
{
    Q_UNUSED(invalidated);
    if (interface == StatusInterface && changedValues.contains(Property))
        set(changedValues.value(Property).toBool());
}

void ScreenReaderState::set(bool active)
{
    if (active == screenReader)
        return;
    screenReader = active;
    emit changed(active);
}
