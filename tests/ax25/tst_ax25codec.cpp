/*
 * Checks the AX.25 codec mostly from tables: frames against their bytes in both directions, bytes
 * that must be refused, frames that cannot be written, and calls given as text. The expected bytes
 * are written by hand, not made by the encoder, so a mistake shared by encoder and decoder still
 * shows. A test with a _data function runs once for each row, and fetches the columns by name.
 * Small helpers supply the usual addresses and default fields, so a row states only what is
 * special about it.
 */
#include "ax25/Ax25Codec.h"

#include "TestFrames.h"

#include <QtTest>

// Lets addColumn and QFETCH carry these types in the test tables. The declarations must stand
// outside any namespace and before their first use.
Q_DECLARE_METATYPE(Ax25Frame)
Q_DECLARE_METATYPE(Ax25Modulo)
Q_DECLARE_METATYPE(Ax25Error)

namespace {

using Kind = Ax25Frame::Kind;
using Role = Ax25Frame::Role;

// The seven bytes of the addresses used here, written out by hand: the
// shifted characters, then the SSID byte (C or H bit, 11, SSID, end mark).
const char* const PqrCommand = "8E 70 A0 A2 A4 40 E4";      // G8PQR-2, C set
// Each character is shifted left by one: 'G' is 47 hex and becomes 8E. The last byte E4 is 1 11
// 0010 0 in binary: C set, the two reserved bits, SSID 2, no end mark. Clearing the top bit gives
// 64.
const char* const PqrResponse = "8E 70 A0 A2 A4 40 64";     // G8PQR-2, C clear
const char* const AbcCommandLast = "8E 68 82 84 86 40 E1";  // G4ABC, C set, end
const char* const AbcResponseLast = "8E 68 82 84 86 40 61"; // G4ABC, C clear, end
// No end mark, for frames in which digipeaters follow the source.
const char* const AbcResponse = "8E 68 82 84 86 40 60";
// A short call is filled up to six characters with shifted spaces, 40 hex.
const char* const CqCommand = "86 A2 40 40 40 40 E0";          // CQ
const char* const DigRepeated = "8E 70 88 92 8E 40 E0";        // G8DIG, H set
// 67 is 0 11 0011 1 in binary: H clear, SSID 3, end mark set.
const char* const RlyNotRepeatedLast = "8E 60 A4 98 B2 40 67"; // G0RLY-3, H clear, end

// A command from G4ABC to G8PQR-2 (response when `role` says so).
QByteArray addresses(Role role = Role::Command)
{
    // A command has C set in the destination and clear in the source, a response the other way
    // round, and an unmarked frame has both clear. The strings join without a space between them,
    // which fromHex accepts because it works on pairs of digits.
    return QByteArray::fromHex(role == Role::Command ? QByteArray(PqrCommand) + AbcResponseLast
                               : role == Role::Response
                                   ? QByteArray(PqrResponse) + AbcCommandLast
                                   : QByteArray(PqrResponse) + AbcResponseLast);
}

// fromHex skips the spaces, so the bytes can be written apart.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

using TestFrames::address;

// The defaults are also what decoding must give for fields a frame does not carry: bothWays
// compares the PID and both numbers even for an RR or a UA, so those must come back as PidNoLayer3
// and 0.
Ax25Frame frame(Kind kind, Role role = Role::Command, bool pf = false, int ns = 0, int nr = 0,
                const QByteArray& info = QByteArray(), quint8 pid = Ax25Frame::PidNoLayer3)
{
    return TestFrames::frame("G8PQR-2", "G4ABC", kind, role, pf, ns, nr, info, pid);
}

// Puts a frame into one line, so that a failed comparison shows which field differs. A star marks
// a digipeater that has repeated the frame. Reserved bits and end marks are left out and need
// their own checks.
QByteArray describe(const Ax25Frame& f)
{
    QByteArray out = f.source.text() + ">" + f.destination.text();
    for (const Ax25Address& d : f.digipeaters)
        out += "," + d.text() + (d.commandOrRepeated ? "*" : "");
    out += " " + Ax25Frame::kindName(f.kind).toLatin1() + " role " +
           QByteArray::number(int(f.role())) + " S" + QByteArray::number(f.ns) + " R" +
           QByteArray::number(f.nr) + " PF" + QByteArray::number(f.pollFinal) + " pid " +
           QByteArray::number(f.pid, 16) + " info " + f.info.toHex(' ');
    return out;
}

} // namespace

