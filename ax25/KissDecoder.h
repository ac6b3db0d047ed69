#pragma once

#include "ax25/KissFrame.h"

#include <QByteArray>
#include <functional>

// Cuts the byte stream from a KISS TNC into frames, however the serial line
// or TCP cut and joined it. Never stops reading: a frame with a bad escape or
// one longer than MaxPayload is dropped up to the next FEND and counted, and
// reading goes on. Bytes before the first FEND are no frame; nor are FENDs
// back to back.
//
// It also notices a stream that is not KISS at all: a TNC left in its command
// mode answers text. When NotKissRun bytes of printable text (with CR, LF,
// tab) arrive with no FEND and nothing else among them, notKiss() is called,
// once until reset(). Every real AX.25 frame has unprintable bytes in its
// first fourteen (the shifted letters of its calls), so a frame never looks
// like that, however much text its info field holds.
//
// Owned and fed by one link, on one thread. Not re-entrant: the callbacks
// must not call feed(), but may call reset(): the rest of those bytes is then
// dropped. Neither callback may destroy the decoder.
class KissDecoder {
public:
    // The largest AX.25 frame taken (the bytes after the type byte), as large
    // as Direwolf sends.
    static constexpr int MaxPayload = 2048;
    // Bytes of text with no FEND that mean "this is not KISS".
    static constexpr int NotKissRun = 256;

    using FrameHandler = std::function<void(const KissFrame&)>;
    using NotKissHandler = std::function<void()>;

    // `frame` gets every whole frame, in order; `notKiss` (may be empty) is
    // told once that the stream looks like a TNC's command-mode text.
    explicit KissDecoder(FrameHandler frame, NotKissHandler notKiss = {});

    void feed(const char* data, int length);
    void feed(const QByteArray& bytes) { feed(bytes.constData(), int(bytes.size())); }

    // A new connection: nothing held, counters and the text notice cleared.
    void reset();

    // Frames dropped for a FESC followed by anything but TFEND or TFESC.
    int badEscapes() const { return badEscapeCount; }
    // Frames dropped for being longer than MaxPayload.
    int oversizedFrames() const { return oversizedCount; }
    // Whether the text notice was given since the last reset().
    bool looksLikeText() const { return textSeen; }
    // Bytes held of a frame not ended yet (its type byte included).
    int heldBytes() const { return int(pending.size()); }

private:
    enum class State {
        Hunting,  // before the first FEND: nothing here is a frame
        Open,     // after a FEND: the bytes are a frame
        Escaped,  // after a FESC inside a frame
        Skipping, // a bad frame: dropping bytes up to the next FEND
    };
    void byte(quint8 b);
    void endFrame();
    void countText(quint8 b);

    FrameHandler frameHandler;
    NotKissHandler notKissHandler;
    State state = State::Hunting;
    QByteArray pending; // the type byte and the unescaped bytes so far
    int badEscapeCount = 0;
    int oversizedCount = 0;
    int textRun = 0;        // printable bytes since the last FEND (or the start)
    bool runBroken = false; // something unprintable came since the last FEND
    bool textSeen = false;
    int generation = 0; // counts resets, so that feed() sees one from a callback
};
