#include "ax25/KissDecoder.h"

#include <utility>

namespace {
bool printable(quint8 b)
{
    return (b >= 0x20 && b < 0x7F) || b == '\r' || b == '\n' || b == '\t';
}
} // namespace

KissDecoder::KissDecoder(FrameHandler frame, NotKissHandler notKiss)
    : frameHandler(std::move(frame)), notKissHandler(std::move(notKiss))
{
}

void KissDecoder::reset()
{
    state = State::Hunting;
    pending.clear();
    badEscapeCount = 0;
    oversizedCount = 0;
    textRun = 0;
    runBroken = false;
    textSeen = false;
    ++generation;
}

void KissDecoder::feed(const char* data, int length)
{
    const int started = generation;
    for (int i = 0; i < length; ++i) {
        byte(quint8(data[i]));
        if (generation != started)
            return;
    }
}

void KissDecoder::countText(quint8 b)
{
    if (b == KissFrame::Fend) {
        textRun = 0;
        runBroken = false;
        return;
    }
    if (runBroken)
        return;
    if (!printable(b)) {
        runBroken = true;
        return;
    }
    ++textRun;
    if (textRun == NotKissRun && !textSeen) {
        textSeen = true;
        if (notKissHandler)
            notKissHandler();
    }
}

void KissDecoder::byte(quint8 b)
{
    const int started = generation;
    countText(b);
    if (generation != started)
        return; // the text notice reset the decoder
    if (b == KissFrame::Fend) {
        if (state == State::Escaped)
            ++badEscapeCount; // FESC FEND: the frame is bad, the FEND still ends it
        else if (state == State::Open) {
            endFrame();
            if (generation != started)
                return; // the frame handler reset the decoder
        }
        state = State::Open;
        pending.clear();
        return;
    }
    switch (state) {
    case State::Hunting:
    case State::Skipping:
        return;
    case State::Escaped:
        if (b == KissFrame::Tfend || b == KissFrame::Tfesc) {
            pending.append(char(b == KissFrame::Tfend ? KissFrame::Fend : KissFrame::Fesc));
            state = State::Open;
        } else {
            ++badEscapeCount;
            pending.clear();
            state = State::Skipping;
            return;
        }
        break;
    case State::Open:
        if (b == KissFrame::Fesc) {
            state = State::Escaped;
            return;
        }
        pending.append(char(b));
        break;
    }
    if (pending.size() > 1 + MaxPayload) {
        ++oversizedCount;
        pending.clear();
        state = State::Skipping;
    }
}

void KissDecoder::endFrame()
{
    if (pending.isEmpty())
        return; // FENDs back to back
    KissFrame frame;
    const quint8 type = quint8(pending.at(0));
    frame.port = type >> 4;
    frame.command = type & 0x0F;
    frame.payload = pending.mid(1);
    pending.clear();
    frameHandler(frame);
}
