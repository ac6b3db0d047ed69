/*
 * Checks that a LineDecoder turns a byte stream into the right text, colours and bells however the
 * stream is cut into calls. The tests of shown text feed a row as given, byte by byte and, if it
 * is short, split at every position, and compare what a RenderedPane holds afterwards. Others look
 * at the runs themselves, to see how much shown text a call takes back, or drive local text, a new
 * connection and the idle bell by hand. Decoder and pane must live through all calls of one
 * stream, since both carry state from call to call.
 */
#include "RenderedPane.h"
#include "stream/IdleBell.h"
#include "stream/LineDecoder.h"

#include <QTextCodec>
#include <QtTest>

namespace {

using Calls = QList<QByteArray>;

// The names the host dialog stores.
namespace Charsets {
const QByteArray Windows1252 = "windows-1252";
const QByteArray IBM437 = "IBM437";
// Names no 8-bit charset: with it a byte that is not UTF-8 shows as a replacement mark.
const QByteArray Utf8Only = "utf-8";
} // namespace Charsets

// The length is given because a row may hold a NUL, at which a plain C string would end.
QByteArray bytes(const char* data, int length)
{
    return QByteArray(data, length);
}

struct Shown {
    QStringList lines;
    int bells = 0;
    QString fault;
};

// Starts from a new decoder and an empty pane, so no state passes from one way of cutting to the
// next. The calls share both, as only then can a pending line be replaced or an ESC wait for its
// code.
Shown decode(LineDecoder::Kind kind, bool bellsOn, bool colourOn, const Calls& calls,
             const QByteArray& charset = LineDecoder::DefaultCharset)
{
    // The decoder gets the addresses of these switches, not their values, so they are declared
    // before it and outlive it.
    const int bells = bellsOn ? 1 : 0;
    const qint32 colour = colourOn ? 1 : 0;
    IdleBell idle;
    // The clock stands still, so no quiet spell passes between calls and the bells counted are
    // those of BEL bytes.
    idle.setClock([] { return qint64(1700000000); });
    LineDecoder decoder(kind, &bells, &colour, &idle);
    decoder.setFallbackCharset(charset);
    RenderedPane pane;
    for (const QByteArray& call : calls) {
        TextRuns runs;
        decoder.decode(call.constData(), call.size(), runs);
        pane.apply(runs);
    }
    return {pane.lines(), pane.bells, pane.fault};
}

// The pane after `calls`, after the same bytes one at a time, and after
// them cut in two anywhere: all must show `lines` and ring `rung` bells.
void compareEveryCut(LineDecoder::Kind kind, bool bells, bool colour, const Calls& calls,
                     const QByteArray& charset, const QStringList& lines, int rung)
{
    // The fault is checked for this pass only; the other passes compare lines and bells. A failing
    // check returns from this helper alone, so the calling test goes on with its next statement.
    const Shown asCalled = decode(kind, bells, colour, calls, charset);
    QCOMPARE(asCalled.fault, QString());
    QCOMPARE(asCalled.lines, lines);
    QCOMPARE(asCalled.bells, rung);

    const QByteArray all = calls.join();
    Calls bytewise;
    for (const char c : all)
        bytewise << QByteArray(1, c);
    const Shown byByte = decode(kind, bells, colour, bytewise, charset);
    QCOMPARE(byByte.lines, lines);
    QCOMPARE(byByte.bells, rung);
    // A stream of n bytes is decoded n + 1 times from the start, so long rows are left out here
    // and rely on the two passes above.
    if (all.size() < 200) {
        // The cuts at 0 and at the full size make one of the two calls empty, which must change
        // nothing.
        for (int cut = 0; cut <= all.size(); ++cut) {
            const Shown split = decode(kind, bells, colour, {all.left(cut), all.mid(cut)}, charset);
            QVERIFY2(split.lines == lines && split.bells == rung,
                     qPrintable(QStringLiteral("cut at %1").arg(cut)));
        }
    }
}

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row. The slots without a table build their own decoder and call it step by step.
class TestLineDecoder : public QObject {
    Q_OBJECT
private slots:
    void runs_data();
    void runs();
    void charsets_data();
    void charsets();
    void splitUtf8CharacterIsNeverEightBit_data();
    void splitUtf8CharacterIsNeverEightBit();
    void fallbackCharsetNames_data();
    void fallbackCharsetNames();
    void pendingLineGrowsWhereItStands_data();
    void pendingLineGrowsWhereItStands();
    void changedCharsetReadsTheReplacedPendingLine();
    void localTextCompletesAPromptOnScreen();
    void newConnectionLeavesThePendingLineShown();
    void idleBellRingsAfterFiveQuietMinutes();
};

// The expected lines are in the notation of RenderedPane::lines. A CR ends a paragraph and so
// opens an empty one, which is why rows that end in CR expect a last empty entry, and rows that
// stop in mid-line do not.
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
    // The literals are broken after a code because a hex escape takes in every hex digit that
    // follows: without the break the D of Ding would belong to \x63.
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
    // The codes are still taken out of the text: neither ESC nor its code byte shows, and b and c
    // join as one run.
    QTest::newRow("with colour off a coded line keeps the colour before it")
        << false << true << false
        << Calls{"a\r\x1b\x0b"
                 "b\x1b\x22"
                 "c\r"}
        << QStringList{"FF4000C0:a", "FF4000C0:bc", ""} << 0;
    // 5 lies below the range and 0x80, which is 128, just above it. Both codes give the same
    // colour, so x and y read as one run.
    QTest::newRow("a code below 10 or above 127 gives the default colour")
        << false << true << true << Calls{"\x1b\x05x\x1b\x80y\r"} << QStringList{"FF4000C0:xy", ""}
        << 0;
    QTest::newRow("BEL in a complete line is a space and one bell")
        << false << true << true
        << Calls{"a\x07"
                 "b\r"}
        << QStringList{"FF4000C0:a b", ""} << 1;
    // Taken with the next row: the count is 0 while the line is open and 1 once it is done, so
    // reading the line again does not ring twice.
    QTest::newRow("BEL in the pending line shows unchanged until its line ends")
        << false << true << true << Calls{"a\x07"} << QStringList{"FF4000C0:a\x07"} << 0;
    QTest::newRow("BEL rings once its line is completed")
        << false << true << true << Calls{"a\x07", "b\r"} << QStringList{"FF4000C0:a b", ""} << 1;
    QTest::newRow("BEL of a new pending tail waits, whatever came before it in the call")
        << false << true << true << Calls{"x\x07y\rz\x07"}
        << QStringList{"FF4000C0:x y", "FF4000C0:z\x07"} << 1;
    QTest::newRow("BEL with bells off is shown unchanged")
        << false << false << true << Calls{"a\x07\r"} << QStringList{"FF4000C0:a\x07", ""} << 0;
    // The CR right after the ESC is used up with it, so only the second CR ends a paragraph.
    QTest::newRow("ESC alone before CR shows nothing and ends no paragraph")
        << false << true << true << Calls{"\x1b\rab\r"} << QStringList{"FF4000C0:ab", ""} << 0;
    // The nine bytes are ab, NUL, cd, CR, ef, CR. From the NUL to the first CR nothing shows, so
    // ef follows ab in the same paragraph.
    QTest::newRow("a NUL ends what is shown of a line, its CR included")
        << false << true << true << Calls{bytes("ab\0cd\ref\r", 9)}
        << QStringList{"FF4000C0:abef", ""} << 0;
    QTest::newRow("a UTF-8 character split between calls is shown whole")
        << false << true << true << Calls{"caf\xc3", "\xa9\r"}
        << QStringList{QString::fromUtf8("FF4000C0:caf\xc3\xa9"), ""} << 0;
    // Five characters past the limit go to a second paragraph, although only one CR came;
    // RenderedPane would note a fault if they stayed in the first.
    QTest::newRow("a line longer than a paragraph goes on in a new one")
        << false << true << true << Calls{QByteArray(LineDecoder::MaxParagraph + 5, 'x') + "\r"}
        << QStringList{"FF4000C0:" + QString(LineDecoder::MaxParagraph, 'x'), "FF4000C0:xxxxx", ""}
        << 0;
    // The open line has 4000 + 1 + 5000 = 9001 characters. Unlike the BEL of a short pending line,
    // this one already shows as a space and rings before any CR.
    QTest::newRow("a BEL in the start of a long incomplete line after a long line rings")
        << false << true << true
        << Calls{QByteArray(5000, 'z') + '\r' + QByteArray(4000, 'x') + '\x07' +
                 QByteArray(5000, 'x')}
        << QStringList{"FF4000C0:" + QString(5000, 'z'),
                       "FF4000C0:" + QString(4000, 'x') + ' ' + QString(5000, 'x')}
        << 1;
    // No CR came, so the paragraph is ended by its length alone, and the last entry is the b text
    // and not an empty one.
    QTest::newRow("text without any CR is cut into paragraphs as it comes")
        << false << true << true
        << Calls{QByteArray(LineDecoder::MaxParagraph, 'a'), QByteArray(3, 'b')}
        << QStringList{"FF4000C0:" + QString(LineDecoder::MaxParagraph, 'a'), "FF4000C0:bbb"} << 0;

