/*
 * Feeds single monitor lines to the header parser and compares the frame it returns, then does the
 * same for its check of single calls. Each data function fills a table of named rows, and Qt Test
 * runs the test function of the same name once per row. Rows come in two line forms, a node's and
 * AGWPE's, and end with lines that must give no frame at all. The tests share no state, so a row
 * can be added or moved without touching the others.
 */
#include "heard/MonitorHeaderParser.h"

#include <QtTest>

// The optional travels through the test table inside a QVariant, so addColumn and QFETCH need its
// type declared to the meta-type system.
Q_DECLARE_METATYPE(std::optional<HeardFrame>)

// Which monitor lines name a station, and which never may.
class TestMonitorHeaderParser : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void calls_data();
    void calls();
};

namespace {
// The defaults describe a frame from another station, heard direct with no digipeaters, so a row
// spells out just what differs from that.
std::optional<HeardFrame> heard(const QString& call, int port, const QStringList& via = {},
                                bool direct = true, bool own = false)
{
    HeardFrame f;
    f.call = call;
    f.port = port;
    f.via = via;
    f.direct = direct;
    f.own = own;
    return f;
}
// An empty optional, the expected value of the rows whose line must be refused as a whole.
const std::optional<HeardFrame> None;
} // namespace

void TestMonitorHeaderParser::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("ownCall");
    QTest::addColumn<std::optional<HeardFrame>>("expected");

    QTest::newRow("a node's information frame header")
        << "12:00:01R G4ABC>SIMNOD Port=1 <I C P S3 R2>:"
        << "" << heard("G4ABC", 1);
    QTest::newRow("a node's supervisory frame, SSID kept")
        << "12:00:05R M0KTE-2>SIMNOD Port=3 <RR R F R4>"
        << "" << heard("M0KTE-2", 3);
    QTest::newRow("a node's beacon to a name, not a call")
        << "12:00:09R GB7KNT-4>BEACON Port=2 <UI C>:"
        << "" << heard("GB7KNT-4", 2);
    // With ownCall empty, no comparison of calls can make this frame own. The T after the time,
    // where the received rows have R, has to do it.
    QTest::newRow("a node's frame the node sent itself is own")
        << "12:00:11T SIMNOD>G4ABC Port=1 <I C P S0 R0>:"
        << "" << heard("SIMNOD", 1, {}, true, true);
    // The star on G8DIG means it has repeated the frame. The path comes back as G8DIG, G0RLY
    // without the star, and the star survives only as direct being false.
    QTest::newRow("a node's frame repeated by a digipeater was not heard direct")
        << "12:01:00R G4ABC>ID,G8DIG*,G0RLY Port=1 <UI C>:"
        << "" << heard("G4ABC", 1, {"G8DIG", "G0RLY"}, false);
    QTest::newRow("a node's frame with a path not yet repeated was heard direct")
        << "12:01:00R G4ABC>CQ,G8DIG Port=1 <UI C>:"
        << "" << heard("G4ABC", 1, {"G8DIG"}, true);
    QTest::newRow("lower-case calls are upper-cased") << "12:01:00R g4abc>cq Port=1 <UI C>:"
                                                      << "" << heard("G4ABC", 1);

    QTest::newRow("an AGWPE information frame")
        << " 1:Fm N0CALL-1 To N0CALL-2 <I S0 R0 pid=F0 Len=13 P=0 >[20:57:59]"
        << "" << heard("N0CALL-1", 1);
    QTest::newRow("an AGWPE UI frame via digipeaters, the first repeated")
        << " 2:Fm G4ABC-7 To CQ Via G8DIG*,G0RLY <UI pid=F0 Len=5 >[08:00:00]"
        << "" << heard("G4ABC-7", 2, {"G8DIG", "G0RLY"}, false);
    // The own call is given in lower case and must still match N0CALL-1 in the line.
    QTest::newRow("an AGWPE frame from the operator's own call is own")
        << " 1:Fm N0CALL-1 To N0CALL-2 <SABME P>[20:57:59]"
        << "n0call-1" << heard("N0CALL-1", 1, {}, true, true);
    QTest::newRow("the operator's call with another SSID is another station")
        << " 1:Fm N0CALL-3 To N0CALL-2 <UA F>[20:57:59]"
        << "N0CALL-1" << heard("N0CALL-3", 1);

    QTest::newRow("the text of a frame is no header") << "Hello from Sevenoaks, 73"
                                                      << "" << None;
    QTest::newRow("a nodes broadcast entry is no header") << "  KENT:GB7KNT-4 via G4ABC qlty=200"
                                                          << "" << None;
    // This has the calls, the port and the angle brackets of a node line but no time in front, so
    // those parts alone must not be enough.
    QTest::newRow("a chat line that names calls is no header")
        << "G4ABC>G8PQR Port=1 <hello> says hi"
        << "" << None;
    QTest::newRow("a node line cut before the port") << "12:00:01R G4ABC>SIMNOD"
                                                     << "" << None;
    QTest::newRow("a node line whose time is damaged")
        << "12:0x:01R G4ABC>SIMNOD Port=1 <I C P S3 R2>:"
        << "" << None;
    QTest::newRow("a sender of seven characters is no call")
        << "12:00:01R G4ABCDE>SIMNOD Port=1 <UI C>:"
        << "" << None;
    // SSIDs run from 0 to 15, so 16 is the first value refused. The call table below checks the
    // same edge on bare calls.
    QTest::newRow("an SSID above 15 is no call") << "12:00:01R G4ABC-16>SIMNOD Port=1 <UI C>:"
                                                 << "" << None;
    // One bad path entry rejects the whole line; the parser must not return the sender with a
    // shortened path.
    QTest::newRow("a digipeater that is no call damages the line")
        << "12:00:01R G4ABC>ID,G8-DIG-X* Port=1 <UI C>:"
        << "" << None;
    QTest::newRow("an AGWPE path with an empty entry")
        << " 1:Fm G4ABC To CQ Via G8DIG,,G0RLY <UI pid=F0 Len=5 >[08:00:00]"
        << "" << None;
    // Nine entries follow the destination CQ, one over the limit. The names are short but valid,
    // so the count is what gets the line refused.
    QTest::newRow("more than eight digipeaters")
        << "12:00:01R G4ABC>CQ,A1,A2,A3,A4,A5,A6,A7,A8,A9 Port=1 <UI C>:"
        << "" << None;
    QTest::newRow("an AGWPE line without its frame kind") << " 1:Fm N0CALL-1 To N0CALL-2"
                                                          << "" << None;
    QTest::newRow("an empty line") << ""
                                   << "" << None;
}

