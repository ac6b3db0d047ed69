/*
 * Writes numbered lines into a shown QPlainTextEdit, settles them, and then reads the pane's own
 * document to see what the writing left there. One test looks at which blocks' layouts still cache
 * their glyphs, the other at the font strategy of each text fragment. Both go through
 * PaneWriter::write() and then settle() before they look. QtTest runs init() and cleanup() around
 * each data row, so no row sees text or cached layouts of another.
 */
#include "stream/PaneAppender.h"
#include "stream/PaneBatch.h"
#include "stream/PaneWriter.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>
#include <memory>

namespace {

// `count` numbered lines in `colour`, as the decoder gives them.
TextRuns lines(int first, int count, quint32 colour = TextRun::NoColour)
{
    TextRuns runs;
    for (int i = first; i < first + count; ++i) {
        runs.append(TextRun::textRun(QStringLiteral("1:Fm G8ABC To G8XYZ <I C S%1> line %2")
                                         .arg(i % 8)
                                         .arg(i),
                                     colour));
        // The end is a run of its own, so a caller can leave the last line open by removing the
        // last run.
        runs.append(TextRun::paragraphEnd());
    }
    return runs;
}

// The numbers of the blocks whose layouts keep their glyphs.
QList<int> cachedBlocks(const QPlainTextEdit* pane)
{
    // Collected in document order, so the numbers ascend and can be compared directly with an
    // ascending list.
    QList<int> numbers;
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next())
        if (block.layout()->cacheEnabled())
            numbers.append(block.blockNumber());
    return numbers;
}

} // namespace

class TestPaneBatch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void onlyTheNewestLinesKeepTheirGlyphs_data();
    void onlyTheNewestLinesKeepTheirGlyphs();
    void nodeTextSkipsTheShapingItDoesNotNeed_data();
    void nodeTextSkipsTheShapingItDoesNotNeed();

private:
    // The end of a settle interval, then the pane's own events.
    void settle()
    {
        // Called directly, so the test need not wait for the interval to run out.
        PaneAppender::settle(pane.get());
        QCoreApplication::processEvents();
    }

    // Has no parent widget, so this pointer alone owns it.
    std::unique_ptr<QPlainTextEdit> pane;
};

void TestPaneBatch::init()
{
    pane = std::make_unique<QPlainTextEdit>();
    pane->setReadOnly(true);
    // A bar that is always there keeps the viewport's width the same when the text outgrows the
    // view, so lines do not wrap anew at that moment.
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->resize(400, 200);
    pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
}

void TestPaneBatch::cleanup()
{
    pane.reset();
}

void TestPaneBatch::onlyTheNewestLinesKeepTheirGlyphs_data()
{
    // Lines written in batches of these sizes, each settled before the next;
    // a negative size: that many lines, the last one left without its end
    // until the next batch.
    QTest::addColumn<QVector<int>>("batches");

    QTest::newRow("lines settled one at a time keep the newest screenfuls only")
        << QVector<int>(3 * PaneBatch::CachedNewestLines, 1);
    // Parentheses matter: (40, 7) is forty batches of seven lines, 280 in all, while {40, 7} would
    // be two batches.
    QTest::newRow("batches of a busy channel pass their glyphs on as they scroll up")
        << QVector<int>(40, 7);
    QTest::newRow("one batch longer than the lines kept leaves none older cached")
        << QVector<int>{PaneBatch::CachedNewestLines * 2 + 5};
    QTest::newRow("small batches after a long one still drop the oldest")
        << (QVector<int>{PaneBatch::CachedNewestLines + 10} + QVector<int>(30, 3));
    QTest::newRow("a flood after a screenful leaves none of the screenful cached")
        << QVector<int>{PaneBatch::CachedNewestLines, PaneBatch::CachedNewestLines * 3};
    QTest::newRow("a line completed by the next batch keeps its glyphs with it")
        << QVector<int>(50, -3);
}

void TestPaneBatch::onlyTheNewestLinesKeepTheirGlyphs()
{
    QFETCH(QVector<int>, batches);
    int written = 0;
    bool openLine = false;
    for (const int size : batches) {
        TextRuns runs = lines(written, qAbs(size));
        if (openLine)
            runs.prepend(TextRun::textRun(QStringLiteral(" and its end"), TextRun::NoColour));
        // Set only after the test above, which needs to know how the previous batch ended.
        openLine = size < 0;
        if (openLine)
            runs.removeLast();
        PaneWriter::write(pane.get(), runs, [] {});
        written += qAbs(size);
        settle();
        QVERIFY(pane->verticalScrollBar()->value() == pane->verticalScrollBar()->maximum());
    }

    const int last = pane->document()->blockCount() - 1;
    QList<int> newest;
    // Both ends count, hence the + 1: with last = 100 and a limit of 30, the blocks are 71 to 100.
    // A document shorter than the limit starts at block 0.
    for (int number = qMax(0, last - PaneBatch::CachedNewestLines + 1); number <= last; ++number)
        newest.append(number);
    // Equality checks both directions: no older block still cached, no newer one missing.
    QCOMPARE(cachedBlocks(pane.get()), newest);
}

void TestPaneBatch::nodeTextSkipsTheShapingItDoesNotNeed_data()
{
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<bool>("darkPane");

    // The cast gives the value the column's declared type, which QtTest checks when the row is
    // filled.
    QTest::newRow("text in the pane's own colour") << quint32(TextRun::NoColour) << false;
    QTest::newRow("text in a colour of the node") << quint32(0xFF00A000) << false;
    QTest::newRow("coloured text made readable again on a dark pane") << quint32(0xFF101010)
                                                                      << true;
}

void TestPaneBatch::nodeTextSkipsTheShapingItDoesNotNeed()
{
    QFETCH(quint32, colour);
    QFETCH(bool, darkPane);
    PaneWriter::write(pane.get(), lines(0, 5, colour), [] {});
    settle();
    // Switched after the text is written, so this row checks the formats of text already in the
    // document.
    if (darkPane)
        PaneWriter::setScheme(pane.get(), PaneWriter::Scheme::Dark);

    int fragments = 0;
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // The strategy is a set of flags, so one bit is tested and others may be set beside
            // it.
            QVERIFY2(format.fontStyleStrategy() & QFont::PreferNoShaping,
                     qPrintable(it.fragment().text()));
            // As the layout draws it.
            QVERIFY(format.font().resolve(pane->document()->defaultFont()).styleStrategy() &
                    QFont::PreferNoShaping);
            ++fragments;
        }
    // Without this, a pane with no text would pass, as the loop would check nothing. Five
    // non-empty lines give at least one fragment each.
    QVERIFY(fragments >= 5);
}

// Widgets need the QApplication that this macro creates.
QTEST_MAIN(TestPaneBatch)
#include "tst_panebatch.moc"