    QTest::newRow("monitor: an incomplete line waits for its CR")
        << true << true << true << Calls{"abc"} << QStringList{""} << 0;
    QTest::newRow("monitor: the completed line is shown whole")
        << true << true << true << Calls{"abc", "def\r"} << QStringList{"none:abcdef", ""} << 0;
    // On the monitor a colour outlasts its line: c has no code and stays in the red of b, where a
    // terminal line would go back to the default.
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
    // However the same bytes are cut, the pane ends the same.
    compareEveryCut(kind, bells, colour, calls, LineDecoder::DefaultCharset, lines, rung);
}

void TestLineDecoder::charsets_data()
{
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<QStringList>("lines");

    const QByteArray latin = Charsets::Windows1252;
    const QByteArray pc = Charsets::IBM437;
    const QByteArray none = Charsets::Utf8Only;
    // The long rows take their lengths from the decoder's own limits, so they still go past them
    // if a limit changes.
    const int keep = LineDecoder::PendingKeep;
    const int carry = LineDecoder::CarryLimit;
    const QString xs = QString(keep, 'x');

    QTest::newRow("a valid UTF-8 line is read as UTF-8")
        << false << latin
        << Calls{"Gr\xc3\xb6\xc3\x9f"
                 "e\r"}
        << QStringList{u("FF4000C0:Gr\xc3\xb6\xc3\x9f"
                         "e"),
                       ""};
    QTest::newRow("a Latin-1 line is read as Windows-1252")
        << false << latin
        << Calls{"Gr\xf6\xdf"
                 "e\r"}
        << QStringList{u("FF4000C0:Gr\xc3\xb6\xc3\x9f"
                         "e"),
                       ""};
    QTest::newRow("Windows-1252 gives the euro sign and curly quotes of 0x80 to 0x9F")
        << false << latin
        << Calls{"\x80"
                 "5 \x93ok\x94\r"}
        << QStringList{u("FF4000C0:\xe2\x82\xac"
                         "5 \xe2\x80\x9cok\xe2\x80\x9d"),
                       ""};
    QTest::newRow("a CP437 box is drawn with box characters")
        << false << pc << Calls{"\xc9\xcd\xbb\r\xba \xba\r\xc8\xcd\xbc\r"}
        << QStringList{u("FF4000C0:\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"),
                       u("FF4000C0:\xe2\x95\x91 \xe2\x95\x91"),
                       u("FF4000C0:\xe2\x95\x9a\xe2\x95\x90\xe2\x95\x9d"), ""};
    QTest::newRow("with CP437 a valid UTF-8 line is still UTF-8")
        << false << pc << Calls{"\xe2\x94\x80 caf\xc3\xa9\r"}
        << QStringList{u("FF4000C0:\xe2\x94\x80 caf\xc3\xa9"), ""};
    QTest::newRow("UTF-8 only shows replacement marks for 8-bit bytes")
        << false << none
        << Calls{"Gr\xf6\xdf"
                 "e\r"}
        << QStringList{u("FF4000C0:Gr\xef\xbf\xbd\xef\xbf\xbd"
                         "e"),
                       ""};
    QTest::newRow("each line of a call is decided on its own")
        << false << latin << Calls{"caf\xc3\xa9\rcaf\xe9\rplain\r\xc3\xa9t\xc3\xa9\r"}
        << QStringList{u("FF4000C0:caf\xc3\xa9"), u("FF4000C0:caf\xc3\xa9"), "FF4000C0:plain",
                       u("FF4000C0:\xc3\xa9t\xc3\xa9"), ""};
    QTest::newRow("one 8-bit byte takes the fallback, the UTF-8 beside it stays UTF-8")
        << false << latin << Calls{"\xc3\xa9 and \xe9\r"}
        << QStringList{u("FF4000C0:\xc3\xa9 and \xc3\xa9"), ""};
    QTest::newRow("a UTF-8 greeting with one Latin-1 byte reads right throughout")
        << false << latin
        << Calls{"Gr\xc3\xbc\xc3\x9f"
                 "e, caf\xe9\r"}
        << QStringList{u("FF4000C0:Gr\xc3\xbc\xc3\x9f"
                         "e, caf\xc3\xa9"),
                       ""};
    QTest::newRow("each side of a colour code is read character by character")
        << false << latin << Calls{"\xc3\xa9\x1b\x22\xe9\r"}
        << QStringList{u("FF4000C0:\xc3\xa9 | FF0000FF:\xc3\xa9"), ""};
    // E9 announces two more bytes but only A9 follows, so E9 and A9 are read as two Windows-1252
    // characters. E2 82 lacks its third byte and gives two as well.
    QTest::newRow("a UTF-8 start without its continuation takes the fallback byte by byte")
        << false << latin << Calls{"\xe9\xa9x \xe2\x82\r"}
        << QStringList{u("FF4000C0:\xc3\xa9\xc2\xa9x \xc3\xa2\xe2\x80\x9a"), ""};
    // C0 AF is a two-byte form of the slash, ED A0 80 is the surrogate U+D800, and F4 A0 80 80
    // would be 0x120000, past the last code point 0x10FFFF. Each of these bytes takes the
    // fallback.
    QTest::newRow("overlong forms and surrogates are not UTF-8")
        << false << latin << Calls{"\xc0\xaf \xed\xa0\x80 \xf4\xa0\x80\x80\r"}
        << QStringList{u("FF4000C0:\xc3\x80\xc2\xaf \xc3\xad\xc2\xa0\xe2\x82\xac "
                         "\xc3\xb4\xc2\xa0\xe2\x82\xac\xe2\x82\xac"),
                       ""};
    QTest::newRow("a four-byte character beside CP437 box bytes stays whole")
        << false << pc << Calls{"\xf0\x9f\x93\xa1 \xc4\xc4\r"}
        << QStringList{u("FF4000C0:\xf0\x9f\x93\xa1 \xe2\x94\x80\xe2\x94\x80"), ""};
    // C4 BF on its own is the UTF-8 of U+013F. Here it touches other 8-bit bytes, and reading it
    // as one character would put a letter into the frame.
    QTest::newRow("CP437 box bytes that hold a UTF-8 look-alike are drawn whole")
        << false << pc << Calls{"\xda\xc4\xc4\xbf x \xc4\xbf\xc4\r"}
        << QStringList{u("FF4000C0:\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80\xe2\x94\x90 x "
                         "\xe2\x94\x80\xe2\x94\x90\xe2\x94\x80"),
                       ""};
    // The E9 after the ESC is a colour code, so it is taken out and only C3 A9 is read as text.
    QTest::newRow("a code byte above 127 is no sign of 8-bit text")
        << false << latin << Calls{"\x1b\xe9\xc3\xa9\r"} << QStringList{u("FF4000C0:\xc3\xa9"), ""};
    QTest::newRow("bytes hidden after a NUL are no sign of 8-bit text")
        << false << latin << Calls{bytes("\xc3\xa9\0\xe9\rok\r", 8)}
        << QStringList{u("FF4000C0:\xc3\xa9ok"), ""};
    QTest::newRow("a Latin-1 prompt is shown in Windows-1252 at once")
        << false << latin << Calls{"Name f\xfcr "} << QStringList{u("FF4000C0:Name f\xc3\xbcr ")};
    // Here the second byte may still come, so a mark stands in for the character; in the next row
    // the CR rules that out and C3 is read by the fallback.
    QTest::newRow("a prompt ending in the start of a UTF-8 character is still UTF-8")
        << false << latin << Calls{"caf\xc3"} << QStringList{u("FF4000C0:caf\xef\xbf\xbd")};
    QTest::newRow("that start is 8-bit once its line ends without the rest")
        << false << latin << Calls{"caf\xc3", "\r"} << QStringList{u("FF4000C0:caf\xc3\x83"), ""};
    QTest::newRow("a UTF-8 character cut by a colour code is 8-bit in a pending line too")
        << false << latin << Calls{"caf\xc3\x1b\x22"} << QStringList{u("FF4000C0:caf\xc3\x83")};
    QTest::newRow("a four-byte UTF-8 character split over three calls is UTF-8")
        << false << latin << Calls{"a\xf0\x9f", "\x93", "\xa1 b\r"}
        << QStringList{u("FF4000C0:a\xf0\x9f\x93\xa1 b"), ""};
    // Start and end are further apart than PendingKeep. E9 goes through the fallback and C3 A9 is
    // UTF-8, yet both must show the same letter.
    QTest::newRow("a long line with an 8-bit head keeps the UTF-8 of its end")
        << false << latin << Calls{"\xe9" + QByteArray(keep, 'x') + "\xc3\xa9\r"}
        << QStringList{u("FF4000C0:\xc3\xa9") + xs + u("\xc3\xa9"), ""};
    QTest::newRow("a long line's UTF-8 head stays UTF-8 when 8-bit text follows it")
        << false << latin << Calls{"\xc3\xa9" + QByteArray(keep, 'x') + "\xe9\r"}
        << QStringList{u("FF4000C0:\xc3\xa9") + xs + u("\xc3\xa9"), ""};
    QTest::newRow("an incomplete long line's tail is read by character too")
        << false << latin << Calls{"\xe9" + QByteArray(keep, 'x') + "\xc3\xa9"}
        << QStringList{u("FF4000C0:\xc3\xa9") + xs + u("\xc3\xa9")};

    QTest::newRow("monitor: a valid UTF-8 line is read as UTF-8")
        << true << latin
        << Calls{"\x1b\x11"
                 "Fm G8ABC: Gr\xc3\xbc\xc3\x9f"
                 "e\r"}
        << QStringList{u("FF0000C0:Fm G8ABC: Gr\xc3\xbc\xc3\x9f"
                         "e"),
                       ""};
    QTest::newRow("monitor: a Latin-1 line is read as Windows-1252")
        << true << latin
        << Calls{"\x1b\x11"
                 "Fm G8ABC: Gr\xfc\xdf"
                 "e\r"}
        << QStringList{u("FF0000C0:Fm G8ABC: Gr\xc3\xbc\xc3\x9f"
                         "e"),
                       ""};
    QTest::newRow("monitor: a CP437 line and a UTF-8 line after it")
        << true << pc << Calls{"\xc4\xc4\xb4 x\r\xe2\x94\x80\r"}
        << QStringList{u("none:\xe2\x94\x80\xe2\x94\x80\xe2\x94\xa4 x"), u("none:\xe2\x94\x80"),
                       ""};
    QTest::newRow("monitor: UTF-8 only shows replacement marks")
        << true << none << Calls{"\xfc\r"} << QStringList{u("none:\xef\xbf\xbd"), ""};
    // Both box characters are U+2500, the first from three UTF-8 bytes and the last from one CP437
    // byte, with CarryLimit bytes between them.
    QTest::newRow("monitor: a UTF-8 head past the carry limit stays UTF-8 before 8-bit text")
        << true << pc << Calls{"\xe2\x94\x80" + QByteArray(carry, 'y') + "\xc4\r"}
        << QStringList{u("none:\xe2\x94\x80") + QString(carry, 'y') + u("\xe2\x94\x80"), ""};
    QTest::newRow("monitor: a line past the carry limit is read by character")
        << true << latin << Calls{"\xe9" + QByteArray(carry, 'y') + "\xc3\xa9\r"}
        << QStringList{u("none:\xc3\xa9") + QString(carry, 'y') + u("\xc3\xa9"), ""};
}

