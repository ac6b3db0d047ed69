/*
 * Drives TerminalOutput with chosen pieces of text and checks what a real QPlainTextEdit then
 * shows, down to the colour of each run. A PendingLine holds the unfinished line between calls and
 * belongs to one pane, so the two are passed together. Beeps and time come from a counter and a
 * clock set by hand, which makes the bell tests exact. The later tests cover PaneAppender:
 * following the bottom, keeping a scrolled back view or a selection, and trimming old lines. Those
 * call settle() before they look at scroll positions, since layout and trimming are finished
 * there.
 */
#include "PaneProbe.h"
#include "stream/PaneAppender.h"
#include "stream/Scrollback.h"
#include "stream/TerminalOutput.h"
#include "tests/support/BeepCounter.h"
#include "tests/support/ManualClock.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

namespace {

using Calls = QList<QByteArray>;

// Alpha, red, green and blue in hex, the form in which PaneProbe reports colours.
const char* const Default = "FF4000C0";

// `count` numbered lines "line N" with CRs, starting at `first`.
QByteArray numberedLines(int first, int count)
{
    // The text ends with a CR, so the pane shows `count` lines and an empty paragraph after them.
    // Tests that count blocks allow for that one.
    QByteArray text;
    for (int i = first; i < first + count; ++i)
        text += "line " + QByteArray::number(i) + '\r';
    return text;
}

} // namespace

class TestTerminalOutput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lines_data();
    void lines();
    void longTextIsShownWhole_data();
    void longTextIsShownWhole();
    void pendingLineNeverKeepsMoreThanItsLimit();
    void longLineShowsTheSameHoweverItIsCut_data();
    void longLineShowsTheSameHoweverItIsCut();
    void idleBell();
    void pendingLinesOfTwoPanesAreIndependent();
    void echoCompletesAPromptWithoutShowingItTwice();
    void colourOffKeepsTheColourOfTheEcho();
    void appendedMessageStartsAParagraphAndEndsThePendingLine();
    void paneAtTheBottomFollows();
    void paneScrolledBackKeepsItsView();
    void selectionSurvivesNewText_data();
    void selectionSurvivesNewText();
    void completingAPendingLineLeavesTheFocusAlone();
    void scrollbackKeepsTheNewestLinesAndThePendingLine();
    void scrollbackTrimKeepsAScrolledBackView();
    void scrollbackSettingAppliesToEveryPaneAtOnce();

private:
    // Give both target and line or neither: with only one of them the text of one pane would be
    // completed with the pending line of another.
    void write(const QByteArray& text, QPlainTextEdit* target = nullptr, PendingLine* line = nullptr);
    void fillToScroll(int lines);
    // Lays out, follows and trims what the pane received, as the end of the
    // settle interval does, then lets the pane handle its events.
    void settle()
    {
        PaneAppender::settle(pane.get());
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QPlainTextEdit> pane;
    // The output gets the addresses of these two flags, so a test may change them after init() and
    // the next write sees it.
    int bells = 1;
    qint32 colour = 1;
    BeepCounter beeps;
    ManualClock clock;
    std::unique_ptr<TerminalOutput> output;
    PendingLine pending;
};

void TestTerminalOutput::init()
{
    // QtTest calls init() before each data row too, so every row starts with an empty pane and no
    // pending line.
    pane = std::make_unique<QPlainTextEdit>();
    pane->setReadOnly(true);
    // A scroll bar that is always there keeps the width of the text, so the
    // first fill does not wait for the event loop to lay the text out again.
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->resize(400, 200);
    pane->show();
    bells = 1;
    colour = 1;
    // The fixture's own objects are assigned to, not replaced, so the references handed out below
    // stay valid.
    beeps = BeepCounter();
    clock = ManualClock();
    pending = PendingLine();
    output = std::make_unique<TerminalOutput>(&bells, &colour);
    // std::ref makes the output use the fixture's counter and clock themselves. With copies,
    // beeps.count would stay 0 and clock.advance() would have no effect.
    output->setBeep(std::ref(beeps));
    output->setClock(std::ref(clock));
}

void TestTerminalOutput::cleanup()
{
    // The output goes first, so that it does not outlive the pane it wrote to.
    output.reset();
    pane.reset();
}

