// The slow-link proxy seen from both ends of the wire: what goes in comes
// out whole and in order, cut into segments of the chosen sizes and paced at
// the chosen rates, and a close travels through after the data.

#include "ProxiedLink.h"
#include "tools/slowlink/SegmentCutter.h"
#include "tools/slowlink/SlowLinkLane.h"

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <numeric>

Q_DECLARE_METATYPE(SlowLinkDirection)

namespace {

constexpr int WaitMs = ProxiedLink::WaitMs;

// Random bytes, so a lost, doubled or swapped segment cannot go unnoticed.
QByteArray payload(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (char& c : data)
        c = char(random.bounded(256));
    return data;
}

SlowLinkOptions options(int minSegment, int maxSegment, int downRate = 1000000,
                        int upRate = 1000000)
{
    SlowLinkOptions o;
    o.minSegment = minSegment;
    o.maxSegment = maxSegment;
    o.downRate = downRate;
    o.upRate = upRate;
    o.seed = 7;
    return o;
}

QList<int> repeated(int count, int value)
{
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values.append(value);
    return values;
}

int sum(const QList<int>& values)
{
    return std::accumulate(values.begin(), values.end(), 0);
}

} // namespace

class tst_SlowLink : public QObject {
    Q_OBJECT
private slots:
    void cutterKeepsWithinItsSizes_data();
    void cutterKeepsWithinItsSizes();
    void cutterRepeatsForTheSameSeed();
    void cutterDiffersBetweenSeedsAndStreams();

    void dataArrivesWholeAndInOrder_data();
    void dataArrivesWholeAndInOrder();
    void smallWritesAreJoined();
    void delaysFollowTheRateOfEachDirection();
    void fractionsOfAMillisecondAddUp();
    void clientCloseReachesTheNodeAfterTheData();
    void nodeCloseReachesTheClientAfterTheData();
    void unreachableTargetClosesTheClient();
};

void tst_SlowLink::cutterKeepsWithinItsSizes_data()
{
    QTest::addColumn<int>("minSize");
    QTest::addColumn<int>("maxSize");
    QTest::newRow("1 to 64 bytes") << 1 << 64;
    QTest::newRow("a range of two sizes") << 5 << 6;
    QTest::newRow("one size only") << 32 << 32;
}

void tst_SlowLink::cutterKeepsWithinItsSizes()
{
    QFETCH(int, minSize);
    QFETCH(int, maxSize);
    SegmentCutter cutter(minSize, maxSize, 1);
    QSet<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int size = cutter.next();
        QVERIFY2(size >= minSize && size <= maxSize, qPrintable(QString::number(size)));
        seen.insert(size);
    }
    // Uniform over so many draws: every size turns up, the ends included.
    QCOMPARE(seen.size(), maxSize - minSize + 1);
}

void tst_SlowLink::cutterRepeatsForTheSameSeed()
{
    SegmentCutter first(1, 64, 42, 3);
    SegmentCutter second(1, 64, 42, 3);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(first.next(), second.next());
}

void tst_SlowLink::cutterDiffersBetweenSeedsAndStreams()
{
    const auto draws = [](SegmentCutter cutter) {
        QList<int> sizes;
        for (int i = 0; i < 50; ++i)
            sizes.append(cutter.next());
        return sizes;
    };
    const QList<int> base = draws(SegmentCutter(1, 64, 42, 0));
    QVERIFY(draws(SegmentCutter(1, 64, 43, 0)) != base);
    QVERIFY(draws(SegmentCutter(1, 64, 42, 1)) != base);
}

void tst_SlowLink::dataArrivesWholeAndInOrder_data()
{
    QTest::addColumn<int>("upBytes");
    QTest::addColumn<int>("downBytes");
    QTest::addColumn<int>("maxSegment");
    QTest::newRow("from the client to the node") << 5000 << 0 << 64;
    QTest::newRow("from the node to the client") << 0 << 5000 << 64;
    QTest::newRow("both ways at once") << 3000 << 4000 << 64;
    // More than the proxy buffers from a source: the sender is held back.
    QTest::newRow("more than the read buffer, both ways")
        << int(SlowLinkLane::SourceBufferBytes) * 6 << int(SlowLinkLane::SourceBufferBytes) * 6
        << 1024;
}

