#pragma once

#include <QByteArray>
#include <limits>

// What the YAPP engine needs from the rest of the program. The engine calls it
// on the GUI thread from FeedYAPP, StartYAPPReceive and BeginYAPPSend; none of
// these calls may call back into the engine.
class YappHost {
public:
    virtual ~YappHost() = default;

    // SocketWrite / SocketFlush: do nothing unless connected.
    virtual int write(const char* data, int length) = 0;
    virtual bool flush() = 0;
    // A message for the terminal pane, shown like text from the node.
    virtual void showMessage(const QByteArray& text) = 0;
    // SendMonitorCommand (stores the flags and saves the settings).
    virtual void sendMonitorCommand() = 0;
    // The monitor-off command through SocketWrite.
    virtual void sendMonitorOff() = 0;
    // A blocking pause in the program; tests record it and return at once.
    virtual void pause(int milliseconds) = 0;
    // YAPPPath as set by the operator (UTF-8, may be empty).
    virtual QByteArray yappPath() const = 0;
    // Bytes the engine may write now while sending data frames; the rest of
    // the file waits for resumeSend(). Unbounded by default.
    virtual int sendRoom() const { return std::numeric_limits<int>::max(); }
    // The largest file taken from the far station, in bytes; a header that
    // announces more is refused.
    static constexpr qint64 DefaultReceiveLimit = 100000;
    virtual qint64 receiveLimit() const { return DefaultReceiveLimit; }
};
