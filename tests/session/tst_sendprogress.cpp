// A send's progress (the bytes shown as sent, the bar and the status text)
// counts only what the far end took: over a node's TCP session, what the
// node's side of the connection holds; over an AGWPE AX.25 session, the
// frames the server no longer has outstanding. Bytes that still wait in
// Morvane (in the socket's buffers, in frames the server holds) are never
// in it, and it rises as the far end takes them.

#include "FakeAgwServer.h"
#include "RecordingSessionView.h"
#include "TestSettings.h"

#include "agw/AgwFrame.h"
#include "agw/AgwFrameReader.h"
#include "agw/AgwLink.h"
#include "agw/Ax25Session.h"
#include "monitor/MonitorFlags.h"
#include "session/NodeSession.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"
#include "yapp/YappCodes.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <functional>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool WaitUntil(const std::function<bool()>& condition, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}

QByteArray pattern(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 13 + 5) & 0xff);
    return data;
}

// The file's bytes in a stream of YAPP data frames as the engine sends them
// (02 len data, no checksum), up to its end-of-file frame; a frame cut short
// counts the bytes of it that are there.
qint64 dataBytesIn(const QByteArray& frames)
{
    qint64 bytes = 0;
    int at = 0;
    while (at + 2 <= frames.size() && frames.at(at) == YappCodes::STX) {
        const int length = uchar(frames.at(at + 1));
        bytes += qMin(length, frames.size() - at - 2);
        at += 2 + length;
    }
    return bytes;
}

// The byte count a status text shows as done: "Sending NAME  1,234 of ...".
qint64 shownInStatus(const QString& status, const QString& fileName)
{
    const QRegularExpression re(
        QStringLiteral("^Sending %1  ([0-9,]+) of ").arg(QRegularExpression::escape(fileName)));
    const QRegularExpressionMatch m = re.match(status);
    if (!m.hasMatch())
        return -1;
    QString digits = m.captured(1);
    digits.remove(QLatin1Char(','));
    return digits.toLongLong();
}

} // namespace

// A node that reads only when the test says. Its listening socket has a small
// receive buffer, which the accepted connection inherits: once that is full,
// what the session writes more waits on the session's side of the connection.
// The test reads the connection's descriptor itself, so nothing in this
// process takes bytes from it behind the test's back.
class UnreadingNode : public QTcpServer {
public:
    static constexpr int ReceiveBuffer = 4096;

    ~UnreadingNode() override
    {
        if (peer >= 0)
            ::close(peer);
    }

    bool start()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const int size = ReceiveBuffer;
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 1) != 0) {
            ::close(fd);
            return false;
        }
        return setSocketDescriptor(fd);
    }

    bool connected() const { return peer >= 0; }

    // Bytes that reached the node's side and wait there to be read.
    int queued() const
    {
        int count = 0;
        if (peer < 0 || ::ioctl(peer, FIONREAD, &count) != 0)
            return 0;
        return count;
    }

    // What the node took: what it read, then what waits to be read, which
    // its side of the connection has acknowledged all the same.
    QByteArray held() const
    {
        const int count = queued();
        if (count <= 0)
            return taken;
        QByteArray waiting(count, '\0');
        const ssize_t got = ::recv(peer, waiting.data(), size_t(count), MSG_PEEK | MSG_DONTWAIT);
        return taken + waiting.left(int(qMax<ssize_t>(0, got)));
    }

    // The node reads everything that waits.
    void take()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::recv(peer, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got <= 0)
                return;
            taken.append(buffer, int(got));
        }
    }

    // Reads until what it took ends with `tail`.
    bool takeUntil(const QByteArray& tail)
    {
        return WaitUntil([this, &tail] {
            take();
            return taken.endsWith(tail);
        });
    }

    void send(const QByteArray& bytes)
    {
        QVERIFY(::send(peer, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) ==
                ssize_t(bytes.size()));
    }

    QByteArray taken; // read so far

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (peer >= 0) {
            ::close(int(descriptor));
            return;
        }
        peer = int(descriptor);
    }

private:
    int peer = -1;
};

// An AGWPE server with one far station, G4ABC, that answers the call, and
// answers each Y with the D frames it still has outstanding. While it holds,
// the session's D frames stay outstanding until the test acknowledges them;
// before, each is acknowledged as it arrives.
class HoldingAgwServer {
public:
    HoldingAgwServer()
    {
        fake.answering = {farCall};
        fake.data = [this](const AgwFrame& frame) {
            ownCall = frame.from;
            dFrames.append(frame.data);
            if (!holding)
                acknowledged = int(dFrames.size());
        };
        fake.outstanding = [this](const AgwFrame&) {
            answers.append(outstanding());
            return quint32(outstanding());
        };
    }

