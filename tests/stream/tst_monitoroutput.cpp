/*
 * Feeds raw bytes to a monitor decoder and checks the paragraphs, colours and scroll position that
 * result in a real text pane. Each write() decodes one chunk into text runs and passes them
 * straight to the pane, while bytes the decoder holds back stay in it until a later chunk. A test
 * therefore picks its chunk boundaries by how it splits its calls. Text can be compared right
 * after write(), but scroll positions need settle() first. The pane and decoder are rebuilt for
 * every test and data row.
 */
#include "PaneProbe.h"
#include "stream/LineDecoder.h"
#include "stream/PaneAppender.h"
#include "stream/PaneWriter.h"

#include <QScrollBar>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

namespace {

using Calls = QList<QByteArray>;

// Colours are compared as hex text with the alpha first, so opaque black is FF000000.
const char* const Blue = "FF0000C0";
const char* const Red = "FFC00000";
const char* const Own = "none"; // no colour set yet: the pane's own

} // namespace

class TestMonitorOutput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lines_data();
    void lines();
    void incompleteLineWaitsForItsCr();
    void overlongIncompleteLineIsShownInPlace();
    void paneScrolledBackKeepsItsViewAndTheBottomFollows();

private:
    void write(const QByteArray& text);
    // Lays out and follows what the pane received, as the end of the settle
    // interval does.
    void settle()
    {
        PaneAppender::settle(pane.get());
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QPlainTextEdit> pane;
    // The decoder gets the address of this flag, so lines() can still switch colour after init()
    // has built the decoder.
    qint32 colour = 1;
    int bells = 1; // a monitor pane rings none whatever the flag says
    // The monitor pane's decoder and writer, as a session view has them.
    std::unique_ptr<LineDecoder> decoder;
};

// QtTest runs this before each data row too, so neither held-back bytes nor the last colour reach
// the next row.
void TestMonitorOutput::init()
{
    pane = std::make_unique<QPlainTextEdit>();
    pane->setReadOnly(true);
    // A bar that is always there keeps the text width, and so the wrapping, the same once the text
    // outgrows the pane.
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->resize(400, 200);
    pane->show();
    colour = 1;
    decoder = std::make_unique<LineDecoder>(LineDecoder::Kind::Monitor, &bells, &colour);
}

void TestMonitorOutput::cleanup()
{
    decoder.reset();
    pane.reset();
}

void TestMonitorOutput::write(const QByteArray& text)
{
    TextRuns runs;
    decoder->decode(text.constData(), text.size(), runs);
    // QFAIL returns from the lambda alone: the failure is recorded, but write() carries on.
    PaneWriter::write(pane.get(), runs, [] { QFAIL("a monitor pane rang a bell"); });
}

