// Fuzz target: the port list handling on arbitrary text, the first byte of
// the input choosing PortMask's bits.

#include "CheckingReceiveSink.h"
#include "FuzzCheck.h"
#include "PortListCheck.h"

#include "stream/ReceiveDemux.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {
constexpr quint32 MaskSpread = 0x01010101u;
// The text after 0xFF 0xFF in one read.
constexpr int MaxText = ReceiveDemux::MaxRead - 2;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > size_t(MaxText) + 1)
        return 0;
    CheckingReceiveSink sink;
    sink.mask = quint32(data[0]) * MaskSpread;
    const int length = int(size - 1);
    // As the demultiplexer passes it: the list's text, and a NUL after it.
    std::unique_ptr<char[]> text(new char[size_t(length) + 1]);
    std::memcpy(text.get(), data + 1, size_t(length));
    text[size_t(length)] = 0;
    HandlePortList(text.get(), length, sink);
    FUZZ_CHECK(sink.pieces.size() == 1, "the port list delivered something besides port items");
    CheckPortCalls(sink.portCalls, sink.mask, text.get(), length);
    return 0;
}
