#include "EngineFixture.h"
#include "RecordingYappHost.h"
#include "YappFrames.h"
#include "yapp/YappEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace YappFrames;

namespace {

// Adds the bytes as unsigned values and keeps the low eight bits, so 0xFF and 0x02 give 257 and
// then 0x01. It gives checksumsWhenAskedFor() a value worked out apart from the frame helpers.
int sum(const QByteArray& bytes)
{
    int s = 0;
    for (const char c : bytes)
        s += uchar(c);
    return s & 0xFF;
}
} // namespace

// Sending a file: the send request, the header, the data frames the engine
// writes back to back, and how it answers the receiving station.
class TestYappSend : public QObject, private EngineFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sends300BytesInThreeFrames();
    void checksumsWhenAskedFor();
    void headerCarriesNameAfterLastSlash();
    void resume_data();
    void resume();
    void resumeAfterChecksummedReceptionGoesPlain();
    void refusal_data();
    void refusal();
    void cancel_data();
    void cancel();
    void emptyFile();
    void notFound_data();
    void notFound();
    void tooLargeToHold();
    void nameTooLongForHeader();

private:
    QByteArray makeFile(const QString& name, const QByteArray& contents);
};

void TestYappSend::init()
{
    // A failed check in init() makes Qt Test skip the test function, so no test runs on a
    // half-built fixture.
    QVERIFY(setUp());
}

void TestYappSend::cleanup()
{
    tearDown();
}

// Returns the UTF-8 path that BeginYAPPSend takes, or an empty array when the file could not be
// opened or fully written. Empty contents still succeed, because 0 bytes written equals their
// size. The local QFile closes on return, so the contents are flushed before the engine opens the
// file.
QByteArray TestYappSend::makeFile(const QString& name, const QByteArray& contents)
{
    const QString path = tmp->filePath(name);
    // QFile does not create directories, so names such as "out/A.TXT" need their parent made
    // first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(contents) != contents.size())
        return QByteArray();
    return path.toUtf8();
}

void TestYappSend::sends300BytesInThreeFrames()
{
    const QByteArray file = pattern(300, 11);
    const QByteArray path = makeFile("out/A.TXT", file);
    QVERIFY(engine->BeginYAPPSend(path));
    QCOMPARE(host->log, QStringList({writeLine(sendRequest())}));
    QVERIFY(engine->transferActive());
    host->clear();

    feed(ack(0x01));
    QCOMPARE(host->writes, QList<QByteArray>({header("A.TXT", "300")}));
    host->clear();

    feed(ack(0x02));
    QCOMPARE(host->writes.size(), 4);
    QCOMPARE(host->writes[0].size(), 127);
    QCOMPARE(host->writes[1].size(), 127);
    QCOMPARE(host->writes[2].size(), 52);
    QCOMPARE(host->writes[0], data(file.mid(0, 125)));
    QCOMPARE(host->writes[1], data(file.mid(125, 125)));
    QCOMPARE(host->writes[2], data(file.mid(250)));
    QCOMPARE(host->writes[3], endOfFile());
    host->clear();

    feed(ack(0x03));
    QCOMPARE(host->log, QStringList({writeLine(endOfTransfer())}));
    QVERIFY(engine->transferActive());
    host->clear();

    feed(ack(0x04));
    QCOMPARE(host->log, QStringList({"monitor", messageLine("File transfer complete: A.TXT sent\r")}));
    QVERIFY(!engine->transferActive());
}

void TestYappSend::checksumsWhenAskedFor()
{
    const QByteArray file = pattern(300, 12);
    QVERIFY(engine->BeginYAPPSend(makeFile("A.TXT", file)));
    feed(ack(0x01));
    host->clear();
    // Ack 0x06 in place of 0x02 accepts the file and asks for a checksum byte after the data of
    // each frame.
    feed(ack(0x06));
    QCOMPARE(host->writes,
             QList<QByteArray>({data(file.mid(0, 125), true), data(file.mid(125, 125), true),
                                data(file.mid(250), true), endOfFile()}));
    QCOMPARE(uchar(host->writes[0].back()), uchar(sum(file.mid(0, 125))));
}

