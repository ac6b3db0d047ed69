/*
 * Switches keepalive on through Qt, then sets its timing on the raw descriptor with whichever
 * options the platform defines. A silent peer is given up after 60 + 6 * 10 = 120 seconds.
 */
#include "session/TcpKeepalive.h"

#include <QAbstractSocket>
#include <QVariant>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {
bool setTcpOption(int descriptor, int option, int value)
{
    return ::setsockopt(descriptor, IPPROTO_TCP, option, &value, sizeof value) == 0;
}
} // namespace

bool TcpKeepalive::enable(QAbstractSocket& socket)
{
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, QVariant(1));
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0)
        return false;
    const int fd = int(descriptor);
    bool timed = true;
#ifdef TCP_KEEPIDLE
    // The call stands before "&& timed" so that one refused option does not skip the later ones.
    timed = setTcpOption(fd, TCP_KEEPIDLE, IdleSeconds) && timed;
#else
    timed = false;
#endif
#ifdef TCP_KEEPINTVL
    timed = setTcpOption(fd, TCP_KEEPINTVL, IntervalSeconds) && timed;
#endif
#ifdef TCP_KEEPCNT
    timed = setTcpOption(fd, TCP_KEEPCNT, Probes) && timed;
#endif
    return timed;
}
