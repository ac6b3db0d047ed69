#pragma once

#include "stream/ReceiveSink.h"

#include <QByteArray>
#include <limits>

class QIODevice;

// Splits the node's byte stream into session text, monitor sections, the port
// list, NUL fillers and the YAPP start, and hands the bytes of a running YAPP
// transfer to the engine. The stream is read byte by byte through an explicit
// framing state, so the pieces it gives do not depend on how TCP cut the
// stream into reads: one read, two reads cut anywhere or one byte per read
// give the same pieces in the same order.
class ReceiveDemux {
public:
    static constexpr int MaxRead = 4095;
    // Bytes a port list may run to; past it the list ends where it stands.
    static constexpr int PortListLimit = 1024;

    enum class Framing : quint8 {
        Text,         // session text, or YAPP bytes while a transfer runs
        SectionStart, // after a 0xFF: 0xFF next starts the port list, anything else a section
        Section,      // inside a monitor section, up to its 0xFE
        PortList,     // after 0xFF 0xFF, until the list is whole
        Enq,          // a 05 in session text: 01 next makes it the far station's send request
    };

    explicit ReceiveDemux(ReceiveSink& sink);

    // One read of any length; nothing is expected after the data.
    void ProcessReceivedData(const char* data, int length);

    // Reads what the device holds, in reads of at most MaxRead bytes, until
    // it is empty or `budget` bytes have been read. Returns the bytes read.
    qint64 drain(QIODevice& device, qint64 budget = std::numeric_limits<qint64>::max());

    // A new connection: no section, list or send request is open.
    void reset();

    Framing framing() const { return state; }
    // A monitor section has begun and its 0xFE has not come yet.
    bool InMonitorSection() const
    {
        return state == Framing::Section || state == Framing::SectionStart;
    }

private:
    const char* takeText(const char* p, const char* end);
    const char* takeYapp(const char* p, const char* end);
    const char* takePortList(const char* p, const char* end);
    void showText(const char* data, int length);
    void beginPortList();
    void endPortList();

    ReceiveSink& sink;
    Framing state = Framing::Text;

    // The port list as far as it has come, and how far its tokens are read:
    // the list is whole once the count and that many ports have each been
    // ended by "|".
    QByteArray portList;
    int portTokens = 0;
    int tokenStart = -1; // where the token being read began; -1 between tokens
    qint64 portCount = -1;

    char readBuffer[MaxRead + 1];
};

// The port list message after 0xFF 0xFF: "count|port|port|...". Resets all 32
// port items, then shows each listed port; numbers outside 0..31 are skipped.
// The text ends at `length` or at a NUL, whichever comes first.
void HandlePortList(const char* text, int length, ReceiveSink& sink);
