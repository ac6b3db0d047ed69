/*
 * Plays a far station that sends files and checks, call by call, what the receiving engine writes,
 * shows, pauses for and saves. The usual path is start(), a header, data frames, an end of file
 * and an end of transfer; the file is on disk once the end of file is answered. host->clear()
 * between steps limits a comparison to the calls of the step that follows. When the engine itself
 * cancels, it first waits for the far station's answer, which is why those logs end without a
 * monitor line.
 */
#include "EngineFixture.h"
#include "RecordingYappHost.h"
#include "YappFrames.h"
#include "yapp/YappEngine.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace YappFrames;

// Receiving a file from a far station that speaks YAPP as the published
// protocol has it: the answers, the messages, the pauses and the saved file.
class TestYappReceive : public QObject, private EngineFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void plainExchangeFrameByFrame();
    void wholeExchangeInOneRead();
    void dateFieldChoosesChecksums_data();
    void dateFieldChoosesChecksums();
    void badChecksumCancels();
    void sizeLimit_data();
    void sizeLimit();
    void existingNameSavedUnderTheNextFreeName_data();
    void existingNameSavedUnderTheNextFreeName();
    void fileAppearedSinceHeaderRefused();
    void splitAndJoinedFrames();
    void emptyFile();
    void earlyEndOfFileCancels();
    void tooMuchDataCancels();
    void emptyReceivePathUsesDownloadFolder();
    void unwritableDirectoryCancels();
    void partlyWrittenFileRemoved();
    void cancelFromFarStation_data();
    void cancelFromFarStation();
    void unexpectedFrameEnds();
    void sendRequestDuringTransfer();
    void resetDropsPartialReceive();
    void fullBlocks_data();
    void fullBlocks();
    void spacePaddedSize();
    void aNewReceiveIsNamelessUntilItsHeader_data();
    void aNewReceiveIsNamelessUntilItsHeader();
};

// Each data row gets its own folder too. With a shared one, a file such as A.TXT left by an
// earlier row would make the next be saved as A (2).TXT, and the expected logs would no longer
// hold.
void TestYappReceive::init()
{
    QVERIFY(setUp());
}

void TestYappReceive::cleanup()
{
    tearDown();
}

// StartYAPPReceive() is called directly because start() would empty the record of the opening
// calls. Their order counts: monitoring is turned off and a second passes before 06 01 lets the
// far station send its header.
void TestYappReceive::plainExchangeFrameByFrame()
{
    const QByteArray file = pattern(300);
    engine->StartYAPPReceive();
    QCOMPARE(host->log, QStringList({"monitor-off", "flush", "pause 1000", writeLine(ack(0x01))}));
    QVERIFY(engine->transferActive());
    host->clear();

    feed(header("A.TXT", "300"));
    QCOMPARE(host->log, QStringList({writeLine(ack(0x02)),
                                     messageLine("YAPP Receiving File A.TXT size 300\r")}));
    host->clear();

    feed(data(file.mid(0, 125)));
    feed(data(file.mid(125, 125)));
    feed(data(file.mid(250, 50)));
    QVERIFY2(host->log.isEmpty(), "data frames get no answer");

    feed(endOfFile());
    QCOMPARE(host->log, QStringList({writeLine(ack(0x03)),
                                     messageLine("Reception of file " + rxPath("A.TXT").toUtf8() +
                                                 " complete\r")}));
    QCOMPARE(readFile(rxPath("A.TXT")), file);
    // The end of file completes the file, not the transfer: the engine goes on taking frames until
    // the end of transfer.
    QVERIFY(engine->transferActive());
    host->clear();

    feed(endOfTransfer());
    QCOMPARE(host->log, QStringList({writeLine(ack(0x04)), "flush", "monitor"}));
    QVERIFY(!engine->transferActive());
    QCOMPARE(engine->frameBufferLength(), 0);
}

void TestYappReceive::wholeExchangeInOneRead()
{
    const QByteArray file = pattern(300, 2);
    start();
    feed(header("A.TXT", "300") + blocks(file, 100) + endOfFile() + endOfTransfer());
    QCOMPARE(host->writes, QList<QByteArray>({ack(0x02), ack(0x03), ack(0x04)}));
    QCOMPARE(readFile(rxPath("A.TXT")), file);
    QVERIFY(!engine->transferActive());
}

