/*
 * Feeds byte streams as a node would send them to a receive pipeline and checks what comes out:
 * coloured terminal and monitor lines, ports, received files, bytes written back and beeps. Two
 * tests take the outcome of a single read as the reference, then feed the same bytes cut in two at
 * each position and one at a time; the outcomes must be equal. Another cancels a file transfer at
 * each byte of its data and works out from the frame boundaries how much must be dropped. Each run
 * starts with a new pipeline, so no parser state passes from one to the next.
 */
#include "PaneProbe.h"
#include "ReplayPipeline.h"
#include "SampleTextFile.h"

#include <QtTest>
#include <memory>

namespace {

// What the node sent in a short session, as it might arrive: a greeting in
// colour, a prompt without CR and an answer in colour after it, a bell,
// monitor frames, the port list, a send request right after a prompt, a
// monitor frame still on its way after the transfer started, a file of 20
// bytes with another frame between two YAPP frames, and the node's text
// after the transfer.
QByteArray recordedSession()
{
    const QByteArray file = "twenty bytes of data";
    // The literals stay in separate pieces because a hex escape takes every hex digit after it:
    // joined to "Ding!", \x63 would swallow the D. The file header holds NULs, so its length is
    // given: 2 bytes of type and length, 6 for the name and 3 for the size make 11, and its length
    // byte 9 counts the last two. In the data frame 0x14 is 20, the length of the file text, so
    // changing that text means changing both sizes.
    return QByteArray("Connected to SIMNODE\r\x1b\x22"
                      "Welcome\r"
                      "SIMNODE:G0SIM-1} ") +
           "\x1b\x63"
           "Ding!\x07 rings\r" +
           "\xFF\x1b\x11" + "1:Fm G8ABC To G8XYZ <I C>\r" + "\x1b\x10" + "hello\r" + "\xFE" +
           "\xFF\xFF" + "3|1 2m 1200|2 70cm 9k6|3 AXIP|" + "G0SIM} " + "\x05\x01" + "\xFF\x1b\x11" +
           "2:Fm G4XYZ To CQ <UI>\r" + "\xFE" +
           QByteArray("\x01\x09"
                      "A.TXT\0"
                      "20\0",
                      11) +
           "\x02\x14" + file + "\xFF\x1b\x10" + "3:Fm late\r" + "\xFE" + "\x03\x01" + "\x04\x01" +
           "Back at the node\r";
}

// Filled by position in replay(), so the order of the fields matters. A new field must also go
// into operator==, or a difference in it passes unnoticed.
struct Outcome {
    QStringList terminal;
    QStringList monitor;
    QStringList ports;
    QStringList files;
    QByteArray written;
    int beeps;

    bool operator==(const Outcome& o) const
    {
        return terminal == o.terminal && monitor == o.monitor && ports == o.ports &&
               files == o.files && written == o.written && beeps == o.beeps;
    }
};

// Each element of the list becomes one feed() call, so the list decides where the reads are cut.
Outcome replay(const QList<QByteArray>& reads)
{
    auto pipeline = std::make_unique<ReplayPipeline>();
    for (const QByteArray& read : reads)
        pipeline->feed(read);
    return {PaneProbe::colouredLines(&pipeline->terminalPane),
            PaneProbe::colouredLines(&pipeline->monitorPane),
            pipeline->visiblePorts(),
            pipeline->receivedFiles(),
            pipeline->written,
            pipeline->beeps};
}

// The length is a single byte, so a body may have at most 255 bytes; a longer one would get a
// wrapped length. A block of 250 bytes gives a frame of 252.
QByteArray frame(char type, const QByteArray& body)
{
    return QByteArray(1, type) + char(body.size()) + body;
}

// Its data frames of 250 bytes and the end of file, and where each frame
// starts.
QByteArray dataFrames(const QByteArray& file, bool checksums, QList<int>* starts)
{
    // For 1000 bytes without checksums the starts are 0, 252, 504, 756 and 1008, and the whole is
    // 1010 bytes long. With checksums each data frame is one byte longer: 0, 253, 506, 759 and
    // 1012, 1014 in all.
    QByteArray frames;
    for (int at = 0; at < file.size(); at += 250) {
        starts->append(frames.size());
        const QByteArray block = file.mid(at, 250);
        frames += frame(0x02, block);
        // The checksum follows the block and is not counted in the length byte. It is the low byte
        // of the sum of the block alone: 0xF0 and 0x20 add up to 0x110 and give 0x10.
        if (checksums) {
            int sum = 0;
            for (const char c : block)
                sum += uchar(c);
            frames += char(sum & 0xFF);
        }
    }
    // The end of file gets an entry too, so the last start is the place after the last data frame.
    starts->append(frames.size());
    return frames + "\x03\x01";
}

QString droppedLine(int bytes)
{
    // The English locale groups thousands, so 1010 reads "1,010" whatever the locale of the
    // machine.
    return QStringLiteral("Dropped %1 bytes of the cancelled transfer that were still on their way")
        .arg(QLocale(QLocale::English).toString(bytes));
}

} // namespace