    bool listen() { return fake.listen(); }
    quint16 port() const { return fake.port(); }

    // The far station sends `bytes` to the operator, in one D frame.
    void farSends(const QByteArray& bytes)
    {
        AgwFrame frame;
        frame.kind = 'D';
        frame.pid = AgwFrame::TextPid;
        frame.from = farCall;
        frame.to = ownCall;
        frame.data = bytes;
        fake.send(frame);
    }

    int outstanding() const { return int(dFrames.size()) - acknowledged; }

    // The data of the session's D frames, in order.
    QList<QByteArray> dFrames;
    // The first this many of them were acknowledged by the far station.
    int acknowledged = 0;
    bool holding = false;
    // The outstanding counts the Y frames were answered with, in order.
    QList<int> answers;
    QByteArray ownCall;
    const QByteArray farCall = "G4ABC";

private:
    FakeAgwServer fake;
};

class TestSendProgress : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void nodeSendCountsWhatTheNodeTook();
    void ax25SendCountsWhatTheServerNoLongerHolds();

private:
    QString writeFile(const QString& name, int size);
    // Checks the progress the operator is shown against `took`, the file's
    // bytes the far end took as told after the progress was read: the first
    // figure over it is noted in `violation`. Returns the bytes shown.
    qint64 checkShown(Session& session, const QString& fileName,
                      const std::function<qint64()>& took);

    std::unique_ptr<SettingsStore> settings;
    IdleBell idleBell;
    QTemporaryDir dir;
    QString violation;
};

void TestSendProgress::init()
{
    TestSettings::clear();
    settings = std::make_unique<SettingsStore>();
    violation.clear();
}

void TestSendProgress::cleanup()
{
    settings.reset();
}

QString TestSendProgress::writeFile(const QString& name, int size)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(pattern(size));
    return file.fileName();
}

qint64 TestSendProgress::checkShown(Session& session, const QString& fileName,
                                    const std::function<qint64()>& took)
{
    // Read first: what the far end holds only grows meanwhile.
    const YappEngine::Progress progress = session.transferProgress();
    const QString status = session.transferStatus();
    const qint64 inStatus = shownInStatus(status, fileName);
    const qint64 taken = took();
    if (!violation.isEmpty())
        return progress.done;
    if (inStatus < 0)
        violation = QStringLiteral("the status text is \"%1\"").arg(status);
    else if (progress.done > taken)
        violation = QStringLiteral("the progress shows %1 bytes sent, of which the far end took "
                                   "only %2 (the engine handed on %3)")
                        .arg(progress.done)
                        .arg(taken)
                        .arg(session.yappEngine().progress().done);
    else if (inStatus > taken)
        violation = QStringLiteral("the status text \"%1\" counts more than the %2 bytes the far "
                                   "end took")
                        .arg(status)
                        .arg(taken);
    return progress.done;
}

