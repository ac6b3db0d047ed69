#include "RecordingYappHost.h"
#include "YappFrames.h"
#include "YappWire.h"
#include "yapp/YappEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace YappFrames;

namespace {

// The data bytes of the data frames in `writes`, checking each checksum byte
// when there is one. Empty with `ok` false when a frame does not add up.
QByteArray dataOf(const QList<QByteArray>& writes, bool checksum, bool* ok)
{
    QByteArray all;
    *ok = true;
    for (const QByteArray& w : writes) {
        // Requests, headers and end markers also pass through the writes; only frames that start
        // with 0x02 carry file data.
        if (w.isEmpty() || w[0] != 0x02)
            continue;
        // One length byte reaches only 255, so 0 stands for 256 bytes.
        const int len = uchar(w[1]) == 0 ? 256 : uchar(w[1]);
        // The exact size also tells the two modes apart: 125 data bytes make 127 in a plain frame
        // and 128 with a checksum, so a frame in the wrong mode fails here.
        if (w.size() != 2 + len + (checksum ? 1 : 0)) {
            *ok = false;
            return QByteArray();
        }
        const QByteArray bytes = w.mid(2, len);
        if (checksum) {
            int sum = 0;
            for (const char c : bytes)
                sum += uchar(c);
            if (uchar(w.back()) != uchar(sum & 0xFF)) {
                *ok = false;
                return QByteArray();
            }
        }
        // Bytes are joined in the order written, so a lost, repeated or misplaced frame shows up
        // when the caller compares the result with the file.
        all.append(bytes);
    }
    return all;
}
} // namespace

// The engine's sender against its own receiver over an in-memory node, and
// against a far receiver that resumes.
class TestYappWire : public QObject {
    Q_OBJECT

private slots:
    void engineToEngine_data();
    void engineToEngine();
    void oversizedFileRefusedEndToEnd();
    void farReceiverResumes_data();
    void farReceiverResumes();
};

// The sizes sit on either side of the 125-byte frame limit, and 100000 is the receiver's limit and
// exactly 800 full frames. Reads of 7 bytes cut a 127-byte frame into many pieces, so the receiver
// has to put it together again.
void TestYappWire::engineToEngine_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("readSize");
    QTest::newRow("an empty file") << 0 << 4095;
    QTest::newRow("a single byte") << 1 << 4095;
    QTest::newRow("exactly one frame of 125 bytes") << 125 << 4095;
    QTest::newRow("one byte more than a frame") << 126 << 4095;
    QTest::newRow("the largest file a receiver accepts") << 100000 << 4095;
    QTest::newRow("the largest file in reads of 7 bytes") << 100000 << 7;
}

void TestYappWire::engineToEngine()
{
    QFETCH(int, size);
    QFETCH(int, readSize);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString rx = tmp.filePath("rx");
    QVERIFY(QDir().mkpath(rx));
    const QByteArray file = pattern(size, size + 1);
    const QString source = tmp.filePath("out/FILE.BIN");
    QVERIFY(QDir().mkpath(tmp.filePath("out")));
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(file), qint64(size));
    }

    YappWire wire;
    wire.receiverHost.path = rx.toUtf8();
    QVERIFY(wire.sender.BeginYAPPSend(source.toUtf8()));
    QVERIFY(wire.run(readSize));

    QCOMPARE(readFile(rx + "/FILE.BIN"), file);
    QVERIFY(!wire.sender.transferActive());
    QVERIFY(!wire.receiver.transferActive());
    QCOMPARE(wire.senderHost.messages, QList<QByteArray>({"File transfer complete: FILE.BIN sent\r"}));
    QCOMPARE(
        wire.receiverHost.messages,
        QList<QByteArray>({"YAPP Receiving File FILE.BIN size " + QByteArray::number(size) + "\r",
                           "Reception of file " + rx.toUtf8() + "/FILE.BIN complete\r"}));
    QCOMPARE(wire.senderHost.monitorCommands, 1);
    QCOMPARE(wire.receiverHost.monitorCommands, 1);
    QCOMPARE(wire.receiverHost.monitorOffs, 1);
    QCOMPARE(wire.receiverHost.pauses, QList<int>({1000}));
    QVERIFY(wire.senderText.isEmpty());
    QVERIFY(wire.receiverText.isEmpty());
}

// The file is one byte over what the receiver takes but within the sender's own limit. The sender
// therefore starts normally, and the refusal has to come back over the wire.
void TestYappWire::oversizedFileRefusedEndToEnd()
{
    QTemporaryDir tmp;
    const QString rx = tmp.filePath("rx");
    QVERIFY(QDir().mkpath(rx));
    const QString source = tmp.filePath("BIG");
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pattern(YappEngine::MaxRXSize + 1));
    }
    YappWire wire;
    wire.receiverHost.path = rx.toUtf8();
    QVERIFY(wire.sender.BeginYAPPSend(source.toUtf8()));
    QVERIFY(wire.run());
    // The refusal text ends in its own carriage return, and the message adds one.
    QCOMPARE(
        wire.senderHost.messages,
        QList<QByteArray>({"File rejected - File BIG size 100001 larger than limit 100000\r\r"}));
    QVERIFY(!wire.sender.transferActive());
    QVERIFY(!wire.receiver.transferActive());
    // The header alone leads to the refusal, so not even an empty or partial file may be left
    // behind.
    QVERIFY(QDir(rx).isEmpty());
}

void TestYappWire::farReceiverResumes_data()
{
    QTest::addColumn<bool>("withC");
    QTest::newRow("a receiver that resumes without C gets plain frames") << false;
    QTest::newRow("a receiver that resumes with C gets checksummed frames") << true;
}

void TestYappWire::farReceiverResumes()
{
    QFETCH(bool, withC);
    QTemporaryDir tmp;
    const QString source = tmp.filePath("PART.TXT");
    const QByteArray file = pattern(1000, 31);
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    RecordingYappHost host;
    YappEngine engine(host);
    auto feed = [&engine](const QByteArray& b) { engine.FeedYAPP(b.constData(), b.size()); };

    QVERIFY(engine.BeginYAPPSend(source.toUtf8()));
    feed(ack(0x01));
    QCOMPARE(host.writes.value(1), header("PART.TXT", "1000"));
    host.clear();

    // The far receiver already holds 400 bytes from an earlier attempt.
    feed(resume("400", withC));
    bool ok = false;
    QCOMPARE(dataOf(host.writes, withC, &ok), file.mid(400));
    QVERIFY(ok);
    QCOMPARE(host.writes.back(), endOfFile());
    host.clear();

    feed(ack(0x03));
    QCOMPARE(host.writes, QList<QByteArray>({endOfTransfer()}));
    feed(ack(0x04));
    QCOMPARE(host.messages, QList<QByteArray>({"File transfer complete: PART.TXT sent\r"}));
    QVERIFY(!engine.transferActive());
}

QTEST_GUILESS_MAIN(TestYappWire)
#include "tst_yappwire.moc"