// Checksums are offered when at least eight bytes follow the size's 00 and the hex digits they
// begin with give a number other than zero. 4D2A6B and its 00 are seven bytes, too few; 4D2A6B1
// and its 00 are eight, enough. 1Axxxxxx counts as 1A, while xx12345678 begins with no hex digit
// and gives nothing.
void TestYappReceive::dateFieldChoosesChecksums_data()
{
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<bool>("checksum");
    QTest::newRow("no date field leaves checksums off") << QByteArray() << false;
    QTest::newRow("eight hex digits offer checksums") << QByteArray("4D2A6B1C") << true;
    QTest::newRow("seven bytes after the size's 00 are too few to offer checksums")
        << QByteArray("4D2A6B") << false;
    QTest::newRow("seven digits and their 00 are enough to offer checksums")
        << QByteArray("4D2A6B1") << true;
    QTest::newRow("a date of zeros leaves checksums off") << QByteArray("00000000") << false;
    QTest::newRow("hex digits followed by other bytes still offer checksums")
        << QByteArray("1Axxxxxx") << true;
    QTest::newRow("a date field that starts with no hex digit leaves checksums off")
        << QByteArray("xx12345678") << false;
}

void TestYappReceive::dateFieldChoosesChecksums()
{
    QFETCH(QByteArray, date);
    QFETCH(bool, checksum);
    const QByteArray file = pattern(700, 3);
    start();
    feed(header("C.BIN", "700", date));
    // 06 06 accepts the header with checksums and 06 02 without. The blocks fed next must follow
    // that choice, since one byte more or less per frame would shift the frames behind it.
    QCOMPARE(host->writes.value(0), ack(checksum ? 0x06 : 0x02));
    host->clear();
    feed(blocks(file, 250, checksum) + endOfFile());
    QCOMPARE(host->writes, QList<QByteArray>({ack(0x03)}));
    QCOMPARE(readFile(rxPath("C.BIN")), file);
}

// FeedYAPP returns how many bytes it took: here 13 of 15, the frame of 2 + 10 + 1 bytes without
// the 2 of the end of file, so the caller has to offer the rest again. transferActive() is false
// right after the cancel, yet the engine goes on taking bytes until the answer comes, and
// takesBytes() shows when that is over.
void TestYappReceive::badChecksumCancels()
{
    start();
    feed(header("C.BIN", "10", "4D2A6B1C"));
    host->clear();
    QByteArray frame = data("0123456789", true);
    frame[frame.size() - 1] = char(frame[frame.size() - 1] + 1);
    // The end of file behind it is not taken with it.
    QCOMPARE(engine->FeedYAPP((frame + endOfFile()).constData(), frame.size() + 2), frame.size());
    QCOMPARE(host->log, QStringList({writeLine(cancel("YAPPC Checksum Error")),
                                     messageLine("YAPPC Checksum Error on file C.BIN\r")}));
    QVERIFY(!engine->transferActive());
    QVERIFY(!QFile::exists(rxPath("C.BIN")));
    // Given again, as the program does, it is dropped: it was on its way.
    // Monitoring comes back with the far station's answer.
    host->clear();
    feed(endOfFile());
    QCOMPARE(host->log, QStringList());
    feed(ack(0x05));
    QCOMPARE(host->log,
             QStringList(
                 {messageLine(
                      "Dropped 2 bytes of the cancelled transfer that were still on their way\r"),
                  "monitor"}));
    QVERIFY(!engine->takesBytes());
}

void TestYappReceive::sizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exactly the limit is accepted and saved") << 100000 << true;
    QTest::newRow("one byte over the limit is refused after a pause") << 100001 << false;
}