void TestSendProgress::nodeSendCountsWhatTheNodeTook()
{
#ifndef Q_OS_LINUX
    QSKIP("the node's side of the connection is measured with Linux's socket calls");
#endif
    constexpr int FileSize = 40000;
    UnreadingNode node;
    QVERIFY(node.start());
    TestSettings::setValue(QStringLiteral("HostParams0"),
                           QStringLiteral("127.0.0.1|%1|||").arg(node.serverPort()));
    settings->GetSettings();
    settings->YAPPPath = dir.path().toUtf8();
    RecordingSessionView view;
    NodeSession session(*settings, idleBell);
    session.setView(&view);
    session.setPause([](int) {});
    session.Connect(0);
    QVERIFY(WaitUntil([&] { return node.connected() && session.isConnected(); }));
    QVERIFY(node.takeUntil("\r\rKESTRALINK\r" + MonitorCommand(MonitorFlags())));

    const QString path = writeFile(QStringLiteral("OUT.BIN"), FileSize);
    QVERIFY(!path.isEmpty());
    session.beginFileChoice();
    session.fileChosen(path.toUtf8());
    QVERIFY(session.transferRunning());
    QVERIFY(node.takeUntil(QByteArray("\x05\x01", 2)));
    node.send(QByteArray("\x06\x01", 2));
    QVERIFY(node.takeUntil(QByteArray("\x01\x0E"
                                      "OUT.BIN\0"
                                      "40000\0",
                                      16)));
    node.taken.clear();
    // The data frames start; the node reads none of them for now.
    node.send(QByteArray("\x06\x02", 2));
    const auto took = [&node] { return dataBytesIn(node.held()); };
    const auto handedOn = [&session] { return session.yappEngine().progress().done; };

    // The node's buffer fills, and what the session wrote after waits in
    // Morvane: the progress shows what the node took, not what was written.
    QVERIFY2(WaitUntil([&] {
                 checkShown(session, QStringLiteral("OUT.BIN"), took);
                 return !violation.isEmpty() || handedOn() - took() >= 1000;
             }),
             qPrintable(QStringLiteral("the node took %1 bytes, the engine handed on %2")
                            .arg(took())
                            .arg(handedOn())));
    QVERIFY2(violation.isEmpty(), qPrintable(violation));
    const qint64 stalled = checkShown(session, QStringLiteral("OUT.BIN"), took);
    QVERIFY2(violation.isEmpty(), qPrintable(violation));
    QVERIFY2(handedOn() - stalled >= 1000,
             qPrintable(QStringLiteral("shown %1, handed on %2").arg(stalled).arg(handedOn())));
    // The bar is drawn from the same progress: the count checked, of the file's size.
    QCOMPARE(session.transferProgress().total, qint64(FileSize));

    // The node reads what it has, again and again: each time the progress
    // rises, and never past what the node took, until it took the whole file.
    qint64 shown = stalled;
    int rounds = 0;
    while (!node.taken.endsWith(QByteArray("\x03\x01", 2))) {
        QVERIFY2(++rounds < 500, "the node took the file in 500 reads");
        node.take();
        const qint64 before = shown;
        QVERIFY2(WaitUntil([&] {
                     shown = checkShown(session, QStringLiteral("OUT.BIN"), took);
                     return !violation.isEmpty() || shown > before ||
                            node.held().endsWith(QByteArray("\x03\x01", 2));
                 }),
                 qPrintable(QStringLiteral("the progress stays at %1 bytes after the node took "
                                           "%2")
                                .arg(before)
                                .arg(took())));
        QVERIFY2(violation.isEmpty(), qPrintable(violation));
    }
    QCOMPARE(dataBytesIn(node.taken), qint64(FileSize));
    QCOMPARE(session.transferProgress().done, qint64(FileSize));
    QVERIFY2(session.transferStatus().startsWith("Sending OUT.BIN  40,000 of 40,000 bytes"),
             qPrintable(session.transferStatus()));
    QVERIFY2(rounds > 1, "the file went in several reads of the node");

    // The far station confirms the file; the transfer ends.
    node.send(QByteArray("\x06\x03", 2));
    QVERIFY(node.takeUntil(QByteArray("\x04\x01", 2)));
    node.send(QByteArray("\x06\x04", 2));
    QVERIFY(WaitUntil([&] { return !session.transferRunning(); }));
    QCOMPARE(view.finished, QStringList{QStringLiteral("OUT.BIN ended")});
    QVERIFY2(view.terminal.lines().join('\n').contains("40,000 bytes arrived in "),
             qPrintable(view.terminal.lines().join('\n')));
}