void TestTerminalOutput::write(const QByteArray& text, QPlainTextEdit* target, PendingLine* line)
{
    output->WriteTerminalText(text.constData(), text.size(), target ? target : pane.get(),
                              line ? line : &pending);
}

void TestTerminalOutput::fillToScroll(int lines)
{
    write(numberedLines(0, lines));
    settle();
    // The scroll bar of a QPlainTextEdit counts lines, not pixels. The tests need room above the
    // bottom to scroll back.
    QVERIFY(pane->verticalScrollBar()->maximum() > 100);
}

void TestTerminalOutput::lines_data()
{
    QTest::addColumn<bool>("bellsOn");
    QTest::addColumn<bool>("colourOn");
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("beepCount");

    QTest::newRow("a line without code is shown in the default colour")
        << true << true << Calls{"hello\r"} << QStringList{run(Default, "hello"), ""} << 0;
    // No empty string at the end: without a CR no new paragraph has begun.
    QTest::newRow("an incomplete line is shown at once")
        << true << true << Calls{"abc"} << QStringList{run(Default, "abc")} << 0;
    QTest::newRow("the rest of a pending line replaces it")
        << true << true << Calls{"abc", "def\r"} << QStringList{run(Default, "abcdef"), ""} << 0;
    QTest::newRow("a pending line completed in several calls, the next one pending")
        << true << true << Calls{"ab", "cd", "ef\rgh"}
        << QStringList{run(Default, "abcdef"), run(Default, "gh")} << 0;
    // The colour lasts to the end of its line only, so "three" is in the default colour without a
    // code of its own.
    QTest::newRow("several lines in one call are shown in order")
        << true << true << Calls{"one\r\x1b\x22two\rthree\r"}
        << QStringList{run(Default, "one"), run("FF0000FF", "two"), run(Default, "three"), ""} << 0;
    // The literal is broken after \x07 because the b would be taken as another hex digit.
    QTest::newRow("BEL with bells on is a space and one beep")
        << true << true
        << Calls{"a\x07"
                 "b\r"}
        << QStringList{run(Default, "a b"), ""} << 1;
    QTest::newRow("BEL without CR is shown unchanged and rings nothing")
        << true << true
        << Calls{"a\x07"
                 "b"}
        << QStringList{run(Default, "a\x07"
                                    "b")}
        << 0;
    // The first call shows the BEL as it is; the CR brings the beep and turns the character
    // already in the pane into a space.
    QTest::newRow("BEL rings once its line is completed")
        << true << true
        << Calls{"a\x07"
                 "b",
                 "\r"}
        << QStringList{run(Default, "a b"), ""} << 1;
    // The first call holds a CR, so both its BELs ring, the one in the unfinished tail included.
    // Completing that tail must not ring again: the count stays 2, not 3.
    QTest::newRow("every BEL of a call with a CR rings once, the pending tail's too")
        << true << true << Calls{"\x07\r\x07x", "\r"}
        << QStringList{run(Default, " "), run(Default, " x"), ""} << 2;
    QTest::newRow("BEL with bells off is shown unchanged") << false << true
                                                           << Calls{"a\x07"
                                                                    "b\r"}
                                                           << QStringList{run(Default, "a\x07"
                                                                                       "b"),
                                                                          ""}
                                                           << 0;
    QTest::newRow("code 0x0B colours its line black")
        << true << true << Calls{"\x1b\x0bx\r"} << QStringList{run("FF000000", "x"), ""} << 0;
    QTest::newRow("code 34 is pure blue")
        << true << true << Calls{"\x1b\x22x\r"} << QStringList{run("FF0000FF", "x"), ""} << 0;
    QTest::newRow("code 33 is the default colour")
        << true << true << Calls{"\x1b\x21x\r"} << QStringList{run(Default, "x"), ""} << 0;
    QTest::newRow("code 35 is in the colour cube")
        << true << true << Calls{"\x1b\x23x\r"} << QStringList{run("FF404000", "x"), ""} << 0;
    // 767676 is the lightest grey that still has a contrast of 4.5 : 1 with white, at about 4.54;
    // 777777 has 4.48.
    QTest::newRow("code 110, white, is darkened to 4.5 : 1 on the white pane")
        << true << true << Calls{"\x1b\x6ex\r"} << QStringList{run("FF767676", "x"), ""} << 0;
    QTest::newRow("code 10 is black although its entry has no alpha")
        << true << true << Calls{"\x1b\x0ax\r"} << QStringList{run("FF000000", "x"), ""} << 0;
    QTest::newRow("code 127 is black")
        << true << true << Calls{"\x1b\x7fx\r"} << QStringList{run("FF000000", "x"), ""} << 0;
    QTest::newRow("a code below 10 gives the default colour")
        << true << true << Calls{"\x1b\x05x\r"} << QStringList{run(Default, "x"), ""} << 0;
    // 0xC8 is 200, or -56 where char is signed; either way it lies outside the codes from 10 to
    // 127.
    QTest::newRow("a code above 127 gives the default colour")
        << true << true << Calls{"\x1b\xc8x\r"} << QStringList{run(Default, "x"), ""} << 0;
    // The code bytes are taken out of the text even with colour off; only their effect is missing.
    QTest::newRow("with colour off a coded line keeps the colour of the line before")
        << true << false << Calls{"plain\r\x1b\x0bx\r"}
        << QStringList{run(Default, "plain"), run(Default, "x"), ""} << 0;
    QTest::newRow("a code and its text in separate calls")
        << true << true << Calls{"\x1b", "\x22x", "\r"} << QStringList{run("FF0000FF", "x"), ""}
        << 0;
    // The ESC takes the CR as its code byte. That CR ends no paragraph, so "b" lands in the empty
    // one that "a" left behind.
    QTest::newRow("ESC alone before CR shows nothing and ends no paragraph")
        << true << true << Calls{"a\r\x1b\rb\r"}
        << QStringList{run(Default, "a"), run(Default, "b"), ""} << 0;
    // Nine bytes: "cd" and the first CR are hidden behind the NUL, so no paragraph ends and "ef"
    // continues after "ab". The hiding stops at that CR, though it is not shown.
    QTest::newRow("a NUL ends what is shown of a line, its CR included")
        << true << true << Calls{bytes("ab\0cd\ref\r", 9)} << QStringList{run(Default, "abef"), ""}
        << 0;
    // The pending line has to keep the NUL and what follows it, or the "d" of the next call would
    // appear.
    QTest::newRow("a NUL in a pending line still hides the rest once completed")
        << true << true << Calls{bytes("ab\0c", 4), "d\rx\r"}
        << QStringList{run(Default, "abx"), ""} << 0;
    // The first call ends with half a character. It must be decoded together with the byte of the
    // second call, not on its own.
    QTest::newRow("a UTF-8 character split between calls is shown whole")
        << true << true << Calls{"caf\xc3", "\xa9\r"}
        << QStringList{run(Default, QString::fromUtf8("caf\xc3\xa9")), ""} << 0;
    QTest::newRow("CR LF gives an empty paragraph, as the LF starts the next line")
        << true << true << Calls{"a\r\nb\r"}
        << QStringList{run(Default, "a"), "", run(Default, "b"), ""} << 0;
    QTest::newRow("a call of no bytes shows nothing")
        << true << true << Calls{""} << QStringList{""} << 0;
    // The code arrives while the prompt is pending. Taking it for the whole line would recolour
    // the prompt once the CR comes.
    QTest::newRow("a code after a pending prompt colours the answer, not the prompt")
        << true << true
        << Calls{"SIMNODE:G0SIM-1} ", "\x1b\x23"
                                      "Ding!\r"}
        << QStringList{run(Default, "SIMNODE:G0SIM-1} ") + " | " + run("FF404000", "Ding!"), ""}
        << 0;
    QTest::newRow("codes within a line colour the text after each of them")
        << true << true
        << Calls{"a\x1b\x0b"
                 "b\x1b\x22"
                 "c\r"}
        << QStringList{run(Default, "a") + " | " + run("FF000000", "b") + " | " +
                           run("FF0000FF", "c"),
                       ""}
        << 0;
    QTest::newRow("with colour off a code within a line leaves the colour as it is")
        << true << false
        << Calls{"a\x1b\x0b"
                 "b\r"}
        << QStringList{run(Default, "ab"), ""} << 0;
    QTest::newRow("an ESC at the end of a call waits for its code byte")
        << true << true
        << Calls{"ab\x1b", "\x22"
                           "cd\r"}
        << QStringList{run(Default, "ab") + " | " + run("FF0000FF", "cd"), ""} << 0;
    // The CR still starts a new line inside the output, but the pane gets no new paragraph, so
    // "cd" stands right after "ab".
    QTest::newRow("a CR right after an ESC is its code byte: no paragraph ends, a line starts")
        << true << true << Calls{"ab\x1b\rcd\r"} << QStringList{run(Default, "abcd"), ""} << 0;
    // The code and "cd" lie behind the NUL; "ef" belongs to the next line and is in the default
    // colour, not blue.
    QTest::newRow("a code after a NUL is not shown and changes nothing")
        << true << true
        << Calls{bytes("ab\0\x1b\x22"
                       "cd\ref\r",
                       11)}
        << QStringList{run(Default, "abef"), ""} << 0;
}