void TestYappReceive::sizeLimit()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);
    start();
    feed(header("BIG", QByteArray::number(size)));
    if (!accepted) {
        const QByteArray reason = "File BIG size 100001 larger than limit 100000\r";
        QCOMPARE(host->log,
                 QStringList({"pause 1000", writeLine(refusal(reason)),
                              messageLine("YAPP File BIG size 100001 larger than limit 100000\r"),
                              "monitor"}));
        // Checks the frame byte for byte: 15, a length byte, the text. The reason is 46 bytes
        // long, which number() writes as 2e; it pads nothing, so this works for lengths from 16 to
        // 255.
        QCOMPARE(host->writes.value(0).toHex(),
                 ("15" + QByteArray::number(reason.size(), 16) + reason.toHex()));
        QVERIFY(!engine->transferActive());
        QVERIFY(QDir(rxDir).isEmpty());
        return;
    }
    QCOMPARE(host->writes, QList<QByteArray>({ack(0x02)}));
    QCOMPARE(host->pauses, QList<int>());
    const QByteArray file = pattern(size, 4);
    feed(blocks(file, 125) + endOfFile());
    QCOMPARE(host->writes.value(1), ack(0x03));
    QCOMPARE(readFile(rxPath("BIG")), file);
}

// A trailing slash in the taken column stands for a directory. Numbering starts at 2 and stops at
// the first free name, so with A (2).TXT and A (3).TXT present the file becomes A (4).TXT. The
// number goes before the last dot, giving log.tar (2).gz.
void TestYappReceive::existingNameSavedUnderTheNextFreeName_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("saved");
    QTest::newRow("a file of that name is kept, the new one is NAME (2).EXT")
        << QStringList{"A.TXT"} << QByteArray("A.TXT") << "A (2).TXT";
    QTest::newRow("a directory of that name is kept too")
        << QStringList{"A.TXT/"} << QByteArray("A.TXT") << "A (2).TXT";
    QTest::newRow("the next number that is free")
        << QStringList{"A.TXT", "A (2).TXT", "A (3).TXT"} << QByteArray("A.TXT") << "A (4).TXT";
    QTest::newRow("a name without an extension")
        << QStringList{"README"} << QByteArray("README") << "README (2)";
    QTest::newRow("the extension is what follows the last dot")
        << QStringList{"log.tar.gz"} << QByteArray("log.tar.gz") << "log.tar (2).gz";
}

