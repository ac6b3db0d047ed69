#include "ax25/Ax25MonitorText.h"
#include "ax25/Ax25Xid.h"
#include "heard/MonitorHeaderParser.h"
#include "monitor/MonitorInfo.h"

#include "TestFrames.h"

#include <QtTest>

Q_DECLARE_METATYPE(Ax25Frame)

namespace {

using Kind = Ax25Frame::Kind;
using Role = Ax25Frame::Role;

using TestFrames::address;

// N0CALL-1 to N0CALL-2, the calls of the Direwolf frames these forms were
// taken from.
Ax25Frame frame(Kind kind, Role role, bool pf, int ns = 0, int nr = 0,
                const QByteArray& info = QByteArray(), quint8 pid = Ax25Frame::PidNoLayer3)
{
    return TestFrames::frame("N0CALL-2", "N0CALL-1", kind, role, pf, ns, nr, info, pid);
}

Ax25Frame viaPath(const QVector<bool>& repeated)
{
    Ax25Frame f = frame(Kind::UI, Role::Command, false, 0, 0, "hello");
    f.destination = address("CQ");
    f.source = address("G4ABC");
    f.setRole(Role::Command);
    const char* const calls[] = {"G8DIG", "G0RLY-3", "G1AAA"};
    for (int i = 0; i < repeated.size(); ++i)
        f.digipeaters.append(address(calls[i], repeated[i]));
    return f;
}

const QTime At(8, 0, 0);

} // namespace

// The monitor's text of a frame: Direwolf's AGWPE monitor form for every kind
// of frame, the heard list reading the header as it reads Direwolf's, and
// what the pane shows of an info field that is no text.
class TestAx25MonitorText : public QObject {
    Q_OBJECT
private slots:
    void header_data();
    void header();
    void text_data();
    void text();
    void heardListReadsTheHeader_data();
    void heardListReadsTheHeader();
    void agwKind_data();
    void agwKind();
    void infoThatIsNoTextShowsAsASummary_data();
    void infoThatIsNoTextShowsAsASummary();
};

