#pragma once

#include "DemuxEvent.h"

#include <vector>

// A plain, slow model of the node stream's framing, written apart from the
// program's demultiplexer so that the two can be compared read by read. The
// port list is given as the offset and length of its text.
class ReferenceFraming {
public:
    bool inMonitorSection = false;

    std::vector<DemuxEvent> frame(const unsigned char* data, int length, bool transfer);
};