void TestLineDecoder::charsets()
{
    QFETCH(bool, monitor);
    QFETCH(QByteArray, charset);
    QFETCH(Calls, calls);
    QFETCH(QStringList, lines);
    const LineDecoder::Kind kind =
        monitor ? LineDecoder::Kind::Monitor : LineDecoder::Kind::Terminal;
    compareEveryCut(kind, true, true, calls, charset, lines, 0);
}

// A row gives the calls and how many shown characters the last of them removes. Plain text that
// just goes on removes none or only the end it changes; a colour code, bell, NUL or line end has
// all three characters of abc removed and sent again.
void TestLineDecoder::pendingLineGrowsWhereItStands_data()
{
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<int>("removed"); // characters the last call takes away
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("plain text after a prompt goes on where it stands")
        << Calls{"Enter command: ", "P", "OR"} << 0 << QStringList{"FF4000C0:Enter command: POR"};
    QTest::newRow("the rest of a cut UTF-8 character replaces only its mark")
        << Calls{"Caf\xc3", "\xa9 ok"} << 1 << QStringList{u("FF4000C0:Caf\u00e9 ok")};
    // The first E9 is already shown but removed, since the two neighbouring bytes are read as one
    // run.
    QTest::newRow("8-bit bytes that go on an 8-bit run read the run again")
        << Calls{"x \xe9", "\xe9 y"} << 1 << QStringList{u("FF4000C0:x \u00e9\u00e9 y")};
    QTest::newRow("text after a coloured start goes on in its colour")
        << Calls{"\x1b\x0b"
                 "ab",
                 "cd"}
        << 0 << QStringList{"FF000000:abcd"};
    QTest::newRow("a colour code makes the line be read again whole")
        << Calls{"abc", "\x1b\x0b"
                        "d"}
        << 3 << QStringList{"FF4000C0:abc | FF000000:d"};
    QTest::newRow("a bell makes the line be read again whole")
        << Calls{"abc", "d\x07"} << 3 << QStringList{"FF4000C0:abcd\x07"};
    QTest::newRow("a NUL makes the line be read again whole")
        << Calls{"abc", bytes("d\0e", 3)} << 3 << QStringList{"FF4000C0:abcd"};
    QTest::newRow("a line end makes the line be read again whole")
        << Calls{"abc", "d\r"} << 3 << QStringList{"FF4000C0:abcd", ""};
}

