/*
 * Plays a far station that sends malformed, oversized or ill-timed YAPP frames and checks how the
 * engine answers and what it leaves on disk. start() opens a receive and empties the record,
 * feed() passes in frames built by YappFrames, and host->log is then compared with the exact calls
 * expected, in order. Tests that guard the disk compare tree() before and after. The cut and
 * random tests create further engines with hosts of their own, so that one round cannot leave
 * state for the next.
 */
#include "EngineFixture.h"
#include "RecordingYappHost.h"
#include "YappFrames.h"
#include "yapp/YappEngine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace YappFrames;

// A far station that does not play by the rules: what it sends may never put
// a file outside the receive directory, replace or follow anything, or make
// the engine read or write outside its buffers.
class TestYappHostile : public QObject, private EngineFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test fills the table from the slot ending in _data and runs the slot of the same name
    // once per row, with init() and cleanup() around each row.
    void receivedNames_data();
    void receivedNames();
    void pathLongerThanItsField();
    void announcedSizes_data();
    void announcedSizes();
    void theReceiveLimitIsTheOperators_data();
    void theReceiveLimitIsTheOperators();
    void linkInTheReceiveDirectory_data();
    void linkInTheReceiveDirectory();
    void endOfFileWithoutHeader();
    void dataWithoutHeader();
    void acceptDuringReceiveReadsOnlyDataHeld();
    void resumeOutsideTheFile_data();
    void resumeOutsideTheFile();
    void exchangeCutAtEveryOffset_data();
    void exchangeCutAtEveryOffset();
    void frameBufferStaysBounded();
    void randomFarStation();

private:
    // Every entry under the temporary folder that holds the receive directory.
    QStringList tree() const;
};

void TestYappHostile::init()
{
    QVERIFY(setUp());
}

void TestYappHostile::cleanup()
{
    tearDown();
}

