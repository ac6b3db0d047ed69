#include "app/ConnectErrorBox.h"

#include "session/Session.h"

#include <QMessageBox>

void ConnectErrorBox::show(QWidget* over, const Session& session,
                           QAbstractSocket::SocketError error, const QString& text)
{
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    const QString host =
        tr("%1, port %2").arg(session.hostName()).arg(session.hostPort());
    QString first;
    QString check;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        first = tr("The connection was refused by the peer.");
        check = tr("%1 answered, but nothing takes connections on that port: is the node's "
                   "telnet port right in Setup Hosts, and is it enabled on the node?")
                    .arg(host);
        break;
    case QAbstractSocket::HostNotFoundError:
        first = tr("The host was not found. Please check the host name and port settings.");
        check = tr("%1: check the host name or address in Setup Hosts.").arg(host);
        break;
    default:
        first = tr("The following error occurred: %1.").arg(text);
        check = tr("Connecting to %1.").arg(host);
        break;
    }
    QMessageBox::information(over, tr("Morvane"), first + QStringLiteral("\n\n") + check,
                             QMessageBox::Ok, QMessageBox::NoButton);
}
