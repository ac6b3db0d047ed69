#include "RenderedPane.h"
#include "stream/IdleBell.h"
#include "stream/LineDecoder.h"

#include <QtTest>

namespace {

using Calls = QList<QByteArray>;

QByteArray bytes(const char* data, int length)
{
    return QByteArray(data, length);
}

struct Shown {
    QStringList lines;
    int bells = 0;
    QString fault;
};

Shown decode(LineDecoder::Kind kind, bool bellsOn, bool colourOn, const Calls& calls)
{
    const int bells = bellsOn ? 1 : 0;
    const qint32 colour = colourOn ? 1 : 0;
    IdleBell idle;
    idle.setClock([] { return qint64(1700000000); });
    LineDecoder decoder(kind, &bells, &colour, &idle);
    RenderedPane pane;
    for (const QByteArray& call : calls) {
        TextRuns runs;
        decoder.decode(call.constData(), call.size(), runs);
        pane.apply(runs);
    }
    return {pane.lines(), pane.bells, pane.fault};
}

} // namespace

class TestLineDecoder : public QObject {
    Q_OBJECT
private slots:
    void runs_data();
    void runs();
    void localTextCompletesAPromptOnScreen();
    void newConnectionLeavesThePendingLineShown();
    void idleBellRingsAfterFiveQuietMinutes();
};

void TestLineDecoder::runs_data()
{
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<bool>("bells");
    QTest::addColumn<bool>("colour");
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("rung");

    QTest::newRow("a line without code is in the default colour")
        << false << true << true << Calls{"abc\r"} << QStringList{"FF4000C0:abc", ""} << 0;
    QTest::newRow("an incomplete line is shown at once")
        << false << true << true << Calls{"G8ABC} "} << QStringList{"FF4000C0:G8ABC} "} << 0;
    QTest::newRow("the rest of a pending line replaces it")
        << false << true << true << Calls{"abc", "def\r"} << QStringList{"FF4000C0:abcdef", ""}
        << 0;
    QTest::newRow("a code after an incomplete prompt colours the answer")
        << false << true << true
        << Calls{"SIMNODE} ", "\x1b\x63"
                              "Ding!\r"}
        << QStringList{"FF4000C0:SIMNODE}  | FFFF8000:Ding!", ""} << 0;
    QTest::newRow("a code in the middle of a line colours the text after it")
        << false << true << true
        << Calls{"ab\x1b\x22"
                 "cd\x1b\x0b"
                 "ef\r"}
        << QStringList{"FF4000C0:ab | FF0000FF:cd | FF000000:ef", ""} << 0;
    QTest::newRow("an ESC at the end of a call waits for its code byte")
        << false << true << true
        << Calls{"ab\x1b", "\x22"
                           "cd\r"}
        << QStringList{"FF4000C0:ab | FF0000FF:cd", ""} << 0;
    QTest::newRow("the next line without a code is in the default colour again")
        << false << true << true
        << Calls{"\x1b\x0b"
                 "a\rb\r"}
        << QStringList{"FF000000:a", "FF4000C0:b", ""} << 0;
    QTest::newRow("with colour off a coded line keeps the colour before it")
        << false << true << false
        << Calls{"a\r\x1b\x0b"
                 "b\x1b\x22"
                 "c\r"}
        << QStringList{"FF4000C0:a", "FF4000C0:bc", ""} << 0;
    QTest::newRow("a code below 10 or above 127 gives the default colour")
        << false << true << true << Calls{"\x1b\x05x\x1b\x80y\r"} << QStringList{"FF4000C0:xy", ""}
        << 0;
    QTest::newRow("BEL in a complete line is a space and one bell")
        << false << true << true
        << Calls{"a\x07"
                 "b\r"}
        << QStringList{"FF4000C0:a b", ""} << 1;
    QTest::newRow("BEL in the pending line shows unchanged until its line ends")
        << false << true << true << Calls{"a\x07"} << QStringList{"FF4000C0:a\x07"} << 0;
    QTest::newRow("BEL rings once its line is completed")
        << false << true << true << Calls{"a\x07", "b\r"} << QStringList{"FF4000C0:a b", ""} << 1;
    QTest::newRow("BEL of a new pending tail waits, whatever came before it in the call")
        << false << true << true << Calls{"x\x07y\rz\x07"}
        << QStringList{"FF4000C0:x y", "FF4000C0:z\x07"} << 1;
    QTest::newRow("BEL with bells off is shown unchanged")
        << false << false << true << Calls{"a\x07\r"} << QStringList{"FF4000C0:a\x07", ""} << 0;
    QTest::newRow("ESC alone before CR shows nothing and ends no paragraph")
        << false << true << true << Calls{"\x1b\rab\r"} << QStringList{"FF4000C0:ab", ""} << 0;
    QTest::newRow("a NUL ends what is shown of a line, its CR included")
        << false << true << true << Calls{bytes("ab\0cd\ref\r", 9)}
        << QStringList{"FF4000C0:abef", ""} << 0;
    QTest::newRow("a UTF-8 character split between calls is shown whole")
        << false << true << true << Calls{"caf\xc3", "\xa9\r"}
        << QStringList{QString::fromUtf8("FF4000C0:caf\xc3\xa9"), ""} << 0;
    QTest::newRow("a line longer than a paragraph goes on in a new one")
        << false << true << true << Calls{QByteArray(LineDecoder::MaxParagraph + 5, 'x') + "\r"}
        << QStringList{"FF4000C0:" + QString(LineDecoder::MaxParagraph, 'x'), "FF4000C0:xxxxx", ""}
        << 0;
    QTest::newRow("text without any CR is cut into paragraphs as it comes")
        << false << true << true
        << Calls{QByteArray(LineDecoder::MaxParagraph, 'a'), QByteArray(3, 'b')}
        << QStringList{"FF4000C0:" + QString(LineDecoder::MaxParagraph, 'a'), "FF4000C0:bbb"} << 0;

    QTest::newRow("monitor: an incomplete line waits for its CR")
        << true << true << true << Calls{"abc"} << QStringList{""} << 0;
    QTest::newRow("monitor: the completed line is shown whole")
        << true << true << true << Calls{"abc", "def\r"} << QStringList{"none:abcdef", ""} << 0;
    QTest::newRow("monitor: 0x11 is blue, other codes red, plain lines keep the colour")
        << true << true << true
        << Calls{"\x1b\x11"
                 "a\r\x1b\x10"
                 "b\rc\r"}
        << QStringList{"FF0000C0:a", "FFC00000:b", "FFC00000:c", ""} << 0;
    QTest::newRow("monitor: a code in the middle of a line colours the text after it")
        << true << true << true
        << Calls{"\x1b\x11"
                 "head\x1b\x10"
                 "tail\r"}
        << QStringList{"FF0000C0:head | FFC00000:tail", ""} << 0;
    QTest::newRow("monitor: with colour off coded lines are black")
        << true << true << false
        << Calls{"\x1b\x11"
                 "a\r"}
        << QStringList{"FF000000:a", ""} << 0;
    QTest::newRow("monitor: BEL is shown, never rung")
        << true << true << true << Calls{"a\x07\r"} << QStringList{"none:a\x07", ""} << 0;
}

