#include "RecordingSink.h"
#include "stream/ReceiveDemux.h"

#include <QBuffer>
#include <QtTest>

namespace {

using Reads = QList<QByteArray>;

QByteArray bytes(const char* data, int length)
{
    return QByteArray(data, length);
}

// One read as the socket reader hands it over: a NUL after the data.
void feed(ReceiveDemux& demux, const QByteArray& read)
{
    QByteArray buffer = read;
    buffer.append('\0');
    demux.ProcessReceivedData(buffer.constData(), read.size());
}

// A sample of the node's stream with every kind of piece that keeps its
// meaning across a cut: session lines with colour codes and a BEL, monitor
// sections of coloured frames, a 0xFE outside a section, a prompt.
QByteArray sampleStream()
{
    return QByteArray("Welcome\r\x1b\x22node\r") + "\xFF\x1b\x11" + "G8ABC>G8XYZ\r" + "\x1b\x10" +
           "frame\r" + "\xFE" + "bell\x07 here\r" + "a\xFE" + "b\r" + "\xFF\xFE" + "\xFF" + "x\r" +
           "\xFE" + "G8ABC} ";
}

} // namespace

class TestReceiveDemux : public QObject {
    Q_OBJECT
private slots:
    void framing_data();
    void framing();
    void portList_data();
    void portList();
    void newPortListHidesTheOldPorts();
    void cutAtEveryOffsetKeepsSessionAndMonitorText();
    void drainFramesEachReadOnItsOwn();
    void transferStartedMidDrainTakesTheRest();
};

void TestReceiveDemux::framing_data()
{
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<bool>("inSectionBefore");
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("inSectionAfter");

    QTest::newRow("text, a section and text: only the final piece counts as activity")
        << false << false
        << Reads{"ab\xFFx\xFE"
                 "cd"}
        << QStringList{"text ab", "monitor x", "text cd", "activity"} << false;
    QTest::newRow("a section left open at the end of a read stays open")
        << false << false << Reads{"ab\xFFxy"} << QStringList{"text ab", "monitor xy"} << true;
    QTest::newRow("a section split over two reads goes on in the second")
        << false << false
        << Reads{"ab\xFFxy", "zw\xFE"
                             "cd"}
        << QStringList{"text ab", "monitor xy", "monitor zw", "text cd", "activity"} << false;
    QTest::newRow("an open section takes a whole read without 0xFE")
        << false << true
        << Reads{"a\xFF\xFF"
                 "b"}
        << QStringList{"monitor a<ff><ff>b"} << true;
    QTest::newRow("a read ending in a lone 0xFF opens a section and shows nothing")
        << false << false << Reads{"ab\xFF", "m1\xFEz"}
        << QStringList{"text ab", "monitor ", "monitor m1", "text z", "activity"} << false;
    QTest::newRow("0xFF directly followed by 0xFE is an empty section")
        << false << false << Reads{"\xFF\xFE"} << QStringList{"monitor "} << false;
    QTest::newRow("a section closed by the first byte of the next read")
        << false << false << Reads{"\xFFm", "\xFE"} << QStringList{"monitor m", "monitor "}
        << false;
    QTest::newRow("a section closed at the end of a read leaves no final piece")
        << false << false << Reads{"a\xFFm\xFE"} << QStringList{"text a", "monitor m"} << false;
    QTest::newRow("several sections in one read")
        << false << false
        << Reads{"\xFF"
                 "a\xFEt\xFF"
                 "b\xFEu"}
        << QStringList{"monitor a", "text t", "monitor b", "text u", "activity"} << false;
    QTest::newRow("0xFE outside a section is session text")
        << false << false
        << Reads{"a\xFE"
                 "b"}
        << QStringList{"text a<fe>b", "activity"} << false;
    QTest::newRow("a read of one NUL is filler and no activity")
        << false << false << Reads{bytes("\0", 1)} << QStringList{"filler"} << false;
    QTest::newRow("one NUL right before 0xFF is dropped as filler")
        << false << false << Reads{bytes("\0\xFFm\xFE", 4)} << QStringList{"filler", "monitor m"}
        << false;
    QTest::newRow("two NULs are session text") << false << false << Reads{bytes("\0\0", 2)}
                                               << QStringList{"text <00><00>", "activity"} << false;
    QTest::newRow("a final NUL after a section is filler")
        << false << false << Reads{bytes("\xFFm\xFE\0", 4)} << QStringList{"monitor m", "filler"}
        << false;
    QTest::newRow("a read of exactly 05 01 starts a YAPP receive")
        << false << false << Reads{"\x05\x01"} << QStringList{"yapp start"} << false;
    QTest::newRow("05 01 after a section is the final piece and starts a YAPP receive")
        << false << false << Reads{"\xFFm\xFE\x05\x01"} << QStringList{"monitor m", "yapp start"}
        << false;
    QTest::newRow("05 01 followed by more bytes is session text")
        << false << false << Reads{"\x05\x01x"} << QStringList{"text <05><01>x", "activity"}
        << false;
    QTest::newRow("05 01 before a section is session text")
        << false << false << Reads{"\x05\x01\xFFm\xFE"} << QStringList{"text <05><01>", "monitor m"}
        << false;
    QTest::newRow("a port list ends the read: nothing after it is looked at")
        << false << false
        << Reads{"ab\xFF\xFF"
                 "1|3|\xFFx\xFE"
                 "cd"}
        << QStringList{"text ab"} << false;
    QTest::newRow("a port list inside no section leaves an open one of an earlier read alone")
        << false << true
        << Reads{"m\xFE\xFF\xFF"
                 "1|2"}
        << QStringList{"monitor m"} << false;
    QTest::newRow("during a transfer every byte passes through unframed")
        << true << true << Reads{bytes("\xFF\xFF\xFE\0\x05\x01", 6), "\xFE"}
        << QStringList{"yapp <ff><ff><fe><00><05><01>", "yapp <fe>"} << true;
    QTest::newRow("during a transfer 05 01 is YAPP data")
        << true << false << Reads{"\x05\x01"} << QStringList{"yapp <05><01>"} << false;
}