void TestTerminalOutput::lines()
{
    QFETCH(bool, bellsOn);
    QFETCH(bool, colourOn);
    QFETCH(Calls, calls);
    QFETCH(QStringList, shown);
    QFETCH(int, beepCount);

    bells = bellsOn;
    colour = colourOn;
    for (const QByteArray& call : calls)
        write(call);
    // Compared without settle(): text and colours have to be in the pane as soon as write()
    // returns.
    QCOMPARE(PaneProbe::colouredLines(pane.get()), shown);
    QCOMPARE(beeps.count, beepCount);
}

void TestTerminalOutput::longTextIsShownWhole_data()
{
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<QStringList>("shown");

    const QString y9000(9000, 'y');
    QTest::newRow("a line of 600 bytes is one paragraph")
        << Calls{QByteArray(600, 'x') + '\r'} << QStringList{run(Default, QString(600, 'x')), ""};
    // The paragraph limit must stay above 9000 for this row and the next, which expect a single
    // paragraph.
    QTest::newRow("an incomplete line of 9000 bytes is shown whole and completes in place")
        << Calls{QByteArray(9000, 'y'), "z\r"} << QStringList{run(Default, y9000 + 'z'), ""};
    QTest::newRow("a long coloured line keeps its colour past the pending limit")
        << Calls{"\x1b\x22" + QByteArray(9000, 'y'), "z\r"}
        << QStringList{run("FF0000FF", y9000 + 'z'), ""};
    // The replace() turns 8002 zero bytes into 4001 two-byte characters. With the 4000 letters
    // that makes 12002 bytes but only 8001 characters in one paragraph.
    QTest::newRow("a long line of UTF-8 characters is not split inside a character")
        << Calls{QByteArray(4000, 'a') +
                     QByteArray(4001 * 2, 0).replace(QByteArray(2, 0), "\xc3\xa9"),
                 "\r"}
        << QStringList{run(Default, QString(4000, 'a') + QString(4001, QChar(0xe9))), ""};
    // Two paragraphs are expected, so this row holds while MaxParagraph is at least 10000 and
    // below 20000.
    QTest::newRow("a call of 20000 bytes in one line is shown whole, in full paragraphs")
        << Calls{QByteArray(20000, 'w') + '\r'}
        << QStringList{run(Default, QString(PaneAppender::MaxParagraph, 'w')),
                       run(Default, QString(20000 - PaneAppender::MaxParagraph, 'w')), ""};
    // The ESC lies past the bytes a pending line keeps. The code has to survive until the next
    // call, where it colours the "z".
    QTest::newRow("an overlong line whose shown start ends with ESC takes its code from the rest")
        << Calls{QByteArray(PendingLine::Keep + 10, 'y') + "\x1b\x22", "z\r"}
        << QStringList{run(Default, QString(PendingLine::Keep + 10, 'y')) + " | " +
                           run("FF0000FF", "z"),
                       ""};
    const int full = PaneAppender::MaxParagraph;
    // Reaching the limit exactly must not open a second paragraph; the empty one at the end comes
    // from the CR.
    QTest::newRow("a line of exactly a full paragraph is one paragraph")
        << Calls{QByteArray(full, 'f') + '\r'} << QStringList{run(Default, QString(full, 'f')), ""};
    const QString clef = QString::fromUtf8("\xf0\x9d\x84\x9e"); // outside the BMP
    // This character takes two UTF-16 units and only one is left in the first paragraph, so it
    // moves to the second whole and the first ends one unit short.
    QTest::newRow("a full paragraph is not cut between the halves of a character")
        << Calls{QByteArray(full - 1, 'g') + "\xf0\x9d\x84\x9e"
                                             "h\r"}
        << QStringList{run(Default, QString(full - 1, 'g')), run(Default, clef + 'h'), ""};
    const QByteArray many = numberedLines(0, 2000);
    QStringList manyShown;
    for (int i = 0; i < 2000; ++i)
        manyShown << run(Default, QStringLiteral("line %1").arg(i));
    manyShown << "";
    QTest::newRow("a call of many lines, cut in pieces inside, loses none")
        << Calls{many} << manyShown;
}

