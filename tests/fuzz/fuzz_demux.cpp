// Fuzz target: the node's stream cut into arbitrary reads, through the
// receive demultiplexer, compared read by read with a plain model of the
// framing. The read flags play the rest of the program: a transfer that ends
// or is started by the operator, a new connection, a toggled port item.

#include "CheckingReceiveSink.h"
#include "FuzzCheck.h"
#include "InputCutter.h"
#include "PortListCheck.h"
#include "ReferenceFraming.h"

#include "stream/ReceiveDemux.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr unsigned EndTransfer = 1;   // the YAPP engine set TransferMode back to 0
constexpr unsigned NewConnection = 2; // connected(): no section open, no transfer
constexpr unsigned BeginSend = 4;     // the operator started a send: TransferMode 'Y'
constexpr unsigned TogglePort = 8;    // PortMask changed between two reads
constexpr quint32 MaskStep = 0x9E3779B9u;

// An empty monitor section shows nothing; whether the demultiplexer still
// calls WriteMonitorText for it makes no difference to the pane.
std::vector<DemuxEvent> shown(const std::vector<DemuxEvent>& events)
{
    std::vector<DemuxEvent> out;
    for (const DemuxEvent& e : events) {
        if (e.kind == DemuxEvent::Kind::Monitor && e.length == 0)
            continue;
        // The sink cannot see where the port list text starts.
        if (e.kind == DemuxEvent::Kind::PortList)
            out.push_back({e.kind, -1, -1});
        else
            out.push_back(e);
    }
    return out;
}

const char* kindName(DemuxEvent::Kind kind)
{
    switch (kind) {
    case DemuxEvent::Kind::Yapp:
        return "yapp";
    case DemuxEvent::Kind::StartYapp:
        return "start-yapp";
    case DemuxEvent::Kind::Session:
        return "session";
    case DemuxEvent::Kind::Activity:
        return "activity";
    case DemuxEvent::Kind::Monitor:
        return "monitor";
    case DemuxEvent::Kind::PortList:
        return "port-list";
    }
    return "?";
}

void dump(const char* title, const std::vector<DemuxEvent>& events)
{
    std::fprintf(stderr, "%s:", title);
    for (const DemuxEvent& e : events)
        std::fprintf(stderr, " %s(%d,%d)", kindName(e.kind), e.offset, e.length);
    std::fprintf(stderr, "\n");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckingReceiveSink sink;
    ReceiveDemux demux(sink);
    ReferenceFraming model;
    InputCutter cutter(data, size);
    InputCutter::Read read;
    int readNumber = 0;
    while (cutter.next(&read)) {
        if (read.flags & NewConnection) {
            demux.reset();
            model.inMonitorSection = false;
            sink.transfer = false;
        }
        if (read.flags & EndTransfer)
            sink.transfer = false;
        if (read.flags & BeginSend)
            sink.transfer = true;
        if (read.flags & TogglePort)
            sink.mask = sink.mask * MaskStep + 1;

        // Exactly the read and its NUL: any look beyond them is a heap overflow.
        std::unique_ptr<char[]> buffer(new char[size_t(read.length) + 1]);
        std::memcpy(buffer.get(), read.data, size_t(read.length));
        buffer[size_t(read.length)] = 0;

        const bool transfer = sink.transfer;
        sink.beginRead(buffer.get(), read.length);
        demux.ProcessReceivedData(buffer.get(), read.length);
        FUZZ_CHECK(buffer[size_t(read.length)] == 0, "the NUL after the read was overwritten");
        FUZZ_CHECK(std::memcmp(buffer.get(), read.data, size_t(read.length)) == 0,
                   "the demultiplexer changed the bytes of the read");

        const std::vector<DemuxEvent> expected = model.frame(
            reinterpret_cast<const unsigned char*>(buffer.get()), read.length, transfer);
        long long delivered = 0;
        for (const DemuxEvent& e : sink.events)
            delivered += e.length > 0 ? e.length : 0;
        FUZZ_CHECK(delivered <= read.length, "more bytes delivered than were read");
        if (shown(expected) != shown(sink.events)) {
            std::fprintf(stderr, "read %d of %d bytes, transfer %d\n", readNumber, read.length,
                         int(transfer));
            dump("expected", expected);
            dump("delivered", sink.events);
            FUZZ_CHECK(false, "the pieces of a read differ from the framing");
        }
        FUZZ_CHECK(demux.InMonitorSection == model.inMonitorSection,
                   "InMonitorSection differs from the framing after a read");

        for (const DemuxEvent& e : expected) {
            if (e.kind != DemuxEvent::Kind::PortList)
                continue;
            const char* text = buffer.get() + e.offset;
            CheckPortCalls(sink.portCalls, sink.mask, text, e.length);
            // The same text handed to the port list handling directly must
            // give the same items: the demultiplexer passed the right bytes.
            CheckingReceiveSink direct;
            direct.mask = sink.mask;
            HandlePortList(text, e.length, direct);
            FUZZ_CHECK(direct.portCalls == sink.portCalls,
                       "the port list of a read was not the text after 0xFF 0xFF");
        }
        ++readNumber;
    }
    return 0;
}