void TestAx25MonitorText::header_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<Ax25Frame>("frame");
    QTest::addColumn<QString>("line");
    const QString from = QStringLiteral(" 1:Fm N0CALL-1 To N0CALL-2 ");
    const QString at = QStringLiteral("[08:00:00]");

    // The forms Direwolf 1.6 gave these frames, sent to its KISS port and
    // read back from its AGWPE monitor.
    QTest::newRow("an I frame shows N(S), N(R), the PID in hex with 0x, its length and P")
        << 0 << frame(Kind::I, Role::Command, true, 2, 3, "hello")
        << from + "<I S2 R3 pid=0xF0 Len=5 P=1 >" + at;
    QTest::newRow("an I frame sent as a response shows F")
        << 0 << frame(Kind::I, Role::Response, true, 0, 0, "r")
        << from + "<I S0 R0 pid=0xF0 Len=1 F=1 >" + at;
    QTest::newRow("an RR command shows N(R) and P")
        << 0 << frame(Kind::RR, Role::Command, true, 0, 4) << from + "<RR R4 P=1 >" + at;
    QTest::newRow("an RR response shows F")
        << 0 << frame(Kind::RR, Role::Response, false, 0, 4) << from + "<RR R4 F=0 >" + at;
    QTest::newRow("an RNR response")
        << 0 << frame(Kind::RNR, Role::Response, false, 0, 5) << from + "<RNR R5 F=0 >" + at;
    QTest::newRow("a REJ command")
        << 0 << frame(Kind::REJ, Role::Command, true, 0, 6) << from + "<REJ R6 P=1 >" + at;
    QTest::newRow("an SREJ shows the length of its info field")
        << 0 << frame(Kind::SREJ, Role::Response, true, 0, 7) << from + "<SREJ R7 F=1 Len=0 >" + at;
    QTest::newRow("a SABM") << 0 << frame(Kind::SABM, Role::Command, true)
                            << from + "<SABM P=1 >" + at;
    QTest::newRow("a SABM without P")
        << 0 << frame(Kind::SABM, Role::Command, false) << from + "<SABM P=0 >" + at;
    QTest::newRow("a SABME") << 0 << frame(Kind::SABME, Role::Command, true)
                             << from + "<SABME P=1 >" + at;
    QTest::newRow("a DISC") << 0 << frame(Kind::DISC, Role::Command, true)
                            << from + "<DISC P=1 >" + at;
    QTest::newRow("a DM") << 0 << frame(Kind::DM, Role::Response, true) << from + "<DM F=1 >" + at;
    QTest::newRow("a DM sent as a command shows P")
        << 0 << frame(Kind::DM, Role::Command, true) << from + "<DM P=1 >" + at;
    QTest::newRow("a UA") << 0 << frame(Kind::UA, Role::Response, true) << from + "<UA F=1 >" + at;
    QTest::newRow("an FRMR") << 0 << frame(Kind::FRMR, Role::Response, true, 0, 0, "\x01\x02\x03")
                             << from + "<FRMR F=1 >" + at;
    QTest::newRow("an XID shows P and then its length")
        << 0 << frame(Kind::XID, Role::Command, true, 0, 0, QByteArray("\x82\x80\x00\x00", 4))
        << from + "<XID P=1 Len=4 >" + at;
    QTest::newRow("a TEST response") << 0 << frame(Kind::TEST, Role::Response, false, 0, 0, "ab")
                                     << from + "<TEST F=0 Len=2 >" + at;
    QTest::newRow("a UI frame shows its PID in hex without 0x, its length, then P")
        << 0 << frame(Kind::UI, Role::Command, false, 0, 0, "hi")
        << from + "<UI pid=F0 Len=2 P=0 >" + at;
    QTest::newRow("a UI response with another PID")
        << 0 << frame(Kind::UI, Role::Response, false, 0, 0, "hi", 0xCF)
        << from + "<UI pid=CF Len=2 F=0 >" + at;
    QTest::newRow("a PID below 0x10 keeps two digits")
        << 0 << frame(Kind::UI, Role::Command, false, 0, 0, "", 0x08)
        << from + "<UI pid=08 Len=0 P=0 >" + at;
    QTest::newRow("a v1 frame, with no command or response, shows as a command")
        << 0 << frame(Kind::SABM, Role::Unmarked, true) << from + "<SABM P=1 >" + at;
    QTest::newRow("modulo 128 numbers show as they are")
        << 0 << frame(Kind::I, Role::Command, false, 100, 127, "x")
        << from + "<I S100 R127 pid=0xF0 Len=1 P=0 >" + at;

    // The line around the brackets.
    QTest::newRow("KISS port 15 shows as port 16, without the leading space")
        << 15 << frame(Kind::UA, Role::Response, true)
        << "16:Fm N0CALL-1 To N0CALL-2 <UA F=1 >" + at;
    QTest::newRow("a path nobody repeated yet has no star")
        << 0 << viaPath({false, false})
        << " 1:Fm G4ABC To CQ Via G8DIG,G0RLY-3 <UI pid=F0 Len=5 P=0 >" + at;
    QTest::newRow("the star follows the digipeater that repeated the frame")
        << 0 << viaPath({true, false})
        << " 1:Fm G4ABC To CQ Via G8DIG*,G0RLY-3 <UI pid=F0 Len=5 P=0 >" + at;
    QTest::newRow("only the last of the digipeaters that repeated it has the star")
        << 0 << viaPath({true, true, false})
        << " 1:Fm G4ABC To CQ Via G8DIG,G0RLY-3*,G1AAA <UI pid=F0 Len=5 P=0 >" + at;
}