void TestTerminalOutput::longTextIsShownWhole()
{
    QFETCH(Calls, calls);
    QFETCH(QStringList, shown);
    for (const QByteArray& call : calls)
        write(call);
    QCOMPARE(PaneProbe::colouredLines(pane.get()), shown);
}

void TestTerminalOutput::pendingLineNeverKeepsMoreThanItsLimit()
{
    // Ten writes make a line of 30000 bytes, far more than may be kept. What goes beyond the limit
    // stays in the pane while the buffer holds on to only part of the line.
    for (int i = 0; i < 10; ++i) {
        write(QByteArray(3000, 'p'));
        QVERIFY(pending.PendingLength() > 0);
        QVERIFY(pending.PendingLength() <= PendingLine::Keep);
        QCOMPARE(pending.PendingBuffer().size(), pending.PendingLength());
    }
    // Expecting just two paragraphs requires a MaxParagraph of at least 15000.
    const QString shown = QString(PaneAppender::MaxParagraph, 'p') + '\n' +
                          QString(30000 - PaneAppender::MaxParagraph, 'p');
    QCOMPARE(pane->toPlainText(), shown);
    // The CR adds a single line break. If the line were shown again from the kept part, text would
    // be doubled or lost here.
    write("\r");
    QCOMPARE(pane->toPlainText(), shown + '\n');
    QCOMPARE(pending.PendingLength(), 0);
}