void TestSendProgress::ax25SendCountsWhatTheServerNoLongerHolds()
{
    constexpr int FileSize = 1000; // 8 data frames of 125 bytes
    HoldingAgwServer server;
    QVERIFY(server.listen());
    settings->Hosts[0].params.HostName = "127.0.0.1";
    settings->Hosts[0].params.Port = server.port();
    settings->Hosts[0].params.User = "g4xyz-3";
    settings->Hosts[0].kind = SettingsStore::HostKind::Agw;
    settings->Hosts[0].paclen = SettingsStore::DefaultPaclen;
    settings->YAPPPath = dir.path().toUtf8();
    AgwLink link;
    AgwLink::Server where;
    where.address = QStringLiteral("127.0.0.1");
    where.port = server.port();
    where.call = "G4XYZ-3";
    link.setServer(where);
    RecordingSessionView view;
    Ax25Session session(link, *settings, idleBell, 0);
    qint64 clockMs = 1000000;
    session.setClock([&clockMs] { return clockMs; });
    session.setView(&view);
    session.callStation({server.farCall, {}, 0});
    QVERIFY(WaitUntil([&] { return session.isConnected(); }));

    const QString path = writeFile(QStringLiteral("out.txt"), FileSize);
    QVERIFY(!path.isEmpty());
    session.fileChosen(path.toUtf8());
    QVERIFY(session.transferRunning());
    QVERIFY(WaitUntil([&] {
        return !server.dFrames.isEmpty() && server.dFrames.last() == QByteArray("\x05\x01", 2);
    }));
    server.farSends(QByteArray("\x06\x01", 2));
    QVERIFY(WaitUntil([&] { return server.dFrames.last().startsWith(YappCodes::SOH); }));
    QCOMPARE(server.outstanding(), 0);
    const int dataStart = int(server.dFrames.size());
    // From here on the server holds every frame outstanding until the far
    // station acknowledges it.
    server.holding = true;
    server.farSends(QByteArray("\x06\x02", 2));
    const auto took = [&server, dataStart] {
        QByteArray frames;
        for (int i = dataStart; i < server.acknowledged; ++i)
            frames += server.dFrames.at(i);
        return dataBytesIn(frames);
    };
    const auto handedOn = [&session] { return session.yappEngine().progress().done; };

    // The session hands the server as many frames as it may leave
    // outstanding, and the server has told it that they still are.
    const int window = Ax25Session::SendWindow;
    QVERIFY2(WaitUntil([&] {
                 checkShown(session, QStringLiteral("out.txt"), took);
                 return !violation.isEmpty() ||
                        (server.dFrames.size() == dataStart + window &&
                         server.answers.size() >= 2 && server.answers.last() == window);
             }),
             qPrintable(QStringLiteral("%1 frames outstanding, answers %2")
                            .arg(server.outstanding())
                            .arg(server.answers.size())));
    QVERIFY2(violation.isEmpty(), qPrintable(violation));
    for (int i = dataStart; i < server.dFrames.size(); ++i) {
        QVERIFY(server.dFrames.at(i).startsWith(YappCodes::STX));
        QCOMPARE(server.dFrames.at(i).size(), YappEngine::SendChunk + 2);
    }
    QCOMPARE(handedOn(), qint64(window * YappEngine::SendChunk));
    // Nothing was acknowledged: nothing counts as sent.
    QCOMPARE(session.transferProgress().done, qint64(0));
    QVERIFY2(session.transferStatus().startsWith("Sending out.txt  0 of 1,000 bytes"),
             qPrintable(session.transferStatus()));

    // The far station acknowledges one frame at a time: each time the
    // progress rises, never past what it took, up to the whole file. It
    // takes one every 100 s: a YAPP receiver sends nothing meanwhile, and
    // the whole takes far longer than the 120 s without data that cancel
    // a transfer, but the link taking more of it is no stall.
    QCOMPARE(settings->YAPPTimeout, 120);
    qint64 shown = 0;
    int rounds = 0;
    while (server.acknowledged < server.dFrames.size() ||
           !server.dFrames.last().startsWith(YappCodes::ETX)) {
        QVERIFY2(++rounds < 50, "the file was acknowledged in 50 frames");
        QVERIFY(WaitUntil([&] { return server.outstanding() > 0; }));
        clockMs += 100000;
        ++server.acknowledged;
        const qint64 before = shown;
        QVERIFY2(WaitUntil([&] {
                     shown = checkShown(session, QStringLiteral("out.txt"), took);
                     return !violation.isEmpty() || shown > before;
                 }),
                 qPrintable(QStringLiteral("the progress stays at %1 bytes after the far station "
                                           "took %2")
                                .arg(before)
                                .arg(took())));
        QVERIFY2(violation.isEmpty(), qPrintable(violation));
        // The window, and the end-of-file frame that follows the last data.
        QVERIFY2(server.outstanding() <= window + 1,
                 qPrintable(QString::number(server.outstanding())));
    }
    QCOMPARE(server.dFrames.last(), QByteArray("\x03\x01", 2));
    QCOMPARE(took(), qint64(FileSize));
    QCOMPARE(session.transferProgress().done, qint64(FileSize));
    QVERIFY2(session.transferStatus().startsWith("Sending out.txt  1,000 of 1,000 bytes"),
             qPrintable(session.transferStatus()));
    QVERIFY2(rounds > window, "the frames were acknowledged one at a time");

    // The far station confirms the file; the transfer ends.
    server.holding = false;
    server.farSends(QByteArray("\x06\x03", 2));
    QVERIFY(WaitUntil([&] { return server.dFrames.last() == QByteArray("\x04\x01", 2); }));
    server.farSends(QByteArray("\x06\x04", 2));
    QVERIFY(WaitUntil([&] { return !session.transferRunning(); }));
    QCOMPARE(view.finished, QStringList{QStringLiteral("out.txt ended")});
    QVERIFY2(view.terminal.lines().join('\n').contains("1,000 bytes arrived in "),
             qPrintable(view.terminal.lines().join('\n')));
}

QTEST_MAIN(TestSendProgress)
#include "tst_sendprogress.moc"