void TestAx25MonitorText::header()
{
    QFETCH(int, port);
    QFETCH(Ax25Frame, frame);
    QFETCH(QString, line);
    QCOMPARE(Ax25MonitorText::header(port, frame, At), line);
}

void TestAx25MonitorText::text_data()
{
    QTest::addColumn<Ax25Frame>("frame");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("a frame with text: the header, CR, the text, CR")
        << frame(Kind::I, Role::Command, false, 0, 0, "hello from A") << At
        << QByteArray(" 1:Fm N0CALL-1 To N0CALL-2 <I S0 R0 pid=0xF0 Len=12 P=0 >[08:00:00]\r"
                      "hello from A\r");
    QTest::newRow("a frame without an info field is its header and CR")
        << frame(Kind::RR, Role::Response, true, 0, 1) << At
        << QByteArray(" 1:Fm N0CALL-1 To N0CALL-2 <RR R1 F=1 >[08:00:00]\r");
    QTest::newRow("the time shown is the one given")
        << frame(Kind::DISC, Role::Command, true) << QTime(23, 59, 7)
        << QByteArray(" 1:Fm N0CALL-1 To N0CALL-2 <DISC P=1 >[23:59:07]\r");
    QTest::newRow("the info field's bytes go unchanged, a NUL and 8-bit bytes too")
        << frame(Kind::UI, Role::Command, false, 0, 0, QByteArray("a\0b\xe9\r", 5)) << At
        << QByteArray(" 1:Fm N0CALL-1 To N0CALL-2 <UI pid=F0 Len=5 P=0 >[08:00:00]\r"
                      "a\0b\xe9\r\r",
                      66);
}

void TestAx25MonitorText::text()
{
    QFETCH(Ax25Frame, frame);
    QFETCH(QTime, time);
    QFETCH(QByteArray, text);
    QCOMPARE(Ax25MonitorText::text(0, frame, time).toHex(' '), text.toHex(' '));
}

void TestAx25MonitorText::heardListReadsTheHeader_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<Ax25Frame>("frame");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("shownPort");
    QTest::addColumn<QStringList>("via");
    QTest::addColumn<bool>("direct");

    QTest::newRow("an I frame heard direct") << 0 << frame(Kind::I, Role::Command, true, 1, 2, "x")
                                             << "N0CALL-1" << 1 << QStringList() << true;
    QTest::newRow("a UA on KISS port 15")
        << 15 << frame(Kind::UA, Role::Response, true) << "N0CALL-1" << 16 << QStringList() << true;
    QTest::newRow("a UI frame through a path nobody repeated yet was heard direct")
        << 0 << viaPath({false, false}) << "G4ABC" << 1 << QStringList{"G8DIG", "G0RLY-3"} << true;
    QTest::newRow("a UI frame repeated by its first digipeater was heard through the path")
        << 1 << viaPath({true, false}) << "G4ABC" << 2 << QStringList{"G8DIG", "G0RLY-3"} << false;
    QTest::newRow("a frame repeated by all three")
        << 0 << viaPath({true, true, true}) << "G4ABC" << 1
        << QStringList{"G8DIG", "G0RLY-3", "G1AAA"} << false;
    Ax25Frame eight = frame(Kind::RR, Role::Response, false, 0, 3);
    QStringList eightCalls;
    for (int i = 1; i <= 8; ++i) {
        eightCalls << QStringLiteral("DIGI%1").arg(i);
        eight.digipeaters.append(address(qPrintable(eightCalls.last()), i <= 4));
    }
    QTest::newRow("an RR through eight digipeaters, half of them passed")
        << 0 << eight << "N0CALL-1" << 1 << eightCalls << false;
}