void tst_SlowLink::dataArrivesWholeAndInOrder()
{
    QFETCH(int, upBytes);
    QFETCH(int, downBytes);
    QFETCH(int, maxSegment);
    ProxiedLink link;
    QVERIFY(link.open(options(1, maxSegment)));
    const QByteArray up = payload(upBytes, 1);
    const QByteArray down = payload(downBytes, 2);
    link.client().write(up);
    link.node()->write(down);

    QTRY_COMPARE_WITH_TIMEOUT(link.nodeReceived().size(), up.size(), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(link.clientReceived().size(), down.size(), WaitMs);
    QVERIFY(link.nodeReceived() == up);
    QVERIFY(link.clientReceived() == down);

    for (const auto& [direction, bytes] : {std::pair(SlowLinkDirection::Up, upBytes),
                                           std::pair(SlowLinkDirection::Down, downBytes)}) {
        const QList<int>& segments = link.segments(direction);
        QCOMPARE(sum(segments), bytes);
        if (bytes == 0)
            continue;
        // One write went in; it must come out cut, never above the largest size.
        QVERIFY(segments.size() >= bytes / maxSegment);
        QVERIFY(segments.size() > 1);
        QVERIFY(*std::max_element(segments.begin(), segments.end()) <= maxSegment);
        QVERIFY(*std::min_element(segments.begin(), segments.end()) >= 1);
    }
}

void tst_SlowLink::smallWritesAreJoined()
{
    constexpr int Writes = 300;
    ProxiedLink link;
    QVERIFY(link.open(options(8, 64)));
    const QByteArray data = payload(Writes, 3);
    for (char c : data) {
        link.client().write(&c, 1);
        link.client().flush();
    }
    QTRY_COMPARE_WITH_TIMEOUT(link.nodeReceived().size(), Writes, WaitMs);
    QVERIFY(link.nodeReceived() == data);
    const QList<int>& segments = link.segments(SlowLinkDirection::Up);
    QCOMPARE(sum(segments), Writes);
    // The writer's one-byte boundaries are gone: the bytes went out in far
    // fewer, larger segments.
    QVERIFY2(segments.size() <= Writes / 8 + 1, qPrintable(QString::number(segments.size())));
}

void tst_SlowLink::delaysFollowTheRateOfEachDirection()
{
    // Ten bytes at 100 bytes per second hold the link for 100 ms, at 50 for 200 ms.
    ProxiedLink link;
    QVERIFY(link.open(options(10, 10, 100, 50)));
    link.client().write(payload(100, 4));
    link.node()->write(payload(100, 5));
    QTRY_COMPARE_WITH_TIMEOUT(link.nodeReceived().size(), 100, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(link.clientReceived().size(), 100, WaitMs);
    QCOMPARE(link.delays(SlowLinkDirection::Down), repeated(10, 100));
    QCOMPARE(link.delays(SlowLinkDirection::Up), repeated(10, 200));
    QCOMPARE(link.segments(SlowLinkDirection::Up), repeated(10, 10));
}

void tst_SlowLink::fractionsOfAMillisecondAddUp()
{
    // One byte at 300 bytes per second is 3.33 ms; rounding each down would
    // run 11% fast, so the remainders carry into the next delay.
    ProxiedLink link;
    QVERIFY(link.open(options(1, 1, 300)));
    link.node()->write(payload(300, 6));
    QTRY_COMPARE_WITH_TIMEOUT(link.clientReceived().size(), 300, WaitMs);
    const QList<int>& delays = link.delays(SlowLinkDirection::Down);
    QCOMPARE(delays.size(), 300);
    QCOMPARE(sum(delays), 1000);
    for (int delay : delays)
        QVERIFY(delay == 3 || delay == 4);
}

void tst_SlowLink::clientCloseReachesTheNodeAfterTheData()
{
    ProxiedLink link;
    QVERIFY(link.open(options(1, 256)));
    // More than the proxy reads ahead, so part of it is still in the kernel
    // when the close comes.
    const QByteArray data = payload(int(SlowLinkLane::SourceBufferBytes) * 3, 7);
    link.client().write(data);
    link.client().disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(link.nodeClosed(), WaitMs);
    QVERIFY(link.nodeReceivedAtClose() == data);
}

void tst_SlowLink::nodeCloseReachesTheClientAfterTheData()
{
    ProxiedLink link;
    QVERIFY(link.open(options(1, 256)));
    const QByteArray data = payload(int(SlowLinkLane::SourceBufferBytes) * 3, 8);
    link.node()->write(data);
    link.node()->disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(link.clientClosed(), WaitMs);
    QVERIFY(link.clientReceivedAtClose() == data);
}

void tst_SlowLink::unreachableTargetClosesTheClient()
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    ProxiedLink link;
    QVERIFY(link.open(options(1, 64), closedPort));
    QTRY_VERIFY_WITH_TIMEOUT(link.clientClosed(), WaitMs);
    QVERIFY(link.clientReceived().isEmpty());
    QVERIFY2(link.messages().join('\n').contains(QLatin1String("cannot reach")),
             qPrintable(link.messages().join('\n')));
}

QTEST_GUILESS_MAIN(tst_SlowLink)
#include "tst_slowlink.moc"
