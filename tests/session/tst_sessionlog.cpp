#include "session/SessionLog.h"
#include "stream/LineDecoder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// A pane's log on its own: the lines it writes from the runs a decoder
// gives, their stamps, the file of each day, and files that cannot be
// written.
class TestSessionLog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void completeLinesAreStampedWithoutColour_data();
    void completeLinesAreStampedWithoutColour();
    void anEchoCompletesThePromptItFollows();
    void nothingIsWrittenWhileLogsAreOff();
    void eachDayHasAFileOfItsOwn();
    void anUnwritableFolderIsReportedOnceADay();
    void aFailingWriteIsReported();
    void namesAreSafeAsFolderNames_data();
    void namesAreSafeAsFolderNames();
    void logsLiveInThePrivateDataFolder();
    void linesPlacedUnderTheLogsCarryTheirMarks_data();
    void linesPlacedUnderTheLogsCarryTheirMarks();

private:
    QString read(const QDate& date) const;

    QTemporaryDir dir;
    QDateTime now;
    SessionLog log;
};

void TestSessionLog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestSessionLog::init()
{
    QVERIFY(dir.isValid());
    QDir(dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(dir.path()));
    now = QDateTime(QDate(2026, 3, 14), QTime(12, 34, 56));
    log.setPlace(QString(), QString()); // closes the file of the test before
    log.dropLine();
    log.setClock([this] { return now; });
    log.setPlace(dir.path() + "/host", "session");
}

QString TestSessionLog::read(const QDate& date) const
{
    QFile file(log.pathFor(date));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no file)");
    return QString::fromUtf8(file.readAll());
}

void TestSessionLog::completeLinesAreStampedWithoutColour_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a line ending in CR is written with its time")
        << QByteArrayList{"Welcome\r"} << "12:34:56 Welcome\n";
    QTest::newRow("colour codes are not in the log") << QByteArrayList{"\x1b\x22"
                                                                       "answer\x1b\x11 two\r"}
                                                     << "12:34:56 answer two\n";
    QTest::newRow("an incomplete line is not written yet")
        << QByteArrayList{"one\rG0SIM} "} << "12:34:56 one\n";
    QTest::newRow("a pending prompt completed by the node is logged once")
        << QByteArrayList{"G0SIM} ", "ans", "wer\r"} << "12:34:56 G0SIM} answer\n";
    QTest::newRow("a bell is not in the log")
        << QByteArrayList{"ding\x07!\r"} << "12:34:56 ding !\n";
    QTest::newRow("UTF-8 text is written as UTF-8")
        << QByteArrayList{"caf\xc3\xa9\r"} << QString::fromUtf8("12:34:56 caf\xc3\xa9\n");
}

void TestSessionLog::completeLinesAreStampedWithoutColour()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QString, expected);
    LineDecoder decoder(LineDecoder::Kind::Terminal);
    for (const QByteArray& piece : pieces) {
        TextRuns runs;
        decoder.decode(piece.constData(), piece.size(), runs);
        QCOMPARE(log.add(runs, true), QString());
    }
    QCOMPARE(read(now.date()), expected);
}

void TestSessionLog::anEchoCompletesThePromptItFollows()
{
    LineDecoder decoder(LineDecoder::Kind::Terminal);
    TextRuns runs;
    decoder.decode("G0SIM} ", 7, runs);
    decoder.localText("ls\r", LineDecoder::Black, false, runs);
    decoder.decode("done\r", 5, runs);
    QCOMPARE(log.add(runs, true), QString());
    QCOMPARE(read(now.date()), QString("12:34:56 G0SIM} ls\n12:34:56 done\n"));
}

void TestSessionLog::nothingIsWrittenWhileLogsAreOff()
{
    const TextRuns runs{TextRun::textRun("secret", 0), TextRun::paragraphEnd()};
    QCOMPARE(log.add(runs, false), QString());
    QVERIFY(!QFile::exists(log.pathFor(now.date())));
}

void TestSessionLog::eachDayHasAFileOfItsOwn()
{
    now = QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59));
    QCOMPARE(log.add({TextRun::textRun("late", 0), TextRun::paragraphEnd()}, true), QString());
    // Begun before midnight, completed after: the line goes by the time it ends.
    QCOMPARE(log.add({TextRun::textRun("ear", 0)}, true), QString());
    now = QDateTime(QDate(2026, 3, 15), QTime(0, 0, 1));
    QCOMPARE(log.add({TextRun::textRun("ly", 0), TextRun::paragraphEnd()}, true), QString());
    QCOMPARE(read(QDate(2026, 3, 14)), QString("23:59:59 late\n"));
    QCOMPARE(read(QDate(2026, 3, 15)), QString("00:00:01 early\n"));
    QVERIFY(log.pathFor(QDate(2026, 3, 15)).endsWith("/host/2026-03-15-session.log"));
}

