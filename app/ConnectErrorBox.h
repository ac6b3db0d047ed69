#pragma once

#include <QAbstractSocket>
#include <QCoreApplication>

class QWidget;
class Session;

// The box that tells why a session's link to its host failed, and what to
// check in Setup Hosts. A host that closed the link is not an error.
class ConnectErrorBox {
    Q_DECLARE_TR_FUNCTIONS(ConnectErrorBox)

public:
    static void show(QWidget* over, const Session& session, QAbstractSocket::SocketError error,
                     const QString& text);
};