// Hidden and System make the listing take in dot files and links that point nowhere, which a plain
// listing leaves out; without them a stray entry of that kind would pass unseen. Sorting makes two
// listings comparable, since a directory is read in no fixed order.
QStringList TestYappHostile::tree() const
{
    QStringList entries;
    QDirIterator it(tmp->path(),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(tmp->path());
    while (it.hasNext())
        entries.append(base.relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

void TestYappHostile::receivedNames_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QString>("savedAs");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("message");
    const QByteArray invalid = "Invalid File Name";
    const QByteArray tooLong = "File Name Too Long";
    auto notAccepted = [](const QByteArray& shown) {
        return "YAPP File Receive Failed - file name \"" + shown + "\" not accepted\r";
    };
    QTest::newRow("../x is saved as x inside the receive directory")
        << QByteArray("../x") << "x" << QByteArray() << QByteArray();
    QTest::newRow("/etc/x is saved as x inside the receive directory")
        << QByteArray("/etc/x") << "x" << QByteArray() << QByteArray();
    QTest::newRow("..\\x is saved as x inside the receive directory")
        << QByteArray("..\\x") << "x" << QByteArray() << QByteArray();
    QTest::newRow("a mixed path C:\\up/../x is saved as x")
        << QByteArray("C:\\up/../x") << "x" << QByteArray() << QByteArray();
    QTest::newRow("a name of 199 bytes fits its field")
        << QByteArray(199, 'n') << QString(199, 'n') << QByteArray() << QByteArray();
    QTest::newRow("a name of . is refused")
        << QByteArray(".") << QString() << invalid << notAccepted(".");
    QTest::newRow("a name of .. is refused")
        << QByteArray("..") << QString() << invalid << notAccepted("..");
    QTest::newRow("a path ending in .. is refused")
        << QByteArray("a/..") << QString() << invalid << notAccepted("a/..");
    QTest::newRow("an empty name is refused")
        << QByteArray() << QString() << invalid << notAccepted("");
    QTest::newRow("a name ending in a slash leaves nothing and is refused")
        << QByteArray("dir/") << QString() << invalid << notAccepted("dir/");
    // The ESC byte must come out as the four characters \x1B, so that a received name cannot
    // colour or move text where the message is shown.
    QTest::newRow("a name with an escape sequence is refused and shown harmless")
        << QByteArray("x\x1b[31m") << QString() << invalid << notAccepted("x\\x1B[31m");
    QTest::newRow("a name with a carriage return is refused")
        << QByteArray("a\rb") << QString() << invalid << notAccepted("a\\x0Db");
    QTest::newRow("a name of 200 bytes is longer than its field")
        << QByteArray(200, 'n') << QString() << tooLong
        << "YAPP File Receive Failed - file name " + QByteArray(200, 'n') +
               " too long (200 bytes, limit 199)\r";
}

void TestYappHostile::receivedNames()
{
    QFETCH(QByteArray, received);
    QFETCH(QString, savedAs);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, message);
    const QStringList before = tree();
    start();
    feed(header(received, "3"));
    // A refusal pauses, writes its frame, tells the operator and turns monitoring on, in that
    // order, and the folder must look as it did before.
    if (savedAs.isEmpty()) {
        QCOMPARE(host->log, QStringList({"pause 1000", writeLine(refusal(reason)),
                                         messageLine(message), "monitor"}));
        QVERIFY(!engine->transferActive());
        QCOMPARE(tree(), before);
        return;
    }
    QCOMPARE(host->writes, QList<QByteArray>({ack(0x02)}));
    QCOMPARE(host->messages.value(0), "YAPP Receiving File " + savedAs.toUtf8() + " size 3\r");
    feed(data("abc") + endOfFile());
    QCOMPARE(host->writes.value(1), ack(0x03));
    QCOMPARE(readFile(rxDir + '/' + savedAs), QByteArray("abc"));
    QCOMPARE(tree(), QStringList(before) << "rx/" + savedAs);
}

// The name alone fits its 199-byte field, so it is the joined path that must be refused: 60 for
// the folder, 1 for the slash and 199 for the name make 260, past 255 however short the temporary
// path is.
void TestYappHostile::pathLongerThanItsField()
{
    const QString deep = rxDir + '/' + QString(60, 'd');
    QVERIFY(QDir().mkpath(deep));
    host->path = deep.toUtf8();
    const QByteArray name(199, 'n');
    const QByteArray path = deep.toUtf8() + '/' + name;
    QVERIFY(path.size() > YappEngine::PathLimit);
    const QStringList before = tree();
    start();
    feed(header(name, "3"));
    QCOMPARE(host->log,
             QStringList({"pause 1000", writeLine(refusal("File Name Too Long")),
                          messageLine("YAPP File Receive Failed - path " + path + " too long (" +
                                      QByteArray::number(path.size()) + " bytes, limit 255)\r"),
                          "monitor"}));
    QCOMPARE(tree(), before);
}

// Text behind the digits spoils the size, so 12abc is not read as 12. A value too large for 64
// bits is held at the largest signed one, 9223372036854775807, and so fails the limit check
// instead of wrapping round to a small or negative size.
void TestYappHostile::announcedSizes_data()
{
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<QByteArray>("reason");
    auto invalid = [](const QByteArray& shown) {
        return "File A.TXT size " + shown + " not valid\r";
    };
    QTest::newRow("a negative size is refused") << QByteArray("-5") << invalid("-5");
    QTest::newRow("a size that is no number is refused") << QByteArray("abc") << invalid("abc");
    QTest::newRow("an empty size is refused") << QByteArray() << invalid("");
    QTest::newRow("digits followed by letters are refused")
        << QByteArray("12abc") << invalid("12abc");
    QTest::newRow("a size with a control byte is refused and shown harmless")
        << QByteArray("3\x07") << invalid("3\\x07");
    QTest::newRow("a size beyond 64 bits is larger than the limit")
        << QByteArray("99999999999999999999999")
        << QByteArray("File A.TXT size 9223372036854775807 larger than limit 100000\r");
}

void TestYappHostile::announcedSizes()
{
    QFETCH(QByteArray, size);
    QFETCH(QByteArray, reason);
    const QStringList before = tree();
    start();
    feed(header("A.TXT", size));
    QCOMPARE(host->log, QStringList({"pause 1000", writeLine(refusal(reason)),
                                     messageLine("YAPP " + reason), "monitor"}));
    QVERIFY(!engine->transferActive());
    QCOMPARE(tree(), before);
}

// The first two rows straddle the limit: 5000 of 5000 is taken and 5001 refused. The last one
// announces 150000 bytes, over the 100000 that the host allows by default, against a limit of
// 1000000.
void TestYappHostile::theReceiveLimitIsTheOperators_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a file of just the operator's limit is taken") << qint64(5000) << QByteArray("5000")
                                                                << true;
    QTest::newRow("a file a byte over the operator's limit is refused, naming that limit")
        << qint64(5000) << QByteArray("5001") << false;
    QTest::newRow("a file over the default is taken when the operator allows more")
        << qint64(1000000) << QByteArray("150000") << true;
}

