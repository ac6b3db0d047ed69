/*
 * Splits a fuzz input into a small table of cut descriptors and the stream behind it, then hands
 * out the stream piece by piece through next(). The reads point into the caller's input, which
 * must outlive them.
 */
#include "InputCutter.h"

#include <algorithm>

namespace {
constexpr unsigned SizeBits = 0x0FFF;
constexpr int FlagShift = 12;
constexpr unsigned CountBits = 0x0F;
} // namespace

InputCutter::InputCutter(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const int wanted = int(data[0] & CountBits);
    const size_t available = (size - 1) / DescriptorSize;
    // A short input gets fewer descriptors than it asks for: 5 bytes starting with 0x03 hold two,
    // and leave an empty stream.
    descriptorCount = int(std::min<size_t>(size_t(wanted), available));
    descriptors = data + 1;
    const size_t header = 1 + size_t(descriptorCount) * DescriptorSize;
    streamData = data + header;
    streamLength = size - header;
}

bool InputCutter::next(Read* read)
{
    if (position >= streamLength)
        return false;
    int length = MaxRead;
    unsigned flags = 0;
    if (descriptorCount > 0) {
        const uint8_t* d = descriptors + nextDescriptor * DescriptorSize;
        const unsigned value = unsigned(d[0]) | (unsigned(d[1]) << 8);
        // The remainder keeps the size within 1 to 4095, so every read moves forward. Bytes 05 20
        // give 0x2005: length 6, flags 2.
        length = int((value & SizeBits) % MaxRead) + 1;
        flags = value >> FlagShift;
        nextDescriptor = (nextDescriptor + 1) % descriptorCount;
    }
    length = int(std::min<size_t>(size_t(length), streamLength - position));
    read->data = streamData + position;
    read->length = length;
    read->flags = flags;
    position += size_t(length);
    return true;
}
