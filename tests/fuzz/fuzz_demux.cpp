// Fuzz target: the node's stream through the receive demultiplexer, cut into
// arbitrary reads, against the same stream given one byte per read. Whatever
// the cuts, the pieces (joined by kind), the port items and the framing state
// must be the same. The read flags play the rest of the program between two
// reads, at the same place of the stream in both runs: a transfer that is
// ended or started by the operator, a new connection, a toggled port item.
// Without flags the stream is also given in one read, which must agree too.

#include "CheckingReceiveSink.h"
#include "FuzzCheck.h"
#include "InputCutter.h"

#include "stream/ReceiveDemux.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr unsigned EndTransfer = 1;   // the YAPP engine ended the transfer
constexpr unsigned NewConnection = 2; // connected(): nothing open, no transfer
constexpr unsigned BeginSend = 4;     // the operator started a send
constexpr unsigned TogglePort = 8;    // PortMask changed between two reads
constexpr quint32 MaskStep = 0x9E3779B9u;

struct Read {
    size_t offset;
    int length;
    unsigned flags;
};

struct Run {
    CheckingReceiveSink sink;
    ReceiveDemux demux{sink};

    void apply(unsigned flags)
    {
        if (flags & NewConnection) {
            demux.reset();
            sink.setTransfer(false);
        }
        if (flags & EndTransfer)
            sink.setTransfer(false);
        if ((flags & BeginSend) && !sink.transfer)
            sink.setTransfer(true);
        if (flags & TogglePort)
            sink.mask = sink.mask * MaskStep + 1;
    }

    // Exactly the bytes of the read, nothing after them: any look beyond is
    // a heap overflow.
    void feed(const uint8_t* data, size_t length)
    {
        std::unique_ptr<char[]> buffer(new char[length ? length : 1]);
        // An empty stream may come without a buffer.
        if (length > 0)
            std::memcpy(buffer.get(), data, length);
        demux.ProcessReceivedData(buffer.get(), int(length));
        FUZZ_CHECK(length == 0 || std::memcmp(buffer.get(), data, length) == 0,
                   "the demultiplexer changed the bytes of the read");
    }
};

const char* kindName(DemuxPiece::Kind kind)
{
    switch (kind) {
    case DemuxPiece::Kind::Yapp:
        return "yapp";
    case DemuxPiece::Kind::StartYapp:
        return "start-yapp";
    case DemuxPiece::Kind::Session:
        return "session";
    case DemuxPiece::Kind::Monitor:
        return "monitor";
    case DemuxPiece::Kind::PortList:
        return "port-list";
    case DemuxPiece::Kind::TransferEnded:
        return "transfer-ended";
    }
    return "?";
}

void dump(const char* title, const std::vector<DemuxPiece>& pieces)
{
    std::fprintf(stderr, "%s:", title);
    for (const DemuxPiece& p : pieces)
        std::fprintf(stderr, " %s(%d)", kindName(p.kind), int(p.bytes.size()));
    std::fprintf(stderr, "\n");
}

void compare(const char* what, Run& cut, Run& reference)
{
    if (cut.sink.pieces != reference.sink.pieces) {
        std::fprintf(stderr, "%s\n", what);
        dump("cut", cut.sink.pieces);
        dump("byte by byte", reference.sink.pieces);
        FUZZ_CHECK(false, "the pieces depend on where the stream was cut");
    }
    FUZZ_CHECK(cut.sink.portCalls == reference.sink.portCalls,
               "the port items depend on where the stream was cut");
    FUZZ_CHECK(cut.demux.framing() == reference.demux.framing(),
               "the framing state depends on where the stream was cut");
    FUZZ_CHECK(cut.sink.transfer == reference.sink.transfer,
               "the transfer state depends on where the stream was cut");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputCutter cutter(data, size);
    const uint8_t* const stream = cutter.stream();
    std::vector<Read> reads;
    bool flagged = false;
    InputCutter::Read read;
    while (cutter.next(&read)) {
        reads.push_back({size_t(read.data - stream), read.length, read.flags});
        flagged = flagged || read.flags != 0;
    }

    auto cut = std::make_unique<Run>();
    auto bytewise = std::make_unique<Run>();
    for (const Read& r : reads) {
        cut->apply(r.flags);
        cut->feed(stream + r.offset, size_t(r.length));
        bytewise->apply(r.flags);
        for (int i = 0; i < r.length; ++i)
            bytewise->feed(stream + r.offset + i, 1);
    }
    compare("reads as cut against one byte per read", *cut, *bytewise);

    if (!flagged && cutter.streamSize() > 0) {
        auto whole = std::make_unique<Run>();
        whole->feed(stream, cutter.streamSize());
        compare("one read against one byte per read", *whole, *bytewise);
    }
    return 0;
}
