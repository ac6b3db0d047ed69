#pragma once

#include <cstddef>
#include <cstdint>

// Cuts one fuzz input into the reads a socket could deliver. The first byte
// gives the number of cut descriptors that follow (its low four bits); each
// descriptor is two bytes, little-endian: the low 12 bits choose the size of
// a read (1 to 4095), the high 4 bits are flags the target may use. The rest
// of the input is the stream, cut by the descriptors in turn, over and over;
// without descriptors it is cut into reads of the largest size.
class InputCutter {
public:
    static constexpr int MaxRead = 4095;
    static constexpr int MaxDescriptors = 15;
    static constexpr int DescriptorSize = 2;

    struct Read {
        const uint8_t* data = nullptr;
        int length = 0;
        unsigned flags = 0;
    };

    InputCutter(const uint8_t* data, size_t size);

    // The next read, false when the stream is used up.
    bool next(Read* read);

    // The stream without the descriptors.
    const uint8_t* stream() const { return streamData; }
    size_t streamSize() const { return streamLength; }

private:
    const uint8_t* descriptors = nullptr;
    int descriptorCount = 0;
    int nextDescriptor = 0;
    const uint8_t* streamData = nullptr;
    size_t streamLength = 0;
    size_t position = 0;
};