void TestReceiveDemux::framing()
{
    QFETCH(bool, transfer);
    QFETCH(bool, inSectionBefore);
    QFETCH(Reads, reads);
    QFETCH(QStringList, events);
    QFETCH(bool, inSectionAfter);

    RecordingSink sink;
    sink.transfer = transfer;
    ReceiveDemux demux(sink);
    demux.InMonitorSection = inSectionBefore;
    for (const QByteArray& read : reads)
        feed(demux, read);
    QCOMPARE(sink.events, events);
    QCOMPARE(demux.InMonitorSection, inSectionAfter);
}

void TestReceiveDemux::portList_data()
{
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("with mask 4, 2|1|3| shows port 1 unticked and port 3 ticked")
        << 4u << QByteArray("2|1|3|") << QStringList{"1 Port 1", "3 Port 3 ticked"};
    QTest::newRow("a count larger than the tokens shows the tokens present")
        << 0u << QByteArray("5|1|2") << QStringList{"1 Port 1", "2 Port 2"};
    QTest::newRow("a count smaller than the tokens stops at the count")
        << 0u << QByteArray("1|1|2") << QStringList{"1 Port 1"};
    QTest::newRow("a port above 31 is skipped but is one of the counted tokens")
        << 0u << QByteArray("2|40|3|5") << QStringList{"3 Port 3"};
    QTest::newRow("port 31 is the last port there is")
        << 0x40000000u << QByteArray("2|31|32") << QStringList{"31 Port 31 ticked"};
    QTest::newRow("a negative port is skipped")
        << 0u << QByteArray("2|-1|4") << QStringList{"4 Port 4"};
    QTest::newRow("a port number too large for any integer is skipped")
        << 0u << QByteArray("2|99999999999999999999999|4") << QStringList{"4 Port 4"};
    QTest::newRow("port 0 is ticked by bit 31")
        << 0x80000000u << QByteArray("1|0") << QStringList{"0 Port 0 ticked"};
    QTest::newRow("a negative count lists every token")
        << 0u << QByteArray("-1|1|2|3") << QStringList{"1 Port 1", "2 Port 2", "3 Port 3"};
    QTest::newRow("a count of zero lists nothing") << 0u << QByteArray("0|1|2") << QStringList{};
    QTest::newRow("a count without digits is zero") << 0u << QByteArray("x|1") << QStringList{};
    QTest::newRow("a run of separators counts as one")
        << 0u << QByteArray("2||1|||2|") << QStringList{"1 Port 1", "2 Port 2"};
    QTest::newRow("the label keeps the token as received, cut to 10 characters")
        << 0u << QByteArray("2| 4|7abcdefghijkl") << QStringList{"4 Port  4", "7 Port 7abcdefghi"};
    QTest::newRow("the message ends at a NUL")
        << 0u << bytes("2|1\0|3", 6) << QStringList{"1 Port 1"};
    QTest::newRow("an empty message hides every port") << 0u << QByteArray() << QStringList{};
}

