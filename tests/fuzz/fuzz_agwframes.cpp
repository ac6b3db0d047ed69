// Fuzz target: a stream from an AGWPE server through the frame reader, cut
// into arbitrary reads, against the same stream one byte per read and in one
// read. The frames, whether the stream broke and what is held must be the
// same whatever the cuts.

#include "FuzzCheck.h"
#include "InputCutter.h"

#include "agw/AgwFrameReader.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Run {
    AgwFrameReader reader;
    std::vector<AgwFrame> frames;

    // Exactly the bytes of the read: any look beyond is a heap overflow.
    void feed(const uint8_t* data, size_t length)
    {
        std::unique_ptr<char[]> buffer(new char[length ? length : 1]);
        if (length > 0) // an empty stream may come without a buffer
            std::memcpy(buffer.get(), data, length);
        const bool fine = reader.feed(buffer.get(), int(length), [this](const AgwFrame& f) {
            FUZZ_CHECK(f.from.size() <= AgwFrame::CallSize && f.to.size() <= AgwFrame::CallSize,
                       "a call longer than its field");
            FUZZ_CHECK(quint32(f.data.size()) <= AgwFrameReader::DataLimit,
                       "a frame larger than the limit");
            frames.push_back(f);
        });
        FUZZ_CHECK(fine == !reader.broken(), "feed's answer and broken() disagree");
    }
};

bool same(const AgwFrame& a, const AgwFrame& b)
{
    return a.port == b.port && a.kind == b.kind && a.pid == b.pid && a.from == b.from &&
           a.to == b.to && a.data == b.data;
}

void compare(Run& cut, Run& reference)
{
    FUZZ_CHECK(cut.frames.size() == reference.frames.size(),
               "the number of frames depends on where the stream was cut");
    for (size_t i = 0; i < cut.frames.size(); ++i)
        FUZZ_CHECK(same(cut.frames[i], reference.frames[i]),
                   "a frame depends on where the stream was cut");
    FUZZ_CHECK(cut.reader.broken() == reference.reader.broken(),
               "breaking depends on where the stream was cut");
    FUZZ_CHECK(cut.reader.error() == reference.reader.error(),
               "the message depends on where the stream was cut");
    FUZZ_CHECK(cut.reader.heldBytes() == reference.reader.heldBytes(),
               "what is held depends on where the stream was cut");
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
    auto cut = std::make_unique<Run>();
    auto bytewise = std::make_unique<Run>();
    InputCutter::Read read;
    while (cutter.next(&read)) {
        cut->feed(read.data, size_t(read.length));
        for (int i = 0; i < read.length; ++i)
            bytewise->feed(read.data + i, 1);
    }
    compare(*cut, *bytewise);
    auto whole = std::make_unique<Run>();
    whole->feed(stream, cutter.streamSize());
    compare(*whole, *bytewise);
    // Bytes after a break are never read: a fresh start reads them as new.
    if (whole->reader.broken()) {
        whole->reader.reset();
        FUZZ_CHECK(!whole->reader.broken() && whole->reader.heldBytes() == 0,
                   "reset leaves the reader broken or holding bytes");
    }
    return 0;
}
