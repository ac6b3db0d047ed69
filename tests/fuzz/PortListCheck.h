#pragma once

#include "DemuxPiece.h"

#include <QtGlobal>
#include <vector>

namespace PortListLimits {
constexpr int PortCount = 32;
// The label is "Port " and at most this many bytes of the port's text.
constexpr int LabelTextLimit = 10;
} // namespace PortListLimits

// Fails the input unless `calls` is what the port list `text` may produce:
// all 32 items reset first, then only items 0..31, visible, labelled "Port "
// plus at most 10 bytes of one token, checked exactly when PortMask says so,
// and no more items than the list names.
void CheckPortCalls(const std::vector<PortCall>& calls, quint32 mask, const char* text, int length);
