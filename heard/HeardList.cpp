#include "HeardList.h"

HeardList::HeardList(QObject* parent)
    : QAbstractTableModel(parent), now([] { return QDateTime::currentDateTime(); })
{
}

int HeardList::find(const QString& call, int port) const
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].port == port && rows[i].call == call)
            return i;
    }
    return -1;
}

void HeardList::dropOldest()
{
    int oldest = 0;
    for (int i = 1; i < rows.size(); ++i) {
        if (rows[i].last < rows[oldest].last)
            oldest = i;
    }
    beginRemoveRows(QModelIndex(), oldest, oldest);
    rows.remove(oldest);
    endRemoveRows();
}

void HeardList::record(const HeardFrame& frame)
{
    if (frame.own || frame.call.isEmpty())
        return;
    const QDateTime at = now();
    int row = find(frame.call, frame.port);
    if (row < 0) {
        if (rows.size() >= MaxStations)
            dropOldest();
        row = rows.size();
        beginInsertRows(QModelIndex(), row, row);
        Station station;
        station.call = frame.call;
        station.port = frame.port;
        station.first = at;
        rows.append(station);
        endInsertRows();
    }
    Station& station = rows[row];
    station.last = at;
    ++station.frames;
    if (!frame.via.isEmpty())
        station.via = frame.via;
    station.direct = station.direct || frame.direct;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int HeardList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int HeardList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HeardList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const Station& s = rows[index.row()];
    if (role != SortRole && role != Qt::DisplayRole)
        return role == Qt::TextAlignmentRole && (index.column() == Port || index.column() == Frames)
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    // Sorting takes the values; the table shows times and the direct mark as text.
    const bool shown = role == Qt::DisplayRole;
    const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    switch (index.column()) {
    case Call:
        return s.call;
    case Port:
        return s.port;
    case FirstHeard:
        return shown ? QVariant(s.first.toString(timeFormat)) : QVariant(s.first);
    case LastHeard:
        return shown ? QVariant(s.last.toString(timeFormat)) : QVariant(s.last);
    case Frames:
        return s.frames;
    case Via:
        return s.via.join(QLatin1Char(','));
    case Direct:
        return shown ? QVariant(s.direct ? tr("yes") : tr("no")) : QVariant(s.direct);
    }
    return QVariant();
}

QVariant HeardList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case Call:
        return tr("Call");
    case Port:
        return tr("Port");
    case FirstHeard:
        return tr("First Heard");
    case LastHeard:
        return tr("Last Heard");
    case Frames:
        return tr("Frames");
    case Via:
        return tr("Via");
    case Direct:
        return tr("Direct");
    }
    return QVariant();
}
