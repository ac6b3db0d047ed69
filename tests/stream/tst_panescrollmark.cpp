// The scrolled-back mark under a flood, as a screen reader meets it: every
// change of its text is an accessibility event, and a reader that gets
// dozens a second drops what it was about to say. While the mark shows, its
// text changes at most once an interval, and the count it shows catches up.
#include "stream/PaneFollow.h"
#include "stream/PaneScrollMark.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

class TestPaneScrollMark : public QObject {
    Q_OBJECT
private slots:
    void aFloodChangesTheMarkOnceAnInterval();
};

void TestPaneScrollMark::aFloodChangesTheMarkOnceAnInterval()
{
    QPlainTextEdit pane;
    pane.resize(400, 200);
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("line %1").arg(i);
    pane.setPlainText(lines.join(QLatin1Char('\n')));
    auto* mark = new PaneScrollMark(&pane);
    qint64 now = 1000000;
    mark->setClock([&now] { return now; });
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QVERIFY(!PaneFollow::of(&pane)->following());

    // Each change of the text is a name change of the mark's button, the
    // event a screen reader gets (Qt sends one for every setText).
    QSignalSpy changes(mark, &PaneScrollMark::textChanged);

    // The first lines bring the mark up, with its count at once.
    mark->linesAdded(1);
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->shownText(), QStringLiteral("1 new line below \u2014 End to follow"));
    // A flood of 2,000 lines in the same second changes nothing more.
    for (int i = 0; i < 2000; ++i)
        mark->linesAdded(1);
    QCOMPARE(mark->count(), 2001);
    QCOMPARE(changes.size(), 1);
    // The interval over, the next line says the count as it stands.
    now += PaneScrollMark::TextIntervalMs;
    mark->linesAdded(1);
    QCOMPARE(mark->shownText(), QStringLiteral("2002 new lines below \u2014 End to follow"));
    QCOMPARE(changes.size(), 2);
    // And a flood that stops within the interval is caught up on when it ends.
    now += 10;
    mark->linesAdded(5);
    QTRY_COMPARE(mark->shownText(), QStringLiteral("2007 new lines below \u2014 End to follow"));
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes.last().first().toString(), mark->shownText());
}

QTEST_MAIN(TestPaneScrollMark)
#include "tst_panescrollmark.moc"
