/*
 * Checks the figures and texts that TransferMeter gives for a file transfer. The static text
 * functions are tested from tables: a function whose name ends in _data fills in rows, and Qt Test
 * runs its partner once for each row. The measuring side is tested on one meter object that is fed
 * invented times and byte counts in order, so no real time passes.
 */
#include "session/TransferMeter.h"

#include <QtTest>

class TestTransferMeter : public QObject {
    Q_OBJECT
private slots:
    void statusText_data();
    void statusText();
    void rateIsOverTheLastThirtySeconds();
    void summary_data();
    void summary();
    void sendSummary_data();
    void sendSummary();
};

// The values must have exactly the type of their column, hence the qint64() around plain numbers.
// A `left` of -1 stands for a time that isn't known.
void TestTransferMeter::statusText_data()
{
    QTest::addColumn<bool>("sending");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("quietMs");
    QTest::addColumn<QString>("text");
    // The rate is shown without decimals, 118.2 as 118. The 733 seconds are 12 minutes and 13
    // seconds and are told as 13 minutes, so a started minute counts.
    QTest::newRow("a receive with its rate and time left")
        << false << "REPORT.TXT" << qint64(12544) << qint64(99000) << 118.2 << qint64(733)
        << qint64(0) << "Receiving REPORT.TXT  12,544 of 99,000 bytes  118 B/s  13 min left";
    QTest::newRow("a send in its first seconds has no rate yet")
        << true << "OUT.BIN" << qint64(0) << qint64(300) << 0.0 << qint64(-1) << qint64(0)
        << "Sending OUT.BIN  0 of 300 bytes sent to the node";
    // An empty name becomes "a file", and a total of 0 leaves out the "of" part.
    QTest::newRow("before the header there is neither name nor size")
        << false << "" << qint64(0) << qint64(0) << 0.0 << qint64(-1) << qint64(0)
        << "Receiving a file  0 bytes";
    QTest::newRow("under a minute left is told in seconds")
        << false << "A" << qint64(900) << qint64(1000) << 10.0 << qint64(10) << qint64(0)
        << "Receiving A  900 of 1,000 bytes  10 B/s  10 s left";
    // With hours the minutes are cut off instead: 10000 seconds are 2 h 46 min 40 s.
    QTest::newRow("hours left") << false << "BIG" << qint64(0) << qint64(1000000) << 100.0
                                << qint64(10000) << qint64(0)
                                << "Receiving BIG  0 of 1,000,000 bytes  100 B/s  2 h 46 min left";
    QTest::newRow("a transfer quiet for a while claims neither rate nor time left")
        << false << "A" << qint64(900) << qint64(1000) << 130.0 << qint64(180) << qint64(25400)
        << "Receiving A  900 of 1,000 bytes  no data for 25 s";
    // 9999 ms without data still shows the rate. The rows with 12000 and 25400 ms replace it with
    // the quiet time, so the change lies above 9999.
    QTest::newRow("a send's rate is the node's, and claims no time left")
        << true << "B" << qint64(100) << qint64(1000) << 30.0 << qint64(30) << qint64(9999)
        << "Sending B  100 of 1,000 bytes sent to the node  30 B/s to the node";
    // Here done equals total, which takes precedence over the rate of 896.
    QTest::newRow("a send the node took whole waits for the far station")
        << true << "B" << qint64(1000) << qint64(1000) << 896.0 << qint64(0) << qint64(0)
        << "Sending B  1,000 of 1,000 bytes sent to the node  waiting for the far station";
    QTest::newRow("a long wait for the far station is no stall")
        << true << "B" << qint64(1000) << qint64(1000) << 0.0 << qint64(0) << qint64(42000)
        << "Sending B  1,000 of 1,000 bytes sent to the node  waiting for the far station for "
           "42 s";
    QTest::newRow("a send the node stopped taking is quiet")
        << true << "B" << qint64(100) << qint64(1000) << 30.0 << qint64(30) << qint64(12000)
        << "Sending B  100 of 1,000 bytes sent to the node  no data for 12 s";
}