// AX.25 frames to bytes and back: every kind of frame in both modulos, the
// address bits, and every way bytes can fail to be a frame.
class TestAx25Codec : public QObject {
    Q_OBJECT
private slots:
    void bothWays_data();
    void bothWays();
    void badBytes_data();
    void badBytes();
    void unwritable_data();
    void unwritable();
    void addressFromText_data();
    void addressFromText();
    void decodedBytesEncodeUnchanged();
};

void TestAx25Codec::bothWays_data()
{
    QTest::addColumn<Ax25Frame>("frame");
    QTest::addColumn<Ax25Modulo>("modulo");
    QTest::addColumn<QByteArray>("bytes");
    const Ax25Modulo m8 = Ax25Modulo::Eight;
    const Ax25Modulo m128 = Ax25Modulo::OneTwentyEight;
    const QByteArray cmd = addresses(Role::Command);
    const QByteArray resp = addresses(Role::Response);

    // Modulo 8: one control byte.
    QTest::newRow("an I frame: N(R) 3, P, N(S) 2, then PID and text")
        << frame(Kind::I, Role::Command, true, 2, 3, "hello") << m8 << cmd + hex("74 F0") + "hello";
    // From the top, the control byte is N(R) in three bits, P, N(S) in three bits and a 0. EE is
    // 111 0 111 0: both numbers 7, P clear. The row before it has 74, or 011 1 010 0.
    QTest::newRow("an I frame with N(S) and N(R) 7 and another PID")
        << frame(Kind::I, Role::Command, false, 7, 7, "x", 0xCF) << m8 << cmd + hex("EE CF 78");
    // An S frame keeps N(R) and P/F in the same places, and its low four bits give the kind: 91 is
    // 100 1 0001, N(R) 4, P set, RR. RNR ends in 5, REJ in 9 and SREJ in D.
    QTest::newRow("an RR command with P, N(R) 4")
        << frame(Kind::RR, Role::Command, true, 0, 4) << m8 << cmd + hex("91");
    QTest::newRow("an RR response with F")
        << frame(Kind::RR, Role::Response, true, 0, 4) << m8 << resp + hex("91");
    QTest::newRow("an RNR response, N(R) 5")
        << frame(Kind::RNR, Role::Response, false, 0, 5) << m8 << resp + hex("A5");
    QTest::newRow("a REJ, N(R) 6, P")
        << frame(Kind::REJ, Role::Command, true, 0, 6) << m8 << cmd + hex("D9");
    QTest::newRow("an SREJ response, N(R) 7, F")
        << frame(Kind::SREJ, Role::Response, true, 0, 7) << m8 << resp + hex("FD");
    // A U frame has no numbers; P/F is the bit worth 10 hex and the others name the kind. SABM is
    // 2F, so with P it is 3F, and in the same way UA 63 becomes 73.
    QTest::newRow("a SABM with P")
        << frame(Kind::SABM, Role::Command, true) << m8 << cmd + hex("3F");
    QTest::newRow("a SABM without P") << frame(Kind::SABM) << m8 << cmd + hex("2F");
    QTest::newRow("a SABME with P")
        << frame(Kind::SABME, Role::Command, true) << m8 << cmd + hex("7F");
    QTest::newRow("a DISC with P")
        << frame(Kind::DISC, Role::Command, true) << m8 << cmd + hex("53");
    QTest::newRow("a DM with F") << frame(Kind::DM, Role::Response, true) << m8 << resp + hex("1F");
    QTest::newRow("a UA with F, as Direwolf answers a SABM")
        << frame(Kind::UA, Role::Response, true) << m8 << resp + hex("73");
    QTest::newRow("an FRMR with its three bytes of reason")
        << frame(Kind::FRMR, Role::Response, true, 0, 0, hex("01 02 03")) << m8
        << resp + hex("97 01 02 03");
    QTest::newRow("a UI frame: control 03, PID, text")
        << frame(Kind::UI, Role::Command, false, 0, 0, "beacon") << m8
        << cmd + hex("03 F0") + "beacon";
    // The PID is written even when no text follows; without it the decoder reports MissingPid.
    QTest::newRow("a UI frame with P and no text")
        << frame(Kind::UI, Role::Command, true) << m8 << cmd + hex("13 F0");
    QTest::newRow("an XID command with P and its parameters")
        << frame(Kind::XID, Role::Command, true, 0, 0, hex("82 80 00 00")) << m8
        << cmd + hex("BF 82 80 00 00");
    QTest::newRow("a TEST response with its text")
        << frame(Kind::TEST, Role::Response, false, 0, 0, "abc") << m8 << resp + hex("E3") + "abc";
    QTest::newRow("a v1 frame, both C bits clear, is unmarked")
        << frame(Kind::UI, Role::Unmarked) << m8 << addresses(Role::Unmarked) + hex("03 F0");

    // Modulo 128: two control bytes for I and S frames, one for U frames.
    QTest::newRow("modulo 128: an I frame, N(S) 100, N(R) 127, P")
        << frame(Kind::I, Role::Command, true, 100, 127, "hi") << m128
        << cmd + hex("C8 FF F0") + "hi";
    QTest::newRow("modulo 128: an I frame, N(S) 0, N(R) 0, no P")
        << frame(Kind::I, Role::Command, false, 0, 0, "") << m128 << cmd + hex("00 00 F0");
    // With two control bytes the kind has the first to itself, and N(R) moves to the upper seven
    // bits of the second, with P/F lowest: 64 shifted left is 80 hex, plus F gives 81.
    QTest::newRow("modulo 128: an RR response, N(R) 64, F")
        << frame(Kind::RR, Role::Response, true, 0, 64) << m128 << resp + hex("01 81");
    QTest::newRow("modulo 128: an RNR, N(R) 1")
        << frame(Kind::RNR, Role::Response, false, 0, 1) << m128 << resp + hex("05 02");
    // Here 9 shifted left is 18, plus P gives 19, or 13 hex.
    QTest::newRow("modulo 128: a REJ command, N(R) 9, P")
        << frame(Kind::REJ, Role::Command, true, 0, 9) << m128 << cmd + hex("09 13");
    QTest::newRow("modulo 128: an SREJ, N(R) 127")
        << frame(Kind::SREJ, Role::Response, false, 0, 127) << m128 << resp + hex("0D FE");
    // U frames are the same in both modulos, so a decoder has to look at the low two bits before
    // it takes a second byte.
    QTest::newRow("modulo 128: a UA keeps its one control byte")
        << frame(Kind::UA, Role::Response, true) << m128 << resp + hex("73");
    QTest::newRow("modulo 128: a UI frame keeps its one control byte")
        << frame(Kind::UI, Role::Command, false, 0, 0, "x") << m128 << cmd + hex("03 F0 78");
    QTest::newRow("modulo 128: a DISC keeps its one control byte")
        << frame(Kind::DISC, Role::Command, true) << m128 << cmd + hex("53");

    // Paths.
    Ax25Frame via = frame(Kind::UI, Role::Command, false, 0, 0, "hi");
    // The C bit is set by hand because the new destination replaces the one whose C bit the role
    // had set.
    via.destination = address("CQ", true);
    via.digipeaters = {address("G8DIG", true), address("G0RLY-3", false)};
    QTest::newRow("a UI frame via two digipeaters, the first has repeated it (H set)")
        << via << m8
        << hex(CqCommand) + hex(AbcResponse) + hex(DigRepeated) + hex(RlyNotRepeatedLast) +
               hex("03 F0") + "hi";
    Ax25Frame eight = frame(Kind::SABM, Role::Command, true);
    QByteArray eightBytes = hex(PqrCommand) + hex(AbcResponse);
    for (int i = 1; i <= 8; ++i) {
        // The temporary text lives until the end of this statement, so the pointer from constData
        // stays valid while the address is made.
        eight.digipeaters.append(address(QByteArray("DIGI" + QByteArray::number(i)).constData()));
        // Four shifted letters, the shifted digit, one space, then the SSID byte. For i = 1 the
        // digit is 31 hex, sent as 62. Only the eighth address gets 61, whose low bit is the end
        // mark.
        eightBytes +=
            hex("88 92 8E 92") + char(('0' + i) << 1) + hex("40") + char(i == 8 ? 0x61 : 0x60);
    }
    QTest::newRow("a SABM through eight digipeaters, the most a path has")
        << eight << m8 << eightBytes + hex("3F");
    Ax25Frame reserved = frame(Kind::UI);
    // The usual address byte 61 has both reserved bits set. With the value 1 only the lower one
    // is, which gives 21.
    reserved.source.reservedBits = 1;
    QTest::newRow("the reserved bits of an address are kept as they came")
        << reserved << m8 << hex(PqrCommand) + hex("8E 68 82 84 86 40 21 03 F0");
}