void TestAx25MonitorText::heardListReadsTheHeader()
{
    QFETCH(int, port);
    QFETCH(Ax25Frame, frame);
    QFETCH(QString, call);
    QFETCH(int, shownPort);
    QFETCH(QStringList, via);
    QFETCH(bool, direct);
    const QString line = Ax25MonitorText::header(port, frame, At);
    const std::optional<HeardFrame> heard = MonitorHeaderParser::parse(line);
    QVERIFY2(heard.has_value(), qPrintable(line));
    QCOMPARE(heard->call, call);
    QCOMPARE(heard->port, shownPort);
    QCOMPARE(heard->via, via);
    QCOMPARE(heard->direct, direct);
    // And the info field on the next line is no header.
    const QList<QByteArray> lines = Ax25MonitorText::text(port, frame, At).split('\r');
    QCOMPARE(QString::fromLatin1(lines.first()), line);
    for (int i = 1; i < lines.size(); ++i)
        QVERIFY(!MonitorHeaderParser::parse(QString::fromLatin1(lines[i])));
}

void TestAx25MonitorText::agwKind_data()
{
    QTest::addColumn<Ax25Frame>("frame");
    QTest::addColumn<char>("kind");
    QTest::newRow("an I frame is an I monitor frame")
        << frame(Kind::I, Role::Command, false) << 'I';
    QTest::newRow("a UI frame is a U monitor frame")
        << frame(Kind::UI, Role::Command, false) << 'U';
    QTest::newRow("an RR is an S monitor frame") << frame(Kind::RR, Role::Response, false) << 'S';
    QTest::newRow("a SABM, a U frame other than UI, is an S monitor frame too")
        << frame(Kind::SABM, Role::Command, true) << 'S';
}

void TestAx25MonitorText::agwKind()
{
    QFETCH(Ax25Frame, frame);
    QFETCH(char, kind);
    QCOMPARE(Ax25MonitorText::agwKind(frame), kind);
}