void TestLineDecoder::runs()
{
    QFETCH(bool, monitor);
    QFETCH(bool, bells);
    QFETCH(bool, colour);
    QFETCH(Calls, calls);
    QFETCH(QStringList, lines);
    QFETCH(int, rung);
    const LineDecoder::Kind kind =
        monitor ? LineDecoder::Kind::Monitor : LineDecoder::Kind::Terminal;

    const Shown asCalled = decode(kind, bells, colour, calls);
    QCOMPARE(asCalled.fault, QString());
    QCOMPARE(asCalled.lines, lines);
    QCOMPARE(asCalled.bells, rung);

    // However the same bytes are cut, the pane ends the same.
    const QByteArray all = calls.join();
    Calls bytewise;
    for (const char c : all)
        bytewise << QByteArray(1, c);
    const Shown byByte = decode(kind, bells, colour, bytewise);
    QCOMPARE(byByte.lines, lines);
    QCOMPARE(byByte.bells, rung);
    if (all.size() < 200) {
        for (int cut = 0; cut <= all.size(); ++cut) {
            const Shown split = decode(kind, bells, colour, {all.left(cut), all.mid(cut)});
            QVERIFY2(split.lines == lines && split.bells == rung,
                     qPrintable(QStringLiteral("cut at %1").arg(cut)));
        }
    }
}

void TestLineDecoder::localTextCompletesAPromptOnScreen()
{
    const int bells = 1;
    const qint32 colour = 1;
    LineDecoder decoder(LineDecoder::Kind::Terminal, &bells, &colour);
    RenderedPane pane;
    TextRuns runs;
    decoder.decode("G8ABC} ", 7, runs);
    decoder.localText("ls\r", LineDecoder::Black, false, runs);
    decoder.decode("answer\r", 7, runs);
    decoder.localText("*** Disconnected\r", 0xFFFF0000, true, runs);
    pane.apply(runs);
    QCOMPARE(pane.lines(), (QStringList{"FF4000C0:G8ABC}  | FF000000:ls", "FF4000C0:answer", "",
                                        "FFFF0000:*** Disconnected", ""}));
}

void TestLineDecoder::newConnectionLeavesThePendingLineShown()
{
    const int bells = 1;
    const qint32 colour = 1;
    LineDecoder decoder(LineDecoder::Kind::Terminal, &bells, &colour);
    RenderedPane pane;
    TextRuns runs;
    decoder.decode("old prompt} ", 12, runs);
    decoder.dropPending();
    decoder.decode("new\r", 4, runs);
    pane.apply(runs);
    QCOMPARE(pane.lines(), (QStringList{"FF4000C0:old prompt} new", ""}));
    QCOMPARE(decoder.PendingLength(), 0);
}

void TestLineDecoder::idleBellRingsAfterFiveQuietMinutes()
{
    const int bells = 1;
    const qint32 colour = 1;
    qint64 now = 1700000000;
    IdleBell idle;
    idle.setClock([&now] { return now; });
    LineDecoder decoder(LineDecoder::Kind::Terminal, &bells, &colour, &idle);
    auto ringsFor = [&decoder](qint64 wait, qint64& clock) {
        clock += wait;
        TextRuns runs;
        decoder.decode("x", 1, runs);
        return runs.count(TextRun::bell()) == 1;
    };
    QVERIFY(!ringsFor(0, now)); // the first text after start
    QVERIFY(!ringsFor(IdleBell::IdleBellSeconds, now));
    QVERIFY(ringsFor(IdleBell::IdleBellSeconds + 1, now));
    idle.touch(); // a line sent
    QVERIFY(!ringsFor(IdleBell::IdleBellSeconds, now));
}

QTEST_GUILESS_MAIN(TestLineDecoder)
#include "tst_linedecoder.moc"
