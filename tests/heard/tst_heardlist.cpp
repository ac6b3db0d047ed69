#include "heard/HeardFeed.h"
#include "heard/HeardList.h"
#include "heard/HeardStations.h"

#include <QSortFilterProxyModel>
#include <QtTest>

// The heard list counts stations from monitor runs however they are cut,
// keeps first and last heard, and holds at most MaxStations.
class TestHeardList : public QObject {
    Q_OBJECT
private slots:
    void aStationIsCountedAndUpdated();
    void ownFramesAreNotHeard();
    void linesCutAnywhereAreReadWhole();
    void theStationHeardLongestAgoGoesFirst();
    void sortingGoesByValueNotText();
    void eachHostHasItsOwnList();

private:
    QDateTime clock = QDateTime(QDate(2026, 12, 21), QTime(9, 0, 0));
    void use(HeardList& list)
    {
        list.setClock([this] { return clock; });
    }
};

namespace {
HeardFrame frame(const QString& call, int port, const QStringList& via = {}, bool direct = true)
{
    HeardFrame f;
    f.call = call;
    f.port = port;
    f.via = via;
    f.direct = direct;
    return f;
}

TextRuns lineRuns(const QString& text)
{
    return {TextRun::textRun(text, 0xFF0000C0), TextRun::paragraphEnd()};
}
} // namespace

void TestHeardList::aStationIsCountedAndUpdated()
{
    HeardList list;
    use(list);
    list.record(frame("G4ABC", 1, {"G8DIG"}, false));
    clock = clock.addSecs(90);
    list.record(frame("G4ABC", 1));
    list.record(frame("G4ABC", 2));
    QCOMPARE(list.rowCount(), 2);
    const HeardList::Station& s = list.stations().at(0);
    QCOMPARE(s.frames, 2);
    QCOMPARE(s.first, QDateTime(QDate(2026, 12, 21), QTime(9, 0, 0)));
    QCOMPARE(s.last, QDateTime(QDate(2026, 12, 21), QTime(9, 1, 30)));
    // The path it came through stays known after a direct frame; heard
    // direct once is heard direct.
    QCOMPARE(s.via, QStringList{"G8DIG"});
    QVERIFY(s.direct);
    QCOMPARE(list.data(list.index(0, HeardList::LastHeard)).toString(),
             QStringLiteral("2026-12-21 09:01:30"));
    QCOMPARE(list.data(list.index(0, HeardList::Direct)).toString(), QStringLiteral("yes"));
    // Heard direct first, then through a digipeater: still heard direct, and
    // the path is the one it came through.
    const HeardList::Station& other = list.stations().at(1);
    QVERIFY(other.direct);
    list.record(frame("G4ABC", 2, {"G8DIG"}, false));
    QCOMPARE(list.stations().at(1).frames, 2);
    QVERIFY(list.stations().at(1).direct);
    QCOMPARE(list.stations().at(1).via, QStringList{"G8DIG"});
}

void TestHeardList::ownFramesAreNotHeard()
{
    HeardList list;
    HeardFrame own = frame("SIMNOD", 1);
    own.own = true;
    list.record(own);
    QCOMPARE(list.rowCount(), 0);
}

void TestHeardList::linesCutAnywhereAreReadWhole()
{
    const QString header = QStringLiteral("12:00:01R G4ABC>SIMNOD Port=1 <I C P S3 R2>:");
    const QString text = QStringLiteral("G8PQR>G4ABC Port=2 <I C P S3 R2>:"); // text, no time
    for (int cut = 0; cut <= header.size(); ++cut) {
        HeardList list;
        HeardFeed feed([&list] { return &list; }, [] { return QString(); });
        feed.feed({TextRun::textRun(header.left(cut), 0)});
        feed.feed({TextRun::textRun(header.mid(cut), 0), TextRun::paragraphEnd()});
        feed.feed(lineRuns(text));
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.stations().at(0).call, QStringLiteral("G4ABC"));
    }
    // A pending line taken back and shown again is read as it ends up.
    HeardList list;
    HeardFeed feed([&list] { return &list; }, [] { return QString(); });
    feed.feed({TextRun::textRun(QStringLiteral("12:00:01R G4XXX"), 0), TextRun::removeShown(5),
               TextRun::textRun(QStringLiteral("G0XYZ>CQ Port=4 <UI C>:"), 0),
               TextRun::paragraphEnd()});
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.stations().at(0).call, QStringLiteral("G0XYZ"));
    QCOMPARE(list.stations().at(0).port, 4);
}

void TestHeardList::theStationHeardLongestAgoGoesFirst()
{
    HeardList list;
    use(list);
    for (int i = 0; i < HeardList::MaxStations; ++i) {
        list.record(frame(QStringLiteral("S%1").arg(i), 1));
        clock = clock.addSecs(1);
    }
    // S0 is heard again, so S1 is now the one heard longest ago.
    list.record(frame("S0", 1));
    clock = clock.addSecs(1);
    list.record(frame("NEW1", 1));
    QCOMPARE(list.rowCount(), HeardList::MaxStations);
    QStringList calls;
    for (const HeardList::Station& s : list.stations())
        calls << s.call;
    QVERIFY(calls.contains("S0"));
    QVERIFY(!calls.contains("S1"));
    QVERIFY(calls.contains("NEW1"));
}

void TestHeardList::sortingGoesByValueNotText()
{
    HeardList list;
    use(list);
    list.record(frame("G4ABC", 10));
    list.record(frame("G4ABC", 9));
    for (int i = 0; i < 10; ++i)
        list.record(frame("G4ABC", 9));
    QSortFilterProxyModel proxy;
    proxy.setSortRole(HeardList::SortRole);
    proxy.setSourceModel(&list);
    proxy.sort(HeardList::Port, Qt::AscendingOrder);
    QCOMPARE(proxy.data(proxy.index(0, HeardList::Port)).toInt(), 9);
    proxy.sort(HeardList::Frames, Qt::DescendingOrder);
    QCOMPARE(proxy.data(proxy.index(0, HeardList::Frames)).toInt(), 11);
    // The table follows as frames arrive.
    list.record(frame("M0NEW", 1));
    QCOMPARE(proxy.rowCount(), 3);
}

void TestHeardList::eachHostHasItsOwnList()
{
    HeardStations stations;
    HeardList* one = stations.list(HeardStations::hostKey("Node.Example", 8010));
    HeardList* same = stations.list(HeardStations::hostKey("node.example", 8010));
    HeardList* other = stations.list(HeardStations::hostKey("node.example", 8011));
    QVERIFY(one);
    QCOMPARE(one, same);
    QVERIFY(one != other);
    QCOMPARE(stations.list(HeardStations::hostKey(QString(), 8010)), nullptr);
}

QTEST_MAIN(TestHeardList)
#include "tst_heardlist.moc"
