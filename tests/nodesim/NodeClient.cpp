/*
 * Plays the terminal in tests: it writes raw bytes to the simulator and gathers all that comes
 * back in one buffer. drain() appends to that buffer, and the cursor marks how much of it the test
 * has consumed. readThrough() and readFrame() move the cursor on success, while unread(),
 * waitForBytes() and waitForDisconnect() leave it alone. The waits run the event loop through
 * qWaitFor(), polling until their condition holds or time runs out.
 */
#include "NodeClient.h"

#include <QtTest>

namespace {
constexpr char Prompt[] = "SIMNODE:G0SIM-1} ";
} // namespace

bool NodeClient::connectTo(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    return m_socket.waitForConnected(WaitMs);
}

bool NodeClient::login(const QByteArray& user, const QByteArray& password)
{
    // Name, password and application tag go out as three CR-ended lines in one write. The prompt
    // is the sign of success, and the welcome before it is discarded.
    write(user + '\r' + password + "\rKESTRALINK\r");
    return !readAnswer().isNull();
}

void NodeClient::write(const QByteArray& bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

void NodeClient::writeBytewise(const QByteArray& bytes)
{
    for (char b : bytes) {
        // Waiting after each byte keeps the socket from joining it with the next one.
        m_socket.write(&b, 1);
        m_socket.waitForBytesWritten(WaitMs);
    }
}

void NodeClient::drain()
{
    m_received += m_socket.readAll();
}

const QByteArray& NodeClient::received()
{
    drain();
    return m_received;
}

QByteArray NodeClient::unread()
{
    drain();
    return m_received.mid(m_cursor);
}

bool NodeClient::waitForBytes(int count, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            drain();
            return m_received.size() - m_cursor >= count;
        },
        timeoutMs);
}

QByteArray NodeClient::readThrough(const QByteArray& marker, int timeoutMs)
{
    int at = -1;
    (void)QTest::qWaitFor(
        [&] {
            drain();
            // The search restarts at the cursor on every poll, so a marker cut between two reads
            // is still found.
            at = m_received.indexOf(marker, m_cursor);
            return at >= 0;
        },
        timeoutMs);
    // After a timeout the cursor has not moved, so unread() can still show what did arrive.
    if (at < 0)
        return QByteArray();
    const int end = at + marker.size();
    QByteArray text = m_received.mid(m_cursor, end - m_cursor);
    m_cursor = end;
    return text;
}

QByteArray NodeClient::readAnswer(int timeoutMs)
{
    return readThrough(Prompt, timeoutMs);
}

QByteArray NodeClient::readFrame(bool dataChecksum, int timeoutMs)
{
    int need = 0;
    (void)QTest::qWaitFor(
        [&] {
            drain();
            const int held = m_received.size() - m_cursor;
            if (held < 2)
                return false;
            const char type = m_received.at(m_cursor);
            const uchar second = uchar(m_received.at(m_cursor + 1));
            // For these types the second byte is the length of what follows. For 0x02 a length of
            // 0 means 256, so a full block with checksum needs 2 + 256 + 1 = 259 bytes. Other
            // frames are just two bytes.
            if (type == 0x01 || type == 0x15 || type == 0x18)
                need = 2 + second;
            else if (type == 0x02)
                need = 2 + (second == 0 ? 256 : second) + (dataChecksum ? 1 : 0);
            else
                need = 2;
            return held >= need;
        },
        timeoutMs);
    // need is still 0 if not even two bytes came; otherwise the frame may be incomplete.
    if (need == 0 || m_received.size() - m_cursor < need)
        return QByteArray();
    const QByteArray frame = m_received.mid(m_cursor, need);
    m_cursor += need;
    return frame;
}

bool NodeClient::waitForDisconnect(int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            drain();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}

NodeClient::Stream NodeClient::split(const QByteArray& bytes)
{
    Stream stream;
    int p = 0;
    while (p < bytes.size()) {
        // "ab", FF, "mon", FE, "cd" gives session text "abcd" and monitor text "mon".
        const int ff = bytes.indexOf(char(0xff), p);
        if (ff < 0) {
            stream.sessionText += bytes.mid(p);
            break;
        }
        stream.sessionText += bytes.mid(p, ff - p);
        if (ff + 1 < bytes.size() && bytes.at(ff + 1) == char(0xff)) {
            const int next = bytes.indexOf(char(0xff), ff + 2);
            stream.portLists << bytes.mid(ff + 2, next < 0 ? -1 : next - ff - 2);
            p = next < 0 ? bytes.size() : next;
            continue;
        }
        const int fe = bytes.indexOf(char(0xfe), ff + 1);
        if (fe < 0)
            break; // a section still arriving
        stream.monitorText += bytes.mid(ff + 1, fe - ff - 1);
        p = fe + 1;
    }
    return stream;
}
