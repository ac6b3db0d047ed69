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

// A sample of the node's stream with every kind of piece: session lines with
// colour codes and a BEL, monitor sections of coloured frames, a 0xFE outside
// a section, fillers, a 05 that is not a send request, the port list, a prompt.
QByteArray sampleStream()
{
    return QByteArray("Welcome\r\x1b\x22node\r") + "\xFF\x1b\x11" + "G8ABC>G8XYZ\r" + "\x1b\x10" +
           "frame\r" + "\xFE" + "bell\x07 here\r" + "a\xFE" + "b\r" + "\xFF\xFE" + "\xFF" + "x\r" +
           "\xFE" + bytes("\0", 1) + "odd\x05 byte" + bytes("\0", 1) + "\r" + "\xFF\xFF" +
           "3|1 2m 1200|2 70cm 9k6|5 AXIP|" + "G8ABC} ";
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
    void cutAtEveryOffsetKeepsEveryPiece();
    void drainReadsWhatTheDeviceHolds();
    void transferStartedMidDrainTakesTheRest();
    void aNewConnectionStartsWithNothingOpen_data();
    void aNewConnectionStartsWithNothingOpen();
};

void TestReceiveDemux::framing_data()
{
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<bool>("frameBoundary");
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("inSectionAfter");

    QTest::newRow("text, a section and text: each piece of text is activity")
        << false << false
        << Reads{"ab\xFFx\xFE"
                 "cd"}
        << QStringList{"text ab", "activity", "monitor x", "text cd", "activity"} << false;
    QTest::newRow("a section left open at the end of a read stays open")
        << false << false << Reads{"ab\xFFxy"} << QStringList{"text ab", "activity", "monitor xy"}
        << true;
    QTest::newRow("a section split over two reads goes on in the second")
        << false << false
        << Reads{"ab\xFFxy", "zw\xFE"
                             "cd"}
        << QStringList{"text ab", "activity", "monitor xy", "monitor zw", "text cd", "activity"}
        << false;
    QTest::newRow("an open section takes a whole read without 0xFE, 0xFF included")
        << false << false
        << Reads{"\xFF"
                 "a",
                 "\xFF\xFF"
                 "b"}
        << QStringList{"monitor a", "monitor <ff><ff>b"} << true;
    QTest::newRow("a read ending in a lone 0xFF opens a section and shows nothing")
        << false << false << Reads{"ab\xFF", "m1\xFEz"}
        << QStringList{"text ab", "activity", "monitor m1", "text z", "activity"} << false;
    QTest::newRow("0xFF directly followed by 0xFE is an empty section")
        << false << false << Reads{"\xFF\xFE"} << QStringList{"monitor "} << false;
    QTest::newRow("a section closed by the first byte of the next read")
        << false << false << Reads{"\xFFm", "\xFE"} << QStringList{"monitor m", "monitor "}
        << false;
    QTest::newRow("several sections in one read")
        << false << false
        << Reads{"\xFF"
                 "a\xFEt\xFF"
                 "b\xFEu"}
        << QStringList{"monitor a", "text t", "activity", "monitor b", "text u", "activity"}
        << false;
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
    QTest::newRow("a NUL inside a line is filler and the rest of the line is shown")
        << false << false << Reads{bytes("ab\0cd\r", 6)}
        << QStringList{"text ab", "activity", "filler", "text cd<0d>", "activity"} << false;
    QTest::newRow("a read of exactly 05 01 starts a YAPP receive")
        << false << false << Reads{"\x05\x01"} << QStringList{"yapp start"} << false;
    QTest::newRow("05 01 after text in the same read: the text is shown first")
        << false << false << Reads{"ok\r\x05\x01"}
        << QStringList{"text ok<0d>", "activity", "yapp start"} << false;
    QTest::newRow("05 and 01 in two reads start a YAPP receive")
        << false << false << Reads{"ok\x05", "\x01"}
        << QStringList{"text ok", "activity", "yapp start"} << false;
    QTest::newRow("05 followed by anything but 01 is session text")
        << false << false << Reads{"a\x05", "b\x05\x05\x02"}
        << QStringList{"text a",    "activity", "text <05>", "activity", "text b",    "activity",
                       "text <05>", "activity", "text <05>", "activity", "text <02>", "activity"}
        << false;
    QTest::newRow("bytes after 05 01 in the same read belong to the transfer")
        << false << false << Reads{"\x05\x01x"} << QStringList{"yapp start", "yapp x"} << false;
    QTest::newRow("a monitor section after 05 01 is shown, between two frames")
        << false << true
        << Reads{"\xFFm\xFE\x05\x01\xFF\x1b\x11"
                 "frame\r\xFE\x01\x03"
                 "A"}
        << QStringList{"monitor m", "yapp start", "monitor <1b><11>frame<0d>", "yapp <01><03>A"}
        << false;
    QTest::newRow("a port list ends at its count; what follows is framed as usual")
        << false << false
        << Reads{"ab\xFF\xFF"
                 "1|3|\xFFx\xFE"
                 "cd"}
        << QStringList{"text ab", "activity", "port list", "monitor x", "text cd", "activity"}
        << false;
    QTest::newRow("a port list whose last port has no separator ends at the line end")
        << false << false
        << Reads{"\xFF\xFF"
                 "2|1|3\rok"}
        << QStringList{"port list", "text <0d>ok", "activity"} << false;
    QTest::newRow("a port list split over reads is one list")
        << false << false
        << Reads{"\xFF",
                 "\xFF"
                 "2|1 2m",
                 " 1200|3 H", "F|done"}
        << QStringList{"port list", "text done", "activity"} << false;
    QTest::newRow("during a transfer, inside a frame, every byte is YAPP data")
        << true << false << Reads{bytes("\xFF\xFF\xFE\0\x05\x01", 6), "\xFE"}
        << QStringList{"yapp <ff><ff><fe><00><05><01>", "yapp <fe>"} << false;
    QTest::newRow("during a transfer 05 01 is YAPP data")
        << true << false << Reads{"\x05\x01"} << QStringList{"yapp <05><01>"} << false;
    QTest::newRow("during a transfer, a 0xFF between frames opens a monitor section")
        << true << true
        << Reads{"\x06\x02\xFF"
                 "a",
                 "b\xFE\x03\x01"}
        << QStringList{"yapp <06><02>", "monitor a", "monitor b", "yapp <03><01>"} << false;
}