void TestLineDecoder::pendingLineGrowsWhereItStands()
{
    QFETCH(Calls, calls);
    QFETCH(int, removed);
    QFETCH(QStringList, lines);
    // The final text is checked under every cut; the removal count below belongs to the cuts as
    // given, since it depends on where they fall.
    compareEveryCut(LineDecoder::Kind::Terminal, true, true, calls, LineDecoder::DefaultCharset,
                    lines, 0);
    const int bells = 1;
    const qint32 colour = 1;
    LineDecoder decoder(LineDecoder::Kind::Terminal, &bells, &colour);
    TextRuns runs;
    for (const QByteArray& call : calls) {
        // Clearing first leaves only the runs of the last call after the loop.
        runs.clear();
        decoder.decode(call.constData(), call.size(), runs);
    }
    // What the last call took away of what the pane showed.
    int taken = 0;
    for (const TextRun& run : runs)
        if (run.kind == TextRun::Kind::RemoveShown)
            taken += run.count;
    QCOMPARE(taken, removed);
}

void TestLineDecoder::splitUtf8CharacterIsNeverEightBit_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("prompt");

    QTest::newRow("a two-byte character with the Windows-1252 fallback")
        << Charsets::Windows1252 << QByteArray("Caf\xc3\xa9} ");
    QTest::newRow("a three-byte character with the CP437 fallback")
        << Charsets::IBM437 << QByteArray("\xe2\x82\xac 5} ");
    QTest::newRow("a four-byte character with the Windows-1252 fallback")
        << Charsets::Windows1252 << QByteArray("Node \xf0\x9f\x93\xa1} ");
}

