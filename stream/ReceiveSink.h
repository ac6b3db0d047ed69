#pragma once

#include <QByteArray>
#include <QtGlobal>

// Where ReceiveDemux delivers the pieces of the node's stream. Called only from
// ReceiveDemux::ProcessReceivedData, on the GUI thread, in stream order. The
// pointers are valid only for the duration of a call. An implementation may
// block (startYappReceive pauses for a second in the program) but must not call
// back into the demultiplexer.
//
// The pieces do not follow the reads: session text may come in several calls
// where one read held it, or in one call for bytes of two reads. Only their
// order and their bytes are fixed by the stream.
class ReceiveSink {
public:
    virtual ~ReceiveSink() = default;

    // A YAPP transfer runs: the bytes go to yappBytes.
    virtual bool transferActive() const = 0;
    // Bytes for the YAPP engine. Returns how many of them it took: all of
    // them, unless the transfer ended before the rest (which is then framed
    // as ordinary received data), or the engine stands at a frame boundary
    // in front of a 0xFF (which starts no YAPP frame, but a monitor section).
    virtual int yappBytes(const char* data, int length) = 0;
    // The YAPP engine holds no incomplete frame: the next byte starts one.
    virtual bool yappFrameBoundary() const { return false; }
    // The session text held 05 01, the far station's send request.
    virtual void startYappReceive() = 0;

    // Session text for the terminal pane (WriteToTerminalPane); never empty.
    virtual void sessionText(const char* data, int length) = 0;
    // Session text was shown: the keepalive's count starts again.
    virtual void sessionActivity() = 0;

    // Text strictly inside a monitor section (WriteMonitorText); may be empty.
    virtual void monitorText(const char* data, int length) = 0;

    // Port list: PortMask decides the check marks; SetPortAction per item.
    virtual quint32 portMask() const = 0;
    virtual void setPortAction(int index, const QByteArray& label, bool visible, bool checked) = 0;

    // For tests:
    // A NUL filler byte was dropped, so that a recording sink sees where it
    // fell. The program's sinks have nothing to do for it.
    virtual void filler() {}
};
