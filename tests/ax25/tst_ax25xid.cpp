#include "ax25/Ax25Xid.h"

#include <QtTest>

Q_DECLARE_METATYPE(Ax25Xid)

namespace {

using Duplex = Ax25Xid::Duplex;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

Ax25Xid offer(Ax25Modulo modulo, bool srej, int n1, int k, int t1, int n2)
{
    Ax25Xid x;
    x.duplex = Duplex::Half;
    Ax25Xid::Functions f;
    f.modulo = modulo;
    f.srej = srej;
    x.functions = f;
    x.rxInfoBits = n1 * 8;
    x.rxWindow = k;
    x.ackTimerMs = t1;
    x.retries = n2;
    return x;
}

QString text(const std::optional<Ax25Xid>& x)
{
    if (!x)
        return "none";
    QStringList out;
    if (x->duplex)
        out << (*x->duplex == Duplex::Full ? "full" : "half");
    if (x->functions) {
        const Ax25Xid::Functions& f = *x->functions;
        out << QString("%1%2%3m%4")
                   .arg(f.rej ? "rej " : "", f.srej ? "srej " : "",
                        f.srejMultiframe ? "multi " : "")
                   .arg(int(f.modulo));
    }
    if (x->rxInfoBits)
        out << QString("n1bits=%1").arg(*x->rxInfoBits);
    if (x->rxWindow)
        out << QString("k=%1").arg(*x->rxWindow);
    if (x->ackTimerMs)
        out << QString("t1=%1").arg(*x->ackTimerMs);
    if (x->retries)
        out << QString("n2=%1").arg(*x->retries);
    return out.join(' ');
}

} // namespace

// The XID info field of AX.25 v2.2: our values to bytes and back, what the
// bytes of other stations say, and what two offers agree on.
class TestAx25Xid : public QObject {
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void roundTrip_data();
    void roundTrip();
    void decode_data();
    void decode();
    void decodeNeverReadsPastTheBytes();
    void decodeStopsAtTheEndOfTheBytes();
    void negotiate_data();
    void negotiate();
};

void TestAx25Xid::encode_data()
{
    QTest::addColumn<Ax25Xid>("xid");
    QTest::addColumn<QByteArray>("bytes");
    // FI 82, GI 80, GL 00 17, then classes, functions, N1 bits, k, T1, N2.
    QTest::newRow("the v2.2 defaults, modulo 128")
        << Ax25Xid::defaults(Ax25Modulo::OneTwentyEight)
        << hex("82 80 0017  02 02 0021  03 03 02a882  06 02 0800  08 01 20  09 02 0bb8  0a 01 0a");
    QTest::newRow("modulo 8 with REJ")
        << Ax25Xid::defaults(Ax25Modulo::Eight)
        << hex("82 80 0017  02 02 0021  03 03 02a482  06 02 0800  08 01 04  09 02 0bb8  0a 01 0a");
    QTest::newRow("SREJ and full duplex, N1 128, k 7, T1 5 s, N2 3") << [] {
        Ax25Xid x = offer(Ax25Modulo::OneTwentyEight, true, 128, 7, 5000, 3);
        x.duplex = Duplex::Full;
        return x;
    }() << hex("82 80 0017  02 02 0041  03 03 02a886  06 02 0400  08 01 07  09 02 1388  0a 01 03");
    QTest::newRow("a T1 past two bytes takes three") << [] {
        Ax25Xid x;
        x.ackTimerMs = 70000;
        return x;
    }() << hex("82 80 0005  09 03 011170");
    QTest::newRow("nothing present: the header alone") << Ax25Xid() << hex("82 80 0000");
}

void TestAx25Xid::encode()
{
    QFETCH(Ax25Xid, xid);
    QFETCH(QByteArray, bytes);
    QCOMPARE(xid.encode().toHex(' '), bytes.toHex(' '));
}

