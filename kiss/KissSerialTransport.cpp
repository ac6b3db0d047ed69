/*
 * Moves raw bytes between the KISS link and a serial device through a QSerialPort. open() only
 * queues the attempt; openNow() makes it and ends in opened() or, by way of fail(), in failed().
 * Two flags steer the rest: active holds from open() until close() or a failure, isOpen only while
 * the device is open. Errors on an open device pass through portError(), which picks out those
 * that end the transport.
 */
#include "kiss/KissSerialTransport.h"

#include <QTimer>

KissSerialTransport::KissSerialTransport(const QString& device, int baud, QObject* parent)
    : KissTransport(parent), device(device), baud(baud), port(new QSerialPort(this))
{
    connect(port, &QIODevice::readyRead, this, &KissTransport::readyRead);
    connect(port, &QSerialPort::errorOccurred, this, &KissSerialTransport::portError);
}

KissSerialTransport::~KissSerialTransport()
{
    // The port is a child, deleted only by the QObject base destructor, when the members of this
    // class are already gone. A signal from it at that point must not find a slot here.
    QObject::disconnect(port, nullptr, this, nullptr);
}

void KissSerialTransport::open()
{
    active = true;
    isOpen = false;
    // Opening a device takes no time, but the outcome is reported from the
    // event loop all the same, as a socket's is.
    QTimer::singleShot(0, this, [this] {
        // close() may have come before this turn of the event loop, and then nothing is opened.
        // After open(), close(), open() two calls are queued; the second finds the first one's
        // outcome and does nothing.
        if (active && !isOpen)
            openNow();
    });
}

void KissSerialTransport::openNow()
{
    port->setPortName(device);
    port->setBaudRate(baud);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (port->open(QIODevice::ReadWrite)) {
        // Set before the signal, so that a receiver of opened() can write at once.
        isOpen = true;
        emit opened();
        return;
    }
    const QString why = port->errorString();
    switch (port->error()) {
    case QSerialPort::DeviceNotFoundError:
        fail(tr("The serial port %1 is not there (%2): check the device name, or "
                            "plug the TNC in")
                 .arg(device, why));
        return;
    case QSerialPort::PermissionError:
        fail(tr("Could not open the serial port %1 (%2): another program may be "
                            "using it, or this user may not use serial ports (on Debian, the "
                            "dialout group)")
                 .arg(device, why), true);
        return;
    default:
        fail(tr("Could not open the serial port %1: %2").arg(device, why), true);
        return;
    }
}

void KissSerialTransport::close()
{
    // Clearing the flags first makes portError() ignore whatever closing the port raises, and
    // cancels an opening still queued.
    active = false;
    isOpen = false;
    if (port->isOpen())
        port->close();
}

void KissSerialTransport::portError(QSerialPort::SerialPortError error)
{
    // A failed open is told by openNow(), from what open() returned.
    if (!active || !isOpen)
        return;
    QString what;
    switch (error) {
    case QSerialPort::ResourceError:
        what = tr("the device is gone or no longer usable");
        break;
    case QSerialPort::PermissionError:
        what = tr("access to it was taken away");
        break;
    case QSerialPort::DeviceNotFoundError:
        what = tr("it is no longer there");
        break;
    case QSerialPort::ReadError:
        // Also what the far end of a pseudo-terminal closing looks like.
        what = tr("it can no longer be read");
        break;
    case QSerialPort::WriteError:
        what = tr("it can no longer be written");
        break;
    default:
        return; // a setting the device does not take, or a timeout: it stays open
    }
    // The system's words, when it has any beyond "unknown".
    const QString system = port->errorString();
    // With "Input/output error" from the system, a ReadError on /dev/ttyUSB0 is told as "The
    // serial port /dev/ttyUSB0 went away: it can no longer be read (Input/output error)".
    if (!system.isEmpty() && system != QLatin1String("Unknown error"))
        what += QStringLiteral(" (%1)").arg(system);
    fail(tr("The serial port %1 went away: %2").arg(device, what));
}

void KissSerialTransport::fail(const QString& reason, bool unreached)
{
    if (!active)
        return;
    // The flags go down before the port is closed, so an error during closing cannot report a
    // second failure. The signal comes last: its receiver finds the transport closed, and each
    // open() brings at most one failed().
    active = false;
    isOpen = false;
    if (port->isOpen())
        port->close();
    emit failed(reason, unreached);
}

void KissSerialTransport::write(const QByteArray& bytes)
{
    if (isOpen)
        port->write(bytes);
}

QByteArray KissSerialTransport::read(qint64 most)
{
    return port->read(most);
}

qint64 KissSerialTransport::bytesAvailable() const
{
    return port->bytesAvailable();
}

QString KissSerialTransport::textAdvice() const
{
    return tr("The TNC on %1 answers text, not KISS frames: put it into KISS mode "
                          "(see its manual), or check the port and speed (%2 baud)")
        .arg(device)
        .arg(baud);
}
