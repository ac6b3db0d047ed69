#pragma once

#include "heard/HeardFrame.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QVector>
#include <functional>

// The stations heard through one host, as a table: call, port, first and last
// heard (local time), frames heard, the digipeaters of the last path that had
// any, and whether it was ever heard direct. A station is a call on a port.
// Kept for the program's run; past MaxStations the one heard longest ago
// goes. Views sort it through a proxy on SortRole.
class HeardList : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Call, Port, FirstHeard, LastHeard, Frames, Via, Direct, ColumnCount };
    static constexpr int SortRole = Qt::UserRole;
    static constexpr int MaxStations = 1000;

    explicit HeardList(QObject* parent = nullptr);

    // The local time stamped on each frame; tests set their own.
    void setClock(std::function<QDateTime()> clock) { now = std::move(clock); }
    // Counts a frame; own frames are not heard and change nothing.
    void record(const HeardFrame& frame);

    struct Station {
        QString call;
        int port = 0;
        QDateTime first;
        QDateTime last;
        int frames = 0;
        QStringList via;
        bool direct = false;
    };
    const QVector<Station>& stations() const { return rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    int find(const QString& call, int port) const;
    void dropOldest();

    QVector<Station> rows;
    std::function<QDateTime()> now;
};