void TestLineDecoder::splitUtf8CharacterIsNeverEightBit()
{
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, prompt);
    QTextCodec* eightBit = QTextCodec::codecForName(charset);
    QVERIFY(eightBit);
    // Cuts run from 1 to size - 1, so neither part is empty and every cut inside a character
    // occurs.
    for (int cut = 1; cut < prompt.size(); ++cut) {
        const QByteArray head = prompt.left(cut);
        const Shown first = decode(LineDecoder::Kind::Terminal, true, true, {head}, charset);
        // The pending prompt is the UTF-8 it holds so far, the cut-off
        // character at most one replacement mark, never read as 8-bit text.
        QString sofar = QString::fromUtf8(head);
        // fromUtf8 may give one mark for each byte of a cut-off character, such as three for F0 9F
        // 93; the loop leaves one, which is what the pane shows.
        while (sofar.endsWith(QStringLiteral("\uFFFD\uFFFD")))
            sofar.chop(1);
        QCOMPARE(first.lines, QStringList{"FF4000C0:" + sofar});
        // The two differ only when the cut falls inside a character, as the mark does not turn
        // back into the bytes it replaced. The last byte read as 8-bit text must then not appear.
        if (head != QString::fromUtf8(head).toUtf8())
            QVERIFY(!first.lines.at(0).contains(eightBit->toUnicode(head.right(1))));
        const Shown whole =
            decode(LineDecoder::Kind::Terminal, true, true, {head, prompt.mid(cut)}, charset);
        QCOMPARE(whole.lines, QStringList{"FF4000C0:" + QString::fromUtf8(prompt)});
    }
}

