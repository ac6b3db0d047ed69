/*
 * Pins down the exact bytes that MonitorCommand() and MonitorOffCommand() produce, the field text
 * derived from a command, and how LoadMonitorField() reads such a field back into flags. Commands
 * and field share one layout: port mask, TX, supervisory, nodes, colour and UI only, in
 * hexadecimal, then two fixed 1s and a CR. The command rows vary the first two numbers, while the
 * field rows also cover short, malformed and oversized input. PortBit() is checked apart from
 * these, as the source of the bits in the mask.
 */
#include "monitor/MonitorFlags.h"

#include <QtTest>

// The monitor command as the node reads it, and the monitor field as a host
// entry stores it.
class TestMonitorFlags : public QObject {
    Q_OBJECT

private slots:
    void commandBytes_data();
    void commandBytes();
    void monitorOffCommand();
    void fieldIsCommandWithoutBackslashes();
    void loadField_data();
    void loadField();
    void portBits();
};

void TestMonitorFlags::commandBytes_data()
{
    QTest::addColumn<quint32>("portMask");
    QTest::addColumn<qint32>("tx");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("the initial flags") << 4u << 1 << QByteArray("\\\\\\\\4 1 1 0 1 0 1 1\r");
    // Port 5 is bit 4 (0x10) and port 3 is bit 2 (0x04). Together they make 0x14, written without
    // prefix or padding.
    QTest::newRow("port 5 added to port 3 is 14 in hex")
        << 0x14u << 1 << QByteArray("\\\\\\\\14 1 1 0 1 0 1 1\r");
    QTest::newRow("port item 0 sets bit 31")
        << 0x80000004u << 1 << QByteArray("\\\\\\\\80000004 1 1 0 1 0 1 1\r");
    QTest::newRow("no ports is 0") << 0u << 1 << QByteArray("\\\\\\\\0 1 1 0 1 0 1 1\r");
    // A negative number is written as its 32-bit two's complement, so no minus sign reaches the
    // node.
    QTest::newRow("a stored -1 goes out as ffffffff")
        << 4u << -1 << QByteArray("\\\\\\\\4 ffffffff 1 0 1 0 1 1\r");
}

void TestMonitorFlags::commandBytes()
{
    QFETCH(quint32, portMask);
    QFETCH(qint32, tx);
    QFETCH(QByteArray, expected);
    MonitorFlags flags;
    flags.PortMask = portMask;
    flags.MonitorTX = tx;
    const QByteArray command = MonitorCommand(flags);
    QCOMPARE(command, expected);
    QVERIFY(command.startsWith(QByteArray(4, '\\')));
    // 76 is the longest possible text: 4 backslashes, 8 numbers of 8 digits, 7 spaces and the CR.
    QVERIFY(command.size() <= 76);
}

void TestMonitorFlags::monitorOffCommand()
{
    QCOMPARE(MonitorOffCommand(), QByteArray("\\\\\\\\0 0 0 0 0 0 0 0\r"));
}

void TestMonitorFlags::fieldIsCommandWithoutBackslashes()
{
    // Only the backslashes go: the two fixed 1s and the CR stay in the stored field.
    QCOMPARE(MonitorFieldFromCommand(MonitorCommand(MonitorFlags())),
             QByteArray("4 1 1 0 1 0 1 1\r"));
}

void TestMonitorFlags::loadField_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("read");
    QTest::addColumn<quint32>("portMask");
    QTest::addColumn<QList<int>>("rest"); // TX, supervisory, nodes, colour, UI only

    // The flags start from a non-default set, so "unchanged" is visible.
    QTest::newRow("six numbers set all six flags")
        << QByteArray("ff 1 0 0 1 1\r") << 6 << 0xffu << QList<int>{1, 0, 0, 1, 1};
    // The count stays at 6 although eight numbers are present, because the fixed 1s match no flag.
    QTest::newRow("a stored field with the fixed 1s and CR")
        << QByteArray("14 0 1 1 0 1 1 1\r") << 6 << 0x14u << QList<int>{0, 1, 1, 0, 1};
    QTest::newRow("only two numbers leave the other four as they were")
        << QByteArray("3 2") << 2 << 3u << QList<int>{2, 7, 7, 7, 7};
    QTest::newRow("an empty field changes nothing")
        << QByteArray() << 0 << 0x99u << QList<int>{7, 7, 7, 7, 7};
    QTest::newRow("a field that is not hexadecimal changes nothing")
        << QByteArray("zz 1 1") << 0 << 0x99u << QList<int>{7, 7, 7, 7, 7};
    // "a" and "1" are taken, "q" stops the reading, and the 1 behind it is not used for a later
    // flag.
    QTest::newRow("reading stops at the first text that is not a number")
        << QByteArray("a 1 q 1") << 2 << 0xau << QList<int>{1, 7, 7, 7, 7};
    QTest::newRow("upper case digits, tabs and a 0x prefix are read")
        << QByteArray("\t0xFF\t1\n1 0 1 0") << 6 << 0xffu << QList<int>{1, 1, 0, 1, 0};
    // Twelve digits are 48 bits. The result is the largest 32-bit value, not the low half
    // 0x56789abc, and the number still counts as read.
    QTest::newRow("a number beyond 32 bits saturates")
        << QByteArray("123456789abc") << 1 << 0xffffffffu << QList<int>{7, 7, 7, 7, 7};
}

void TestMonitorFlags::loadField()
{
    QFETCH(QByteArray, field);
    QFETCH(int, read);
    QFETCH(quint32, portMask);
    QFETCH(QList<int>, rest);
    MonitorFlags flags;
    // No row expects 0x99 or 7 from its field text, so finding them afterwards proves the flag was
    // not written.
    flags.PortMask = 0x99;
    flags.MonitorTX = flags.MonitorSupervisory = flags.MonitorNodes = flags.EnableColour =
        flags.MonitorUIOnly = 7;
    QCOMPARE(LoadMonitorField(field, flags), read);
    QCOMPARE(flags.PortMask, portMask);
    QCOMPARE(flags.MonitorTX, rest[0]);
    QCOMPARE(flags.MonitorSupervisory, rest[1]);
    QCOMPARE(flags.MonitorNodes, rest[2]);
    QCOMPARE(flags.EnableColour, rest[3]);
    QCOMPARE(flags.MonitorUIOnly, rest[4]);
}

void TestMonitorFlags::portBits()
{
    QCOMPARE(PortBit(1), 1u);
    QCOMPARE(PortBit(3), 4u);
    QCOMPARE(PortBit(31), 1u << 30);
    // Port n is bit n - 1, so ports 1 to 31 fill bits 0 to 30 and item 0 gets the one bit left.
    QCOMPARE(PortBit(0), 1u << 31);
}

QTEST_GUILESS_MAIN(TestMonitorFlags)
#include "tst_monitorflags.moc"