void TestMonitorOutput::lines_data()
{
    // Each row must stream its values in this column order. In "shown", every list item is a
    // paragraph and " | " parts the runs within one; the closing "" is the empty paragraph that
    // the last CR opens.
    QTest::addColumn<bool>("colourOn");
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("a line completed in a later call is one paragraph")
        << true << Calls{"abc", "def\r"} << QStringList{run(Own, "abcdef"), ""};
    QTest::newRow("code 0x11 is blue, other codes red, a line without code keeps the red")
        << true << Calls{"\x1b\x11x\r\x1b\x10y\rz\r"}
        << QStringList{run(Blue, "x"), run(Red, "y"), run(Red, "z"), ""};
    QTest::newRow("a line without code keeps the colour of a coded line of an earlier call")
        << true << Calls{"\x1b\x11x\r", "plain\r"}
        << QStringList{run(Blue, "x"), run(Blue, "plain"), ""};
    QTest::newRow("with colour off coded lines are black and plain lines keep it")
        << false << Calls{"\x1b\x11x\r\x1b\x10y\rz\r"}
        << QStringList{run("FF000000", "x"), run("FF000000", "y"), run("FF000000", "z"), ""};
    QTest::newRow("several lines in one call, the incomplete last one waits")
        << true << Calls{"a\rb\rc"} << QStringList{run(Own, "a"), run(Own, "b"), ""};
    QTest::newRow("a call of no bytes shows nothing") << true << Calls{""} << QStringList{""};
    // The CR is taken as the code byte, so it ends no line: no empty paragraph comes before
    // "plain", which turns red because CR is not 0x11.
    QTest::newRow("ESC alone before CR sets the other colour and shows nothing")
        << true << Calls{"\x1b\rplain\r"} << QStringList{run(Red, "plain"), ""};
    QTest::newRow("a code byte and its text in separate calls")
        << true << Calls{"\x1b", "\x11", "x\r"} << QStringList{run(Blue, "x"), ""};
    // The length is given because the text holds a NUL. Of the 7 bytes, "c" and the first CR are
    // dropped, so "d" joins "ab" and the second CR ends "abd".
    QTest::newRow("a NUL ends what is shown of a line, its CR included")
        << true << Calls{bytes("ab\0c\rd\r", 7)} << QStringList{run(Own, "abd"), ""};
    QTest::newRow("a line of 600 bytes is one paragraph")
        << true << Calls{"\x1b\x10" + QByteArray(600, 'm') + '\r'}
        << QStringList{run(Red, QString(600, 'm')), ""};
    // The literal is split before "end" because "e" is a hex digit and would be read as part of
    // the \x10 escape.
    QTest::newRow("an incomplete line of 3000 bytes is shown whole once complete")
        << true
        << Calls{"\x1b\x11" + QByteArray(3000, 'm'), "\x1b\x10"
                                                     "end\r"}
        << QStringList{run(Blue, QString(3000, 'm')) + " | " + run(Red, "end"), ""};
    QTest::newRow("a UTF-8 character split between calls is shown whole")
        << true << Calls{"\xc3", "\xa9\r"} << QStringList{run(Own, QString(QChar(0xe9))), ""};
    QTest::newRow("a code within a line colours the text after it")
        << true
        << Calls{"\x1b\x11"
                 "G8ABC> \x1b\x10"
                 "answer\r"}
        << QStringList{run(Blue, "G8ABC> ") + " | " + run(Red, "answer"), ""};
    // Turning colour off affects coded text only: what precedes the first code keeps the pane's
    // own colour.
    QTest::newRow("a code within a line with colour off is black")
        << false
        << Calls{"plain \x1b\x11"
                 "x\r"}
        << QStringList{run(Own, "plain ") + " | " + run("FF000000", "x"), ""};
    QTest::newRow("an ESC at the end of a call waits for its code byte")
        << true
        << Calls{"ab\x1b", "\x11"
                           "cd\r"}
        << QStringList{run(Own, "ab") + " | " + run(Blue, "cd"), ""};
    // The 2500 bytes may be shown before their CR comes, but the ESC must stay behind or 0x11
    // would arrive as plain text.
    QTest::newRow("an ESC at the end of a call past the carry limit waits for its code byte")
        << true
        << Calls{QByteArray(2500, 'm') + "\x1b", "\x11"
                                                 "cd\r"}
        << QStringList{run(Own, QString(2500, 'm')) + " | " + run(Blue, "cd"), ""};
    QTest::newRow("an overlong line whose shown start ends with ESC takes its code from the rest")
        << true << Calls{QByteArray(2500, 'm') + "\x1b\x11", "cd\r"}
        << QStringList{run(Own, QString(2500, 'm')) + " | " + run(Blue, "cd"), ""};
    // The code bytes don't count towards the limit: the first paragraph holds exactly MaxParagraph
    // letters, and the 10 left over keep the blue.
    QTest::newRow("a line longer than a full paragraph goes on in a new one")
        << true << Calls{"\x1b\x11" + QByteArray(PaneAppender::MaxParagraph + 10, 'n') + '\r'}
        << QStringList{run(Blue, QString(PaneAppender::MaxParagraph, 'n')),
                       run(Blue, QString(10, 'n')), ""};
}

void TestMonitorOutput::lines()
{
    QFETCH(bool, colourOn);
    QFETCH(Calls, calls);
    QFETCH(QStringList, shown);
    colour = colourOn;
    for (const QByteArray& call : calls)
        write(call);
    QCOMPARE(PaneProbe::colouredLines(pane.get()), shown);
}

void TestMonitorOutput::incompleteLineWaitsForItsCr()
{
    write("abc");
    QCOMPARE(pane->toPlainText(), QString());
    QCOMPARE(decoder->pendingBytes(), QByteArray("abc"));
    write("def\r");
    QCOMPARE(pane->toPlainText(), QString("abcdef\n"));
    QVERIFY(decoder->pendingBytes().isEmpty());
}

void TestMonitorOutput::overlongIncompleteLineIsShownInPlace()
{
    // Five calls bring 7500 bytes without a CR. As the decoder may keep no more than CarryLimit,
    // the rest has to reach the pane early, yet still end up as one paragraph.
    for (int i = 0; i < 5; ++i) {
        write(QByteArray(1500, 'm'));
        QVERIFY(decoder->pendingBytes().size() <= LineDecoder::CarryLimit);
    }
    write("\r");
    QCOMPARE(pane->toPlainText(), QString(7500, 'm') + '\n');
    QVERIFY(decoder->pendingBytes().isEmpty());
}

void TestMonitorOutput::paneScrolledBackKeepsItsViewAndTheBottomFollows()
{
    QByteArray lines;
    for (int i = 0; i < 200; ++i)
        lines += "\x1b\x11"
                 "frame " +
                 QByteArray::number(i) + '\r';
    write(lines);
    settle();
    QScrollBar* bar = pane->verticalScrollBar();
    // Makes sure there is enough to scroll; with a short range the checks below would prove
    // little.
    QVERIFY(bar->maximum() > 100);
    QCOMPARE(bar->value(), bar->maximum());

    write(lines);
    settle();
    QCOMPARE(bar->value(), bar->maximum());

    // One step beyond the slack is the nearest position to the end that counts as scrolled back.
    bar->setValue(bar->maximum() - PaneAppender::BottomSlack - 1);
    const int value = bar->value();
    const QString top = PaneProbe::topLine(pane.get());
    write(lines);
    settle();
    QCOMPARE(bar->value(), value);
    // An equal bar value alone could still hide different text, so the top line is compared as
    // well.
    QCOMPARE(PaneProbe::topLine(pane.get()), top);
}

// The pane is a widget and needs the application object this macro creates. The moc file is
// included because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMonitorOutput)
#include "tst_monitoroutput.moc"
