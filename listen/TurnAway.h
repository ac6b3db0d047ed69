#pragma once

#include <QByteArray>

class QTcpSocket;

// Sends a caller that cannot be taken a last line and closes its connection
// the graceful way: once the line is out, only our sending side is shut
// (the caller reads the line, then the end of the stream), and whatever the
// caller sends meanwhile (its call, typed lines) is read and dropped, so the
// connection never ends with unread data, which the system answers with a
// reset that can throw the line away before the caller has read it. A caller
// that keeps its side open is cut off after `limitMilliseconds`. The socket
// deletes itself once closed.
class TurnAway {
public:
    static void start(QTcpSocket* socket, const QByteArray& line, int limitMilliseconds);
};
