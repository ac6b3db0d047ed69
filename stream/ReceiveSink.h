#pragma once

#include <QByteArray>
#include <QtGlobal>

// Where ReceiveDemux delivers the pieces of the node's stream. Called only from
// ReceiveDemux::ProcessReceivedData, on the GUI thread, in stream order. The
// pointers are valid only for the duration of a call. An implementation may
// block (startYappReceive pauses for a second in the program) but must not call
// back into the demultiplexer.
class ReceiveSink {
public:
    virtual ~ReceiveSink() = default;

    // TransferMode == 'Y': every byte goes to yappBytes, unframed.
    virtual bool transferActive() const = 0;
    virtual void yappBytes(const char* data, int length) = 0;
    // The final piece of a read was exactly 05 01.
    virtual void startYappReceive() = 0;

    // Session text for the terminal pane (WriteToTerminalPane).
    virtual void sessionText(const char* data, int length) = 0;
    // The final piece of a read was shown as session text: KeepaliveCount = 0.
    virtual void sessionActivity() = 0;

    // Text strictly inside a monitor section (WriteMonitorText); may be empty.
    virtual void monitorText(const char* data, int length) = 0;

    // Port list: PortMask decides the check marks; SetPortAction per item.
    virtual quint32 portMask() const = 0;
    virtual void setPortAction(int index, const QByteArray& label, bool visible, bool checked) = 0;

    // A lone NUL filler was dropped. For tests; the program ignores it.
    virtual void filler() {}
};
