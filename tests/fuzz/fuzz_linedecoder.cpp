// Fuzz target: bytes of one pane through the line decoder, cut into
// arbitrary calls, against the same bytes in one call. The first byte
// chooses the pane (terminal or monitor), the Bells and EnableColour flags
// and the fallback character set; cut descriptors and the bytes follow. The
// pane the runs build must be the same, and no run may be one a pane cannot
// take.

#include "FuzzCheck.h"
#include "InputCutter.h"
#include "RenderedPane.h"

#include "stream/IdleBell.h"
#include "stream/LineDecoder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr uint8_t MonitorPane = 1;
constexpr uint8_t BellsOn = 2;
constexpr uint8_t ColourOn = 4;
// Two bits: the fallback for text that is not UTF-8.
constexpr int CharsetShift = 3;
constexpr uint8_t CharsetMask = 3;
const char* const Charsets[] = {"windows-1252", "IBM437", "utf-8", "windows-1252"};

struct Run {
    Run(LineDecoder::Kind kind, uint8_t flags)
        : bells((flags & BellsOn) ? 1 : 0), colour((flags & ColourOn) ? 1 : 0),
          decoder(kind, &bells, &colour, &idle)
    {
        idle.setClock([] { return qint64(1700000000); });
        decoder.setFallbackCharset(Charsets[(flags >> CharsetShift) & CharsetMask]);
    }

    void feed(const uint8_t* data, size_t length)
    {
        // Exactly the bytes, nothing after them: any look beyond is an overflow.
        std::unique_ptr<char[]> copy(new char[length ? length : 1]);
        if (length > 0) // an empty stream may come without a buffer
            std::memcpy(copy.get(), data, length);
        TextRuns runs;
        decoder.decode(copy.get(), int(length), runs);
        pane.apply(runs);
        FUZZ_CHECK(pane.fault.isEmpty(), "the decoder gave a run no pane can take");
    }

    int bells;
    qint32 colour;
    IdleBell idle;
    LineDecoder decoder;
    RenderedPane pane;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const LineDecoder::Kind kind =
        (flags & MonitorPane) ? LineDecoder::Kind::Monitor : LineDecoder::Kind::Terminal;
    InputCutter cutter(data + 1, size - 1);

    auto cut = std::make_unique<Run>(kind, flags);
    InputCutter::Read read;
    while (cutter.next(&read))
        cut->feed(read.data, size_t(read.length));

    auto whole = std::make_unique<Run>(kind, flags);
    whole->feed(cutter.stream(), cutter.streamSize());

    const QStringList cutLines = cut->pane.lines();
    const QStringList wholeLines = whole->pane.lines();
    if (cutLines != wholeLines || cut->pane.bells != whole->pane.bells) {
        int line = 0;
        while (line < cutLines.size() && line < wholeLines.size() &&
               cutLines.at(line) == wholeLines.at(line))
            ++line;
        const QString a = cutLines.value(line);
        const QString b = wholeLines.value(line);
        int at = 0;
        while (at < a.size() && at < b.size() && a.at(at) == b.at(at))
            ++at;
        const int from = qMax(0, at - 40);
        std::fprintf(stderr,
                     "bells %d against %d; paragraph %d, character %d:\ncut:   %s\nwhole: %s\n",
                     cut->pane.bells, whole->pane.bells, line, at,
                     qPrintable(a.mid(from, 120).toUtf8().toPercentEncoding(" :|/")),
                     qPrintable(b.mid(from, 120).toUtf8().toPercentEncoding(" :|/")));
        FUZZ_CHECK(false, "what the pane shows depends on how the bytes were cut");
    }
    return 0;
}
