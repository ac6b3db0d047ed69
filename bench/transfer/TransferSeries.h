#pragma once

#include "TransferTimeline.h"

#include <QList>
#include <QtGlobal>
#include <vector>

// The figures of one kind of transfer, one entry per counted round (times in
// nanoseconds), with the pauses the engine asked for and the rounds that failed.
struct TransferSeries {
    std::vector<qint64> wall, held, standIn, net, saved, own;
    std::vector<qint64> reads;
    std::vector<QList<TransferTimeline::Read>> readLog; // per round, times from the start
    QList<int> pauses;
    int failures = 0;
};
