#include "stream/CharsetFallback.h"

#include <QTextCodec>
#include <QtTest>

// The 8-bit fallbacks read every byte as Qt's codec of the same name does
// (Qt Core's in Qt 5, Core5Compat's in Qt 6), which the program itself no
// longer links.
class TestCharsetFallback : public QObject {
    Q_OBJECT
private slots:
    void everyByteReadsAsQtsCodec_data();
    void everyByteReadsAsQtsCodec();
    void namesAreTakenWhateverTheirCase_data();
    void namesAreTakenWhateverTheirCase();
};

void TestCharsetFallback::everyByteReadsAsQtsCodec_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("firstByte");
    QTest::newRow("Windows-1252, all 256 bytes") << QByteArray("windows-1252") << 0;
    // IBM's own CP437 puts three control codes elsewhere (0x1A, 0x1C, 0x7F);
    // below 0x80 text is ASCII whatever the fallback, so the controls are
    // not the codec's business here.
    QTest::newRow("CP437, the printable ASCII and the whole upper half")
        << QByteArray("IBM437") << 0x20;
}

void TestCharsetFallback::everyByteReadsAsQtsCodec()
{
    QFETCH(QByteArray, name);
    QFETCH(int, firstByte);
    QTextCodec* codec = QTextCodec::codecForName(name);
    QVERIFY(codec);
    const CharsetFallback fallback(name, "windows-1252");
    QCOMPARE(fallback.name(), name);
    for (int value = firstByte; value < 256; ++value) {
        if (value == 0x7F && firstByte > 0)
            continue;
        const char byte = char(value);
        QString read;
        // A byte alone is never UTF-8 from 0x80 up, so it takes the fallback.
        fallback.decode(&byte, 1, true, read);
        QVERIFY2(
            read == codec->toUnicode(&byte, 1),
            qPrintable(
                QStringLiteral("byte %1: U+%2, the codec U+%3")
                    .arg(value, 2, 16, QLatin1Char('0'))
                    .arg(read.isEmpty() ? 0 : read.at(0).unicode(), 4, 16, QLatin1Char('0'))
                    .arg(codec->toUnicode(&byte, 1).at(0).unicode(), 4, 16, QLatin1Char('0'))));
    }
}

void TestCharsetFallback::namesAreTakenWhateverTheirCase_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("used");
    QTest::addColumn<QString>("readOf0xC4");
    QTest::newRow("WINDOWS-1252 is Windows-1252")
        << QByteArray("WINDOWS-1252") << QByteArray("windows-1252") << QStringLiteral("\u00C4");
    QTest::newRow("ibm437 is CP437")
        << QByteArray("ibm437") << QByteArray("IBM437") << QStringLiteral("\u2500");
    QTest::newRow("UTF-8 is no fallback: a replacement mark")
        << QByteArray("UTF-8") << QByteArray() << QStringLiteral("\uFFFD");
    QTest::newRow("an unknown name is the default given")
        << QByteArray("latin9") << QByteArray("IBM437") << QStringLiteral("\u2500");
}

void TestCharsetFallback::namesAreTakenWhateverTheirCase()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, used);
    QFETCH(QString, readOf0xC4);
    const CharsetFallback fallback(name, "IBM437");
    QCOMPARE(fallback.name(), used);
    QString read;
    fallback.decode("\xc4", 1, true, read);
    QCOMPARE(read, readOf0xC4);
}

QTEST_GUILESS_MAIN(TestCharsetFallback)
#include "tst_charsetfallback.moc"
