#include "ax25/KissDecoder.h"
#include "ax25/KissEncoder.h"

#include <QtTest>

Q_DECLARE_METATYPE(KissFrame)

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

KissFrame kiss(int port, int command, const QByteArray& payload)
{
    KissFrame f;
    f.port = quint8(port);
    f.command = quint8(command);
    f.payload = payload;
    return f;
}

// What a decoder made of a stream.
struct Outcome {
    QList<KissFrame> frames;
    int badEscapes = 0;
    int oversized = 0;
    int held = 0;
    int notices = 0;
    bool looksLikeText = false;
};

// The stream fed in reads of the given sizes (the rest in one last read).
Outcome decodeInReads(const QByteArray& stream, const QVector<int>& reads)
{
    Outcome out;
    KissDecoder decoder([&out](const KissFrame& f) { out.frames << f; }, [&out] { ++out.notices; });
    int at = 0;
    for (int size : reads) {
        decoder.feed(stream.constData() + at, size);
        at += size;
    }
    decoder.feed(stream.constData() + at, int(stream.size()) - at);
    out.badEscapes = decoder.badEscapes();
    out.oversized = decoder.oversizedFrames();
    out.held = decoder.heldBytes();
    out.looksLikeText = decoder.looksLikeText();
    return out;
}

// Fails the test unless every cut of the stream in two, and the stream one
// byte per read, give what one read gave.
void compareEveryCut(const QByteArray& stream, const Outcome& whole)
{
    QVector<int> bytewise(int(stream.size()), 1);
    QVector<QVector<int>> splits{bytewise};
    for (int cut = 1; cut < stream.size(); ++cut)
        splits.append(QVector<int>{cut});
    for (const QVector<int>& reads : splits) {
        const Outcome got = decodeInReads(stream, reads);
        const QByteArray where = reads.size() == 1
                                     ? "cut after byte " + QByteArray::number(reads[0])
                                     : QByteArray("one byte per read");
        QVERIFY2(got.frames == whole.frames, where.constData());
        QVERIFY2(got.badEscapes == whole.badEscapes, where.constData());
        QVERIFY2(got.oversized == whole.oversized, where.constData());
        QVERIFY2(got.held == whole.held, where.constData());
        QVERIFY2(got.notices == whole.notices, where.constData());
    }
}

// Printable text as a TNC in command mode answers, `size` bytes.
QByteArray commandModeText(int size)
{
    QByteArray text;
    while (text.size() < size)
        text += "cmd:?EH\r\nKISS OFF\r\n";
    return text.left(size);
}

} // namespace

// The KISS codec: frames out of any split of the stream, the escapes, the
// frames skipped, the notice that the stream is not KISS, and the bytes
// written to a TNC.
class TestKissCodec : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void notKiss_data();
    void notKiss();
    void resetStartsAgain();
    void frameHandlerMayReset();
    void encode_data();
    void encode();
    void encodedFramesDecodeToTheirPayload_data();
    void encodedFramesDecodeToTheirPayload();
};

