#include "stream/TerminalPalette.h"

#include <array>

namespace {

constexpr int PaletteSize = 256;
constexpr int CubeFirstCode = 11;
constexpr int CubeLastCode = 110;
constexpr quint32 PureBlue = 0xFF0000FF;
constexpr int PureBlueCode = 34;

// Entry k serves code k + 10: black, the colour cube, then black again. One
// entry breaks the cube's rule: code 34 is pure blue.
std::array<quint32, PaletteSize> makePalette()
{
    static constexpr int RedGreen[] = {0x00, 0x40, 0x80, 0xC0, 0xFF};
    static constexpr int Blue[] = {0x00, 0x80, 0xC0, 0xFF};
    std::array<quint32, PaletteSize> palette{};
    for (int code = CubeFirstCode; code <= CubeLastCode; ++code) {
        const int n = code - CubeFirstCode;
        const quint32 red = quint32(RedGreen[n / 20]);
        const quint32 green = quint32(RedGreen[n / 4 % 5]);
        const quint32 blue = quint32(Blue[n % 4]);
        palette[size_t(code - TerminalPalette::FirstCode)] =
            0xFF000000u | red << 16 | green << 8 | blue;
    }
    palette[size_t(PureBlueCode - TerminalPalette::FirstCode)] = PureBlue;
    return palette;
}

} // namespace

quint32 TerminalPalette::colour(unsigned char code)
{
    static const std::array<quint32, PaletteSize> palette = makePalette();
    if (code < FirstCode || code > LastCode)
        return DefaultColour;
    // The alpha byte is not applied: entry 0 and the unused entries are black.
    return palette[size_t(code - FirstCode)] | 0xFF000000u;
}
