// The AGWPE frame codec: frames survive any cut of the stream, a huge data
// length ends the stream with a message, calls without a NUL are read whole.

#include "agw/AgwFrame.h"
#include "agw/AgwFrameReader.h"

#include <QtEndian>
#include <QtTest>
#include <cstring>

class TestAgwFrame : public QObject {
    Q_OBJECT

private slots:
    void encodesTheHeaderAsTheServerReadsIt();
    void readsFramesCutAnywhere();
    void hugeDataLengthBreaksTheStream();
    void callsFillingTheirFieldAreReadWhole();
    void resetInsideACallbackDropsTheRest();
};

namespace {

// Port and pid are fixed, so the tests vary just the kind, the calls and the data.
AgwFrame frame(char kind, const QByteArray& from, const QByteArray& to, const QByteArray& data)
{
    AgwFrame f;
    f.kind = kind;
    f.port = 1;
    f.pid = AgwFrame::TextPid;
    f.from = from;
    f.to = to;
    f.data = data;
    return f;
}

// Puts the compared fields into one string, so whole lists of frames can be compared and a
// mismatch can be read. The data goes as hex, which keeps NUL and CR visible.
QString describe(const AgwFrame& f)
{
    return QStringLiteral("%1 %2 %3>%4 pid=%5 [%6]")
        .arg(QLatin1Char(f.kind))
        .arg(f.port)
        .arg(QString::fromLatin1(f.from), QString::fromLatin1(f.to))
        .arg(f.pid, 0, 16)
        .arg(QString::fromLatin1(f.data.toHex()));
}

} // namespace

void TestAgwFrame::encodesTheHeaderAsTheServerReadsIt()
{
    const QByteArray bytes = frame('D', "G4ABC-7", "N0CALL", "hi\r").encode();
    // The header takes 36 bytes: port at 0, kind at 4, pid at 6, the calls at 8 and 18, the data
    // length at 28. The data follows it.
    QCOMPARE(bytes.size(), AgwFrame::HeaderSize + 3);
    QCOMPARE(bytes.at(0), char(1));
    QCOMPARE(bytes.at(4), 'D');
    QCOMPARE(quint8(bytes.at(6)), quint8(0xF0));
    // The explicit length of 10 keeps the NULs that pad the call; without it the array would end
    // at the first one.
    QCOMPARE(bytes.mid(8, 10), QByteArray("G4ABC-7\0\0\0", 10));
    QCOMPARE(bytes.mid(18, 10), QByteArray("N0CALL\0\0\0\0", 10));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 28), 3u);
    QCOMPARE(bytes.mid(36), QByteArray("hi\r"));
}

void TestAgwFrame::readsFramesCutAnywhere()
{
    const QList<AgwFrame> sent = {
        frame('R', "", "", QByteArray(8, '\1')), frame('D', "G4ABC", "N0CALL-1", "hello\r"),
        frame('Z', "A", "B", "an unknown kind is read and passed by"),
        frame('y', "", "", QByteArray()), frame('U', "N0CALL", "BEACON", QByteArray(3000, 'x'))};
    QByteArray stream;
    QStringList expected;
    for (const AgwFrame& f : sent) {
        stream += f.encode();
        expected << describe(f);
    }
    // Every cut of the stream into two reads, and one byte per read.
    for (int cut = 0; cut <= stream.size(); cut += (cut < 200 ? 1 : 97)) {
        // A new reader for each cut, so nothing is carried over. Cuts move by one byte through the
        // four small frames, which end at byte 195, and by 97 once they reach 200. Cut 0 makes the
        // first read empty, and that must succeed too.
        AgwFrameReader reader;
        QStringList got;
        const auto take = [&got](const AgwFrame& f) { got << describe(f); };
        QVERIFY(reader.feed(stream.constData(), cut, take));
        QVERIFY(reader.feed(stream.constData() + cut, stream.size() - cut, take));
        QCOMPARE(got, expected);
        // Nothing may be left waiting once the last frame is complete.
        QCOMPARE(reader.heldBytes(), 0);
    }
    AgwFrameReader reader;
    QStringList got;
    // The pointer is to a loop variable that changes with each turn, so the reader must copy the
    // bytes it holds between calls.
    for (char c : stream)
        QVERIFY(reader.feed(&c, 1, [&got](const AgwFrame& f) { got << describe(f); }));
    QCOMPARE(got, expected);
}

void TestAgwFrame::hugeDataLengthBreaksTheStream()
{
    QByteArray bytes = frame('D', "A", "B", "").encode();
    // Overwrites the length field with one more than the limit, 65537, the number the message must
    // show.
    qToLittleEndian<quint32>(AgwFrameReader::DataLimit + 1, bytes.data() + 28);
    // A sound frame follows, to prove that the reader doesn't look for a new start behind the bad
    // header.
    bytes += frame('D', "A", "B", "never read").encode();
    AgwFrameReader reader;
    int frames = 0;
    QVERIFY(
        !reader.feed(bytes.constData(), bytes.size(), [&frames](const AgwFrame&) { ++frames; }));
    QCOMPARE(frames, 0);
    QVERIFY(reader.broken());
    QVERIFY2(reader.error().contains(QLatin1String("65537 bytes")), qPrintable(reader.error()));
    // Once broken, the reader refuses further input until reset() is called.
    QVERIFY(
        !reader.feed(bytes.constData(), bytes.size(), [&frames](const AgwFrame&) { ++frames; }));
    QCOMPARE(frames, 0);
    reader.reset();
    QVERIFY(!reader.broken());
}

void TestAgwFrame::callsFillingTheirFieldAreReadWhole()
{
    QByteArray bytes = frame('D', "", "", "x").encode();
    // Fills the ten bytes of the field, so there is no NUL to end the call at.
    std::memcpy(bytes.data() + 8, "ABCDEFGHIJ", 10);
    std::memcpy(bytes.data() + 18, "KLMNOPQRST", 10);
    AgwFrameReader reader;
    AgwFrame got;
    QVERIFY(reader.feed(bytes.constData(), bytes.size(), [&got](const AgwFrame& f) { got = f; }));
    QCOMPARE(got.from, QByteArray("ABCDEFGHIJ"));
    QCOMPARE(got.to, QByteArray("KLMNOPQRST"));
    QCOMPARE(got.data, QByteArray("x"));
}

void TestAgwFrame::resetInsideACallbackDropsTheRest()
{
    const QByteArray bytes =
        frame('D', "A", "B", "1").encode() + frame('D', "A", "B", "2").encode();
    AgwFrameReader reader;
    QByteArray seen;
    // The callback resets the reader while feed() is still running on the same buffer. feed() must
    // notice, drop the second frame and still return true, since a reset is no error.
    QVERIFY(reader.feed(bytes.constData(), bytes.size(), [&](const AgwFrame& f) {
        seen += f.data;
        reader.reset();
    }));
    QCOMPARE(seen, QByteArray("1"));
    QCOMPARE(reader.heldBytes(), 0);
}

QTEST_GUILESS_MAIN(TestAgwFrame)
#include "tst_agwframe.moc"