void TestYappHostile::theReceiveLimitIsTheOperators()
{
    QFETCH(qint64, limit);
    QFETCH(QByteArray, size);
    QFETCH(bool, taken);
    host->limit = limit;
    start();
    feed(header("A.TXT", size));
    QCOMPARE(engine->transferActive(), taken);
    if (taken)
        return;
    const QByteArray reason =
        "File A.TXT size " + size + " larger than limit " + QByteArray::number(limit) + "\r";
    QCOMPARE(host->log, QStringList({"pause 1000", writeLine(refusal(reason)),
                                     messageLine("YAPP " + reason), "monitor"}));
}

void TestYappHostile::linkInTheReceiveDirectory_data()
{
    QTest::addColumn<bool>("beforeHeader");
    QTest::newRow("a link that points nowhere is left alone, the file saved beside it") << true;
    QTest::newRow("a link placed since the header is neither followed nor replaced") << false;
}

// The target is never created, so the link dangles, and a check that follows links would call the
// name free. With the link there at the header, x counts as taken and the file becomes x (2). With
// the link made after the header, x has already been chosen, so the save itself must find the link
// and refuse.
void TestYappHostile::linkInTheReceiveDirectory()
{
    QFETCH(bool, beforeHeader);
    const QString link = rxDir + "/x";
    const QString target = tmp->filePath("target");
    if (beforeHeader)
        QVERIFY(QFile::link(target, link));
    start();
    feed(header("x", "3"));
    if (beforeHeader) {
        feed(data("abc") + endOfFile());
        QCOMPARE(readFile(rxDir + "/x (2)"), QByteArray("abc"));
    } else {
        QCOMPARE(host->writes, QList<QByteArray>({ack(0x02)}));
        QVERIFY(QFile::link(target, link));
        host->clear();
        feed(data("abc") + endOfFile());
        QCOMPARE(host->log, QStringList({"pause 1000", writeLine(refusal("File Already Exists")),
                                         messageLine("YAPP File Receive Failed - " + link.toUtf8() +
                                                     " already exists\r"),
                                         "monitor"}));
    }
    QVERIFY2(!QFileInfo::exists(target), "the link was followed");
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
}

// The log has no monitor line yet, since monitoring comes back with the far station's answer to
// the cancel.
void TestYappHostile::endOfFileWithoutHeader()
{
    start();
    feed(endOfFile());
    QCOMPARE(
        host->log,
        QStringList({writeLine(cancel("No YAPP Header received")),
                     messageLine("YAPP End of file received without a header - nothing saved\r")}));
    QVERIFY(QDir(rxDir).isEmpty());
    expectAnswerEndsTheWait();

    // A second end of file after a saved one has no header before it either.
    start();
    feed(header("A", "1") + data("a") + endOfFile());
    host->clear();
    feed(endOfFile());
    QCOMPARE(host->writes, QList<QByteArray>({cancel("No YAPP Header received")}));
    QCOMPARE(readFile(rxDir + "/A"), QByteArray("a"));
}