void TestAx25Codec::bothWays()
{
    QFETCH(Ax25Frame, frame);
    QFETCH(Ax25Modulo, modulo);
    QFETCH(QByteArray, bytes);

    QCOMPARE(Ax25Codec::encodeProblem(frame, modulo), Ax25Error::None);
    // Compared as hex text, so that a failure shows readable bytes.
    QCOMPARE(Ax25Codec::encode(frame, modulo).toHex(' '), bytes.toHex(' '));
    const Ax25Codec::Decoded decoded = Ax25Codec::decode(bytes, modulo);
    QVERIFY2(decoded.ok(), qPrintable(decoded.errorText()));
    // The text comes before the plain comparison because it says what differs. The comparison
    // after it then covers fields the text leaves out.
    QCOMPARE(describe(decoded.frame), describe(frame));
    QVERIFY(decoded.frame == frame);
    // The end mark is where the last address stands.
    const int count = 2 + int(frame.digipeaters.size());
    QVERIFY(!decoded.frame.destination.endMark);
    // With two addresses the source is the last one; with digipeaters the mark moves from the
    // source to the last of them.
    QCOMPARE(decoded.frame.source.endMark, count == 2);
    if (count > 2)
        QVERIFY(decoded.frame.digipeaters.last().endMark);
}