void TestAx25Xid::roundTrip_data()
{
    QTest::addColumn<Ax25Xid>("xid");
    QTest::newRow("defaults 128") << Ax25Xid::defaults(Ax25Modulo::OneTwentyEight);
    QTest::newRow("defaults 8") << Ax25Xid::defaults(Ax25Modulo::Eight);
    QTest::newRow("SREJ, small values") << offer(Ax25Modulo::OneTwentyEight, true, 1, 1, 1, 0);
    QTest::newRow("large values") << offer(Ax25Modulo::OneTwentyEight, false, 8191, 127, 65535,
                                           255);
    QTest::newRow("multiframe SREJ") << [] {
        Ax25Xid x = offer(Ax25Modulo::OneTwentyEight, true, 256, 32, 3000, 10);
        x.functions->srejMultiframe = true;
        return x;
    }();
    QTest::newRow("only a window") << [] {
        Ax25Xid x;
        x.rxWindow = 5;
        return x;
    }();
}

void TestAx25Xid::roundTrip()
{
    QFETCH(Ax25Xid, xid);
    const std::optional<Ax25Xid> back = Ax25Xid::decode(xid.encode());
    QCOMPARE(text(back), text(xid));
    QVERIFY(back == xid);
}

void TestAx25Xid::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QByteArray() << "none";
    QTest::newRow("the header cut short") << hex("82 80 00") << "none";
    QTest::newRow("another format") << hex("81 80 0000") << "none";
    QTest::newRow("another group") << hex("82 81 0000") << "none";
    QTest::newRow("plain text") << QByteArray("hello there") << "none";
    QTest::newRow("an empty group") << hex("82 80 0000") << "";
    QTest::newRow("an unknown parameter is skipped")
        << hex("82 80 0009  0b 02 1234  08 01 05  ff 00") << "k=5";
    QTest::newRow("a value in one byte where two are usual")
        << hex("82 80 0006  06 01 80  09 01 64") << "n1bits=128 t1=100";
    QTest::newRow("a value in four bytes") << hex("82 80 0006  09 04 00013880") << "t1=80000";
    QTest::newRow("a value longer than four bytes is skipped")
        << hex("82 80 000a  09 05 0000000001  08 01 02") << "k=2";
    QTest::newRow("a parameter running past the group ends the reading")
        << hex("82 80 0006  08 01 03  09 08 01") << "k=3";
    QTest::newRow("a group length past the bytes: what came is read")
        << hex("82 80 00ff  08 01 03  0a 01 05") << "k=3 n2=5";
    QTest::newRow("a group length shorter than the bytes: the rest is not read")
        << hex("82 80 0003  08 01 03  0a 01 05") << "k=3";
    QTest::newRow("a parameter of no length") << hex("82 80 0005  08 00  0a 01 06") << "n2=6";
    QTest::newRow("a lone identifier at the end") << hex("82 80 0004  08 01 03  0a") << "k=3";
    QTest::newRow("full duplex") << hex("82 80 0004  02 02 0041") << "full";
    QTest::newRow("half and full both set: half") << hex("82 80 0004  02 02 0061") << "half";
    QTest::newRow("the classes the other way round") << hex("82 80 0004  02 02 4100") << "full";
    QTest::newRow("the functions the other way round")
        << hex("82 80 0005  03 03 86a802") << "rej srej m128";
    QTest::newRow("modulo 8 without REJ") << hex("82 80 0005  03 03 02a480") << "m8";
    QTest::newRow("the functions in two bytes") << hex("82 80 0004  03 02 0806") << "rej srej m128";
    QTest::newRow("a value past what an int holds")
        << hex("82 80 0006  06 04 ffffffff") << "n1bits=2147483647";
}

void TestAx25Xid::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(text(Ax25Xid::decode(bytes)), expected);
}

