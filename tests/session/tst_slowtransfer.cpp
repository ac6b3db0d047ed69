#include "FakeNode.h"
#include "RecordingSessionView.h"
#include "SampleTextFile.h"
#include "../slowlink/InstantSegmentTimer.h"
#include "SteppedSegmentTimer.h"
#include "TypingAcrossALine.h"
#include "TestSettings.h"

#include "monitor/MonitorFlags.h"
#include "session/NodeSession.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"
#include "tools/slowlink/SlowLinkServer.h"
#include "yapp/YappCodes.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

constexpr int Rate = 6000; // bytes per second each way: the test stays short
constexpr int FileSize = 3000;

// Neighbouring bytes differ by 13 (5, 18, 31 and so on) and the sequence repeats after 256 bytes,
// so it holds every byte value, control codes and zeros included. A lost, doubled or shifted piece
// shows up when the result is compared.
QByteArray pattern(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 13 + 5) & 0xff);
    return data;
}

// The length goes out as a single byte, so a body must stay below 256 bytes. A full 250-byte data
// block gives 252 bytes on the wire, a number the cut positions further down are built on.
QByteArray frame(char type, const QByteArray& body)
{
    return QByteArray(1, type) + char(body.size()) + body;
}

// The last frame carries what remains: 300 bytes become frames of 252 and 52 bytes. An empty file
// gives no frame. The end-of-file frame is left for the caller to add.
QByteArray dataFrames(const QByteArray& file)
{
    QByteArray frames;
    for (int at = 0; at < file.size(); at += 250)
        frames += frame(YappCodes::STX, file.mid(at, 250));
    return frames;
}

} // namespace

// Transfers between the session and a far station behind a slow link that
// cuts and joins the stream: they finish intact and show their progress.
class TestSlowTransfer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void receiveOverASlowLink();
    void sendOverASlowLink();
    void aCancelDropsWhatIsStillOnItsWay();
    void aStallCutInAFrameDropsTheRestOfIt();
    void typingAheadKeepsTheNodesLinesWhole();
    void typingAheadCutAtEveryPlace_data();
    void typingAheadCutAtEveryPlace();
    void aCancelCutAtEveryPlace();

private:
    // The link from here on lets the node's bytes through one at a time,
    // each when the test says; what the session writes passes at once.
    void useSteppedLink();
    // Lets `count` of the node's bytes through the stepped link.
    bool letThrough(int count);
    // A session of its own through the link, logged in.
    std::unique_ptr<NodeSession> steppedSession(RecordingSessionView& shown, qint64& clockMs);
    void connectThroughTheLink();
    // The far station's send request and its header for BIG1.TXT of `size`
    // bytes, both answered.
    void receiveBig(int size);
    // What the terminal pane shows, one line per paragraph.
    QString shown() const { return view.terminal.lines().join('\n'); }
    // Polls the progress until `done` holds, noting each count seen.
    bool watchProgress(const std::function<bool()>& done);

    std::unique_ptr<FakeNode> node;
    // useSteppedLink() replaces the one made by init(); the node behind it stays the same.
    std::unique_ptr<SlowLinkServer> link;
    std::unique_ptr<SettingsStore> settings;
    IdleBell idleBell;
    std::unique_ptr<NodeSession> session;
    RecordingSessionView view;
    SteppedSegmentTimer* down = nullptr; // the stepped link's lane from the node
    QList<int> upDelays;                 // its lane to the node passes at once
    QTemporaryDir dir;
    // Distinct byte counts seen while a transfer ran. Its size tells whether the progress moved in
    // steps or jumped straight to the end.
    QSet<qint64> seen;
    // The first status text seen after bytes had been counted; empty until then.
    QString status;
};

