#include "stream/PaneSearch.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using Positions = QVector<int>;

// The matches of a text in a pane's document, and stepping through them.
class TestPaneSearch : public QObject {
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void stepping_data();
    void stepping();
    void manyMatchesAreAllCounted();
    void positionsSelectTheMatchedText();
    void aMatchIsFoundAfterTheOldestLinesWentAway();
};

void TestPaneSearch::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<Positions>("expected");

    QTest::newRow("without match case, any case matches")
        << "CQ de G0ABC\ncq cq\nCq"
        << "cq" << false << Positions{0, 12, 15, 18};
    QTest::newRow("with match case, only the same case matches")
        << "CQ de G0ABC\ncq cq\nCq"
        << "cq" << true << Positions{12, 15};
    QTest::newRow("a text that is nowhere has no match") << "CQ de G0ABC\nNODES"
                                                         << "QST" << false << Positions{};
    QTest::newRow("an empty text has no match") << "CQ de G0ABC"
                                                << "" << false << Positions{};
    QTest::newRow("an empty document has no match") << ""
                                                    << "CQ" << false << Positions{};
    QTest::newRow("matches do not overlap") << "aaaaa"
                                            << "aa" << false << Positions{0, 2};
    QTest::newRow("a match at the very end is found") << "line one\nline two"
                                                      << "two" << false << Positions{14};
    QTest::newRow("text does not match across a line end") << "G0\nABC"
                                                           << "G0ABC" << false << Positions{};
    QTest::newRow("non-Latin text matches without case") << "Übertragung\nübertragung"
                                                         << "ÜBER" << false << Positions{0, 12};
}

void TestPaneSearch::matches()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(bool, matchCase);
    QFETCH(Positions, expected);
    QTextDocument document;
    document.setPlainText(text);
    const PaneSearch search(&document, needle, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    QCOMPARE(search.positions(), expected);
    QCOMPARE(search.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(search.indexAt(expected.at(i)), i);
}

void TestPaneSearch::stepping_data()
{
    // "ab" at 0, 10, 20 in the document.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("previous");

    QTest::newRow("before the first match, next is the first and previous wraps to the last")
        << 0 << 0 << 2;
    QTest::newRow("on a match, next is that match and previous the one before") << 10 << 1 << 0;
    QTest::newRow("between matches, next and previous are the neighbours") << 15 << 2 << 1;
    QTest::newRow("after the last match, next wraps to the first") << 25 << 0 << 2;
}

void TestPaneSearch::stepping()
{
    QFETCH(int, from);
    QFETCH(int, next);
    QFETCH(int, previous);
    QTextDocument document;
    document.setPlainText(QStringLiteral("ab-------\nab-------\nab-------"));
    const PaneSearch search(&document, QStringLiteral("ab"), Qt::CaseSensitive);
    QCOMPARE(search.positions(), (Positions{0, 10, 20}));
    QCOMPARE(search.nextFrom(from), next);
    QCOMPARE(search.previousBefore(from), previous);
}

void TestPaneSearch::manyMatchesAreAllCounted()
{
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << QStringLiteral("%1 fm G0ABC to CQ via NODE%2").arg(i).arg(i % 7);
    QTextDocument document;
    document.setPlainText(lines.join(QLatin1Char('\n')));
    const PaneSearch all(&document, QStringLiteral("g0abc"), Qt::CaseInsensitive);
    QCOMPARE(all.count(), 20000);
    const PaneSearch some(&document, QStringLiteral("NODE3"), Qt::CaseSensitive);
    QCOMPARE(some.count(), 20000 / 7 + (20000 % 7 > 3 ? 1 : 0));
    const PaneSearch none(&document, QStringLiteral("g0abc"), Qt::CaseSensitive);
    QCOMPARE(none.count(), 0);
    QCOMPARE(none.nextFrom(0), -1);
    QCOMPARE(none.previousBefore(0), -1);
}

void TestPaneSearch::positionsSelectTheMatchedText()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("first\nsecond G0ABC\nthird g0abc here"));
    const PaneSearch search(&document, QStringLiteral("G0ABC"), Qt::CaseInsensitive);
    QCOMPARE(search.count(), 2);
    for (int start : search.positions()) {
        QTextCursor cursor(&document);
        cursor.setPosition(start);
        cursor.setPosition(start + search.length(), QTextCursor::KeepAnchor);
        QCOMPARE(cursor.selectedText().toUpper(), QStringLiteral("G0ABC"));
    }
}

void TestPaneSearch::aMatchIsFoundAfterTheOldestLinesWentAway()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("old CQ\nnew CQ"));
    QTextCursor oldest(&document);
    oldest.setPosition(0);
    oldest.setPosition(document.findBlockByNumber(1).position(), QTextCursor::KeepAnchor);
    oldest.removeSelectedText();
    const PaneSearch search(&document, QStringLiteral("CQ"), Qt::CaseSensitive);
    QCOMPARE(search.positions(), (Positions{4}));
}

QTEST_MAIN(TestPaneSearch)
#include "tst_panesearch.moc"
