#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// How a KissLink reaches its TNC: a TCP connection (Direwolf's KISS port, a
// TNC server on the network) or a serial device (a TNC on USB or RS-232, a
// Bluetooth serial port, a pseudo-terminal). Bytes both ways and whether the
// way is open; the KISS framing is the link's. One per opening of the link,
// owned by it; GUI thread. A signal's receiver may call close() but must not
// delete the transport (deleteLater() is fine).
class KissTransport : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~KissTransport() override = default;

    // Starts opening: opened() or failed() follows, never before open()
    // returns.
    virtual void open() = 0;
    // Ends it; no signal comes after.
    virtual void close() = 0;
    // Queued for the TNC; nothing while not open.
    virtual void write(const QByteArray& bytes) = 0;
    // Up to `most` of the bytes that arrived.
    virtual QByteArray read(qint64 most) = 0;
    virtual qint64 bytesAvailable() const = 0;
    // Where the TNC is, for the operator: "127.0.0.1:8001", "/dev/ttyUSB0".
    virtual QString where() const = 0;
    // What to tell an operator whose TNC answers text instead of frames.
    virtual QString textAdvice() const = 0;

signals:
    void opened();
    void readyRead();
    // It could not open, or the open way went away: why, in words for the
    // operator. The transport is closed by then. `unreached`: it could not
    // be reached or opened, and the reason says what.
    void failed(const QString& reason, bool unreached);
};