void TestReceiveDemux::framing()
{
    QFETCH(bool, transfer);
    QFETCH(bool, frameBoundary);
    QFETCH(Reads, reads);
    QFETCH(QStringList, events);
    QFETCH(bool, inSectionAfter);

    RecordingSink sink;
    sink.transfer = transfer;
    sink.frameBoundary = frameBoundary;
    ReceiveDemux demux(sink);
    for (const QByteArray& read : reads)
        feed(demux, read);
    QCOMPARE(sink.events, events);
    QCOMPARE(demux.InMonitorSection(), inSectionAfter);

    // The same stream one byte per read gives the same bytes of each kind.
    RecordingSink bytewise;
    bytewise.transfer = transfer;
    bytewise.frameBoundary = frameBoundary;
    ReceiveDemux byteDemux(bytewise);
    const QByteArray stream = reads.join();
    for (const char c : stream)
        feed(byteDemux, QByteArray(1, c));
    QCOMPARE(bytewise.session, sink.session);
    QCOMPARE(bytewise.monitor, sink.monitor);
    QCOMPARE(bytewise.yapp, sink.yapp);
    QCOMPARE(bytewise.visiblePorts(), sink.visiblePorts());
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

    // Ended by a line end, for the lists that do not end at their count.
    const QByteArray stream = QByteArray("\xFF\xFF") + message + '\r';
    for (int cut = 0; cut < stream.size(); ++cut) {
        RecordingSink sink;
        sink.mask = mask;
        ReceiveDemux demux(sink);
        if (cut > 0)
            feed(demux, stream.left(cut));
        feed(demux, stream.mid(cut));
        const QByteArray where = "cut at " + QByteArray::number(cut);
        QVERIFY2(sink.visiblePorts() == shown, where);
        QVERIFY2(sink.events.count("port list") == 1, where);
        QVERIFY2(!sink.events.join(' ').contains("out of range"), where);
    }
}

