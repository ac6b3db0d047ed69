/*
 * Builds the texts that name a host entry, keeping nothing between calls. They are layered:
 * numbered() puts together address(), titled() and kindText(), and menuText() escapes what
 * numbered() gives, so a change to address() shows in both.
 */
#include "settings/HostCaption.h"

#include <QCoreApplication>

QString HostCaption::kindText(SettingsStore::HostKind kind)
{
    // There is no default case: a value outside the enum leaves the switch and reads as a node
    // too.
    switch (kind) {
    case SettingsStore::HostKind::Agw:
        return QStringLiteral("AGWPE");
    case SettingsStore::HostKind::Kiss:
        return QStringLiteral("KISS");
    case SettingsStore::HostKind::Node:
        break;
    }
    return QCoreApplication::translate("HostCaption", "node");
}

QString HostCaption::address(const SettingsStore& store, int i)
{
    if (i < 0 || i >= HostLimits::HostCount)
        return QString();
    const HostParams& host = store.Hosts[size_t(i)].params;
    const QString name = QString::fromUtf8(host.HostName);
    // A serial TNC's device names it alone: it has no port.
    if (host.isFree() || (store.isKiss(i) && store.Hosts[size_t(i)].kiss.serial()))
        return name;
    for (int n = 0; n < HostLimits::HostCount; ++n)
        if (n != i && store.Hosts[size_t(n)].params.HostName == host.HostName)
            return QStringLiteral("%1:%2").arg(name).arg(quint16(host.Port));
    return name;
}

QString HostCaption::titled(const QString& name, const QString& address)
{
    // Both texts go in by one arg() call, which leaves a "%2" inside the name alone; chained calls
    // would replace it.
    return name.isEmpty() ? address : QStringLiteral("%1 (%2)").arg(name, address);
}

QString HostCaption::numbered(const SettingsStore& store, int i)
{
    if (i < 0 || i >= HostLimits::HostCount)
        return QString();
    if (store.Hosts[size_t(i)].params.isFree())
        return QCoreApplication::translate("HostCaption", "%1: (free entry)").arg(i);
    return QCoreApplication::translate("HostCaption", "%1: %2, %3")
        .arg(QString::number(i),
             titled(store.Hosts[size_t(i)].label, address(store, i)),
             kindText(store.Hosts[size_t(i)].kind));
}

QString HostCaption::menuText(const SettingsStore& store, int i)
{
    QString text = numbered(store, i);
    // Doubling comes before the mnemonic's own "&" is added, or that one would be doubled too: "0:
    // A&B (h), node" becomes "&0: A&&B (h), node".
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    // A digit of its own takes the operator straight to the entry.
    if (i >= 0 && i <= 9)
        text.prepend(QLatin1Char('&'));
    return text;
}