void TestYappReceive::existingNameSavedUnderTheNextFreeName()
{
    QFETCH(QStringList, taken);
    QFETCH(QByteArray, name);
    QFETCH(QString, saved);
    for (const QString& entry : taken) {
        if (entry.endsWith('/')) {
            QVERIFY(QDir().mkpath(rxPath(entry)));
            continue;
        }
        QFile f(rxPath(entry));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    start();
    feed(header(name, "4"));
    const QString path = rxPath(QString::fromUtf8(name));
    // The new name is settled and shown before the header is accepted, while the receiving message
    // still gives the name the far station sent.
    QCOMPARE(host->log,
             QStringList({messageLine("YAPP File " + path.toUtf8() + " already exists, saving as " +
                                      saved.toUtf8() + "\r"),
                          writeLine(ack(0x02)),
                          messageLine("YAPP Receiving File " + name + " size 4\r")}));
    host->clear();
    feed(data("THEM") + endOfFile());
    QCOMPARE(host->log, QStringList({writeLine(ack(0x03)),
                                     messageLine("Reception of file " + rxPath(saved).toUtf8() +
                                                 " complete\r")}));
    QCOMPARE(readFile(rxPath(saved)), QByteArray("THEM"));
    for (const QString& entry : taken) {
        if (!entry.endsWith('/'))
            QCOMPARE(readFile(rxPath(entry)), QByteArray("mine"));
    }
    QCOMPARE(QDir(rxDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             taken.size() + 1);
}

// The name was free at the header, so A.TXT was chosen, and the other file turns up before the
// save. The engine must look again when saving; it refuses rather than picking A (2).TXT, and the
// other file keeps its contents.
void TestYappReceive::fileAppearedSinceHeaderRefused()
{
    const QString path = rxPath("A.TXT");
    start();
    feed(header("A.TXT", "4"));
    host->clear();
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    feed(data("THEM") + endOfFile());
    QCOMPARE(host->log, QStringList({"pause 1000", writeLine(refusal("File Already Exists")),
                                     messageLine("YAPP File Receive Failed - " + path.toUtf8() +
                                                 " already exists\r"),
                                     "monitor"}));
    QCOMPARE(readFile(path), QByteArray("mine"));
}

// A data frame of 125 bytes is 127 bytes long. The first feed leaves 60 of them in the buffer; the
// second brings the other 67, a whole frame of 127 and one byte, so exactly that one byte must
// remain.
void TestYappReceive::splitAndJoinedFrames()
{
    const QByteArray file = pattern(250, 5);
    start();
    feed(header("S.BIN", "250"));
    host->clear();

    const QByteArray first = data(file.left(125));
    const QByteArray second = data(file.mid(125));
    feed(first.left(60));
    QCOMPARE(engine->frameBufferLength(), 60);
    // The rest of the first frame, the whole second one and the first byte of
    // the end of file: both data frames are taken in the same loop.
    feed(first.mid(60) + second + endOfFile().left(1));
    QCOMPARE(engine->frameBufferLength(), 1);
    QVERIFY(host->log.isEmpty());
    feed(endOfFile().mid(1));
    QCOMPARE(host->writes, QList<QByteArray>({ack(0x03)}));
    QCOMPARE(readFile(rxPath("S.BIN")), file);
}

void TestYappReceive::emptyFile()
{
    start();
    feed(header("EMPTY", "0"));
    feed(endOfFile());
    QCOMPARE(host->writes, QList<QByteArray>({ack(0x02), ack(0x03)}));
    QVERIFY(QFile::exists(rxPath("EMPTY")));
    QCOMPARE(readFile(rxPath("EMPTY")), QByteArray());
}

// The received count is compared with the announced one at the end of file: 200 of 300 leads to a
// cancel, and nothing is left in the folder.
void TestYappReceive::earlyEndOfFileCancels()
{
    start();
    feed(header("A.TXT", "300"));
    host->clear();
    feed(blocks(pattern(200), 100) + endOfFile());
    QCOMPARE(
        host->log,
        QStringList(
            {writeLine(cancel("YAPP File incomplete")),
             messageLine("YAPP File A.TXT incomplete - 200 of 300 bytes received, not saved\r")}));
    QVERIFY(!engine->transferActive());
    expectAnswerEndsTheWait();
    QVERIFY(QDir(rxDir).isEmpty());
}

// The check comes with the data frame: 125 bytes against an announced 100 cancel at once, without
// waiting for the end of file.
void TestYappReceive::tooMuchDataCancels()
{
    start();
    feed(header("A.TXT", "100"));
    host->clear();
    feed(data(pattern(125)));
    QCOMPARE(host->log, QStringList({writeLine(cancel("YAPP Too much data received")),
                                     messageLine("YAPP Too much data received on file A.TXT\r")}));
    QVERIFY(!engine->transferActive());
    expectAnswerEndsTheWait();
    QVERIFY(QDir(rxDir).isEmpty());
}

// The test deletes the download folder, so it must run only with a private HOME. The skip and the
// check on the path both stand before removeRecursively(); moved behind it, they would let the
// test delete a user's own downloads.
void TestYappReceive::emptyReceivePathUsesDownloadFolder()
{
    if (qEnvironmentVariableIsEmpty("MORVANE_TEST_TMP"))
        QSKIP("needs the private HOME of run-isolated.sh");
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QVERIFY(downloads.startsWith(qEnvironmentVariable("MORVANE_TEST_TMP")));
    QDir(downloads).removeRecursively();
    host->path.clear();

    start();
    feed(header("D.TXT", "3"));
    QVERIFY2(QFileInfo(downloads).isDir(), "the download folder is made when missing");
    feed(data("abc") + endOfFile());
    const QString path = downloads + "/D.TXT";
    QCOMPARE(host->messages.value(1), "Reception of file " + path.toUtf8() + " complete\r");
    QCOMPARE(readFile(path), QByteArray("abc"));
    QCOMPARE(engine->receiveDirectory(), downloads);
    QVERIFY(host->path.isEmpty());
}

// Unlike the download folder, a configured directory that is missing is not made. The failure is
// reported at the end of file, when the file is to be saved, and takes the form of a cancel, not a
// refusal.
void TestYappReceive::unwritableDirectoryCancels()
{
    const QString missing = tmp->filePath("no-such-dir");
    host->path = missing.toUtf8();
    start();
    feed(header("A.TXT", "3"));
    host->clear();
    feed(data("abc") + endOfFile());
    QCOMPARE(host->log, QStringList({writeLine(cancel("Failed to save YAPP File")),
                                     messageLine("Failed to save YAPP File " + missing.toUtf8() +
                                                 "/A.TXT\r")}));
    QVERIFY(!engine->transferActive());
    expectAnswerEndsTheWait();
}

// The file size limit makes the save fail after 1000 of 3000 bytes. Going past it also raises
// SIGXFSZ, which by default ends the process, so the signal is ignored meanwhile.
void TestYappReceive::partlyWrittenFileRemoved()
{
    const QByteArray file = pattern(3000, 6);
    start();
    feed(header("PART", "3000"));
    feed(blocks(file, 125));
    host->clear();

    // A disk that fills up after 1000 bytes.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    feed(endOfFile());
    // Limit and handler are restored before the log is checked, because a failed QCOMPARE returns
    // from the function and would leave both in force for the tests after it.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(host->log, QStringList({writeLine(cancel("Failed to save YAPP File")),
                                     messageLine("Failed to save YAPP File " +
                                                 rxPath("PART").toUtf8() + "\r")}));
    expectAnswerEndsTheWait();
    QVERIFY2(!QFile::exists(rxPath("PART")), "a half written file is removed");
}