class TestStreamReplay : public QObject {
    Q_OBJECT
private slots:
    void oneReadShowsTheSession();
    void everyCutGivesTheSameResult();
    void framesOnTheirWayAfterACancelAreDropped_data();
    void framesOnTheirWayAfterACancelAreDropped();
    void aCancelAtABadChecksumReadsTheSameHoweverCut();
};

void TestStreamReplay::oneReadShowsTheSession()
{
    const Outcome whole = replay({recordedSession()});
    const QString terminal = whole.terminal.join('\n');
    // Neither the port list's tail nor a colour code shows as text.
    QVERIFY2(!terminal.contains("70cm") && !terminal.contains("AXIP"), qPrintable(terminal));
    QVERIFY2(!terminal.contains(QChar(0x1b)), qPrintable(terminal));
    // The prompt had no CR, so the answer continues its line as a second coloured run. The bell
    // byte leaves a space, which makes two before "rings".
    QVERIFY2(terminal.contains("SIMNODE:G0SIM-1}  | FFBA5D00:Ding!  rings"), qPrintable(terminal));
    QVERIFY2(terminal.contains("YAPP Receiving File A.TXT size 20"), qPrintable(terminal));
    QVERIFY2(terminal.contains("Reception of file RX/A.TXT complete"), qPrintable(terminal));
    QVERIFY2(!terminal.contains("Unexpected"), qPrintable(terminal));
    // The node's text after the transfer is shown, not taken as YAPP data.
    QVERIFY2(whole.terminal.contains("FF4000C0:Back at the node"), qPrintable(terminal));

    const QString monitor = whole.monitor.join('\n');
    QVERIFY2(monitor.contains("1:Fm G8ABC To G8XYZ"), qPrintable(monitor));
    QVERIFY2(monitor.contains("2:Fm G4XYZ To CQ"), qPrintable(monitor));
    QVERIFY2(monitor.contains("3:Fm late"), qPrintable(monitor));

    QCOMPARE(whole.ports,
             (QStringList{"1 Port 1 2m 1200", "2 Port 2 70cm 9k6", "3 Port 3 AXIP ticked"}));
    QCOMPARE(whole.files, QStringList{"A.TXT: " + QString::fromLatin1(
                                                      QByteArray("twenty bytes of data").toHex())});
    // The exact comparison also fixes the order: monitoring goes off before the first reply and
    // comes on after the last, and the data frame gets no reply of its own.
    QCOMPARE(whole.written,
             QByteArray("<monitor off>\x06\x01\x06\x02\x06\x03\x06\x04<monitor on>"));
    QCOMPARE(whole.beeps, 1);
}

void TestStreamReplay::everyCutGivesTheSameResult()
{
    const QByteArray stream = recordedSession();
    const Outcome whole = replay({stream});

    // Starts at 1 and stops before the size, so neither read is empty.
    for (int cut = 1; cut < stream.size(); ++cut) {
        const Outcome split = replay({stream.left(cut), stream.mid(cut)});
        if (!(split == whole)) {
            qWarning().noquote() << "terminal:" << split.terminal.join(" / ");
            qWarning().noquote() << "monitor:" << split.monitor.join(" / ");
            QFAIL(qPrintable(QStringLiteral("cut at %1 differs from one read").arg(cut)));
        }
    }

    // Here a sequence of three or more bytes is spread over as many reads, which a single cut
    // can't do.
    QList<QByteArray> bytewise;
    for (const char c : stream)
        bytewise << QByteArray(1, c);
    QVERIFY2(replay(bytewise) == whole, "one byte per read differs from one read");
}

void TestStreamReplay::framesOnTheirWayAfterACancelAreDropped_data()
{
    // The column's name and type must match the QFETCH in the test.
    QTest::addColumn<bool>("answered");
    QTest::newRow("the far station answers the cancel") << true;
    QTest::newRow("the far station never answers, and a quiet spell ends the wait") << false;
}