void TestAx25MonitorText::infoThatIsNoTextShowsAsASummary_data()
{
    QTest::addColumn<Ax25Frame>("frame");
    // What arrived of the info field: the frame's own, unless a row cuts it
    // short as an AGWPE server does at a NUL (the header still says Len=).
    QTest::addColumn<int>("arrived");
    QTest::addColumn<QByteArray>("shown");

    const QByteArray xid8 = Ax25Xid::defaults(Ax25Modulo::Eight).encode();
    Ax25Xid srej = Ax25Xid::defaults(Ax25Modulo::OneTwentyEight);
    srej.functions->srej = true;
    srej.duplex = Ax25Xid::Duplex::Full;
    const QByteArray xid128 = srej.encode();
    QByteArray binary;
    for (int i = 0; i < 40; ++i)
        binary += char(i * 7);
    // YAPP data frames: STX, length, data and, with YAPPC, a checksum.
    const QByteArray yappc = QByteArray("\x02\x7d", 2) + QByteArray(125, '\x01') + '\x7d';
    const QByteArray yapp256 = QByteArray("\x02\x00", 2) + binary.repeated(7).left(256);
    const int all = -1;

    QTest::newRow("an XID shows its parameters")
        << frame(Kind::XID, Role::Command, true, 0, 0, xid8) << all
        << QByteArray("<XID ") + QByteArray::number(xid8.size()) +
               " bytes: half duplex, REJ, modulo 8, N1 256, k 4, T1 3000 ms, N2 10>";
    QTest::newRow("an XID of modulo 128 with SREJ, full duplex")
        << frame(Kind::XID, Role::Response, true, 0, 0, xid128) << all
        << QByteArray("<XID ") + QByteArray::number(xid128.size()) +
               " bytes: full duplex, SREJ, REJ, modulo 128, N1 256, k 32, T1 3000 ms, N2 10>";
    QTest::newRow("an XID cut at its first NUL shows its size alone")
        << frame(Kind::XID, Role::Command, true, 0, 0, xid8) << 2
        << QByteArray("<XID ") + QByteArray::number(xid8.size()) + " bytes>";
    QTest::newRow("an XID cut inside its parameters shows its size alone")
        << frame(Kind::XID, Role::Command, true, 0, 0, xid8) << 10
        << QByteArray("<XID ") + QByteArray::number(xid8.size()) + " bytes>";
    QTest::newRow("an XID that is no parameter field shows its size")
        << frame(Kind::XID, Role::Command, true, 0, 0, "abc") << all << QByteArray("<XID 3 bytes>");
    QTest::newRow("a YAPPC data frame of 125 bytes and its checksum")
        << frame(Kind::I, Role::Command, false, 1, 2, yappc) << all
        << QByteArray("<YAPP data 128 bytes>");
    QTest::newRow("a YAPP data frame of 256 bytes, length 0, cut short on the way")
        << frame(Kind::I, Role::Command, false, 1, 2, yapp256) << 3
        << QByteArray("<YAPP data 258 bytes>");
    QTest::newRow("STX and a length the frame does not have is no YAPP data")
        << frame(Kind::I, Role::Command, false, 1, 2, QByteArray("\x02\x05\x01\x02", 4)) << all
        << QByteArray("<4 bytes of binary data>");
    QTest::newRow("bytes of every value are binary data")
        << frame(Kind::UI, Role::Command, false, 0, 0, binary) << all
        << QByteArray("<40 bytes of binary data>");
    QTest::newRow("a TEST frame's binary info too")
        << frame(Kind::TEST, Role::Command, true, 0, 0, QByteArray("\x00\x01\x02\x03", 4))
        << all << QByteArray("<4 bytes of binary data>");
    QTest::newRow("YAPP's send init, alone in a frame")
        << frame(Kind::I, Role::Command, false, 0, 0, "\x05\x01") << all
        << QByteArray("<2 bytes of binary data>");
    QTest::newRow("text cut short by more than its CR was binary")
        << frame(Kind::I, Role::Command, false, 0, 0, QByteArray("abc\0\x01\x02" "def", 9)) << 3
        << QByteArray("<9 bytes of binary data>");
    QTest::newRow("text whose own last CR went with the end of the monitor text is text")
        << frame(Kind::I, Role::Command, false, 0, 0, "hello\r") << 5 << QByteArray("hello");
    QTest::newRow("text with CR, LF, TAB and BEL is text")
        << frame(Kind::I, Role::Command, false, 0, 0, "hi\tall\a\r\nbye\r") << all
        << QByteArray("hi\tall\a\r\nbye\r");
    QTest::newRow("one control byte in ten is still text")
        << frame(Kind::UI, Role::Command, false, 0, 0, "\x1b[1mbold!!") << all
        << QByteArray("\x1b[1mbold!!");
    QTest::newRow("two control bytes in ten are not")
        << frame(Kind::UI, Role::Command, false, 0, 0, "\x1b[1m\x1b[0mxy") << all
        << QByteArray("<10 bytes of binary data>");
    QTest::newRow("UTF-8 and Latin-1 letters are text")
        << frame(Kind::UI, Role::Command, false, 0, 0, "caf\xc3\xa9 \xe9t\xe9") << all
        << QByteArray("caf\xc3\xa9 \xe9t\xe9");
    QTest::newRow("text that starts with STX but runs long is text")
        << frame(Kind::UI, Role::Command, false, 0, 0, "\x02 a beacon, twenty bytes long") << all
        << QByteArray("\x02 a beacon, twenty bytes long");
}

void TestAx25MonitorText::infoThatIsNoTextShowsAsASummary()
{
    QFETCH(Ax25Frame, frame);
    QFETCH(int, arrived);
    QFETCH(QByteArray, shown);
    // The header Morvane writes of a frame heard over KISS, as Direwolf's.
    const QByteArray header = Ax25MonitorText::header(0, frame, At).toLatin1();
    const QByteArray info = arrived < 0 ? frame.info : frame.info.left(arrived);
    QCOMPARE(MonitorInfo::shown(header, info), shown);
}

QTEST_APPLESS_MAIN(TestAx25MonitorText)
#include "tst_ax25monitortext.moc"
