#include "HeardStations.h"

#include "heard/HeardList.h"

HeardStations::HeardStations(QObject* parent) : QObject(parent) {}

QString HeardStations::hostKey(const QString& address, quint16 port)
{
    if (address.isEmpty())
        return QString();
    return address.toLower() + QLatin1Char(':') + QString::number(port);
}

HeardList* HeardStations::list(const QString& key)
{
    if (key.isEmpty())
        return nullptr;
    HeardList*& list = lists[key];
    if (!list)
        list = new HeardList(this);
    return list;
}
