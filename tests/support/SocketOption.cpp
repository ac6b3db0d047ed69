#include "SocketOption.h"

#include <QAbstractSocket>
#include <sys/socket.h>

int SocketOption(const QAbstractSocket* socket, int level, int option)
{
    int value = -1;
    socklen_t size = sizeof value;
    if (::getsockopt(int(socket->socketDescriptor()), level, option, &value, &size) != 0)
        return -1;
    return value;
}