void TestAx25Codec::badBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Ax25Modulo>("modulo");
    QTest::addColumn<Ax25Error>("error");
    const Ax25Modulo m8 = Ax25Modulo::Eight;
    const Ax25Modulo m128 = Ax25Modulo::OneTwentyEight;
    const QByteArray cmd = addresses(Role::Command);

    QTest::newRow("no bytes at all") << QByteArray() << m8 << Ax25Error::TooShortForAddresses;
    // Two addresses of seven bytes need 14.
    QTest::newRow("thirteen bytes are too short for two addresses")
        << cmd.left(13) << m8 << Ax25Error::TooShortForAddresses;
    // E5 is E4 with the end mark set. There are bytes enough for a source, but the address field
    // is over after one address.
    QTest::newRow("an end mark on the destination leaves no source")
        << hex("8E 70 A0 A2 A4 40 E5") + hex(AbcResponseLast) + hex("03 F0") << m8
        << Ax25Error::TooShortForAddresses;
    QTest::newRow("addresses that run to the end without an end mark")
        << hex(PqrCommand) + hex(AbcResponse) << m8 << Ax25Error::NoEndOfAddresses;
    // Only three bytes of the third address are there, and no end mark has been seen before them.
    QTest::newRow("an address cut short at the end of the frame")
        << hex(PqrCommand) + hex(AbcResponse) + hex("8E 70 88") << m8
        << Ax25Error::NoEndOfAddresses;
    QByteArray nine = hex(PqrCommand) + hex(AbcResponse);
    // The end mark is on the ninth address, so the count is the only thing wrong with this path.
    for (int i = 1; i <= 9; ++i)
        nine += hex("88 92 8E 92") + char(('0' + i) << 1) + hex("40") + char(i == 9 ? 0x61 : 0x60);
    QTest::newRow("nine digipeaters are more than a path may have")
        << nine + hex("03 F0") << m8 << Ax25Error::TooManyDigipeaters;
    // E0 is 70 hex shifted, a lower-case 'p'. Lower case is accepted from typed text only, not
    // from the air.
    QTest::newRow("a lower-case letter in a call")
        << hex("8E 70 E0 A2 A4 40 E4") + hex(AbcResponseLast) + hex("03 F0") << m8
        << Ax25Error::BadCall;
    // Spaces may only fill up the end of a call. Here one stands second, with letters after it.
    QTest::newRow("a space inside a call")
        << hex("8E 40 A0 A2 A4 40 E4") + hex(AbcResponseLast) + hex("03 F0") << m8
        << Ax25Error::BadCall;
    QTest::newRow("a call of spaces only")
        << hex("40 40 40 40 40 40 E4") + hex(AbcResponseLast) + hex("03 F0") << m8
        << Ax25Error::BadCall;
    // 5A is 2D hex shifted, a hyphen. The fault is in the source, so checking the destination
    // alone would miss it.
    QTest::newRow("punctuation in the source's call")
        << hex(PqrCommand) + hex("8E 68 5A 84 86 40 61") + hex("03 F0") << m8 << Ax25Error::BadCall;
    // The low bit means end mark only in the seventh byte of an address; in the first six it must
    // be clear.
    QTest::newRow("a call character with its low bit set")
        << hex("8F 70 A0 A2 A4 40 E4") + hex(AbcResponseLast) + hex("03 F0") << m8
        << Ax25Error::BadCall;
    // 2E is 17 hex shifted, which is a control character and neither letter nor digit.
    QTest::newRow("a bad call among the digipeaters")
        << hex(PqrCommand) + hex(AbcResponse) + hex("8E 70 88 92 2E 40 E1") + hex("03 F0") << m8
        << Ax25Error::BadCall;
    QTest::newRow("nothing after the addresses") << cmd << m8 << Ax25Error::NoControl;
    QTest::newRow("modulo 128: an I frame with one control byte")
        << cmd + hex("10") << m128 << Ax25Error::NoControl;
    QTest::newRow("modulo 128: an S frame with one control byte")
        << cmd + hex("01") << m128 << Ax25Error::NoControl;
    // The low two bits of 07 are set, which makes it a U frame, but the rest matches no kind.
    QTest::newRow("an unnumbered control field that no frame has")
        << cmd + hex("07") << m8 << Ax25Error::UnknownControl;
    QTest::newRow("another one, with P set") << cmd + hex("FF") << m8 << Ax25Error::UnknownControl;
    // In modulo 8 this bit would be P/F. In modulo 128 P/F is in the second byte, and the upper
    // half of the first must be zero.
    QTest::newRow("modulo 128: an S frame with its reserved bits set")
        << cmd + hex("11 00") << m128 << Ax25Error::UnknownControl;
    QTest::newRow("an I frame that ends after its control field has no PID")
        << cmd + hex("10") << m8 << Ax25Error::MissingPid;
    QTest::newRow("modulo 128: an I frame that ends after its control field has no PID")
        << cmd + hex("10 00") << m128 << Ax25Error::MissingPid;
    QTest::newRow("a UI frame that ends after its control field has no PID")
        << cmd + hex("03") << m8 << Ax25Error::MissingPid;
}