// With no header nothing is announced, so the first data byte is already too much, and the message
// ends in an empty file name. The end of file behind the data adds no second cancel.
void TestYappHostile::dataWithoutHeader()
{
    start();
    feed(data("abc") + endOfFile());
    QCOMPARE(host->log, QStringList({writeLine(cancel("YAPP Too much data received")),
                                     messageLine("YAPP Too much data received on file \r")}));
    QVERIFY(QDir(rxDir).isEmpty());
    expectAnswerEndsTheWait();
}

// An accept is the answer a sending engine waits for, here given to one that is receiving and
// holds 100 bytes. Whatever data frames it draws may carry no more than 200 file bytes between
// them, and an end of file must close them.
void TestYappHostile::acceptDuringReceiveReadsOnlyDataHeld()
{
    start();
    feed(header("A", "300") + data(pattern(100)));
    host->clear();
    feed(ack(0x02));
    int sent = 0;
    for (const QByteArray& w : host->writes) {
        if (w[0] == 0x02)
            sent += w.size() - 2;
    }
    QVERIFY2(sent <= 200, "bytes past the block held were sent");
    QCOMPARE(host->writes.value(host->writes.size() - 1), endOfFile());
}

// The left column is the number of bytes the message must report as still to send. In the last row
// the resume at 150 sends the remaining 150 of 300 bytes, leaving 0, so 200 is out of range
// although the file is longer.
void TestYappHostile::resumeOutsideTheFile_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<int>("left");
    QTest::newRow("a resume beyond the end") << QByteArray() << QByteArray("301") << 300;
    QTest::newRow("a negative resume") << QByteArray() << QByteArray("-1") << 300;
    QTest::newRow("a resume that is no number") << QByteArray() << QByteArray("x") << 300;
    QTest::newRow("a second resume once the rest was sent")
        << QByteArray("150") << QByteArray("200") << 0;
}

void TestYappHostile::resumeOutsideTheFile()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, count);
    QFETCH(int, left);
    const QString path = tmp->filePath("A.TXT");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pattern(300));
    }
    QVERIFY(engine->BeginYAPPSend(path.toUtf8()));
    feed(ack(0x01));
    if (!first.isEmpty()) {
        // The first resume sends the rest at once; a later count is measured
        // against what is left, not against the whole file.
        feed(resume(first, false));
        QVERIFY(engine->transferActive());
    }
    host->clear();
    feed(resume(count, false));
    QCOMPARE(host->log, QStringList({writeLine(cancel("Invalid resume position")),
                                     messageLine("YAPP Invalid resume request " + count +
                                                 " for file A.TXT (" + QByteArray::number(left) +
                                                 " bytes to send) - transfer cancelled\r")}));
    QVERIFY(!engine->transferActive());
    expectAnswerEndsTheWait();
}

void TestYappHostile::exchangeCutAtEveryOffset_data()
{
    QTest::addColumn<bool>("checksum");
    QTest::newRow("a plain exchange") << false;
    QTest::newRow("a checksummed exchange") << true;
}

// Cuts one exchange in two at each offset and expects the same calls and the same file as from a
// single read, so no boundary inside a header, data frame or checksum may matter. The file of 600
// bytes makes blocks of 256, 256 and 88, covering full and short ones.
void TestYappHostile::exchangeCutAtEveryOffset()
{
    QFETCH(bool, checksum);
    const QByteArray file = pattern(600, 21);
    const QByteArray exchange = header("CUT", "600", checksum ? "4D2A6B1C" : "") +
                                blocks(file, 256, checksum) + endOfFile() + endOfTransfer();
    const QString saved = rxDir + "/CUT";

    start();
    feed(exchange);
    const QStringList reference = host->log;
    // One answer each for the header, the end of file and the end of transfer; data frames get
    // none.
    QCOMPARE(host->writes.size(), 3);
    QCOMPARE(readFile(saved), file);
    // Left in place, the file would make the next round save as CUT (2) and the comparison fail.
    QVERIFY(QFile::remove(saved));

    // The first and last rounds pass an empty read, before or after the whole exchange, which must
    // change nothing.
    for (int cut = 0; cut <= exchange.size(); ++cut) {
        RecordingYappHost h;
        h.path = host->path;
        YappEngine e(h);
        e.StartYAPPReceive();
        h.clear();
        e.FeedYAPP(exchange.constData(), cut);
        e.FeedYAPP(exchange.constData() + cut, exchange.size() - cut);
        QVERIFY2(h.log == reference, qPrintable(QString("cut at %1").arg(cut)));
        QVERIFY2(readFile(saved) == file, qPrintable(QString("cut at %1").arg(cut)));
        QVERIFY(QFile::remove(saved));
    }

    RecordingYappHost h;
    h.path = host->path;
    YappEngine e(h);
    e.StartYAPPReceive();
    h.clear();
    for (const char c : exchange)
        e.FeedYAPP(&c, 1);
    QCOMPARE(h.log, reference);
    QCOMPARE(readFile(saved), file);
}