void TestLineDecoder::fallbackCharsetNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("used");

    QTest::newRow("windows-1252 is used as named")
        << QByteArray("windows-1252") << QByteArray("windows-1252");
    QTest::newRow("IBM437 is used as named") << QByteArray("IBM437") << QByteArray("IBM437");
    QTest::newRow("utf-8 means no fallback") << QByteArray("utf-8") << QByteArray("UTF-8");
    QTest::newRow("an unknown name gives the default")
        << QByteArray("no-such-charset") << QByteArray("windows-1252");
}

void TestLineDecoder::fallbackCharsetNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, used);
    LineDecoder decoder(LineDecoder::Kind::Terminal);
    // Inbound windows and the monitor pane rely on the default.
    QCOMPARE(decoder.fallbackCharset(), QByteArray(LineDecoder::DefaultCharset));
    decoder.setFallbackCharset(name);
    QCOMPARE(decoder.fallbackCharset(), used);
}

void TestLineDecoder::changedCharsetReadsTheReplacedPendingLine()
{
    LineDecoder decoder(LineDecoder::Kind::Terminal);
    RenderedPane pane;
    TextRuns runs;
    // The default charset shows these two bytes as two letters; the CR then completes the line and
    // has them read again as two CP437 box characters, in place of the first reading.
    decoder.decode("\xc4\xc4", 2, runs);
    decoder.setFallbackCharset(Charsets::IBM437);
    decoder.decode("\r", 1, runs);
    pane.apply(runs);
    QCOMPARE(pane.fault, QString());
    QCOMPARE(pane.lines(), (QStringList{u("FF4000C0:\xe2\x94\x80\xe2\x94\x80"), ""}));
}