void TestReceiveDemux::newPortListHidesTheOldPorts()
{
    RecordingSink sink;
    ReceiveDemux demux(sink);
    feed(demux, "\xFF\xFF"
                "2|1|2");
    feed(demux, "\xFF\xFF"
                "1|3|");
    QCOMPARE(sink.visiblePorts(), QStringList{"3 Port 3"});
}

void TestReceiveDemux::cutAtEveryOffsetKeepsEveryPiece()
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
        QVERIFY2(split.visiblePorts() == whole.visiblePorts(), where);
        QVERIFY2(demux.framing() == ReceiveDemux::Framing::Text, where);
    }
}

void TestReceiveDemux::aNewConnectionStartsWithNothingOpen_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("a monitor section without its 0xFE") << QByteArray("\xFF"
                                                                      "half a frame")
                                                        << QByteArray("Welcome\r");
    QTest::newRow("a 0xFF whose next byte has not come") << QByteArray("\xFF")
                                                         << QByteArray("\xFF"
                                                                       "x\xFE"
                                                                       "Welcome\r");
    QTest::newRow("a port list not yet whole") << QByteArray("\xFF\xFF"
                                                             "3|1|")
                                               << QByteArray("2|Welcome\r");
    QTest::newRow("a 05 waiting for its 01") << QByteArray("\x05") << QByteArray("\x01Welcome\r");
}

void TestReceiveDemux::aNewConnectionStartsWithNothingOpen()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    RecordingSink sink;
    ReceiveDemux demux(sink);
    feed(demux, before);
    QVERIFY(demux.framing() != ReceiveDemux::Framing::Text);
    demux.reset();
    QCOMPARE(demux.framing(), ReceiveDemux::Framing::Text);
    sink.events.clear();
    feed(demux, after);

    // What the new connection sends reads as it would on a fresh stream.
    RecordingSink fresh;
    ReceiveDemux freshDemux(fresh);
    feed(freshDemux, after);
    QCOMPARE(sink.events, fresh.events);
}

void TestReceiveDemux::drainReadsWhatTheDeviceHolds()
{
    // 4095 bytes of text, then 05 01 in the next read and the far station's
    // first bytes after it.
    QByteArray content(ReceiveDemux::MaxRead, 'x');
    content += "\x05\x01tail";
    QBuffer device(&content);
    device.open(QIODevice::ReadOnly);

    RecordingSink sink;
    ReceiveDemux demux(sink);
    QCOMPARE(demux.drain(device), qint64(content.size()));
    QCOMPARE(sink.events, (QStringList{"text " + QString(ReceiveDemux::MaxRead, 'x'), "activity",
                                       "yapp start", "yapp tail"}));
}

void TestReceiveDemux::transferStartedMidDrainTakesTheRest()
{
    // The second read is a monitor section and then 05 01 as its final piece;
    // the third and fourth arrive after the transfer has started.
    const QByteArray section = "\xFF" + QByteArray(ReceiveDemux::MaxRead - 4, 'm') + "\xFE";
    const QByteArray yappData = QByteArray(ReceiveDemux::MaxRead, '\xFF') + "\xFE\x01\x02";
    QByteArray content = QByteArray(ReceiveDemux::MaxRead, 'a') + section + "\x05\x01" + yappData;
    QBuffer device(&content);
    device.open(QIODevice::ReadOnly);

    RecordingSink sink;
    ReceiveDemux demux(sink);
    QCOMPARE(demux.drain(device), qint64(content.size()));
    QCOMPARE(sink.events.size(), 6);
    QCOMPARE(sink.events.mid(1, 3),
             (QStringList{"activity", "monitor " + QString(ReceiveDemux::MaxRead - 4, 'm'),
                          "yapp start"}));
    QCOMPARE(sink.yapp, yappData);
    QVERIFY(!demux.InMonitorSection());
}

QTEST_GUILESS_MAIN(TestReceiveDemux)
#include "tst_receivedemux.moc"