void TestSlowTransfer::init()
{
    TestSettings::clear();
    node = std::make_unique<FakeNode>();
    SlowLinkOptions options;
    options.targetHost = QStringLiteral("127.0.0.1");
    options.targetPort = node->port();
    options.downRate = Rate;
    options.upRate = Rate;
    // Pieces of 1 to 48 bytes are far smaller than a 252-byte data frame, so a full frame reaches
    // the session in several parts, and one piece may hold the end of a frame and the start of the
    // next.
    options.minSegment = 1;
    options.maxSegment = 48;
    link = std::make_unique<SlowLinkServer>(options);
    QString error;
    QVERIFY2(link->listen(&error), qPrintable(error));
    // The link must be listening by now, since its port goes into the host entry, and the entry
    // must be written before GetSettings() reads it.
    TestSettings::setValue(QStringLiteral("HostParams0"),
                           QStringLiteral("127.0.0.1|%1|||").arg(link->port()));
    settings = std::make_unique<SettingsStore>();
    settings->GetSettings();
    settings->YAPPPath = dir.path().toUtf8();
    view = RecordingSessionView();
    session = std::make_unique<NodeSession>(*settings, idleBell);
    session->setView(&view);
    // Pauses the session asks for take no time here.
    session->setPause([](int) {});
    seen.clear();
    status.clear();
}

void TestSlowTransfer::cleanup()
{
    // The session goes first because it was given the settings and the view and is connected
    // through the link; the settings it was built on go last.
    session.reset();
    link.reset();
    node.reset();
    settings.reset();
}

void TestSlowTransfer::connectThroughTheLink()
{
    session->Connect(0);
    QVERIFY(node->waitForClient());
    // The session's opening bytes are waited for by their number only and then cleared, so that
    // the tests can compare node->received from an empty start.
    const QByteArray first = "\r\rKESTRALINK\r" + MonitorCommand(MonitorFlags());
    QVERIFY(node->waitForBytes(first.size(), 10000));
    node->received.clear();
}

bool TestSlowTransfer::watchProgress(const std::function<bool()>& done)
{
    // The sampling sits inside the polled condition, so it also happens on the poll that ends the
    // wait. Nothing is noted once the transfer has stopped running. Gives false if 20 seconds pass
    // first.
    return WaitUntil(
        [&] {
            if (session->transferRunning()) {
                // A set, so many polls that find the same count add just one entry.
                seen.insert(session->transferProgress().done);
                if (status.isEmpty() && session->transferProgress().done > 0)
                    status = session->transferStatus();
            }
            return done();
        },
        20000);
}

void TestSlowTransfer::receiveOverASlowLink()
{
    connectThroughTheLink();
    const QByteArray data = pattern(FileSize);
    node->send(QByteArray("\x05\x01", 2));
    // The request makes the session switch monitoring off as well as answer, hence the length of
    // that command plus the two bytes of the reply.
    QVERIFY(node->waitForBytes(MonitorOffCommand().size() + 2, 10000));
    node->received.clear();
    // The name and the size each end in a zero byte: 6 + 5 = 11. The literal is split after the
    // first zero because "\03000" would be read as the octal escape \030 followed by "00".
    node->send(frame(YappCodes::SOH, QByteArray("F.BIN\0"
                                                "3000\0",
                                                11)));
    QVERIFY(node->waitForBytes(2, 10000));
    QCOMPARE(node->received, QByteArray("\x06\x02", 2));
    node->received.clear();
    QByteArray frames;
    for (int at = 0; at < FileSize; at += 250)
        frames += frame(YappCodes::STX, data.mid(at, 250));
    // 3000 bytes make 12 frames, 3024 bytes with their headers, plus 2 for the end of file. At
    // Rate that is about half a second, long enough for the polls to see the count move.
    node->send(frames + "\x03\x01");
    QVERIFY(watchProgress([this] { return node->received.size() >= 2; }));
    QCOMPARE(node->received, QByteArray("\x06\x03", 2));
    // The file is read back only after this last exchange has ended the transfer.
    node->send(QByteArray("\x04\x01", 2));
    QVERIFY(watchProgress([this] { return !session->transferRunning(); }));

    QFile file(dir.filePath("F.BIN"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), data);
    QVERIFY2(seen.size() >= 3, "the progress was seen to move");
    QVERIFY2(status.startsWith("Receiving F.BIN  "), qPrintable(status));
    QVERIFY2(status.contains(" of 3,000 bytes"), qPrintable(status));
}

