#pragma once

class QAbstractSocket;

// TCP keepalive for a connected socket, with timing that ends a connection
// whose peer has vanished (power cut, dropped link, crashed program) within
// about two minutes instead of the system's default of more than two hours:
// after IdleSeconds without traffic the kernel sends a probe every
// IntervalSeconds, and gives up after Probes unanswered ones. The socket then
// fails with a time-out and goes to UnconnectedState like any other ended
// connection. A live but quiet peer answers the probes and is never dropped.
class TcpKeepalive {
public:
    static constexpr int IdleSeconds = 60;
    static constexpr int IntervalSeconds = 10;
    static constexpr int Probes = 6;

    // Switches keepalive on for `socket`. False when the socket has no
    // descriptor or the system refused the timing (keepalive is then on
    // with the system's timing, or off); the connection works either way.
    static bool enable(QAbstractSocket& socket);
};
