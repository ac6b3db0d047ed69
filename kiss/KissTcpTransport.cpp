/*
 * Moves raw bytes between the KISS link and a TNC over a QTcpSocket. open() starts the connection,
 * and the socket's signals settle it: connected leads to opened(), errors and a disconnect lead to
 * fail(), which emits failed(). The active flag lets only the first of several reports about one
 * ending through.
 */
#include "kiss/KissTcpTransport.h"

#include <QTcpSocket>

KissTcpTransport::KissTcpTransport(const QString& host, quint16 port, QObject* parent)
    : KissTransport(parent), host(host), port(port), socket(new QTcpSocket(this))
{
    connect(socket, &QAbstractSocket::connected, this, [this] {
        if (!active)
            return;
        // Set before opened() is emitted, because write() drops bytes while this is false and a
        // receiver may write at once.
        isOpen = true;
        // KISS frames are small and each one matters at once.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit opened();
    });
    connect(socket, &QIODevice::readyRead, this, &KissTransport::readyRead);
    connect(socket, &QAbstractSocket::disconnected, this, [this] {
        // When the far side closes, the socket reports an error first and the disconnect after it.
        // By then fail() has cleared isOpen, so the ending is told once.
        if (isOpen)
            fail(tr("The KISS TNC at %1 closed the connection").arg(where()));
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, &KissTcpTransport::socketError);
}

KissTcpTransport::~KissTcpTransport()
{
    // A socket still connected disconnects when the QObject base deletes it, too late for the
    // lambdas and slots of this object.
    QObject::disconnect(socket, nullptr, this, nullptr);
}

void KissTcpTransport::open()
{
    active = true;
    isOpen = false;
    // The socket reports the outcome from the event loop, after this returns.
    socket->connectToHost(host, port);
}

void KissTcpTransport::close()
{
    // The flags are cleared first because abort() can emit disconnected() before it returns, and
    // that would be told as the TNC closing.
    active = false;
    isOpen = false;
    socket->abort();
}

void KissTcpTransport::socketError(QAbstractSocket::SocketError error)
{
    if (!active)
        return;
    // An error before the connection stood, such as a refused one, counts as unreached; later
    // errors end a connection that did work.
    if (!isOpen)
        fail(tr("Could not reach the KISS TNC at %1: %2")
                 .arg(where(), socket->errorString()), true);
    else if (error == QAbstractSocket::RemoteHostClosedError)
        fail(tr("The KISS TNC at %1 closed the connection").arg(where()));
    else
        fail(tr("The connection to the KISS TNC at %1 broke: %2")
                 .arg(where(), socket->errorString()));
}

void KissTcpTransport::fail(const QString& reason, bool unreached)
{
    if (!active)
        return;
    active = false;
    isOpen = false;
    socket->abort();
    emit failed(reason, unreached);
}

void KissTcpTransport::write(const QByteArray& bytes)
{
    if (isOpen)
        socket->write(bytes);
}

QByteArray KissTcpTransport::read(qint64 most)
{
    return socket->read(most);
}

qint64 KissTcpTransport::bytesAvailable() const
{
    return socket->bytesAvailable();
}

QString KissTcpTransport::where() const
{
    const QString shown = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1:%2").arg(shown).arg(port);
}

QString KissTcpTransport::textAdvice() const
{
    return tr("The TNC at %1 answers text, not KISS frames: check that port %2 is "
                          "its KISS port (not its command or AGWPE port), or put the TNC into "
                          "KISS mode (see its manual)")
        .arg(where())
        .arg(port);
}