// 40,000 bytes without a CR, with colour codes and two-byte characters along
// the way: longer than the pending line keeps and than two paragraphs.
static QByteArray longColouredLine()
{
    QByteArray text;
    for (int i = 0; text.size() < 40000; ++i) {
        text += "word " + QByteArray::number(i) + " caf\xc3\xa9 ";
        // Every 97th word is followed by a code: 11 after word 0, 108 after word 97, 105 after
        // word 194. The formula stays within 11 to 110, and no code reached in 40,000 bytes is a
        // CR, which would read as a line end to the eye.
        if (i % 97 == 0)
            text += QByteArray("\x1b") + char(11 + i % 100);
    }
    return text;
}

void TestTerminalOutput::longLineShowsTheSameHoweverItIsCut_data()
{
    QTest::addColumn<QList<int>>("pieces");
    // The sizes are used in turn and the last one repeats until the text runs out.
    QTest::newRow("reads of 4095 bytes") << QList<int>{4095};
    QTest::newRow("reads of 333 bytes") << QList<int>{333};
    QTest::newRow("reads just below and just above the pending limit") << QList<int>{7999, 8001};
    // The small reads at the end split codes and two-byte characters when the line is already
    // longer than what is kept.
    QTest::newRow("one read past the pending limit, then reads of 1, 2 and 3 bytes")
        << QList<int>{PendingLine::Keep + 7, 1, 2, 3};
}

void TestTerminalOutput::longLineShowsTheSameHoweverItIsCut()
{
    QFETCH(QList<int>, pieces);
    const QByteArray text = longColouredLine();
    QPlainTextEdit whole;
    PendingLine wholePending;
    // The reference goes in as one write, to a pane and pending line of its own. It is recorded
    // before and after the CR, since an unfinished line must look right as well.
    write(text, &whole, &wholePending);
    const QStringList pendingShown = PaneProbe::colouredLines(&whole);
    write("\r", &whole, &wholePending);
    const QStringList completeShown = PaneProbe::colouredLines(&whole);
    QVERIFY(completeShown.size() > 3); // more than two full paragraphs
    // length() counts the paragraph separator, hence the 1 taken off.
    for (int i = 0; i < whole.document()->blockCount(); ++i)
        QVERIFY(whole.document()->findBlockByNumber(i).length() - 1 <= PaneAppender::MaxParagraph);
    QVERIFY(!whole.toPlainText().contains(QChar(0x1b)));

    int at = 0;
    for (int i = 0; at < text.size(); ++i) {
        // qMin picks the last size once the list is used up, then limits it to the bytes left.
        // With {7999, 8001} the reads are 7999, 8001, 8001 and so on.
        const int size = qMin(pieces.at(qMin(i, pieces.size() - 1)), int(text.size()) - at);
        write(text.mid(at, size));
        at += size;
    }
    QCOMPARE(PaneProbe::colouredLines(pane.get()), pendingShown);
    write("\r");
    QCOMPARE(PaneProbe::colouredLines(pane.get()), completeShown);
}