void TestAx25Xid::decodeNeverReadsPastTheBytes()
{
    // Every cut of a full field, and every byte of it changed: each is
    // read from a buffer of exactly its size (the sanitizer builds see an
    // overread) and gives an answer.
    const QByteArray full =
        Ax25Xid::defaults(Ax25Modulo::OneTwentyEight).encode() + hex("0b 03 010203");
    int answered = 0;
    for (int cut = 0; cut <= full.size(); ++cut) {
        const QByteArray bytes(full.constData(), cut);
        answered += Ax25Xid::decode(QByteArray(bytes.constData(), bytes.size())) ? 1 : 0;
        for (int at = 0; at < cut; ++at)
            for (int v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                QByteArray changed = bytes;
                changed[at] = char(v);
                Ax25Xid::decode(changed);
            }
    }
    QCOMPARE(answered, full.size() - 3); // every cut that keeps the four-byte header
}

void TestAx25Xid::decodeStopsAtTheEndOfTheBytes()
{
    // The field is the first seven bytes of the buffer; the group length
    // says more, and what lies after the seven bytes would read as N2.
    const QByteArray buffer = hex("82 80 00ff 08 01 03  0a 01 09");
    const QByteArray field = QByteArray::fromRawData(buffer.constData(), 7);
    QCOMPARE(text(Ax25Xid::decode(field)), QString("k=3"));
}

void TestAx25Xid::negotiate_data()
{
    QTest::addColumn<Ax25Xid>("ours");
    QTest::addColumn<Ax25Xid>("theirs");
    QTest::addColumn<QString>("agreed");
    const Ax25Xid ours = offer(Ax25Modulo::OneTwentyEight, true, 256, 32, 3000, 10);
    QTest::newRow("the same offer")
        << ours << ours << "half rej srej m128 n1bits=2048 k=32 t1=3000 n2=10";
    QTest::newRow("smaller N1 and k, larger T1 and N2 from the far end")
        << ours << offer(Ax25Modulo::OneTwentyEight, true, 128, 7, 6000, 20)
        << "half rej srej m128 n1bits=1024 k=7 t1=6000 n2=20";
    QTest::newRow("larger N1 and k, smaller T1 and N2 from the far end")
        << ours << offer(Ax25Modulo::OneTwentyEight, true, 1024, 127, 1000, 2)
        << "half rej srej m128 n1bits=2048 k=32 t1=3000 n2=10";
    QTest::newRow("no SREJ from the far end: REJ")
        << ours << offer(Ax25Modulo::OneTwentyEight, false, 256, 32, 3000, 10)
        << "half rej m128 n1bits=2048 k=32 t1=3000 n2=10";
    QTest::newRow("SREJ offered by the far end only: REJ")
        << offer(Ax25Modulo::OneTwentyEight, false, 256, 32, 3000, 10) << ours
        << "half rej m128 n1bits=2048 k=32 t1=3000 n2=10";
    QTest::newRow("modulo 8: never SREJ") << offer(Ax25Modulo::Eight, true, 256, 4, 3000, 10)
                                          << offer(Ax25Modulo::Eight, true, 256, 7, 3000, 10)
                                          << "half rej m8 n1bits=2048 k=4 t1=3000 n2=10";
    QTest::newRow("full duplex only when both are") << [&] {
        Ax25Xid x = ours;
        x.duplex = Duplex::Full;
        return x;
    }() << ours << "half rej srej m128 n1bits=2048 k=32 t1=3000 n2=10";
    QTest::newRow("parameters left out stay ours") << ours << [] {
        Ax25Xid x;
        x.rxWindow = 4;
        return x;
    }() << "half rej srej m128 n1bits=2048 k=4 t1=3000 n2=10";
}

void TestAx25Xid::negotiate()
{
    QFETCH(Ax25Xid, ours);
    QFETCH(Ax25Xid, theirs);
    QFETCH(QString, agreed);
    QCOMPARE(text(Ax25Xid::negotiate(ours, theirs)), agreed);
}

QTEST_GUILESS_MAIN(TestAx25Xid)
#include "tst_ax25xid.moc"
