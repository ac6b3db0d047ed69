/*
 * Stands in for the program around the YAPP engine and checks what the engine hands it. write()
 * judges each call as one complete frame by its type byte, then counts it and keeps a copy as the
 * last frame; messages and pauses are checked and counted in the same way.
 */
#include "RecordingYappHost.h"

#include "FuzzCheck.h"

#include "yapp/YappCodes.h"
#include "yapp/YappEngine.h"

#include <utility>

namespace {

using namespace YappCodes;
constexpr int LastAck = ReceiveChecksums;

int checksum(const char* data, int length)
{
    // Each byte is added as unsigned and only the low eight bits are kept, so FF and 02 sum to 01.
    int sum = 0;
    for (int i = 0; i < length; ++i)
        sum += uchar(data[i]);
    return sum & 0xFF;
}

} // namespace

RecordingYappHost::RecordingYappHost(QByteArray receiveDirectory)
    : directory(std::move(receiveDirectory))
{
}

int RecordingYappHost::write(const char* data, int length)
{
    // Both the type and the second byte are read below, so this check must stay ahead of them.
    FUZZ_CHECK(length >= 2, "a frame shorter than two bytes was sent");
    const int second = uchar(data[1]);
    switch (data[0]) {
    case SOH:
    case NAK:
    case CAN:
        FUZZ_CHECK(length == 2 + second, "a sent frame's length byte does not count its bytes");
        break;
    case STX:
        FUZZ_CHECK(second <= YappEngine::SendChunk, "a sent data frame holds more than 125 bytes");
        FUZZ_CHECK(length == 2 + second || length == 3 + second,
                   "a sent data frame's length byte does not count its bytes");
        // One byte beyond the counted data is a checksum, taken over the data without type and
        // length: 02 02 41 42 83 passes, as 41 + 42 = 83 in hex.
        if (length == 3 + second) {
            FUZZ_CHECK(checksum(data + 2, second) == uchar(data[length - 1]),
                       "a sent data frame carries a wrong checksum");
        }
        break;
    case ETX:
    case EOT:
    case ENQ:
        FUZZ_CHECK(length == 2 && second == 0x01, "a malformed two-byte frame was sent");
        break;
    case ACK:
        FUZZ_CHECK(length == 2 && second >= 0x01 && second <= LastAck,
                   "a malformed acknowledgement was sent");
        break;
    default:
        FUZZ_CHECK(false, "a frame of no YAPP type was sent");
    }
    ++frames;
    lastFrame = QByteArray(data, length);
    // The full length reports the frame as written whole.
    return length;
}

void RecordingYappHost::showMessage(const QByteArray& text)
{
    FUZZ_CHECK(text.endsWith('\r'), "a YAPP message does not end its line");
    ++messages;
}

void RecordingYappHost::pause(int milliseconds)
{
    FUZZ_CHECK(milliseconds == YappEngine::Pause, "a pause other than the protocol's");
    ++pauses;
}