void TestMonitorHeaderParser::parse()
{
    QFETCH(QString, line);
    QFETCH(QString, ownCall);
    QFETCH(std::optional<HeardFrame>, expected);
    const std::optional<HeardFrame> got = MonitorHeaderParser::parse(line, ownCall);
    // Presence is compared first because the fields below are read through both optionals. A
    // failed QCOMPARE returns from the test, so neither is dereferenced while empty.
    QCOMPARE(got.has_value(), expected.has_value());
    if (!got)
        return;
    QCOMPARE(got->call, expected->call);
    QCOMPARE(got->port, expected->port);
    QCOMPARE(got->via, expected->via);
    QCOMPARE(got->direct, expected->direct);
    QCOMPARE(got->own, expected->own);
}

void TestMonitorHeaderParser::calls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("a plain call") << "G4ABC" << true;
    QTest::newRow("a call with SSID 15") << "G4ABC-15" << true;
    QTest::newRow("a call with SSID 0") << "G4ABC-0" << true;
    // No digit is required, and one character is enough; names such as SIMNOD or BEACON in the
    // lines above are no real calls either.
    QTest::newRow("a one-letter name") << "Q" << true;
    QTest::newRow("SSID 16") << "G4ABC-16" << false;
    QTest::newRow("a dash without SSID") << "G4ABC-" << false;
    QTest::newRow("seven characters") << "G4ABCDE" << false;
    QTest::newRow("a space inside") << "G4 ABC" << false;
    QTest::newRow("empty") << "" << false;
}

void TestMonitorHeaderParser::calls()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(MonitorHeaderParser::isCall(text), valid);
}

QTEST_APPLESS_MAIN(TestMonitorHeaderParser)
#include "tst_monitorheaderparser.moc"
