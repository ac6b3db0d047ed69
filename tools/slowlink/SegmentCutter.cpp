/*
 * Draws repeatable segment sizes from a generator seeded with two words, after raising the minimum
 * to at least 1 and the maximum to at least the minimum.
 */
#include "SegmentCutter.h"

#include <algorithm>

namespace {

QRandomGenerator seeded(quint32 seed, quint32 stream)
{
    const quint32 words[] = {seed, stream};
    return QRandomGenerator(std::begin(words), std::end(words));
}

} // namespace

SegmentCutter::SegmentCutter(int minSize, int maxSize, quint32 seed, quint32 stream)
    : m_random(seeded(seed, stream)), m_min(std::max(1, minSize)), m_max(std::max(m_min, maxSize))
{
}

int SegmentCutter::next()
{
    if (m_min == m_max)
        return m_min;
    // bounded() excludes its upper end, so the + 1 lets m_max be drawn.
    return m_random.bounded(m_min, m_max + 1);
}
