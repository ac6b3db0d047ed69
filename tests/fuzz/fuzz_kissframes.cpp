// Fuzz target: a stream from a KISS TNC through the KISS decoder, cut into
// arbitrary reads, against the same stream one byte per read and in one
// read. The frames, the counts of frames skipped, the text notice and what
// is held must be the same whatever the cuts. Each frame of port data then
// goes through the AX.25 decoder (both modulos), and every frame it takes is
// encoded again and must come back as the same bytes, and its monitor text
// must read in the heard list as the frame's source.

#include "FuzzCheck.h"
#include "InputCutter.h"

#include "ax25/Ax25Codec.h"
#include "ax25/Ax25MonitorText.h"
#include "ax25/KissDecoder.h"
#include "heard/MonitorHeaderParser.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Run {
    std::vector<KissFrame> frames;
    int notices = 0;
    KissDecoder decoder{[this](const KissFrame& f) {
                            FUZZ_CHECK(f.port < KissFrame::PortCount && f.command < 16,
                                       "a port or command beyond its nibble");
                            FUZZ_CHECK(f.payload.size() <= KissDecoder::MaxPayload,
                                       "a frame larger than the limit");
                            frames.push_back(f);
                        },
                        [this] { ++notices; }};

    // Exactly the bytes of the read: any look beyond is a heap overflow.
    void feed(const uint8_t* data, size_t length)
    {
        std::unique_ptr<char[]> buffer(new char[length ? length : 1]);
        if (length > 0) // an empty stream may come without a buffer
            std::memcpy(buffer.get(), data, length);
        decoder.feed(buffer.get(), int(length));
        FUZZ_CHECK(notices <= 1, "the text notice came twice");
        FUZZ_CHECK((notices == 1) == decoder.looksLikeText(),
                   "the text notice and looksLikeText() disagree");
    }
};

void compare(Run& cut, Run& reference)
{
    FUZZ_CHECK(cut.frames.size() == reference.frames.size(),
               "the number of frames depends on where the stream was cut");
    for (size_t i = 0; i < cut.frames.size(); ++i)
        FUZZ_CHECK(cut.frames[i] == reference.frames[i],
                   "a frame depends on where the stream was cut");
    FUZZ_CHECK(cut.decoder.badEscapes() == reference.decoder.badEscapes(),
               "the bad escapes counted depend on where the stream was cut");
    FUZZ_CHECK(cut.decoder.oversizedFrames() == reference.decoder.oversizedFrames(),
               "the long frames counted depend on where the stream was cut");
    FUZZ_CHECK(cut.notices == reference.notices,
               "the text notice depends on where the stream was cut");
    FUZZ_CHECK(cut.decoder.heldBytes() == reference.decoder.heldBytes(),
               "what is held depends on where the stream was cut");
}

void checkAx25(const KissFrame& kiss)
{
    if (kiss.command != KissFrame::Data)
        return;
    for (Ax25Modulo modulo : {Ax25Modulo::Eight, Ax25Modulo::OneTwentyEight}) {
        const Ax25Codec::Decoded decoded = Ax25Codec::decode(kiss.payload, modulo);
        if (!decoded.ok()) {
            FUZZ_CHECK(!decoded.errorText().isEmpty(), "an error without its text");
            continue;
        }
        const Ax25Frame& frame = decoded.frame;
        FUZZ_CHECK(frame.digipeaters.size() <= Ax25Frame::MaxDigipeaters, "too many digipeaters");
        FUZZ_CHECK(Ax25Codec::encodeProblem(frame, modulo) == Ax25Error::None,
                   "a frame decoded that cannot be encoded");
        FUZZ_CHECK(Ax25Codec::encode(frame, modulo) == kiss.payload,
                   "a decoded frame encodes to other bytes");
        const QString header = Ax25MonitorText::header(kiss.port, frame, QTime(12, 34, 56));
        const std::optional<HeardFrame> heard = MonitorHeaderParser::parse(header);
        FUZZ_CHECK(heard.has_value(), "the heard list cannot read a monitor header");
        FUZZ_CHECK(heard->call == QString::fromLatin1(frame.source.text()),
                   "the heard list reads another call from the header");
        FUZZ_CHECK(heard->port == kiss.port + 1, "the heard list reads another port");
        FUZZ_CHECK(heard->direct == (frame.lastRepeated() < 0),
                   "the heard list reads the path as heard otherwise");
    }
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
    for (const KissFrame& frame : whole->frames)
        checkAx25(frame);
    whole->decoder.reset();
    FUZZ_CHECK(whole->decoder.heldBytes() == 0 && !whole->decoder.looksLikeText() &&
                   whole->decoder.badEscapes() == 0 && whole->decoder.oversizedFrames() == 0,
               "reset leaves something behind");
    return 0;
}
