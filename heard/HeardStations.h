#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class HeardList;

// The heard lists of the program's run, one per host (its address and port),
// shared by every tab on that host. They live as long as this object.
class HeardStations : public QObject {
    Q_OBJECT

public:
    explicit HeardStations(QObject* parent = nullptr);

    // The key of a host: "address:port". Empty address: no host.
    static QString hostKey(const QString& address, quint16 port);
    // The list of `key`, made on first use; null for an empty key.
    HeardList* list(const QString& key);

private:
    QHash<QString, HeardList*> lists;
};