void TestStreamReplay::framesOnTheirWayAfterACancelAreDropped()
{
    QFETCH(bool, answered);
    const QByteArray start = QByteArray("\x05\x01", 2) + frame(0x01, QByteArray("BIG1.TXT\0"
                                                                                "1000\0",
                                                                                14));
    QList<int> starts;
    const QByteArray frames = dataFrames(SampleTextFile(1000), false, &starts);
    const QByteArray cancel = frame(0x18, "Cancelled by operator");
    // The operator cancels at every byte of the data: what was on its way
    // then comes in reads of 1 to 16 bytes.
    for (int at = 0; at < frames.size(); ++at) {
        // The pipeline is new for each position, as a cancel changes its state.
        ReplayPipeline pipeline;
        pipeline.feed(start + frames.left(at));
        pipeline.yapp.cancelTransfer(YappEngine::OperatorCancelReason,
                                     "YAPP Transfer cancelled by operator\r");
        QVERIFY2(pipeline.written.endsWith(cancel), "monitoring stays off while frames may come");
        // The answer to the cancel comes after the last frame and is not counted among the dropped
        // bytes.
        const QByteArray rest = frames.mid(at) + (answered ? QByteArray("\x06\x05", 2) : "");
        const int read = 1 + at % 16;
        for (int from = 0; from < rest.size(); from += read)
            pipeline.feed(rest.mid(from, read));
        // Without an answer the engine is still draining after the last byte; the test ends the
        // wait itself instead of letting time pass.
        if (!answered) {
            QVERIFY(pipeline.yapp.draining());
            pipeline.yapp.endDrain();
        }
        QVERIFY(!pipeline.yapp.takesBytes());
        pipeline.feed("SIM} ");

        // The frame it cut into is dropped whole, with all after it.
        int cutFrame = 0;
        // Finds the last frame that starts at or before the cancel. With at = 300 that is the
        // second, from 252, so 1010 - 252 = 758 bytes are dropped, including the 48 that had
        // arrived before the cancel.
        while (cutFrame + 1 < starts.size() && starts.at(cutFrame + 1) <= at)
            ++cutFrame;
        const QString expected =
            QStringList{"YAPP Receiving File BIG1.TXT size 1000",
                        "YAPP Transfer cancelled by operator",
                        droppedLine(frames.size() - starts.at(cutFrame)), "SIM} "}
                .join('\n');
        const QString shown = pipeline.terminalPane.toPlainText();
        QVERIFY2(shown == expected,
                 qPrintable(QStringLiteral("cancel at %1:\n%2").arg(at).arg(shown)));
        // Monitoring comes back once, when nothing of the transfer's is on
        // its way any more.
        QCOMPARE(pipeline.written,
                 QByteArray("<monitor off>\x06\x01\x06\x02") + cancel + "<monitor on>");
        // The end of file is never complete before the cancel, so no position may leave a file
        // behind.
        QVERIFY(pipeline.receivedFiles().isEmpty());
    }
}

void TestStreamReplay::aCancelAtABadChecksumReadsTheSameHoweverCut()
{
    const QByteArray start = QByteArray("\x05\x01", 2) + frame(0x01, QByteArray("BIG1.TXT\0"
                                                                                "1000\0"
                                                                                "4D2A6B1C\0",
                                                                                23));
    QList<int> starts;
    QByteArray frames = dataFrames(SampleTextFile(1000), true, &starts);
    // The second frame's checksum is wrong: we cancel, the far station
    // sends on until it sees the cancel, and answers it.
    const int bad = starts.at(2) - 1;
    // Adding one always gives a different byte, as 0xFF wraps to 0.
    frames[bad] = char(frames.at(bad) + 1);
    const QByteArray stream = start + frames + QByteArray("\x06\x05", 2) + "SIM} ";

    const Outcome whole = replay({stream});
    QCOMPARE(whole.terminal.size(), 4);
    QCOMPARE(whole.terminal.at(0),
             QStringLiteral("FF4000C0:YAPP Receiving File BIG1.TXT size 1000"));
    QCOMPARE(whole.terminal.at(1),
             QStringLiteral("FF4000C0:YAPPC Checksum Error on file BIG1.TXT"));
    // The bad frame was read to its end, so the count starts at the third: 1014 - 506 = 508 bytes.
    QCOMPARE(whole.terminal.at(2),
             QStringLiteral("FF4000C0:") + droppedLine(frames.size() - starts.at(2)));
    QCOMPARE(whole.terminal.at(3), QStringLiteral("FF4000C0:SIM} "));
    QVERIFY(whole.written.endsWith(frame(0x18, "YAPPC Checksum Error") + "<monitor on>"));
    QVERIFY(whole.files.isEmpty());

    for (int cut = 1; cut < stream.size(); ++cut) {
        const Outcome split = replay({stream.left(cut), stream.mid(cut)});
        QVERIFY2(
            split == whole,
            qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(split.terminal.join(" / "))));
    }
    QList<QByteArray> bytewise;
    for (const char c : stream)
        bytewise << QByteArray(1, c);
    QVERIFY2(replay(bytewise) == whole, "one byte per read differs from one read");
}

// The class is declared in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(TestStreamReplay)
#include "tst_streamreplay.moc"