void TestYappReceive::cancelFromFarStation_data()
{
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("a cancel with a reason shows it")
        << QByteArray("Operator abort") << QByteArray("YAPP Transfer cancelled - Operator abort\r");
    QTest::newRow("a cancel without a reason")
        << QByteArray() << QByteArray("YAPP Transfer cancelled\r");
}

void TestYappReceive::cancelFromFarStation()
{
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, message);
    start();
    feed(header("A.TXT", "300"));
    feed(data(pattern(100)));
    host->clear();
    feed(cancel(reason));
    QCOMPARE(host->log, QStringList({writeLine(ack(0x05)), messageLine(message)}));
    QVERIFY(!engine->transferActive());
    QVERIFY(QDir(rxDir).isEmpty());
    // No answer is due: the node's next text ends the wait and is not taken.
    host->clear();
    // A return of 0 tells the caller that the text was not taken and still belongs to the session.
    QCOMPARE(engine->FeedYAPP("SIM} ", 5), 0);
    QCOMPARE(host->log, QStringList({"monitor"}));
    QVERIFY(!engine->takesBytes());
}

// The hex escape ends at the g, which is no hex digit, so the frame type is 07. No cancel is
// written: the transfer ends, monitoring returns at once and the buffer is emptied, so the rest of
// the text cannot reach a later transfer.
void TestYappReceive::unexpectedFrameEnds()
{
    start();
    feed(header("A.TXT", "300"));
    host->clear();
    feed(QByteArray("\x07garbage"));
    QCOMPARE(
        host->log,
        QStringList({messageLine("Unexpected message during YAPP Transfer. Transfer canncelled\r"),
                     "monitor"}));
    QVERIFY(!engine->transferActive());
    QCOMPARE(engine->frameBufferLength(), 0);
}

// A send request in mid-transfer is answered with 06 01 first, and the pause and monitor-off
// follow, the reverse of the order at a fresh start and without its flush.
void TestYappReceive::sendRequestDuringTransfer()
{
    start();
    feed(header("A.TXT", "300"));
    feed(data(pattern(100)));
    host->clear();
    feed(sendRequest());
    QCOMPARE(host->log, QStringList({writeLine(ack(0x01)), "pause 1000", "monitor-off"}));
    QVERIFY(engine->transferActive());
    host->clear();
    // The restarted transfer starts from nothing: the earlier 100 bytes are gone.
    feed(header("A.TXT", "3") + data("new") + endOfFile());
    QCOMPARE(host->writes, QList<QByteArray>({ack(0x02), ack(0x03)}));
    QCOMPARE(readFile(rxPath("A.TXT")), QByteArray("new"));
}