void TestTerminalOutput::idleBell()
{
    bells = 0; // the idle bell does not depend on BEL handling
    // Counted from this write, text comes at 0, 300, 601, 1001 and 1302 seconds. The bell rings at
    // 601 and 1302, where the gap is 301; a gap of exactly 300 is not enough.
    write("first\r");
    QCOMPARE(beeps.count, 0); // the first text after start never rings
    clock.advance(300);
    write("after 300 seconds\r");
    QCOMPARE(beeps.count, 0);
    clock.advance(301);
    write("after 301 seconds\r");
    QCOMPARE(beeps.count, 1);
    clock.advance(200);
    // touch() restarts the count at 801, so the text at 1001 ends a gap of 200 and not of 400.
    output->touch(); // a line was sent
    clock.advance(200);
    write("400 seconds after the last text, 200 after the last line sent\r");
    QCOMPARE(beeps.count, 1);
    clock.advance(301);
    write("x\r");
    QCOMPARE(beeps.count, 2);
}

void TestTerminalOutput::pendingLinesOfTwoPanesAreIndependent()
{
    QPlainTextEdit other;
    other.setReadOnly(true);
    PendingLine otherPending;
    // The writes alternate, so a line kept in the output and not in the PendingLine would mix the
    // two texts.
    write("abc");
    write("xyz", &other, &otherPending);
    write("def\r");
    write("!", &other, &otherPending);
    QCOMPARE(pane->toPlainText(), QString("abcdef\n"));
    QCOMPARE(other.toPlainText(), QString("xyz!"));
    // The CR for the first pane must not end the line of the other: "xyz!" is still pending with
    // its 4 bytes.
    QCOMPARE(otherPending.PendingLength(), 4);
}

void TestTerminalOutput::echoCompletesAPromptWithoutShowingItTwice()
{
    write("login: ");
    // The echo goes on in the prompt's paragraph and its CR ends the pending line. If "login: "
    // stayed pending, the next write would show it again before "Password:".
    output->insertLocalText(pane.get(), &pending, "g8abc\r", Qt::black);
    write("Password:");
    QCOMPARE(pane->toPlainText(), QString("login: g8abc\nPassword:"));
    QCOMPARE(PaneProbe::colouredLines(pane.get()),
             (QStringList{run(Default, "login: ") + " | " + run("FF000000", "g8abc"),
                          run(Default, "Password:")}));
}

void TestTerminalOutput::colourOffKeepsTheColourOfTheEcho()
{
    colour = 0;
    output->insertLocalText(pane.get(), &pending, "Connecting....\r", Qt::red);
    // Colour is off, so the code is ignored and the text takes the colour of what stands before
    // it, here the local message. Qt::red is expected as EE0000, so local colours are darkened for
    // the white pane too.
    write("\x1b\x0bx\r");
    QCOMPARE(PaneProbe::colouredLines(pane.get()),
             (QStringList{run("FFEE0000", "Connecting...."), run("FFEE0000", "x"), ""}));
}

void TestTerminalOutput::appendedMessageStartsAParagraphAndEndsThePendingLine()
{
    write("prompt");
    // Unlike insertLocalText(), this starts a new paragraph although the prompt had no CR. The
    // pending line ends there, so "hi" does not bring "prompt" back.
    output->appendLocalText(pane.get(), &pending, "*** Disconnected\r", Qt::red);
    write("hi\r");
    QCOMPARE(pane->toPlainText(), QString("prompt\n*** Disconnected\nhi\n"));
}

