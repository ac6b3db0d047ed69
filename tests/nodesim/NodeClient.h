#pragma once

#include <QByteArray>
#include <QTcpSocket>

// The terminal's side of a connection to the node simulator, for tests: it
// keeps every byte received, and reads from a cursor that the test advances
// as it checks what arrived.
class NodeClient {
public:
    static constexpr int WaitMs = 5000;

    struct Stream {
        QByteArray sessionText;
        QByteArray monitorText;
        QList<QByteArray> portLists;
    };

    bool connectTo(quint16 port);
    bool login(const QByteArray& user = "G0TST", const QByteArray& password = "secret");

    void write(const QByteArray& bytes);
    // Each byte as a write of its own, so the far side sees the frames cut.
    void writeBytewise(const QByteArray& bytes);
    void sendLine(const QByteArray& text) { write(text + '\r'); }

    // Waits until the bytes after the cursor contain the marker, returns what
    // came before and including it and moves the cursor past it; a null array
    // when it does not come in time.
    QByteArray readThrough(const QByteArray& marker, int timeoutMs = WaitMs);
    // The text up to and including the next prompt.
    QByteArray readAnswer(int timeoutMs = WaitMs);

    // The next YAPP frame at the cursor, waited for whole. Data frames carry
    // a checksum byte when told so. Null when it does not come in time.
    QByteArray readFrame(bool dataChecksum = false, int timeoutMs = WaitMs);

    bool waitForDisconnect(int timeoutMs = WaitMs);
    bool waitForBytes(int count, int timeoutMs = WaitMs);
    QByteArray unread();
    int cursor() const { return m_cursor; }
    const QByteArray& received();

    // Splits bytes the way the terminal frames them when they come in one
    // read: monitor sections, the port list (to the next 0xFF), session text.
    static Stream split(const QByteArray& bytes);

private:
    void drain();

    QTcpSocket m_socket;
    QByteArray m_received;
    int m_cursor = 0;
};