void TestTransferMeter::statusText()
{
    QFETCH(bool, sending);
    QFETCH(QString, name);
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(double, rate);
    QFETCH(qint64, left);
    QFETCH(qint64, quietMs);
    QFETCH(QString, text);
    QCOMPARE(TransferMeter::statusText(sending, name, done, total, rate, left, quietMs), text);
}

void TestTransferMeter::rateIsOverTheLastThirtySeconds()
{
    TransferMeter meter;
    // Starts at time 0 with 0 bytes. Without a sample there is no rate, and so no time left
    // either.
    meter.start(0, 0);
    QCOMPARE(meter.rate(), 0.0);
    QCOMPARE(meter.secondsLeft(0, 1000), qint64(-1));
    // 100 B/s for a minute, then 10 B/s: after 30 s more only the slow part counts.
    qint64 done = 0;
    // The count is raised first and then passed on, so the meter gets the running total, not the
    // step.
    for (int s = 1; s <= 60; ++s)
        meter.sample(s * 1000, done += 100);
    QCOMPARE(meter.rate(), 100.0);
    for (int s = 61; s <= 90; ++s)
        meter.sample(s * 1000, done += 10);
    // From second 60 to second 90 the total goes from 6000 to 6300, which is 300 bytes in 30
    // seconds. A window one second longer would take in 100 fast bytes and give about 13.
    QCOMPARE(meter.rate(), 10.0);
    QCOMPARE(meter.secondsLeft(done, done + 1000), qint64(100));
    QCOMPARE(meter.elapsedMs(90000), qint64(90000));

    // Samples without progress leave the quiet time running.
    QCOMPARE(meter.quietMs(90000), qint64(0));
    meter.sample(95000, done);
    meter.sample(100000, done);
    // Counted from the sample at 90000, the last one that brought new bytes.
    QCOMPARE(meter.quietMs(100000), qint64(10000));
    meter.sample(101000, done + 1);
    QCOMPARE(meter.quietMs(101500), qint64(500));
}

void TestTransferMeter::summary_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // 842 seconds are 14 min 2 s, and 99000 / 842 = 117.6 is rounded to 118.
    QTest::newRow("a long transfer")
        << qint64(99000) << qint64(842000) << "99,000 bytes in 14 min 2 s, 118 B/s";
    QTest::newRow("whole minutes")
        << qint64(6000) << qint64(60000) << "6,000 bytes in 1 min, 100 B/s";
    // The time shown is 0 s, yet the rate comes from the 200 ms, so nothing is divided by zero.
    // The rate has no thousands separator, unlike the byte count.
    QTest::newRow("a transfer quicker than a second")
        << qint64(300) << qint64(200) << "300 bytes in 0 s, 1500 B/s";
}

void TestTransferMeter::sendSummary_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("arrived");
    QTest::addColumn<QString>("text");
    // The rate uses the milliseconds: 5407 / 19.1 gives 283, while the 19 seconds shown would give
    // 285.
    QTest::newRow("a send the far station confirmed says what arrived, and how fast")
        << qint64(5407) << qint64(19100) << true << "5,407 bytes arrived in 19 s, 283 B/s";
    QTest::newRow("a cancelled send claims no rate")
        << qint64(20264) << qint64(8000) << false
        << "20,264 bytes sent to the node in 8 s, not confirmed by the far station";
}

void TestTransferMeter::sendSummary()
{
    QFETCH(qint64, done);
    QFETCH(qint64, ms);
    QFETCH(bool, arrived);
    QFETCH(QString, text);
    QCOMPARE(TransferMeter::sendSummary(done, ms, arrived), text);
}

void TestTransferMeter::summary()
{
    QFETCH(qint64, done);
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(TransferMeter::summary(done, ms), text);
}

// This variant runs the tests with a QCoreApplication, as nothing here needs a window.
QTEST_GUILESS_MAIN(TestTransferMeter)
#include "tst_transfermeter.moc"