void TestYappSend::headerCarriesNameAfterLastSlash()
{
    const QByteArray path = makeFile("some/dir/REPORT7", pattern(1234));
    QVERIFY(engine->BeginYAPPSend(path));
    feed(ack(0x01));
    // The expected header is spelled out by hand instead of built with header(). Its length byte
    // 0x0D is 13: seven for the name, one NUL, four digits and another NUL. With the two leading
    // bytes that makes 15.
    const QByteArray expected =
        QByteArray("\x01\x0D", 2) + "REPORT7" + QByteArray(1, '\0') + "1234" + QByteArray(1, '\0');
    // The host was not cleared, so index 0 is still the send request. value() yields an empty
    // array if the header is missing, which fails the comparison instead of reading past the list.
    QCOMPARE(host->writes.value(1), expected);
    QCOMPARE(expected.size(), 15);
}

void TestYappSend::resume_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("withC");
    QTest::newRow("a resume of 100 bytes sends the rest plain") << 100 << false;
    QTest::newRow("a resume of 100 bytes with C sends the rest with checksums") << 100 << true;
    QTest::newRow("a resume of 0 bytes sends the whole file") << 0 << false;
    QTest::newRow("a resume at the file's last byte sends that byte") << 299 << false;
    QTest::newRow("a resume at exactly the file's length sends only the end of file")
        << 300 << false;
}

void TestYappSend::resume()
{
    QFETCH(int, count);
    QFETCH(bool, withC);
    const QByteArray file = pattern(300, 13);
    QVERIFY(engine->BeginYAPPSend(makeFile("A.TXT", file)));
    feed(ack(0x01));
    host->clear();
    // The qualified name is needed because the test method resume() hides the frame helper of that
    // name; refusal() and cancel() below have the same clash.
    feed(YappFrames::resume(QByteArray::number(count), withC));
    QList<QByteArray> expected;
    // Builds the expected frames from the resume offset. For 100 they start at 100 and 225 and
    // hold 125 and 75 bytes; for 300 the loop body never runs and only the end of file remains.
    for (int at = count; at < file.size(); at += YappEngine::SendChunk)
        expected << data(file.mid(at, YappEngine::SendChunk), withC);
    expected << endOfFile();
    QCOMPARE(host->writes, expected);
    QCOMPARE(host->messages, QList<QByteArray>());
    QVERIFY(engine->transferActive());
}

// Uses one engine first to receive a checksummed file and then to send, to show that the checksum
// mode of the reception does not carry over into the send.
void TestYappSend::resumeAfterChecksummedReceptionGoesPlain()
{
    engine->StartYAPPReceive();
    feed(header("IN", "3", "4D2A6B1C") + data("abc", true) + endOfFile() + endOfTransfer());
    // The second write of the reception is ack 0x06, which proves that checksums really were in
    // use before the send starts.
    QCOMPARE(host->writes.value(1), ack(0x06));
    QVERIFY(!engine->transferActive());

    const QByteArray file = pattern(200, 14);
    QVERIFY(engine->BeginYAPPSend(makeFile("OUT", file)));
    feed(ack(0x01));
    host->clear();
    feed(YappFrames::resume("50", false));
    // 150 bytes are left after offset 50, so the frames hold 125 and 25 bytes and the second
    // starts at 175.
    QCOMPARE(host->writes,
             QList<QByteArray>({data(file.mid(50, 125)), data(file.mid(175)), endOfFile()}));
}

void TestYappSend::refusal_data()
{
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("a refusal with a reason shows it")
        << QByteArray("File Already Exists") << QByteArray("File rejected - File Already Exists\r");
    QTest::newRow("a refusal without a reason") << QByteArray() << QByteArray("File rejected\r");
}