// A frame of 256 data bytes with type, length and checksum takes 259 bytes, so fewer than that may
// be left waiting after a read. The first read shows the case: 4095 bytes hold 15 frames, 3885
// bytes, and leave 210.
void TestYappHostile::frameBufferStaysBounded()
{
    const QByteArray file = pattern(YappEngine::MaxRXSize, 22);
    // Full checksummed blocks of 259 bytes do not divide a 4095-byte read, so
    // almost every read ends inside a frame.
    const QByteArray stream = blocks(file, 256, true);
    start();
    feed(header("BIG", "100000", "4D2A6B1C"));
    int largest = 0;
    for (int at = 0; at < stream.size(); at += 4095) {
        feed(stream.mid(at, 4095));
        largest = std::max(largest, engine->frameBufferLength());
        QVERIFY(engine->frameBufferLength() < 259);
    }
    // Proves that the reads did leave long partial frames; with a buffer that stayed near empty
    // the bound above would say nothing.
    QVERIFY(largest > 200);
    feed(endOfFile());
    QCOMPARE(readFile(rxDir + "/BIG"), file);

    // One call far longer than the buffer is taken in pieces.
    QVERIFY(QFile::remove(rxDir + "/BIG"));
    start();
    feed(header("BIG", "100000", "4D2A6B1C") + stream + endOfFile());
    QCOMPARE(engine->frameBufferLength(), 0);
    QCOMPARE(readFile(rxDir + "/BIG"), file);
}

void TestYappHostile::randomFarStation()
{
    // The fixed seed gives the same streams in every run, so a failing round can be repeated.
    QRandomGenerator random(5150);
    const QStringList before = tree();
    const char types[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x15, 0x18};
    for (int round = 0; round < 300; ++round) {
        RecordingYappHost h;
        h.path = host->path;
        YappEngine e(h);
        e.StartYAPPReceive();
        QByteArray stream;
        if (random.bounded(2))
            stream +=
                header("R" + QByteArray::number(round), QByteArray::number(random.bounded(600)),
                       random.bounded(2) ? "4D2A6B1C" : "");
        while (stream.size() < 6000) {
            const char type = types[random.bounded(int(sizeof types))];
            stream.append(type);
            const int len = random.bounded(256);
            stream.append(char(len));
            // Before each byte there is a 1 in 50 chance that the frame stops early; its length
            // byte then promises more than follows, and the bytes of the next frame fall inside
            // it.
            for (int i = 0; i < len && random.bounded(50) != 0; ++i)
                stream.append(char(random.bounded(256)));
        }
        for (int at = 0; at < stream.size() && e.transferActive();) {
            const int n = std::min(1 + random.bounded(4095), int(stream.size()) - at);
            e.FeedYAPP(stream.constData() + at, n);
            QVERIFY(e.frameBufferLength() < 259);
            at += n;
        }
    }
    const QStringList after = tree();
    // A saved file is allowed, but only directly in rx/: a single slash in the relative path rules
    // out subfolders.
    for (const QString& entry : after) {
        if (!before.contains(entry))
            QVERIFY2(entry.startsWith("rx/") && entry.count('/') == 1, qPrintable(entry));
    }
}

QTEST_GUILESS_MAIN(TestYappHostile)
#include "tst_yapphostile.moc"