void TestSessionLog::anUnwritableFolderIsReportedOnceADay()
{
    // A file where the folder should be: no one, not even root, can write there.
    QFile blocker(dir.path() + "/host");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const TextRuns line{TextRun::textRun("text", 0), TextRun::paragraphEnd()};
    const QString message = log.add(line, true);
    QVERIFY2(message.startsWith("Log file " + log.pathFor(now.date()) + " cannot be written: "),
             qPrintable(message));
    QVERIFY(message.endsWith('\r'));
    QVERIFY(message.size() >
            QString("Log file  cannot be written: \r").size() + log.pathFor(now.date()).size());
    QCOMPARE(log.add(line, true), QString());
    QCOMPARE(log.add(line, true), QString());

    // The next day's file is tried again.
    QVERIFY(QFile::remove(dir.path() + "/host"));
    now = now.addDays(1);
    QCOMPARE(log.add(line, true), QString());
    QCOMPARE(read(now.date()), QString("12:34:56 text\n"));
}

void TestSessionLog::aFailingWriteIsReported()
{
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here to stand for a full disk");
    QVERIFY(QDir().mkpath(dir.path() + "/host"));
    QVERIFY(QFile::link("/dev/full", log.pathFor(now.date())));
    const TextRuns line{TextRun::textRun("text", 0), TextRun::paragraphEnd()};
    const QString message = log.add(line, true);
    QVERIFY2(message.startsWith("Log file " + log.pathFor(now.date()) + " cannot be written: "),
             qPrintable(message));
    QCOMPARE(log.add(line, true), QString());
}

void TestSessionLog::namesAreSafeAsFolderNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("an ordinary host name stays") << "gb7abc.example.net"
                                                 << "gb7abc.example.net";
    QTest::newRow("an address stays") << "127.0.0.1"
                                      << "127.0.0.1";
    QTest::newRow("a slash cannot make a subfolder") << "a/b"
                                                     << "a_b";
    QTest::newRow("a backslash is replaced") << "a\\b"
                                             << "a_b";
    QTest::newRow("a parent folder cannot be reached") << "../../etc"
                                                       << "____etc";
    QTest::newRow("two dots inside a name go too") << "a..b"
                                                   << "a_b";
    QTest::newRow("control characters are replaced") << "a\tb\nc\x7f"
                                                     << "a_b_c_";
    QTest::newRow("an empty name is an underscore") << ""
                                                    << "_";
    QTest::newRow("a single dot is an underscore") << "."
                                                   << "_";
    QTest::newRow("a call with an SSID stays") << "G8ABC-7"
                                               << "G8ABC-7";
}

void TestSessionLog::namesAreSafeAsFolderNames()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(SessionLog::safeName(name), safe);
}

void TestSessionLog::logsLiveInThePrivateDataFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCOMPARE(SessionLog::logsRoot(), data + "/logs");
    // Test mode: never the data folder of the person running the tests.
    QVERIFY2(data.contains("qttest"), qPrintable(data));
}

void TestSessionLog::linesPlacedUnderTheLogsCarryTheirMarks_data()
{
    QTest::addColumn<QStringList>("marks"); // one line piece each
    QTest::addColumn<QString>("expected");
    QTest::newRow("no mark, no brackets") << QStringList{QString()} << "12:34:56 hello\n";
    QTest::newRow("the far station's call")
        << QStringList{QStringLiteral("G8FAR")} << "12:34:56 [G8FAR] hello\n";
    QTest::newRow("our side") << QStringList{QLatin1String(SessionLog::OursMark)}
                              << "12:34:56 [ours] hello\n";
    QTest::newRow("a line both wrote")
        << QStringList{QStringLiteral("G8FAR"), QLatin1String(SessionLog::OursMark)}
        << "12:34:56 [G8FAR+ours] hello\n";
}

void TestSessionLog::linesPlacedUnderTheLogsCarryTheirMarks()
{
    QFETCH(QStringList, marks);
    QFETCH(QString, expected);
    SessionLog placed([this] { return now; });
    const QString folder = QStringLiteral("marks-test");
    QDir(SessionLog::logsRoot() + "/" + folder).removeRecursively();
    const QString text = QStringLiteral("hello");
    const int piece = text.size() / marks.size();
    for (int i = 0; i < marks.size(); ++i) {
        const QString slice =
            i + 1 < marks.size() ? text.mid(i * piece, piece) : text.mid(i * piece);
        QCOMPARE(placed.addUnder(folder, "session", {TextRun::textRun(slice, 0)}, true, marks[i]),
                 QString());
    }
    QCOMPARE(placed.addUnder(folder, "session", {TextRun::paragraphEnd()}, true), QString());
    QFile file(placed.pathFor(now.date()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), expected);
    QDir(SessionLog::logsRoot() + "/" + folder).removeRecursively();
}

QTEST_GUILESS_MAIN(TestSessionLog)
#include "tst_sessionlog.moc"
