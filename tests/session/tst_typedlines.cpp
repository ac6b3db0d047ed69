#include "session/TypedLines.h"

#include <QtTest>

using Lines = QList<QByteArray>;

// What a Return sends for the text of the input line: typed, or pasted with
// its line ends.
class TestTypedLines : public QObject {
    Q_OBJECT
private slots:
    void linesOfTheText_data();
    void linesOfTheText();
};

void TestTypedLines::linesOfTheText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("a typed line goes out with a CR") << QByteArray("PORTS") << Lines{"PORTS\r"};
    QTest::newRow("an empty line is one CR") << QByteArray() << Lines{"\r"};
    QTest::newRow("a pasted block ending with its line end sends no empty line after it")
        << QByteArray("PORTS\nINFO\nUSERS\n") << Lines{"PORTS\r", "INFO\r", "USERS\r"};
    QTest::newRow("a pasted block without a last line end")
        << QByteArray("PORTS\nINFO") << Lines{"PORTS\r", "INFO\r"};
    QTest::newRow("CR LF line ends from another system are one line end each")
        << QByteArray("PORTS\r\nINFO\r\n") << Lines{"PORTS\r", "INFO\r"};
    QTest::newRow("an empty line inside the block is sent")
        << QByteArray("A\n\nB\n") << Lines{"A\r", "\r", "B\r"};
    QTest::newRow("a lone line end is one CR") << QByteArray("\n") << Lines{"\r"};
}

void TestTypedLines::linesOfTheText()
{
    QFETCH(QByteArray, text);
    QFETCH(Lines, lines);
    QCOMPARE(TypedLines(text), lines);
}

QTEST_GUILESS_MAIN(TestTypedLines)
#include "tst_typedlines.moc"
