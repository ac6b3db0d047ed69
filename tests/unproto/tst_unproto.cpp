#include "unproto/BeaconSchedule.h"
#include "unproto/UnprotoSplitter.h"

#include <QtTest>

// Typed lines as UI frames, and when a beacon goes out.
class TestUnproto : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void everyCutKeepsTheLineWhole();
    void beaconTimes();
    void beaconNeverOutWhileDownNorTooOften();
};

using Frames = QList<QByteArray>;

void TestUnproto::split_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("paclen");
    QTest::addColumn<Frames>("frames");
    QTest::newRow("a short line is one frame with its CR")
        << QByteArray("CQ CQ de G4ABC") << 128 << Frames{"CQ CQ de G4ABC\r"};
    QTest::newRow("an empty line is a lone CR") << QByteArray() << 128 << Frames{"\r"};
    QTest::newRow("a line of exactly PACLEN bytes with its CR")
        << QByteArray(10, 'a') << 11 << Frames{QByteArray(10, 'a') + '\r'};
    QTest::newRow("one byte over PACLEN: the CR goes alone")
        << QByteArray(11, 'a') << 11 << Frames{QByteArray(11, 'a'), "\r"};
    QTest::newRow("a long line in order, nothing dropped")
        << QByteArray("abcdefghijklmnopqrstuvwxyz") << 10
        << Frames{"abcdefghij", "klmnopqrst", "uvwxyz\r"};
    QTest::newRow("a cut before a two-byte sequence, not inside it")
        << QByteArray("abcdefgh\xc3\xbc") << 9 << Frames{"abcdefgh", "\xc3\xbc\r"};
    QTest::newRow("a cut inside a three-byte sequence moves before it")
        << QByteArray("abcdefg\xe2\x82\xac!") << 9 << Frames{"abcdefg", "\xe2\x82\xac!\r"};
    QTest::newRow("bytes that are no UTF-8 are cut where they fall")
        << QByteArray(9, '\x80') << 8 << Frames{QByteArray(8, '\x80'), "\x80\r"};
    QTest::newRow("a PACLEN below the least is raised to it")
        << QByteArray("abcdefghij") << 1 << Frames{"abcdefgh", "ij\r"};
}

void TestUnproto::split()
{
    QFETCH(QByteArray, line);
    QFETCH(int, paclen);
    QFETCH(Frames, frames);
    QCOMPARE(UnprotoSplitter::split(line, paclen), frames);
}

void TestUnproto::everyCutKeepsTheLineWhole()
{
    const QByteArray line = QStringLiteral("Grüße aus Köln — 73 de DL1ABC €€€").toUtf8();
    for (int paclen = UnprotoSplitter::MinPaclen; paclen <= line.size() + 2; ++paclen) {
        const Frames frames = UnprotoSplitter::split(line, paclen);
        QByteArray joined;
        for (const QByteArray& f : frames) {
            QVERIFY(f.size() <= paclen);
            QVERIFY(!QString::fromUtf8(f).contains(QChar::ReplacementCharacter));
            joined += f;
        }
        QCOMPARE(joined, line + '\r');
    }
}

void TestUnproto::beaconTimes()
{
    BeaconSchedule beacon;
    QVERIFY(!beacon.enabled());
    beacon.linkUp(1000);
    QCOMPARE(beacon.nextAtMs(), qint64(-1)); // off by default
    beacon.setIntervalMinutes(3);
    QCOMPARE(beacon.intervalMinutes(), BeaconSchedule::MinIntervalMinutes);
    beacon.setIntervalMinutes(15);
    // The first goes out when the link is up, then every interval.
    QVERIFY(beacon.due(1000));
    beacon.sent(1000);
    QVERIFY(!beacon.due(1000 + 15 * 60000 - 1));
    QCOMPARE(beacon.nextAtMs(), qint64(1000 + 15 * 60000));
    QVERIFY(beacon.due(1000 + 15 * 60000));
}

void TestUnproto::beaconNeverOutWhileDownNorTooOften()
{
    BeaconSchedule beacon;
    beacon.setIntervalMinutes(10);
    QVERIFY(!beacon.due(0)); // the link was never up
    beacon.linkUp(0);
    beacon.sent(0);
    beacon.linkDown();
    QVERIFY(!beacon.due(10 * 60000));
    QCOMPARE(beacon.nextAtMs(), qint64(-1));
    // Back up two minutes after the last: still the interval from the last.
    beacon.linkUp(2 * 60000);
    QVERIFY(!beacon.due(2 * 60000));
    QCOMPARE(beacon.nextAtMs(), qint64(10 * 60000));
    // Up again long after: at once.
    beacon.linkDown();
    beacon.linkUp(60 * 60000);
    QVERIFY(beacon.due(60 * 60000));
    beacon.setIntervalMinutes(0);
    QVERIFY(!beacon.due(70 * 60000));
}

QTEST_APPLESS_MAIN(TestUnproto)
#include "tst_unproto.moc"