void TestKissCodec::decode_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<KissFrame>>("frames");
    QTest::addColumn<int>("badEscapes");
    QTest::addColumn<int>("oversized");

    QTest::newRow("a data frame between two FENDs is one frame of port 0")
        << hex("C0 00 41 42 43 C0") << QList<KissFrame>{kiss(0, 0, "ABC")} << 0 << 0;
    QTest::newRow("the port is the high nibble of the type byte, the command the low one")
        << hex("C0 35 07 C0 C0 F0 01 C0")
        << QList<KissFrame>{kiss(3, 5, hex("07")), kiss(15, 0, hex("01"))} << 0 << 0;
    QTest::newRow("FESC TFEND is a 0xC0 in the data and FESC TFESC a 0xDB")
        << hex("C0 00 01 DB DC 02 DB DD 03 C0")
        << QList<KissFrame>{kiss(0, 0, hex("01 C0 02 DB 03"))} << 0 << 0;
    QTest::newRow("TFEND and TFESC without a FESC before them are plain data")
        << hex("C0 00 DC DD C0") << QList<KissFrame>{kiss(0, 0, hex("DC DD"))} << 0 << 0;
    QTest::newRow("an escape at the very end of the data")
        << hex("C0 00 41 DB DC C0") << QList<KissFrame>{kiss(0, 0, hex("41 C0"))} << 0 << 0;
    QTest::newRow("back-to-back FENDs are no frames")
        << hex("C0 C0 C0 00 41 C0 C0 C0") << QList<KissFrame>{kiss(0, 0, "A")} << 0 << 0;
    QTest::newRow("one FEND ends a frame and starts the next")
        << hex("C0 00 41 C0 10 42 C0") << QList<KissFrame>{kiss(0, 0, "A"), kiss(1, 0, "B")} << 0
        << 0;
    QTest::newRow("bytes before the first FEND are no frame")
        << hex("41 42 00 43 C0 00 44 C0") << QList<KissFrame>{kiss(0, 0, "D")} << 0 << 0;
    QTest::newRow("a frame not ended yet is held, not given")
        << hex("C0 00 41 C0 00 42 43") << QList<KissFrame>{kiss(0, 0, "A")} << 0 << 0;
    QTest::newRow("a frame of its type byte alone has no payload")
        << hex("C0 00 C0") << QList<KissFrame>{kiss(0, 0, QByteArray())} << 0 << 0;
    QTest::newRow("a FESC before anything but TFEND or TFESC drops that frame, reading goes on")
        << hex("C0 00 41 DB 41 42 C0 00 43 C0") << QList<KissFrame>{kiss(0, 0, "C")} << 1 << 0;
    QTest::newRow("a FESC before a FEND drops the frame; that FEND still starts the next")
        << hex("C0 00 41 DB C0 00 43 C0") << QList<KissFrame>{kiss(0, 0, "C")} << 1 << 0;
    QTest::newRow("an escaped FESC is no bad escape")
        << hex("C0 00 DB DD DB DC C0") << QList<KissFrame>{kiss(0, 0, hex("DB C0"))} << 0 << 0;
    const QByteArray largest(KissDecoder::MaxPayload, 'x');
    QTest::newRow("a frame of 2,048 bytes is taken")
        << hex("C0 00") + largest + hex("C0") << QList<KissFrame>{kiss(0, 0, largest)} << 0 << 0;
    QTest::newRow("a frame of 2,049 bytes is dropped, and the next is read")
        << hex("C0 00") + largest + "y" + hex("C0 00 41 C0") << QList<KissFrame>{kiss(0, 0, "A")}
        << 0 << 1;
    QTest::newRow("escapes count as the byte they stand for towards the limit")
        << hex("C0 00") + QByteArray(KissDecoder::MaxPayload - 1, 'x') + hex("DB DC C0")
        << QList<KissFrame>{kiss(0, 0, QByteArray(KissDecoder::MaxPayload - 1, 'x') + hex("C0"))}
        << 0 << 0;
}

void TestKissCodec::decode()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<KissFrame>, frames);
    QFETCH(int, badEscapes);
    QFETCH(int, oversized);

    const Outcome whole = decodeInReads(stream, {});
    QCOMPARE(whole.frames.size(), frames.size());
    for (int i = 0; i < frames.size(); ++i) {
        QCOMPARE(whole.frames[i].port, frames[i].port);
        QCOMPARE(whole.frames[i].command, frames[i].command);
        QCOMPARE(whole.frames[i].payload.toHex(' '), frames[i].payload.toHex(' '));
    }
    QCOMPARE(whole.badEscapes, badEscapes);
    QCOMPARE(whole.oversized, oversized);
    compareEveryCut(stream, whole);
}

void TestKissCodec::notKiss_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("notKiss");

    QTest::newRow("a TNC's command-mode text with no FEND is not KISS")
        << commandModeText(KissDecoder::NotKissRun) << true;
    QTest::newRow("a long answer in command mode is noticed once")
        << commandModeText(5 * KissDecoder::NotKissRun) << true;
    QTest::newRow("one byte short of the run is no notice yet")
        << commandModeText(KissDecoder::NotKissRun - 1) << false;
    QTest::newRow("text after the frames, when the TNC fell back to command mode, is noticed")
        << hex("C0 00 41 C0") + commandModeText(KissDecoder::NotKissRun) << true;
    QTest::newRow("a FEND inside the text starts the run again")
        << commandModeText(KissDecoder::NotKissRun - 1) + hex("C0") +
               commandModeText(KissDecoder::NotKissRun - 1)
        << false;
    QTest::newRow("an unprintable byte in the text means it is not command-mode text")
        << commandModeText(100) + hex("01") + commandModeText(KissDecoder::NotKissRun) << false;
    // An AX.25 frame's calls are shifted letters: unprintable, right after the FEND.
    QTest::newRow("a frame whose info field is long text is KISS")
        << hex("C0 00 86 A2 40 40 40 40 E0 8E 68 82 84 86 40 61 03 F0") +
               commandModeText(KissDecoder::MaxPayload - 20) + hex("C0")
        << false;
}

void TestKissCodec::notKiss()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, notKiss);
    const Outcome whole = decodeInReads(stream, {});
    QCOMPARE(whole.looksLikeText, notKiss);
    QCOMPARE(whole.notices, notKiss ? 1 : 0);
    compareEveryCut(stream, whole);
}

