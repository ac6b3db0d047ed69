#pragma once

#include "stream/ReceiveSink.h"

#include <limits>

class QIODevice;

// Splits the node's byte stream into session text, monitor sections, the port
// list, the NUL filler and the YAPP start, and passes everything through
// unframed while a YAPP transfer runs. The only state carried from one read to
// the next is InMonitorSection. No allocation per read.
class ReceiveDemux {
public:
    static constexpr int MaxRead = 4095;

    explicit ReceiveDemux(ReceiveSink& sink);

    // One read: 1..4095 bytes, data[length] must be a NUL byte.
    void ProcessReceivedData(const char* data, int length);

    // Reads what the device holds, in reads of at most MaxRead bytes, each
    // framed as a read of its own, until it is empty or `budget` bytes have
    // been read. Returns the number of bytes read.
    qint64 drain(QIODevice& device, qint64 budget = std::numeric_limits<qint64>::max());

    // A new connection: no monitor section is open.
    void reset() { InMonitorSection = false; }

    bool InMonitorSection = false;

private:
    ReceiveSink& sink;
    char readBuffer[MaxRead + 1];
};

// The port list message after 0xFF 0xFF: "count|port|port|...". Resets all 32
// port items, then shows each listed port; numbers outside 0..31 are skipped.
void HandlePortList(const char* text, int length, ReceiveSink& sink);
