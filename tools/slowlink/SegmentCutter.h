#pragma once

#include <QRandomGenerator>

// Chooses the size of each segment a lane cuts, uniformly between the smallest
// and the largest size. The generator is seeded, so the same seed, connection
// and direction give the same cuts on every run.
class SegmentCutter {
public:
    // `stream` tells apart the cutters that share one seed (each lane of each
    // connection has its own).
    SegmentCutter(int minSize, int maxSize, quint32 seed, quint32 stream = 0);

    int next();
    int minSize() const { return m_min; }
    int maxSize() const { return m_max; }

private:
    QRandomGenerator m_random;
    int m_min;
    int m_max;
};