void TestReceiveDemux::portList()
{
    QFETCH(quint32, mask);
    QFETCH(QByteArray, message);
    QFETCH(QStringList, shown);

    RecordingSink sink;
    sink.mask = mask;
    ReceiveDemux demux(sink);
    feed(demux, QByteArray("\xFF\xFF") + message);
    QCOMPARE(sink.visiblePorts(), shown);
    QCOMPARE(sink.activity, 0);
    QVERIFY(!sink.events.join(' ').contains("out of range"));
}

void TestReceiveDemux::newPortListHidesTheOldPorts()
{
    RecordingSink sink;
    ReceiveDemux demux(sink);
    feed(demux, "\xFF\xFF"
                "2|1|2");
    feed(demux, "\xFF\xFF"
                "1|3");
    QCOMPARE(sink.visiblePorts(), QStringList{"3 Port 3"});
}

void TestReceiveDemux::cutAtEveryOffsetKeepsSessionAndMonitorText()
{
    const QByteArray stream = sampleStream();
    RecordingSink whole;
    ReceiveDemux wholeDemux(whole);
    feed(wholeDemux, stream);

    for (int cut = 1; cut < stream.size(); ++cut) {
        RecordingSink split;
        ReceiveDemux demux(split);
        feed(demux, stream.left(cut));
        feed(demux, stream.mid(cut));
        const QByteArray where = "cut at " + QByteArray::number(cut);
        QVERIFY2(split.session == whole.session, where);
        QVERIFY2(split.monitor == whole.monitor, where);
        QVERIFY2(!demux.InMonitorSection, where);
    }
}

void TestReceiveDemux::drainFramesEachReadOnItsOwn()
{
    // 4095 bytes of text, then 05 01: the second read is exactly 05 01 and
    // must start a transfer; had the device been read in one piece, it would
    // be session text.
    QByteArray content(ReceiveDemux::MaxRead, 'x');
    content += "\x05\x01";
    QBuffer device(&content);
    device.open(QIODevice::ReadOnly);

    RecordingSink sink;
    ReceiveDemux demux(sink);
    QCOMPARE(demux.drain(device), qint64(content.size()));
    QCOMPARE(sink.events, (QStringList{"text " + QString(ReceiveDemux::MaxRead, 'x'), "activity",
                                       "yapp start"}));
}

namespace {
// Starts a transfer when asked to, as the YAPP engine does.
class TransferSink : public RecordingSink {
public:
    void startYappReceive() override
    {
        RecordingSink::startYappReceive();
        transfer = true;
    }
};
} // namespace

void TestReceiveDemux::transferStartedMidDrainTakesTheRest()
{
    // The second read is a monitor section and then 05 01 as its final piece;
    // the third and fourth arrive after the transfer has started.
    const QByteArray section = "\xFF" + QByteArray(ReceiveDemux::MaxRead - 4, 'm') + "\xFE";
    const QByteArray yappData = QByteArray(ReceiveDemux::MaxRead, '\xFF') + "\xFE\x01\x02";
    QByteArray content = QByteArray(ReceiveDemux::MaxRead, 'a') + section + "\x05\x01" + yappData;
    QBuffer device(&content);
    device.open(QIODevice::ReadOnly);

    TransferSink sink;
    ReceiveDemux demux(sink);
    QCOMPARE(demux.drain(device), qint64(content.size()));
    QCOMPARE(sink.events.size(), 6);
    QCOMPARE(sink.events.mid(1, 3),
             (QStringList{"activity", "monitor " + QString(ReceiveDemux::MaxRead - 4, 'm'),
                          "yapp start"}));
    QCOMPARE(sink.yapp, yappData);
    QVERIFY(!demux.InMonitorSection);
}

QTEST_GUILESS_MAIN(TestReceiveDemux)
#include "tst_receivedemux.moc"
