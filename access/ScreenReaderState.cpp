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
const QString EnabledProperty = QStringLiteral("IsEnabled");
const QString ReaderProperty = QStringLiteral("ScreenReaderEnabled");

bool readProperty(QDBusConnection& bus, const QString& property)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << StatusInterface << property;
    const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, 2000);
    return reply.isValid() && reply.value().variant().toBool();
}
} // namespace

ScreenReaderState::ScreenReaderState(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Only asked when the bus has it already: asking would start it.
    if (!bus.interface() || !bus.interface()->isServiceRegistered(Service))
        return;
    // Followed before it is read: a change in between is not lost.
    bus.connect(Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), this,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    isEnabled = readProperty(bus, EnabledProperty);
    screenReaderEnabled = readProperty(bus, ReaderProperty);
}

void ScreenReaderState::whenFirstActive(std::function<void()> first)
{
    onFirst = std::move(first);
    if (active())
        runFirst();
}

void ScreenReaderState::runFirst()
{
    if (firstDone || !onFirst)
        return;
    firstDone = true;
    onFirst();
}

void ScreenReaderState::propertiesChanged(const QString& interface,
                                          const QVariantMap& changedValues,
                                          const QStringList& invalidated)
{
    Q_UNUSED(invalidated);
    if (interface != StatusInterface)
        return;
    update(changedValues.value(EnabledProperty, isEnabled).toBool(),
           changedValues.value(ReaderProperty, screenReaderEnabled).toBool());
}

void ScreenReaderState::update(bool enabled, bool reader)
{
    const bool was = active();
    isEnabled = enabled;
    screenReaderEnabled = reader;
    if (active() == was)
        return;
    emit changed(active());
    if (active())
        runFirst();
}
