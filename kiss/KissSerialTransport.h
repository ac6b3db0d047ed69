#pragma once

#include "kiss/KissTransport.h"

#include <QSerialPort>

// A KISS TNC on a serial device: a TNC on USB or RS-232 (/dev/ttyUSB0), a
// Bluetooth serial port (/dev/rfcomm0), or a modem program's pseudo-terminal.
// 8 data bits, no parity, one stop bit, no flow control, at the speed given.
// A device that goes away while open (unplugged, its driver gone, the far
// end of a pseudo-terminal closed) fails the transport.
class KissSerialTransport : public KissTransport {
    Q_OBJECT

public:
    KissSerialTransport(const QString& device, int baud, QObject* parent = nullptr);
    ~KissSerialTransport() override;

    void open() override;
    void close() override;
    void write(const QByteArray& bytes) override;
    QByteArray read(qint64 most) override;
    qint64 bytesAvailable() const override;
    QString where() const override { return device; }
    QString textAdvice() const override;

private:
    void openNow();
    void portError(QSerialPort::SerialPortError error);
    void fail(const QString& reason, bool unreached = false);

    QString device;
    int baud;
    QSerialPort* port;
    bool active = false; // between open() and close() or failed()
    bool isOpen = false;
};