void TestSlowTransfer::sendOverASlowLink()
{
    connectThroughTheLink();
    const QByteArray data = pattern(FileSize);
    QFile file(dir.filePath("OUT.BIN"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    session->beginFileChoice();
    session->fileChosen(file.fileName().toUtf8());
    // Choosing the file starts the send: monitoring goes off and a two-byte request follows,
    // before anything about the file is sent.
    QVERIFY(node->waitForBytes(MonitorOffCommand().size() + 2, 10000));
    node->received.clear();
    node->send(QByteArray("\x06\x01", 2));
    const QByteArray header = frame(YappCodes::SOH, QByteArray("OUT.BIN\0"
                                                               "3000\0",
                                                               13));
    QVERIFY(node->waitForBytes(header.size(), 10000));
    QCOMPARE(node->received, header);
    // Cleared so that the bytes collected next start exactly at the first data frame.
    node->received.clear();
    node->send(QByteArray("\x06\x02", 2));
    // Data frames, then 03 01: the far station takes them apart.
    QVERIFY(watchProgress([this] { return node->received.endsWith(QByteArray("\x03\x01", 2)); }));
    QByteArray got;
    // A 03 in the pattern is followed by 16, not by 01, so the wait above can't take bytes inside
    // a payload for the end of the file.
    const QByteArray wire = node->received;
    int at = 0;
    while (at + 2 <= wire.size() && wire.at(at) == YappCodes::STX) {
        // Without the cast a length of 250 would come out as -6 where char is signed, and the walk
        // would go backwards.
        const int length = uchar(wire.at(at + 1));
        got += wire.mid(at + 2, length);
        at += 2 + length;
    }
    // The walk stops at the first byte that isn't STX. Only the end-of-file frame may be left
    // there, which also proves that the lengths added up.
    QCOMPARE(wire.mid(at), QByteArray("\x03\x01", 2));
    QCOMPARE(got, data);
    node->send(QByteArray("\x06\x03", 2));
    // node->received still holds the data, so the session's next two bytes are counted on top of
    // it.
    QVERIFY(node->waitForBytes(wire.size() + 2, 10000));
    node->send(QByteArray("\x06\x04", 2));
    QVERIFY(watchProgress([this] { return !session->transferRunning(); }));
    QVERIFY2(seen.size() >= 3, "the progress was seen to move");
    QVERIFY2(status.startsWith("Sending OUT.BIN  "), qPrintable(status));
}

void TestSlowTransfer::receiveBig(int size)
{
    node->send(QByteArray("\x05\x01", 2));
    QVERIFY(node->waitForBytes(MonitorOffCommand().size() + 2, 10000));
    node->received.clear();
    const QByteArray digits = QByteArray::number(size);
    // The 9 takes in the literal's own terminating zero, which ends the name; the zero after the
    // digits ends the size.
    node->send(frame(YappCodes::SOH, QByteArray("BIG1.TXT", 9) + digits + QByteArray(1, '\0')));
    QVERIFY(node->waitForBytes(2, 10000));
    QCOMPARE(node->received, QByteArray("\x06\x02", 2));
    node->received.clear();
}

void TestSlowTransfer::aCancelDropsWhatIsStillOnItsWay()
{
    connectThroughTheLink();
    receiveBig(5000);
    // The far station sends it all at once; the link holds most of it.
    node->send(dataFrames(SampleTextFile(5000)) + "\x03\x01");
    // 500 bytes are two whole frames, so the cancel falls in a running transfer with data on both
    // sides of it.
    QVERIFY(watchProgress([this] { return session->transferProgress().done >= 500; }));
    session->cancelTransfer();
    const QByteArray cancel = frame(YappCodes::CAN, "Cancelled by operator");
    QVERIFY(node->waitForBytes(cancel.size(), 10000));
    QCOMPARE(node->received, cancel);
    // Its answer comes behind the frames it had sent, then the node's prompt.
    node->send(QByteArray("\x06\x05", 2) + "SIM} ");
    QVERIFY(WaitUntil([this] { return shown().endsWith("SIM} "); }, 20000));
    // "Line " comes from the sample text. Seeing it would mean that file data had reached the
    // terminal after the cancel.
    QVERIFY2(!shown().contains("Line "), qPrintable(shown()));
    QVERIFY2(shown().contains("FF4000C0:YAPP Transfer cancelled by operator\n"),
             qPrintable(shown()));
    QVERIFY2(shown().contains(QRegularExpression(
                 "\nFF4000C0:Dropped [0-9,]+ bytes of the cancelled transfer that were still on "
                 "their way\nFF4000C0:SIM} $")),
             qPrintable(shown()));
    // The cancel frame was not cleared, so the comparison covers everything sent since: the cancel
    // once, then the command that brings monitoring back, and nothing else.
    QVERIFY(node->waitForBytes(cancel.size() + MonitorCommand(MonitorFlags()).size(), 10000));
    QCOMPARE(node->received, cancel + MonitorCommand(MonitorFlags()));
}

void TestSlowTransfer::aStallCutInAFrameDropsTheRestOfIt()
{
    // The session reads its time from this variable, so two minutes of silence cost the test
    // nothing.
    qint64 clockMs = 1000000;
    session->setClock([&clockMs] { return clockMs; });
    settings->YAPPTimeout = 120;
    connectThroughTheLink();
    receiveBig(1000);
    // The link stops in the middle of the second frame.
    const QByteArray frames = dataFrames(SampleTextFile(1000)) + "\x03\x01";
    // The first frame whole and 100 bytes of the second: its 2-byte header and 98 bytes of data.
    const int stop = 252 + 100;
    node->send(frames.left(stop));
    // The clock may move only after these bytes have been taken in; otherwise late data could
    // count as fresh and no stall would be found.
    QVERIFY(WaitUntil([this] { return session->yappEngine().frameBufferLength() == 100; }, 20000));
    clockMs += 120 * 1000;
    session->transferTick();
    QVERIFY(!session->transferRunning());
    QVERIFY(shown().contains("YAPP Transfer cancelled - No data for 120 seconds"));
    // It wakes up: the rest of that frame and those behind it are dropped.
    node->send(frames.mid(stop) + QByteArray("\x06\x05", 2) + "SIM} ");
    QVERIFY(WaitUntil([this] { return shown().endsWith("SIM} "); }, 20000));
    QVERIFY2(!shown().contains("Line 0"), qPrintable(shown()));
    // The four frames and the end of file are 1010 bytes, and 252 of them were taken, so 758 are
    // dropped: the 100 already buffered and the 658 that came later. The two-byte answer is not
    // counted.
    QVERIFY2(shown().contains(QStringLiteral("FF4000C0:Dropped %1 bytes of the cancelled transfer "
                                             "that were still on their way\nFF4000C0:SIM} ")
                                  .arg(frames.size() - 252)),
             qPrintable(shown()));
}

void TestSlowTransfer::typingAheadKeepsTheNodesLinesWhole()
{
    connectThroughTheLink();
    QByteArray help;
    for (int i = 1; i <= 30; ++i)
        help += "\x1b\x22Help " + QByteArray::number(i).rightJustified(2, '0') +
                ": how to take the next file you send\r";
    node->send(help + "SIM} ");
    // Typed while the help is still coming through the link.
    QVERIFY(WaitUntil([this] { return shown().contains("Help 05"); }, 20000));
    session->returnPressed("PORTS");
    QVERIFY(node->waitForBytes(6, 10000));
    QCOMPARE(node->received, QByteArray("PORTS\r"));
    QVERIFY(WaitUntil([this] { return shown().contains("SIM} "); }, 20000));
    // The echo may be held until after the prompt, so it gets a wait of its own.
    QVERIFY(WaitUntil([this] { return shown().contains("PORTS"); }, 5000));
    QStringList lines = view.terminal.lines();
    // The echo has a line of its own, between two of the node's.
    const int echo = lines.indexOf("FF000000:PORTS");
    // indexOf() gives -1 for an echo that is missing or joined to other text, and 0 would put it
    // ahead of the node's first line.
    QVERIFY2(echo > 0, qPrintable(lines.join('\n')));
    lines.removeAt(echo);
    QStringList expected;
    for (int i = 1; i <= 30; ++i)
        expected << "FF0000FF:Help " + QString::number(i).rightJustified(2, '0') +
                        ": how to take the next file you send";
    expected << "FF4000C0:SIM} ";
    QCOMPARE(lines, expected);
}

void TestSlowTransfer::useSteppedLink()
{
    SlowLinkOptions options;
    options.targetHost = QStringLiteral("127.0.0.1");
    options.targetPort = node->port();
    options.minSegment = 1;
    options.maxSegment = 1;
    link = std::make_unique<SlowLinkServer>(
        options, [this](SlowLinkDirection direction) -> std::unique_ptr<SegmentTimer> {
            if (direction == SlowLinkDirection::Up)
                return std::make_unique<InstantSegmentTimer>(&upDelays);
            auto timer = std::make_unique<SteppedSegmentTimer>();
            down = timer.get();
            return timer;
        });
    QString error;
    QVERIFY2(link->listen(&error), qPrintable(error));
    settings->Hosts[0].params.Port = link->port();
}

bool TestSlowTransfer::letThrough(int count)
{
    for (int i = 0; i < count; ++i) {
        // A step counts only when the timer is armed, so each byte is waited for before it is
        // released. A count of 0 succeeds at once.
        if (!WaitUntil([this] { return down && down->armed(); }, 10000))
            return false;
        down->step();
    }
    return true;
}

std::unique_ptr<NodeSession> TestSlowTransfer::steppedSession(RecordingSessionView& shown,
                                                              qint64& clockMs)
{
    // The session keeps using `shown` and `clockMs` after this returns, so callers declare both
    // before the session and they outlive it.
    auto typing = std::make_unique<NodeSession>(*settings, idleBell);
    typing->setView(&shown);
    typing->setPause([](int) {});
    typing->setClock([&clockMs] { return clockMs; });
    // Forgets the timer of the previous connection, so that letThrough() waits for the new one
    // instead of stepping a stale pointer.
    down = nullptr;
    node->received.clear();
    typing->Connect(0);
    const QByteArray first = "\r\rKESTRALINK\r" + MonitorCommand(MonitorFlags());
    if (!node->waitForClient() || !node->waitForBytes(first.size(), 10000))
        return nullptr;
    node->received.clear();
    return typing;
}

void TestSlowTransfer::typingAheadCutAtEveryPlace_data()
{
    TypingAcrossALine::addRows();
}

void TestSlowTransfer::typingAheadCutAtEveryPlace()
{
    // The node sends a help line in its colour, then a last line; the link
    // stops at the cut, there the operator types PORTS, and the rest comes
    // through a byte at a time.
    useSteppedLink();
    using namespace TypingAcrossALine;
    QFETCH(QByteArray, text);
    QFETCH(int, cut);
    RecordingSessionView shown;
    qint64 clockMs = 1000000;
    const std::unique_ptr<NodeSession> typing = steppedSession(shown, clockMs);
    QVERIFY(typing);
    node->send(text);
    QVERIFY(letThrough(cut));
    // What came through is in the session's pending line, or ended it.
    QVERIFY(WaitUntil([&] {
        return typing->pendingLineBytes() == openLine(text, cut).size() &&
               shown.terminal.lines().size() == text.left(cut).count('\r') + 1;
    }));
    clockMs += 100;
    typing->returnPressed("PORTS");
    // The line goes out at once, whatever its echo does.
    QVERIFY(node->waitForBytes(6, 10000));
    QCOMPARE(node->received, QByteArray("PORTS\r"));
    QCOMPARE(shown.terminal.lines().join('\n').contains("PORTS"), !echoWaits(text, cut));
    const int echoAfter = echoAt(text, cut);
    for (int length = cut + 1; length <= text.size(); ++length) {
        clockMs += 1000; // each byte a second after the last
        QVERIFY(letThrough(1));
        QVERIFY2(
            WaitUntil([&] {
                return typing->pendingLineBytes() == pendingAfter(text, length, echoAfter);
            }),
            qPrintable(
                QStringLiteral("byte %1: %2").arg(length).arg(shown.terminal.lines().join(" / "))));
    }
    QCOMPARE(shown.terminal.lines(), shownAfter(text, cut));
}

void TestSlowTransfer::aCancelCutAtEveryPlace()
{
    // A 300-byte file comes in two data frames and the end-of-file frame;
    // the link stops at every byte of them in turn, and there the operator
    // cancels. The far station's answer and the node's prompt come behind.
    useSteppedLink();
    const QByteArray request("\x05\x01", 2);
    const QByteArray header = frame(YappCodes::SOH, QByteArray("BIG1.TXT\0"
                                                               "300\0",
                                                               13));
    const QByteArray frames = dataFrames(SampleTextFile(300)) + "\x03\x01";
    const QByteArray cancel = frame(YappCodes::CAN, "Cancelled by operator");
    const QByteArray after = QByteArray("\x06\x05", 2) + "SIM} ";
    // The frames are 252 + 52 + 2 = 306 bytes. The last cut is 305, so at least one byte is still
    // to come when the operator cancels.
    for (int cut = 0; cut < frames.size(); ++cut) {
        RecordingSessionView shown;
        qint64 clockMs = 1000000;
        const std::unique_ptr<NodeSession> receiving = steppedSession(shown, clockMs);
        QVERIFY(receiving);
        node->send(request);
        QVERIFY(letThrough(request.size()));
        QVERIFY(node->waitForBytes(MonitorOffCommand().size() + 2, 10000));
        node->received.clear();
        node->send(header);
        QVERIFY(letThrough(header.size()));
        QVERIFY(node->waitForBytes(2, 10000));
        QCOMPARE(node->received, QByteArray("\x06\x02", 2));
        node->received.clear();

        node->send(frames);
        QVERIFY(letThrough(cut));
        // Whole frames are taken; the one the cut fell in waits for its rest.
        const int whole = cut < 252 ? 0 : (cut < 252 + 52 ? 252 : 304);
        const int done = whole == 0 ? 0 : (whole == 252 ? 250 : 300);
        QVERIFY(WaitUntil([&] {
            return receiving->transferProgress().done == done &&
                   receiving->yappEngine().frameBufferLength() == cut - whole;
        }));
        receiving->cancelTransfer();
        QVERIFY(node->waitForBytes(cancel.size(), 10000));
        QCOMPARE(node->received, cancel);
        node->send(after);
        QVERIFY(letThrough(frames.size() - cut + after.size()));
        // The 5 bytes are the prompt "SIM} ". The two-byte answer before it must not end up in the
        // line.
        QVERIFY(WaitUntil([&] { return receiving->pendingLineBytes() == 5; }));

        const QString lines = shown.terminal.lines().join('\n');
        // Bytes of the unfinished frame count as dropped even if they had arrived: a cut at 260
        // gives 306 - 252 = 54. The number stays below 1,000, so it needs no thousands separator.
        const QString dropped =
            QStringLiteral("FF4000C0:Dropped %1 bytes of the cancelled transfer that were still "
                           "on their way\n")
                .arg(frames.size() - whole);
        QVERIFY2(!lines.contains("Line "), qPrintable(lines));
        // One other line may stand between the two messages, but the prompt has to follow the
        // dropped count directly and come last.
        QVERIFY2(lines.contains(QRegularExpression(
                     "\nFF4000C0:YAPP Transfer cancelled by operator\n(.*\n)?" +
                     QRegularExpression::escape(dropped) + "FF4000C0:SIM} $")),
                 qPrintable(QStringLiteral("cut at %1:\n%2").arg(cut).arg(lines)));
        // Monitoring comes back once the drain ends with the answer.
        QVERIFY(node->waitForBytes(cancel.size() + MonitorCommand(MonitorFlags()).size(), 10000));
        QCOMPARE(node->received, cancel + MonitorCommand(MonitorFlags()));
    }
}

QTEST_MAIN(TestSlowTransfer)
#include "tst_slowtransfer.moc"