void TestTerminalOutput::paneAtTheBottomFollows()
{
    fillToScroll(200);
    QScrollBar* bar = pane->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    // Within 4 of the bottom still counts as the bottom.
    bar->setValue(bar->maximum() - PaneAppender::BottomSlack);
    write(numberedLines(200, 20));
    settle();
    QCOMPARE(bar->value(), bar->maximum());
    // An incomplete line has to scroll into view like a complete one, or a prompt would stay
    // hidden below the edge.
    write("a prompt without CR");
    settle();
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(pane->document()->lastBlock().text(), QString("a prompt without CR"));
}

void TestTerminalOutput::paneScrolledBackKeepsItsView()
{
    fillToScroll(200);
    QScrollBar* bar = pane->verticalScrollBar();
    // One more than the slack is the first position that counts as scrolled back.
    bar->setValue(bar->maximum() - PaneAppender::BottomSlack - 1);
    const int value = bar->value();
    const QString top = PaneProbe::topLine(pane.get());
    // The prompt is completed in place below the view. Replacing a pending line must not move the
    // scroll bar any more than appending does.
    write("prompt");
    write(" completed\r");
    write(numberedLines(200, 50));
    settle();
    // The same value shows the same lines only because nothing is trimmed at this size; the top
    // line is compared as well for that reason.
    QCOMPARE(bar->value(), value);
    QCOMPARE(PaneProbe::topLine(pane.get()), top);
    QVERIFY(pane->toPlainText().contains("line 199\nprompt completed\nline 200\n"));
    QVERIFY(pane->toPlainText().endsWith("line 249\n"));
}

void TestTerminalOutput::selectionSurvivesNewText_data()
{
    QTest::addColumn<bool>("scrolledBack");
    QTest::newRow("a selection made while scrolled back") << true;
    QTest::newRow("a selection made at the bottom") << false;
}

void TestTerminalOutput::selectionSurvivesNewText()
{
    QFETCH(bool, scrolledBack);
    fillToScroll(200);
    if (scrolledBack)
        pane->verticalScrollBar()->setValue(0);
    const QTextBlock line = pane->document()->findBlockByNumber(scrolledBack ? 3 : 198);
    QTextCursor selection(line);
    // EndOfBlock stops before the paragraph separator, so the selection holds the text of that
    // line alone.
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    pane->setTextCursor(selection);
    const QString selected = pane->textCursor().selectedText();

    // Completing a pending line edits the document. Doing that through the pane's own cursor would
    // lose the selection.
    write("pending");
    write(" line\r");
    write(numberedLines(200, 10));
    settle();
    QCOMPARE(pane->textCursor().selectedText(), selected);
    // The start is compared too, as the same text could be selected at another place.
    QCOMPARE(pane->textCursor().selectionStart(), line.position());
    QVERIFY(pane->toPlainText().endsWith("line 199\npending line\nline 200\n"
                                         "line 201\nline 202\nline 203\nline 204\nline 205\n"
                                         "line 206\nline 207\nline 208\nline 209\n"));
}

void TestTerminalOutput::completingAPendingLineLeavesTheFocusAlone()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* terminal = new QPlainTextEdit;
    terminal->setReadOnly(true);
    auto* input = new QLineEdit;
    // The layout hands both widgets to the window, which deletes them at the end of the test.
    layout->addWidget(terminal);
    layout->addWidget(input);
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    input->setFocus();
    // Focus arrives through events, so the test waits for it; otherwise the checks below could
    // fail for want of focus at the start.
    QTRY_VERIFY(input->hasFocus());

    PendingLine line;
    write("Password:", terminal, &line);
    write(" ok\r", terminal, &line);
    write("more", terminal, &line);
    write("\r", terminal, &line);
    QVERIFY(input->hasFocus());
    QVERIFY(!terminal->hasFocus());
    QCOMPARE(terminal->toPlainText(), QString("Password: ok\nmore\n"));
}