void TestYappSend::refusal()
{
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, message);
    QVERIFY(engine->BeginYAPPSend(makeFile("A.TXT", pattern(10))));
    feed(ack(0x01));
    host->clear();
    feed(YappFrames::refusal(reason));
    // The engine writes nothing back to a refusal. The message comes before the monitor command,
    // the reverse of a completed transfer.
    QCOMPARE(host->log, QStringList({messageLine(message), "monitor"}));
    QVERIFY(!engine->transferActive());
}

void TestYappSend::cancel_data()
{
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("a cancel with a reason is acknowledged and shown")
        << QByteArray("Disk full") << QByteArray("YAPP Transfer cancelled - Disk full\r");
    QTest::newRow("a cancel without a reason is acknowledged")
        << QByteArray() << QByteArray("YAPP Transfer cancelled\r");
}

void TestYappSend::cancel()
{
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, message);
    QVERIFY(engine->BeginYAPPSend(makeFile("A.TXT", pattern(1000))));
    feed(ack(0x01));
    feed(ack(0x02));
    host->clear();
    feed(YappFrames::cancel(reason));
    // The log is compared whole, so this also checks that monitoring is not yet back on, unlike
    // after a refusal.
    QCOMPARE(host->log, QStringList({writeLine(ack(0x05)), messageLine(message)}));
    QVERIFY(!engine->transferActive());
    // Nothing of the far station's is due after its cancel: the node's
    // next text ends the wait, and monitoring comes back on.
    host->clear();
    QCOMPARE(engine->FeedYAPP("\r", 1), 0);
    QCOMPARE(host->log, QStringList({"monitor"}));
}

void TestYappSend::emptyFile()
{
    QVERIFY(engine->BeginYAPPSend(makeFile("E", QByteArray())));
    feed(ack(0x01));
    QCOMPARE(host->writes.value(1), header("E", "0"));
    host->clear();
    feed(ack(0x02));
    // With no data to send, the accepted header is followed directly by the end of file, without
    // an empty data frame.
    QCOMPARE(host->writes, QList<QByteArray>({endOfFile()}));
}

void TestYappSend::notFound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("makeDirectory");
    QTest::newRow("a typed name that does not exist") << QString("missing.txt") << false;
    QTest::newRow("a directory is not a file to send") << QString("adir") << true;
}

// A missing file and an existing directory must give the same message. Nothing may be written to
// the far station, which the comparison of the whole log covers.
void TestYappSend::notFound()
{
    QFETCH(QString, name);
    QFETCH(bool, makeDirectory);
    const QString path = tmp->filePath(name);
    if (makeDirectory)
        QVERIFY(QDir().mkpath(path));
    QVERIFY(!engine->BeginYAPPSend(path.toUtf8()));
    QCOMPARE(host->log, QStringList({messageLine("File " + path.toUtf8() + " not found\r")}));
    QVERIFY(!engine->transferActive());
}

void TestYappSend::tooLargeToHold()
{
    const QString path = tmp->filePath("huge.bin");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(YappEngine::MaxTXSize + 1)); // sparse: costs no disk
    f.close();
    QVERIFY(!engine->BeginYAPPSend(path.toUtf8()));
    // The numbers are literal: 67108864 is 64 * 1024 * 1024, and the file is one byte larger. A
    // change to MaxTXSize needs a change here too.
    QCOMPARE(host->log,
             QStringList({messageLine("File " + path.toUtf8() +
                                      " too large to send (67108865 bytes, limit 67108864)\r")}));
    QVERIFY(!engine->transferActive());
}

void TestYappSend::nameTooLongForHeader()
{
    const QByteArray name(YappEngine::FileNameLimit + 1, 'n');
    const QByteArray path = makeFile(QString::fromLatin1(name), "x");
    // Checks that the file exists, so that the refusal below comes from the 200-byte name and not
    // from a failed makeFile().
    QVERIFY(!path.isEmpty());
    QVERIFY(!engine->BeginYAPPSend(path));
    QCOMPARE(host->log, QStringList({messageLine("File name " + name +
                                                 " too long to send (200 bytes, limit 199)\r")}));
    QVERIFY(!engine->transferActive());
}

QTEST_GUILESS_MAIN(TestYappSend)
#include "tst_yappsend.moc"