void TestKissCodec::resetStartsAgain()
{
    QList<KissFrame> frames;
    int notices = 0;
    KissDecoder decoder([&frames](const KissFrame& f) { frames << f; }, [&notices] { ++notices; });
    decoder.feed(commandModeText(KissDecoder::NotKissRun) + hex("C0 00 DB 41 C0 00 41 42"));
    QVERIFY(decoder.looksLikeText());
    QCOMPARE(decoder.badEscapes(), 1);
    QCOMPARE(decoder.heldBytes(), 3);

    decoder.reset();
    QVERIFY(!decoder.looksLikeText());
    QCOMPARE(decoder.badEscapes(), 0);
    QCOMPARE(decoder.heldBytes(), 0);
    // A new connection: what was held is gone, the start is hunted for again.
    decoder.feed(hex("43 C0 00 44 C0"));
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames[0].payload, QByteArray("D"));
    // And the text notice can come again.
    decoder.feed(commandModeText(KissDecoder::NotKissRun));
    QCOMPARE(notices, 2);
}

void TestKissCodec::frameHandlerMayReset()
{
    QList<KissFrame> frames;
    std::unique_ptr<KissDecoder> decoder;
    decoder = std::make_unique<KissDecoder>([&](const KissFrame& f) {
        frames << f;
        decoder->reset();
    });
    // The rest of the bytes after the frame that reset the decoder is dropped.
    decoder->feed(hex("C0 00 41 C0 00 42 C0"));
    QCOMPARE(frames.size(), 1);
    QCOMPARE(decoder->heldBytes(), 0);
    // The next read starts as a new connection does: hunting for a FEND.
    decoder->feed(hex("00 43 C0 00 44 C0"));
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames[1].payload, QByteArray("D"));
}

void TestKissCodec::encode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("a data frame for port 0, its FEND and FESC escaped")
        << KissEncoder::dataFrame(0, hex("41 C0 42 DB 43")) << hex("C0 00 41 DB DC 42 DB DD 43 C0");
    QTest::newRow("a data frame for port 2 has type byte 0x20")
        << KissEncoder::dataFrame(2, "A") << hex("C0 20 41 C0");
    QTest::newRow("TXDELAY is command 1, in 10 ms units")
        << KissEncoder::txDelay(0, 30) << hex("C0 01 1E C0");
    QTest::newRow("persistence is command 2")
        << KissEncoder::persistence(1, 63) << hex("C0 12 3F C0");
    QTest::newRow("slot time is command 3") << KissEncoder::slotTime(0, 10) << hex("C0 03 0A C0");
    QTest::newRow("TXtail is command 4") << KissEncoder::txTail(3, 5) << hex("C0 34 05 C0");
    QTest::newRow("full duplex on is command 5 with 1")
        << KissEncoder::fullDuplex(0, true) << hex("C0 05 01 C0");
    QTest::newRow("full duplex off is command 5 with 0")
        << KissEncoder::fullDuplex(0, false) << hex("C0 05 00 C0");
    QTest::newRow("a parameter of 0xC0 is escaped like data")
        << KissEncoder::persistence(0, 0xC0) << hex("C0 02 DB DC C0");
    QTest::newRow("the hardware command of port 15 is 0xF6, not a leave-KISS byte")
        << KissEncoder::frame(15, KissFrame::SetHardware, "x") << hex("C0 F6 78 C0");
    QTest::newRow("leaving KISS mode is C0 FF C0, only when asked for")
        << KissEncoder::leaveKiss() << hex("C0 FF C0");
    QTest::newRow("port 15 with command 15 would be 0xFF: nothing is written")
        << KissEncoder::frame(15, 15, QByteArray()) << QByteArray();
    QTest::newRow("a port above 15 writes nothing")
        << KissEncoder::dataFrame(16, "A") << QByteArray();
    QTest::newRow("a negative port writes nothing") << KissEncoder::txDelay(-1, 1) << QByteArray();
}

void TestKissCodec::encode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
}

void TestKissCodec::encodedFramesDecodeToTheirPayload_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("payload");
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every.append(char(b));
    QTest::newRow("every byte value, on port 0") << 0 << every;
    QTest::newRow("nothing but FENDs and FESCs, on port 15") << 15 << hex("C0 DB C0 C0 DB DB");
    QTest::newRow("the longest frame taken, all FENDs")
        << 7 << QByteArray(KissDecoder::MaxPayload, '\xC0');
}

void TestKissCodec::encodedFramesDecodeToTheirPayload()
{
    QFETCH(int, port);
    QFETCH(QByteArray, payload);
    QList<KissFrame> frames;
    KissDecoder decoder([&frames](const KissFrame& f) { frames << f; });
    decoder.feed(KissEncoder::dataFrame(port, payload) + KissEncoder::dataFrame(port, payload));
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames[1].port, quint8(port));
    QCOMPARE(frames[1].command, quint8(KissFrame::Data));
    QCOMPARE(frames[1].payload.toHex(), payload.toHex());
    QCOMPARE(decoder.badEscapes() + decoder.oversizedFrames(), 0);
}

QTEST_APPLESS_MAIN(TestKissCodec)
#include "tst_kisscodec.moc"