// The engine holds 100 bytes of the file and 20 of a 52-byte frame when the connection goes.
// reset() must drop both in silence, with nothing written or shown. Bytes left in the buffer would
// be read as the start of the next transfer.
void TestYappReceive::resetDropsPartialReceive()
{
    start();
    feed(header("A.TXT", "300"));
    feed(data(pattern(100)) + data(pattern(50)).left(20));
    host->clear();

    // The node closed the connection mid-transfer and a new one is made.
    engine->reset();
    QVERIFY(host->log.isEmpty());
    QVERIFY(!engine->transferActive());
    QCOMPARE(engine->frameBufferLength(), 0);
    QVERIFY2(QDir(rxDir).isEmpty(), "nothing is left behind by a broken transfer");

    start();
    const QByteArray file = pattern(300, 7);
    feed(header("A.TXT", "300") + blocks(file, 125) + endOfFile());
    QCOMPARE(host->writes, QList<QByteArray>({ack(0x02), ack(0x03)}));
    QCOMPARE(readFile(rxPath("A.TXT")), file);
}

void TestYappReceive::fullBlocks_data()
{
    QTest::addColumn<bool>("checksum");
    QTest::addColumn<int>("size");
    QTest::newRow("plain 256-byte blocks as in the 300-byte exchange") << false << 300;
    QTest::newRow("checksummed 256-byte blocks") << true << 300;
    QTest::newRow("a file of exactly two full blocks") << false << 512;
    QTest::newRow("a checksummed file of exactly one full block") << true << 256;
}

// 300 bytes make blocks of 256 and 44; 512 make two full ones. A full block has length byte 00,
// and taken for an empty frame it would leave its 256 bytes to be read as frames. The check on the
// second byte makes sure that the case is really met.
void TestYappReceive::fullBlocks()
{
    QFETCH(bool, checksum);
    QFETCH(int, size);
    const QByteArray file = pattern(size, 8);
    start();
    feed(header("A.TXT", QByteArray::number(size), checksum ? "4D2A6B1C" : ""));
    const QByteArray frames = blocks(file, 256, checksum);
    QCOMPARE(uchar(frames[1]), uchar(0));
    feed(frames + endOfFile());
    QCOMPARE(host->writes, QList<QByteArray>({ack(checksum ? 0x06 : 0x02), ack(0x03)}));
    QCOMPARE(readFile(rxPath("A.TXT")), file);
}

void TestYappReceive::spacePaddedSize()
{
    const QByteArray file = pattern(300, 9);
    start();
    feed(header("A.TXT", "    300"));
    QCOMPARE(host->log, QStringList({writeLine(ack(0x02)),
                                     messageLine("YAPP Receiving File A.TXT size 300\r")}));
    feed(blocks(file, 256) + endOfFile());
    QCOMPARE(readFile(rxPath("A.TXT")), file);
}

void TestYappReceive::aNewReceiveIsNamelessUntilItsHeader_data()
{
    QTest::addColumn<bool>("sentBefore"); // the last transfer was a send, not a receive
    QTest::newRow("a receive after a received file does not show that file's name") << false;
    QTest::newRow("a receive after a sent file does not show that file's name") << true;
}

// Both branches must finish with NOTES.TXT as the last transfer, so that there is a name that
// could leak into the next one. progress() describes the current transfer and must be nameless
// until the header; lastProgress() keeps the finished one.
void TestYappReceive::aNewReceiveIsNamelessUntilItsHeader()
{
    QFETCH(bool, sentBefore);
    if (sentBefore) {
        const QString path = tmp->filePath("NOTES.TXT");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pattern(50));
        f.close();
        QVERIFY(engine->BeginYAPPSend(path.toUtf8()));
        // The far station's four answers take the send to its end: 06 01 to the request, 06 02 to
        // the header, 06 03 to the end of file and 06 04 to the end of transfer.
        feed(ack(0x01));
        feed(ack(0x02));
        feed(ack(0x03));
        feed(ack(0x04));
    } else {
        start();
        feed(header("NOTES.TXT", "50") + blocks(pattern(50), 50) + endOfFile() + endOfTransfer());
    }
    QVERIFY(!engine->transferActive());
    QCOMPARE(engine->lastProgress().fileName, QByteArray("NOTES.TXT"));

    engine->StartYAPPReceive();
    QVERIFY(engine->transferActive());
    QCOMPARE(engine->progress().fileName, QByteArray());
    feed(header("BIG.BIN", "10"));
    QCOMPARE(engine->progress().fileName, QByteArray("BIG.BIN"));
}

QTEST_GUILESS_MAIN(TestYappReceive)
#include "tst_yappreceive.moc"