// The prompt is no longer pending once local text has ended its line, so the answer starts a
// paragraph of its own instead of replacing it. With true as its third argument localText begins
// with a paragraph end, even at the start of an empty paragraph, hence the empty entry before the
// last message.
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

// Dropping the pending line forgets it without removing it from the pane, so the new text lands
// behind the old prompt on the same line.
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
    // Moves the time forward, sends one character and tells whether exactly one bell run came. The
    // clock passed in is the variable the IdleBell reads, so it must be moved before the decode.
    auto ringsFor = [&decoder](qint64 wait, qint64& clock) {
        clock += wait;
        TextRuns runs;
        decoder.decode("x", 1, runs);
        return runs.count(TextRun::bell()) == 1;
    };
    QVERIFY(!ringsFor(0, now)); // the first text after start
    // A wait of exactly IdleBellSeconds is not enough; one second more rings.
    QVERIFY(!ringsFor(IdleBell::IdleBellSeconds, now));
    QVERIFY(ringsFor(IdleBell::IdleBellSeconds + 1, now));
    idle.touch(); // a line sent
    QVERIFY(!ringsFor(IdleBell::IdleBellSeconds, now));
}

// The decoder and RenderedPane need no widget, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestLineDecoder)
#include "tst_linedecoder.moc"