void TestAx25Codec::badBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Ax25Modulo, modulo);
    QFETCH(Ax25Error, error);
    const Ax25Codec::Decoded decoded = Ax25Codec::decode(bytes, modulo);
    QCOMPARE(decoded.error, error);
    QVERIFY(!decoded.ok());
    // Each error in the table must also have a text to show.
    QVERIFY(!decoded.errorText().isEmpty());
}

void TestAx25Codec::unwritable_data()
{
    QTest::addColumn<Ax25Frame>("frame");
    QTest::addColumn<Ax25Modulo>("modulo");
    QTest::addColumn<Ax25Error>("error");
    const Ax25Modulo m8 = Ax25Modulo::Eight;
    const Ax25Modulo m128 = Ax25Modulo::OneTwentyEight;

    Ax25Frame longCall = frame(Kind::UI);
    // The field is set directly because fromText gives no address for such a call, so the address
    // helper could not make it.
    longCall.destination.call = "G4ABCDE";
    QTest::newRow("a call of seven characters") << longCall << m8 << Ax25Error::BadCall;
    Ax25Frame highSsid = frame(Kind::UI);
    // The SSID has four bits in the address byte, so 15 is the highest.
    highSsid.source.ssid = 16;
    QTest::newRow("an SSID of 16") << highSsid << m8 << Ax25Error::BadCall;
    Ax25Frame emptyDigi = frame(Kind::UI);
    emptyDigi.digipeaters.append(Ax25Address());
    QTest::newRow("a digipeater without a call") << emptyDigi << m8 << Ax25Error::BadCall;
    Ax25Frame nine = frame(Kind::UI);
    for (int i = 0; i < 9; ++i)
        nine.digipeaters.append(address("G8DIG"));
    QTest::newRow("nine digipeaters") << nine << m8 << Ax25Error::TooManyDigipeaters;
    // Three bits hold 0 to 7. Without the check, 8 would lose its top bit or spill into the
    // neighbouring one.
    QTest::newRow("N(S) 8 counting modulo 8")
        << frame(Kind::I, Role::Command, false, 8, 0) << m8 << Ax25Error::NumberBeyondModulo;
    QTest::newRow("N(R) 8 in an RR counting modulo 8")
        << frame(Kind::RR, Role::Response, false, 0, 8) << m8 << Ax25Error::NumberBeyondModulo;
    QTest::newRow("N(R) 128 counting modulo 128")
        << frame(Kind::REJ, Role::Response, false, 0, 128) << m128 << Ax25Error::NumberBeyondModulo;
    // The numbers are signed, so the lower limit needs its own row.
    QTest::newRow("a negative N(S)")
        << frame(Kind::I, Role::Command, false, -1, 0) << m128 << Ax25Error::NumberBeyondModulo;
}

