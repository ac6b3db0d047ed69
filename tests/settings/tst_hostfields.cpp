// The two conversions every host field goes through: cutting UTF-8 text to
// a byte limit, and reading the port's leading number.
#include "settings/Utf8Cut.h"
#include "stream/DecimalReader.h"

#include <QtTest>

#include <limits>

class TestHostFields : public QObject {
    Q_OBJECT

private slots:
    void cutsWithoutSplittingCharacters_data();
    void cutsWithoutSplittingCharacters();
    void readsLeadingNumber_data();
    void readsLeadingNumber();
};

void TestHostFields::cutsWithoutSplittingCharacters_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("text within the limit is kept") << QByteArray("abc") << 5 << QByteArray("abc");
    QTest::newRow("text exactly at the limit is kept")
        << QByteArray("abcde") << 5 << QByteArray("abcde");
    QTest::newRow("ASCII is cut at the limit") << QByteArray("abcdef") << 5 << QByteArray("abcde");
    // "é" is two bytes: C3 A9.
    QTest::newRow("a two-byte character crossing the limit is dropped whole")
        << QByteArray("abcd\xC3\xA9") << 5 << QByteArray("abcd");
    QTest::newRow("a two-byte character ending at the limit is kept")
        << QByteArray("abc\xC3\xA9z") << 5 << QByteArray("abc\xC3\xA9");
    // "€" is three bytes: E2 82 AC.
    QTest::newRow("a three-byte character cut after its first byte goes")
        << QByteArray("abcd\xE2\x82\xAC") << 5 << QByteArray("abcd");
    QTest::newRow("a three-byte character cut after its second byte goes")
        << QByteArray("abc\xE2\x82\xAC") << 5 << QByteArray("abc");
    // U+1F4E1 is four bytes: F0 9F 93 A1.
    QTest::newRow("a four-byte character cut after its third byte goes")
        << QByteArray("ab\xF0\x9F\x93\xA1") << 5 << QByteArray("ab");
    QTest::newRow("stray continuation bytes are cut at the limit, not emptied")
        << QByteArray(10, '\x80') << 5 << QByteArray(5, '\x80');
    QTest::newRow("a limit of zero gives empty text") << QByteArray("abc") << 0 << QByteArray();
}

void TestHostFields::cutsWithoutSplittingCharacters()
{
    QFETCH(QByteArray, text);
    QFETCH(int, limit);
    QFETCH(QByteArray, expected);
    QCOMPARE(Utf8Cut(text, limit), expected);
}

void TestHostFields::readsLeadingNumber_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain digits") << QByteArray("8011") << 8011;
    QTest::newRow("digits then letters give the digits") << QByteArray("23abc") << 23;
    QTest::newRow("letters only give 0") << QByteArray("abc") << 0;
    QTest::newRow("empty text gives 0") << QByteArray() << 0;
    QTest::newRow("leading white space is skipped") << QByteArray(" \t\n23") << 23;
    QTest::newRow("a plus sign is allowed") << QByteArray("+23") << 23;
    QTest::newRow("a minus sign gives a negative number") << QByteArray("-5") << -5;
    QTest::newRow("a sign without digits gives 0") << QByteArray("-x") << 0;
    QTest::newRow("white space after the sign stops the number") << QByteArray("- 5") << 0;
    QTest::newRow("a port beyond 65535 is kept as typed") << QByteArray("70000") << 70000;
    QTest::newRow("the largest int is read exactly")
        << QByteArray("2147483647") << std::numeric_limits<int>::max();
    QTest::newRow("the smallest int is read exactly")
        << QByteArray("-2147483648") << std::numeric_limits<int>::min();
    QTest::newRow("a number too large for int gives the largest int")
        << QByteArray("99999999999999999999999999") << std::numeric_limits<int>::max();
    QTest::newRow("a number too small for int gives the smallest int")
        << QByteArray("-99999999999999999999999999") << std::numeric_limits<int>::min();
}

void TestHostFields::readsLeadingNumber()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QCOMPARE(DecimalReader::leadingInt(text, DecimalReader::OutOfRange::Clamp), expected);
}

QTEST_APPLESS_MAIN(TestHostFields)
#include "tst_hostfields.moc"