void TestTerminalOutput::scrollbackKeepsTheNewestLinesAndThePendingLine()
{
    // `total` should be a multiple of 400: the loop writes full batches, and a remainder would put
    // lines after "line total - 1", which the checks below take as the last.
    const int total = PaneAppender::maxLines() + PaneAppender::trimBatch() + 1000;
    // All in one turn of the event loop, as in a flood: trimmed as it goes.
    QTextDocument* document = pane->document();
    for (int first = 0; first < total; first += 400) {
        write(numberedLines(first, 400));
        // Trimming may wait until a whole batch is over the limit. The 1 is the empty paragraph
        // after the last CR.
        QVERIFY(document->blockCount() <= PaneAppender::maxLines() + PaneAppender::trimBatch() + 1);
    }
    write("prompt");
    settle();
    QVERIFY(document->blockCount() <= PaneAppender::maxLines());
    QVERIFY(document->blockCount() >= PaneAppender::maxLines() - PaneAppender::trimBatch());
    QCOMPARE(document->lastBlock().text(), QString("prompt"));
    QCOMPARE(document->lastBlock().previous().text(), QStringLiteral("line %1").arg(total - 1));
    // The oldest line kept is a whole line, and every line after it is there.
    const int oldest = total - (document->blockCount() - 1);
    QCOMPARE(document->firstBlock().text(), QStringLiteral("line %1").arg(oldest));
    QCOMPARE(PaneProbe::colourAt(pane.get(), 0), QString(Default));

    // The pending line must still be found in the document after its position has moved with the
    // trimming.
    write("> ok\r");
    settle();
    QCOMPARE(document->lastBlock().previous().text(), QString("prompt> ok"));
}

void TestTerminalOutput::scrollbackSettingAppliesToEveryPaneAtOnce()
{
    QPlainTextEdit other;
    PendingLine otherLine;
    for (int first = 0; first < 3000; first += 500) {
        write(numberedLines(first, 500));
        write(numberedLines(first, 500), &other, &otherLine);
    }
    settle();
    PaneAppender::settle(&other);
    // 3000 lines and the empty last paragraph. The default limit has to be above this, or lines
    // would be gone before the setting changes.
    QCOMPARE(pane->document()->blockCount(), 3001);
    // A smaller scrollback trims the panes that hold more now, not at their
    // next text.
    PaneAppender::setMaxLines(1000);
    // The limit is shared by all panes and outlives this test. The guard restores it even when a
    // failed check returns early.
    const auto restore = qScopeGuard([] { PaneAppender::setMaxLines(Scrollback::DefaultLines); });
    for (const QPlainTextEdit* p : {static_cast<const QPlainTextEdit*>(pane.get()),
                                    static_cast<const QPlainTextEdit*>(&other)}) {
        // Checked without another write or settle(): setMaxLines() itself has to do the trimming.
        QVERIFY(p->document()->blockCount() <= 1000);
        QVERIFY(p->document()->blockCount() >= 1000 - PaneAppender::trimBatch());
        QCOMPARE(p->document()->lastBlock().previous().text(), QString("line 2999"));
    }
    // And text from now on keeps to it.
    for (int first = 3000; first < 6000; first += 500)
        write(numberedLines(first, 500));
    settle();
    QVERIFY(pane->document()->blockCount() <= 1000);
    QCOMPARE(pane->document()->lastBlock().previous().text(), QString("line 5999"));
}

void TestTerminalOutput::scrollbackTrimKeepsAScrolledBackView()
{
    // The pane ends up with maxLines() - 9 blocks, the empty one included, just below the limit.
    // Settling after each batch keeps the layout up to date, so the scroll bar's range is right.
    const int before = PaneAppender::maxLines() - 10;
    for (int first = 0; first < before; first += 500) {
        write(numberedLines(first, qMin(500, before - first)));
        settle();
    }
    QScrollBar* bar = pane->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int value = bar->value();
    const QString top = PaneProbe::topLine(pane.get());

    // 20 more lines bring it to 11 blocks over the limit, which makes settle() trim.
    write(numberedLines(before, 20));
    settle();
    QVERIFY(pane->document()->blockCount() <=
            PaneAppender::maxLines() - PaneAppender::trimBatch() + 30);
    // Lines removed above the view shift everything up, so the value has to fall by as much for
    // the same line to stay on top.
    QVERIFY(bar->value() < value);
    QCOMPARE(PaneProbe::topLine(pane.get()), top);
    // A second settle() with no new text must leave the view where it is.
    settle();
    QCOMPARE(PaneProbe::topLine(pane.get()), top);
}

QTEST_MAIN(TestTerminalOutput)
#include "tst_terminaloutput.moc"