void TestAx25Codec::unwritable()
{
    QFETCH(Ax25Frame, frame);
    QFETCH(Ax25Modulo, modulo);
    QFETCH(Ax25Error, error);
    QCOMPARE(Ax25Codec::encodeProblem(frame, modulo), error);
    // An empty result is how encode refuses a frame; encodeProblem gives the reason.
    QVERIFY(Ax25Codec::encode(frame, modulo).isEmpty());
}

void TestAx25Codec::addressFromText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<int>("ssid");
    QTest::newRow("a call without SSID") << QByteArray("G4ABC") << true << QByteArray("G4ABC") << 0;
    // Blanks around the call are dropped and letters made upper case, so typed text need not be
    // tidied first.
    QTest::newRow("lower case as typed, blanks around, goes on the air upper case")
        << QByteArray(" g4abc-7 ") << true << QByteArray("G4ABC") << 7;
    QTest::newRow("SSID 15") << QByteArray("G4ABC-15") << true << QByteArray("G4ABC") << 15;
    QTest::newRow("SSID 16 is no call") << QByteArray("G4ABC-16") << false << QByteArray() << 0;
    // Refusing 07 leaves one way to write each SSID.
    QTest::newRow("an SSID with a leading zero is no call")
        << QByteArray("G4ABC-07") << false << QByteArray() << 0;
    QTest::newRow("seven characters are no call")
        << QByteArray("G4ABCDE") << false << QByteArray() << 0;
    QTest::newRow("nothing is no call") << QByteArray() << false << QByteArray() << 0;
}

void TestAx25Codec::addressFromText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, call);
    QFETCH(int, ssid);
    const std::optional<Ax25Address> a = Ax25Address::fromText(text);
    QCOMPARE(a.has_value(), valid);
    // The comparison above has already passed, so this return is reached only in rows that expect
    // no address.
    if (!a)
        return;
    QCOMPARE(a->call, call);
    QCOMPARE(int(a->ssid), ssid);
    QVERIFY(a->valid());
}

// What came off the air goes back on it unchanged, bit for bit, whatever
// the frame: the decoder keeps every bit the encoder writes.
void TestAx25Codec::decodedBytesEncodeUnchanged()
{
    // A0 is 1 01 0000 0: the source has C set, like the destination, and just one reserved bit.
    // Neither a plain command nor a plain response looks like that, so the codec must keep the
    // bits and not rebuild them from the role. The text holds a zero byte and FF, which must pass
    // as they are.
    const QByteArray bytes = hex(CqCommand) + hex("8E 68 82 84 86 40 A0") + hex(DigRepeated) +
                             hex(RlyNotRepeatedLast) + hex("13 CF 00 C0 DB FF");
    // The control byte 13 is a UI frame with P, one byte long in both modulos, so the modulo need
    // not be given.
    const Ax25Codec::Decoded decoded = Ax25Codec::decode(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.errorText()));
    QCOMPARE(Ax25Codec::encode(decoded.frame).toHex(' '), bytes.toHex(' '));
}

// Nothing here needs an event loop or a window, so no application object is created.
QTEST_APPLESS_MAIN(TestAx25Codec)
#include "tst_ax25codec.moc"
