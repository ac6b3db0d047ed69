/*
 * Works out which events one read of the node stream should produce. During a transfer the read is
 * a single YAPP event; otherwise it is searched for monitor sections and a port list, and what
 * lies between them is session text. `inMonitorSection` is the only state carried from one read to
 * the next, so reads must be given in stream order to the same object.
 */
#include "ReferenceFraming.h"

namespace {

constexpr unsigned char SectionStart = 0xFF;
constexpr unsigned char SectionEnd = 0xFE;
constexpr unsigned char Enq = 0x05;

int find(const unsigned char* data, int from, int length, unsigned char byte)
{
    for (int i = from; i < length; ++i) {
        if (data[i] == byte)
            return i;
    }
    return -1;
}

} // namespace

std::vector<DemuxEvent> ReferenceFraming::frame(const unsigned char* data, int length,
                                                bool transfer)
{
    using Kind = DemuxEvent::Kind;
    std::vector<DemuxEvent> out;
    if (transfer) {
        out.push_back({Kind::Yapp, 0, length});
        return out;
    }
    int p = 0;
    if (inMonitorSection) {
        const int end = find(data, 0, length, SectionEnd);
        if (end < 0) {
            out.push_back({Kind::Monitor, 0, length});
            return out;
        }
        inMonitorSection = false;
        out.push_back({Kind::Monitor, 0, end});
        // Returning here keeps an empty remainder from being reported as session text at the
        // bottom.
        if (end == length - 1)
            return out;
        p = end + 1;
    }
    for (;;) {
        const int start = find(data, p, length, SectionStart);
        if (start < 0)
            break;
        // A lone NUL before a section is filler and yields no event; a NUL among other bytes stays
        // part of the text.
        if (start > p && !(start - p == 1 && data[p] == 0))
            out.push_back({Kind::Session, p, start - p});
        p = start;
        // A port list runs to the end of the read, even past a 0xFE. Both 0xFF bytes must be in
        // the same read: one at the very end opens a monitor section with an empty first piece.
        if (p + 1 < length && data[p + 1] == SectionStart) {
            out.push_back({Kind::PortList, p + 2, length - p - 2});
            return out;
        }
        inMonitorSection = true;
        const int end = find(data, p + 1, length, SectionEnd);
        if (end < 0) {
            out.push_back({Kind::Monitor, p + 1, length - p - 1});
            return out;
        }
        inMonitorSection = false;
        out.push_back({Kind::Monitor, p + 1, end - p - 1});
        p = end + 1;
        if (p == length)
            return out;
    }
    const int rest = length - p;
    if (rest == 1 && data[p] == 0)
        return out;
    // The pair counts only when it is all that remains of the read; 05 01 41 is session text of
    // three bytes.
    if (rest == 2 && data[p] == Enq && data[p + 1] == 0x01) {
        out.push_back({Kind::StartYapp, -1, 0});
        return out;
    }
    // Activity follows only text that ends the read. "AB", FF, "C", FE, "D" gives Session at 0 of
    // length 2, Monitor at 3 of length 1, Session at 5 of length 1, then Activity.
    out.push_back({Kind::Session, p, rest});
    out.push_back({Kind::Activity, -1, 0});
    return out;
}
