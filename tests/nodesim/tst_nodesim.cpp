// The node simulator seen from the terminal's side of the wire: login, the
// commands, the monitor stream and its flags, floods, and the far station of
// YAPP transfers in both directions.

#include "NodeClient.h"
#include "NodeSimProcess.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The node sends a colour code of two bytes before this text, so length checks on a whole prompt
// add 2.
constexpr char Prompt[] = "SIMNODE:G0SIM-1} ";
constexpr char MonitorOff[] = "\\\\\\\\0 0 0 0 0 0 0 0\r";
constexpr char MonitorDefault[] = "\\\\\\\\4 1 1 0 1 0 1 1\r";
// The leading 4 is the number of ports. Their numbers skip 4, so the last entry is port 5, which
// is bit 4 of a port mask.
constexpr char PortList[] = "4|1 2m 1200|2 70cm 9k6|3 HF 300|5 AXIP|";
constexpr int MonitorIntervalMs = 10;
// Long enough for a couple of dozen monitor ticks at the test interval.
constexpr int HeadersToCheck = 40;
// 700 is a multiple of none of the block sizes used on this file, so its transfers end in a short
// block: 256 + 256 + 188, or five times 125 and then 75.
constexpr int KnownFileSize = 700;
constexpr char KnownFileName[] = "KNOWN.BIN";

// Only the mask is converted to hexadecimal. The flags are 0 or 1 in these tests, where decimal
// and hexadecimal look the same.
QByteArray monitorCommand(quint32 mask, int tx, int sup, int nodes, int colour, int ui)
{
    return "\\\\\\\\" + QByteArray::number(mask, 16) + ' ' + QByteArray::number(tx) + ' ' +
           QByteArray::number(sup) + ' ' + QByteArray::number(nodes) + ' ' +
           QByteArray::number(colour) + ' ' + QByteArray::number(ui) + " 1 1\r";
}

QByteArray frame2(char type, char second)
{
    return QByteArray(1, type) + second;
}

// The length has to fit one byte, so the text may be at most 255 bytes long.
QByteArray textFrame(char type, const QByteArray& text)
{
    return QByteArray(1, type) + char(text.size()) + text;
}

// The sum is kept modulo 256: bytes 0xFF and 0x02 give 0x01.
char checksum(const QByteArray& data)
{
    uchar sum = 0;
    for (char c : data)
        sum = uchar(sum + uchar(c));
    return char(sum);
}

// The file a test sends to the far station: every byte value, framing bytes
// 0xFF and 0xFE included.
QByteArray testFile(int size)
{
    QByteArray data;
    // The step of 7 is odd, so 256 bytes in a row hold each value once: 3, 10, 17 and so on. A
    // size below 256 would miss some values.
    for (int i = 0; i < size; ++i)
        data.append(char((i * 7 + 3) & 0xff));
    return data;
}

QByteArray knownFile()
{
    QByteArray data;
    // Counts down from 0xFF to 0 and starts again, so each 256-byte block begins with the byte
    // that opens a monitor section. The pattern also differs from that of testFile().
    for (int i = 0; i < KnownFileSize; ++i)
        data.append(char(255 - (i & 0xff)));
    return data;
}

QList<QByteArray> monitorLines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\r');
    // split() returns at least one item even for empty text, so there is one to remove. "a\rb"
    // gives just "a", and an unfinished line is left out.
    lines.removeLast(); // what follows the last CR
    return lines;
}

// The text of a monitor line without its colour code.
QByteArray lineText(const QByteArray& line)
{
    // A colour code is ESC and one more byte; a line sent without colour is returned whole.
    return line.startsWith('\x1b') ? line.mid(2) : line;
}

} // namespace

// All tests share one simulator process, started before the first and stopped after the last. Each
// test opens connections of its own, so cursor, login and monitor flags do not carry over from one
// to the next.
class TestNodeSim : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void login_data();
    void login();
    void wrongTagGetsMessageAndClose();
    void commands_data();
    void commands();
    void byeCloses();

    void monitorFollowsFlags_data();
    void monitorFollowsFlags();
    void monitorOffStopsStream();

    void floodEndsWithDoneLine();

    void ysend_data();
    void ysend();
    void yrecv_data();
    void yrecv();

private:
    void connectAndLogin(NodeClient& client);

    NodeSimProcess m_sim;
    // Holds the file that the YSEND rows fetch by name; the folder is deleted together with this
    // object.
    QTemporaryDir m_files;
};

void TestNodeSim::initTestCase()
{
    QVERIFY(m_files.isValid());
    // The file is written and closed before the simulator starts, so its contents are complete on
    // disk by the time a transfer asks for them.
    QFile file(m_files.filePath(KnownFileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(knownFile());
    file.close();
    QString error;
    QVERIFY2(m_sim.start(QStringLiteral(NODESIM_PATH),
                         {"--seed", "7", "--monitor-interval", QString::number(MonitorIntervalMs),
                          "--files", m_files.path()},
                         &error),
             qPrintable(error));
}

void TestNodeSim::cleanupTestCase()
{
    // stop() gives -1 for a timeout or a death by signal, so 0 means the simulator handled the
    // signal and exited by itself.
    QCOMPARE(m_sim.stop(), 0); // SIGTERM ends it cleanly
}

void TestNodeSim::connectAndLogin(NodeClient& client)
{
    // On success the cursor stands just behind the first prompt, so the next readAnswer() belongs
    // to the first command. A failed QVERIFY returns from this helper only, and the calling test
    // goes on, already marked as failed.
    QVERIFY(client.connectTo(m_sim.port()));
    QVERIFY(client.login());
}

void TestNodeSim::login_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("greeting");
    QTest::newRow("a user and a password get the welcome and the prompt")
        << QByteArray("G0TST") << QByteArray("secret") << QByteArray("Welcome, G0TST.");
    // The login block then starts with two bare CRs. Empty lines must still count as name and
    // password, or the tag would be taken for one of them.
    QTest::newRow("an empty user and password are accepted too")
        << QByteArray() << QByteArray() << QByteArray("Welcome, GUEST.");
}

void TestNodeSim::login()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, greeting);
    NodeClient client;
    QVERIFY(client.connectTo(m_sim.port()));
    // The block is written by hand because NodeClient::login() throws away the answer that is
    // examined here.
    client.write(user + '\r' + password + "\rKESTRALINK\r");
    const QByteArray answer = client.readAnswer();
    QVERIFY2(!answer.isNull(), client.unread().constData());
    QVERIFY(answer.contains(greeting));
    QVERIFY2(answer.startsWith('\x1b'), "the welcome is in colour");
    // The prompt is the last thing sent: no CR after it.
    QVERIFY(answer.endsWith(Prompt));
    QVERIFY(client.unread().isEmpty());
}

void TestNodeSim::wrongTagGetsMessageAndClose()
{
    NodeClient client;
    QVERIFY(client.connectTo(m_sim.port()));
    client.write("G0TST\rsecret\rOTHERAPP\r");
    // The wait collects incoming bytes on every poll, so the message sent before the close is in
    // the buffer when the state changes.
    QVERIFY(client.waitForDisconnect());
    // Nothing has moved the cursor, so this is everything the simulator sent.
    const QByteArray text = client.unread();
    QVERIFY2(text.contains("Application tag not recognised"), text.constData());
    QVERIFY(!text.contains(Prompt));
}

void TestNodeSim::commands_data()
{
    QTest::addColumn<QByteArray>("line");
    // Each entry must occur somewhere in the answer; order and surrounding text are not checked.
    QTest::addColumn<QByteArrayList>("expected");
    QTest::newRow("? lists every command")
        << QByteArray("?")
        << QByteArrayList{"PORTS",
                          "MHEARD",
                          "NODES",
                          "USERS",
                          "INFO",
                          "BELL",
                          "FLOOD",
                          "YSEND",
                          "YRECV",
                          "BYE",
                          "Any user name and password are accepted"};
    QTest::newRow("commands are taken in any case")
        << QByteArray("help") << QByteArrayList{"YRECV"};
    QTest::newRow("PORTS lists the ports of the port list")
        << QByteArray("ports") << QByteArrayList{"1 2m 1200", "2 70cm 9k6", "3 HF 300", "5 AXIP"};
    QTest::newRow("BELL rings") << QByteArray("BELL") << QByteArrayList{"Ding!\x07\r"};
    QTest::newRow("anything else gets a short answer")
        << QByteArray("XYZZY 12") << QByteArrayList{"Eh?"};
    // With no texts to find, this row checks that a prompt comes back at all and that no
    // uncoloured line comes before it.
    QTest::newRow("an empty line gets the prompt again") << QByteArray() << QByteArrayList{};
    // Two numbers follow the backslashes where a whole command has eight.
    QTest::newRow("a malformed monitor command is answered")
        << QByteArray("\\\\\\\\1 2") << QByteArrayList{"Bad monitor command"};
}

void TestNodeSim::commands()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArrayList, expected);
    NodeClient client;
    connectAndLogin(client);
    client.sendLine(line);
    const QByteArray answer = client.readAnswer();
    QVERIFY2(!answer.isNull(), client.unread().constData());
    for (const QByteArray& text : expected)
        QVERIFY2(answer.contains(text), text.constData());
    // Every line of the answer ends with CR and starts with a colour code.
    const QByteArray body = answer.left(answer.size() - int(qstrlen(Prompt)) - 2);
    // The prompt and its two-byte colour code are cut off first, as they have no CR. After an
    // empty line nothing is left and the loop does not run.
    for (const QByteArray& l : monitorLines(body))
        QVERIFY2(l.startsWith('\x1b'), l.constData());
}

void TestNodeSim::byeCloses()
{
    NodeClient client;
    connectAndLogin(client);
    client.sendLine("bye");
    QVERIFY(client.waitForDisconnect());
    QVERIFY(client.unread().contains("73"));
}

void TestNodeSim::monitorFollowsFlags_data()
{
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<int>("tx");
    QTest::addColumn<int>("supervisory");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("uiOnly");
    QTest::newRow("port 1 only, with TX, supervisory and NODES")
        << quint32(0x1) << 1 << 1 << 1 << 1 << 0;
    // 0x6 is bits 1 and 2, which are ports 2 and 3.
    QTest::newRow("ports 2 and 3 without TX and supervisory frames")
        << quint32(0x6) << 0 << 0 << 1 << 1 << 0;
    // Supervisory frames are switched on here, but UI only must still keep them out, which the
    // last checks of the test rely on.
    QTest::newRow("UI frames only on every port, no NODES broadcasts")
        << quint32(0xffffffff) << 1 << 1 << 0 << 1 << 1;
    // 0x17 is bits 0, 1, 2 and 4: exactly ports 1, 2, 3 and 5 of the port list.
    QTest::newRow("colour off sends the lines without colour codes")
        << quint32(0x17) << 1 << 1 << 1 << 0 << 0;
}

void TestNodeSim::monitorFollowsFlags()
{
    QFETCH(quint32, mask);
    QFETCH(int, tx);
    QFETCH(int, supervisory);
    QFETCH(int, nodes);
    QFETCH(int, colour);
    QFETCH(int, uiOnly);
    // The terminal sends its monitor command right behind the login block.
    NodeClient client;
    QVERIFY(client.connectTo(m_sim.port()));
    client.write("G0TST\rsecret\rKESTRALINK\r" +
                 monitorCommand(mask, tx, supervisory, nodes, colour, uiOnly));
    // This moves the cursor past the prompt, so the unread bytes start with the port list.
    QVERIFY(!client.readAnswer().isNull());

    // The port list comes first, on its own, and runs to its last "|".
    QVERIFY(client.waitForBytes(2 + int(qstrlen(PortList))));
    QVERIFY2(client.unread().startsWith(QByteArray("\xff\xff") + PortList),
             client.unread().toHex().constData());

    QList<QByteArray> headers;
    QList<QByteArray> lines;
    (void)QTest::qWaitFor(
        [&] {
            // Everything since the prompt is split again on each poll, because a section without
            // its closing 0xFE is left out until the rest arrives. The headers are cleared for the
            // same reason, or earlier ones would be counted twice.
            lines = monitorLines(NodeClient::split(client.unread()).monitorText);
            headers.clear();
            for (const QByteArray& l : lines) {
                // Lines without a port are not headers. They skip the flag checks below, but their
                // colour is still checked.
                if (l.contains(" Port="))
                    headers << l;
            }
            return headers.size() >= HeadersToCheck;
        },
        NodeClient::WaitMs * 2);
    QVERIFY2(headers.size() >= HeadersToCheck, QByteArray::number(headers.size()).constData());

    bool sawSent = false;
    bool sawSupervisory = false;
    bool sawNodes = false;
    for (const QByteArray& line : lines) {
        // The rule holds in both directions: with colour on every line has a code, with colour off
        // none has.
        QCOMPARE(line.startsWith('\x1b'), colour != 0);
        if (colour)
            QVERIFY(line.at(1) == '\x11' || line.at(1) == '\x10');
    }
    for (const QByteArray& header : headers) {
        const QByteArray text = lineText(header);
        // Skips the six characters of " Port=" and reads up to the next space, so " Port=3 " gives
        // 3.
        const int port = text.mid(text.indexOf(" Port=") + 6).split(' ').value(0).toInt();
        // With mask 0x6, port 3 gives (6 >> 2) & 1 = 1 and passes, while port 1 gives 6 & 1 = 0
        // and fails.
        QVERIFY2((mask >> (port - 1)) & 1u, header.constData());
        // The position is counted without the colour code, so it is the same with colour on and
        // off.
        const bool sent = text.at(8) == 'T';
        // Sent frames must use colour 0x10. Together with the check above, this leaves 0x11 for
        // the received ones.
        if (colour)
            QCOMPARE(header.at(1) == '\x10', sent);
        const bool isSupervisory =
            text.contains("<RR ") || text.contains("<RNR ") || text.contains("<REJ ");
        const bool isNodes = text.contains(">NODES ");
        sawSent = sawSent || sent;
        sawSupervisory = sawSupervisory || isSupervisory;
        sawNodes = sawNodes || isNodes;
        // Each check reads "if the flag is off, the frame must not be of this kind". With the flag
        // on it passes either way, so the checks after the loop look for the kinds that must
        // appear.
        QVERIFY2(tx || !sent, header.constData());
        QVERIFY2(supervisory || !isSupervisory, header.constData());
        QVERIFY2(nodes || !isNodes, header.constData());
        QVERIFY2(!uiOnly || text.contains("<UI "), header.constData());
    }
    // What a flag lets through does come.
    QCOMPARE(sawSent, bool(tx));
    // In the UI-only row the flag is 1 and the expected result is still false. In the other rows
    // the flag alone decides.
    QCOMPARE(sawSupervisory, supervisory && !uiOnly);
    QCOMPARE(sawNodes, bool(nodes));
}

void TestNodeSim::monitorOffStopsStream()
{
    NodeClient client;
    connectAndLogin(client);
    client.write(MonitorDefault);
    QVERIFY(!client.readThrough("\xfe").isNull()); // the stream runs

    client.write(MonitorOff);
    client.sendLine("?");
    // This answer is not examined, as monitor sections sent before the off command may still stand
    // in front of it. Reading it moves the cursor past them.
    QVERIFY(!client.readAnswer().isNull());
    // Lines are handled in order, so nothing after this answer may be monitor
    // text, and the monitor-off command brings no port list. A second session
    // that monitors is the clock: once it has had two frames since, the
    // monitor timer of the first, of the same period, has run too.
    NodeClient clock;
    connectAndLogin(clock);
    clock.write(MonitorDefault);
    // These waits run the event loop for both sockets, so a section sent to the first client
    // meanwhile would land in its buffer and show up in the next answer.
    QVERIFY(!clock.readThrough("\xfe").isNull());
    QVERIFY(!clock.readThrough("\xfe").isNull());
    client.sendLine("?");
    const QByteArray after = client.readAnswer();
    QVERIFY(!after.isNull());
    // Monitor sections and the port list both open with 0xFF, so one check rules out both.
    QVERIFY2(!after.contains('\xff'), after.toHex().constData());

    // Monitoring on again brings the port list and the stream back.
    client.write(MonitorDefault);
    QVERIFY(!client.readThrough(QByteArray("\xff\xff") + PortList).isNull());
    QVERIFY(!client.readThrough("\xfe").isNull());
}

void TestNodeSim::floodEndsWithDoneLine()
{
    constexpr int lines = 5000;
    NodeClient client;
    connectAndLogin(client);
    client.sendLine("FLOOD " + QByteArray::number(lines) + " MIXED");
    // The count and the CR belong to the marker, so the text ends with a complete line and
    // monitorLines() drops none.
    const QByteArray flood = client.readThrough("FLOOD DONE " + QByteArray::number(lines) + '\r');
    QVERIFY(!flood.isNull());
    // Session and monitor lines arrive interleaved; splitting joins each kind again so that they
    // can be counted separately.
    const NodeClient::Stream stream = NodeClient::split(flood);
    const int session = int(monitorLines(stream.sessionText).size()) - 1; // the done line
    const int monitor = int(monitorLines(stream.monitorText).size());
    QCOMPARE(session + monitor, lines);
    // Three lines in ten are monitor text: 1500 of 5000, which leaves 3500 for the session.
    QCOMPARE(monitor, lines * 3 / 10);
    // The numbering starts at 1 and is padded to seven digits.
    QVERIFY(monitorLines(stream.sessionText).first().contains("FLOOD 0000001 "));
    // Then the (coloured) prompt and nothing else.
    const QByteArray prompt = client.readAnswer();
    QVERIFY(prompt.endsWith(Prompt));
    // 17 characters of prompt and 2 of colour code make 19; a larger size would mean extra text
    // after the done line.
    QCOMPARE(prompt.size(), int(qstrlen(Prompt)) + 2);
}

void TestNodeSim::ysend_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("monitoring");
    QTest::addColumn<QByteArray>("answer"); // to the header
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("sizeField");
    QTest::addColumn<bool>("dateField");
    QTest::addColumn<QList<int>>("blocks");  // data lengths, 0 for none expected
    QTest::addColumn<QByteArray>("content"); // empty: not checked
    QTest::addColumn<QByteArray>("report");

    // The second byte of the acceptance decides whether the data frames carry checksums, whatever
    // the command offered.
    const QByteArray plainAccept = frame2(0x06, 0x02);
    const QByteArray checksumAccept = frame2(0x06, 0x06);
    // 600 bytes go as 250, 250 and 100. The content is not compared for this file, just its block
    // lengths.
    QTest::newRow("plain send in 250-byte blocks, while monitoring")
        << QByteArray("YSEND TEST.TXT PLAIN SIZE 600") << true << plainAccept
        << QByteArray("TEST.TXT") << QByteArray("600") << false << QList<int>{250, 250, 100}
        << QByteArray() << QByteArray("YAPP send complete: TEST.TXT, 600 bytes, plain");
    // The size field arrives with its leading spaces, and a full block of 256 is announced by a
    // length byte of 0.
    QTest::newRow("YAPPC offer of a folder file, 256-byte blocks, padded size")
        << QByteArray("ysend known.bin yappc block 256 padded") << false << checksumAccept
        << QByteArray(KnownFileName) << QByteArray("    700") << true << QList<int>{256, 256, 188}
        << knownFile()
        << QByteArray("YAPP send complete: KNOWN.BIN, 700 bytes, with checksums, blocks of 256");
    // The offer still puts the date field in the header, but the plain answer turns the checksums
    // off. Five blocks of 125 and one of 75 make 700.
    QTest::newRow("YAPPC offer answered plain sends no checksums")
        << QByteArray("YSEND KNOWN.BIN YAPPC BLOCK 125") << false << plainAccept
        << QByteArray(KnownFileName) << QByteArray("700") << true
        << QList<int>{125, 125, 125, 125, 125, 75} << knownFile()
        << QByteArray("YAPP send complete: KNOWN.BIN, 700 bytes, plain, blocks of 125");
    // YSEND without arguments offers the known file. No blocks are listed because the refusal
    // skips the data phase.
    QTest::newRow("a refusal of the header ends the send")
        << QByteArray("YSEND") << false << textFrame(0x15, "File Already Exists")
        << QByteArray(KnownFileName) << QByteArray("700") << false << QList<int>{} << QByteArray()
        << QByteArray("YAPP send refused: KNOWN.BIN (File Already Exists)");
}

void TestNodeSim::ysend()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, monitoring);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, sizeField);
    QFETCH(bool, dateField);
    QFETCH(QList<int>, blocks);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, report);

    NodeClient client;
    connectAndLogin(client);
    if (monitoring) {
        client.write(MonitorDefault);
        // A finished section proves the stream is running, so the send request really has to cut
        // into it.
        QVERIFY(!client.readThrough("\xfe").isNull());
    }
    client.sendLine(command);
    // The send request comes alone (monitor sections may come before it);
    // from then on only YAPP frames, as the terminal sends its monitor-off
    // command and, a second later, its ready frame.
    const QByteArray before = client.readThrough("\x05\x01");
    QVERIFY2(!before.isNull(), client.unread().toHex().constData());
    // The prompt is held back until the transfer is over, and is read together with the report at
    // the end.
    QVERIFY(!before.contains(Prompt));
    QVERIFY(client.unread().isEmpty());
    client.write(QByteArray(MonitorOff) + frame2(0x06, 0x01));

    const QByteArray header = client.readFrame();
    QCOMPARE(header.at(0), '\x01');
    // The length byte counts what follows the first two bytes of the frame.
    QCOMPARE(int(uchar(header.at(1))), header.size() - 2);
    // Each field ends with a 00, so the split leaves an empty last item: name, size and the empty
    // one make 3, and a date makes 4.
    const QList<QByteArray> fields = header.mid(2).split('\0');
    QCOMPARE(fields.value(0), name);
    QCOMPARE(fields.value(1), sizeField);
    if (dateField) {
        QCOMPARE(fields.value(2).size(), 8);
        bool hex = false;
        // The date must be eight hexadecimal digits that parse to something other than 0.
        QVERIFY(fields.value(2).toUInt(&hex, 16) != 0 && hex);
        QCOMPARE(fields.size(), 4); // the date field ends with its own 00
    } else {
        QCOMPARE(fields.size(), 3);
    }

    client.write(answer);
    if (answer.at(0) == 0x06) {
        const bool withChecksum = answer.at(1) == 0x06;
        QByteArray data;
        QList<int> lengths;
        for (;;) {
            const QByteArray frame = client.readFrame(withChecksum);
            // A missing frame ends the test here, so the loop cannot spin on empty answers.
            QVERIFY2(!frame.isNull(), client.unread().toHex().constData());
            if (frame.at(0) == 0x03)
                break;
            QCOMPARE(frame.at(0), '\x02');
            const int length = uchar(frame.at(1)) == 0 ? 256 : uchar(frame.at(1));
            const QByteArray payload = frame.mid(2, length);
            // The checksum covers the payload alone, without the type and length bytes in front of
            // it.
            if (withChecksum)
                QCOMPARE(frame.at(2 + length), checksum(payload));
            QCOMPARE(frame.size(), 2 + length + (withChecksum ? 1 : 0));
            lengths << length;
            data += payload;
        }
        QCOMPARE(lengths, blocks);
        if (!content.isEmpty())
            QCOMPARE(data, content);
        // The closing handshake runs in strict turns: the end of file is acknowledged, the node
        // then ends the transmission, and that is acknowledged too. The simulator can call the
        // send complete after this last answer.
        client.write(frame2(0x06, 0x03));
        QCOMPARE(client.readFrame(), frame2(0x04, 0x01));
        client.write(frame2(0x06, 0x04));
    }
    // Nothing but frames during the transfer; the report comes once the
    // terminal is back, shown by its monitor command.
    QVERIFY(client.unread().isEmpty());
    client.write(MonitorDefault);
    const QByteArray text = client.readAnswer();
    QVERIFY2(text.contains(report), text.constData());
    // The cursor is already behind the prompt, so this also proves that the port list comes after
    // the report and not before it.
    QVERIFY(!client.readThrough(QByteArray("\xff\xff") + PortList).isNull());
}

void TestNodeSim::yrecv_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("answer"); // to the header
    QTest::addColumn<bool>("checksums");    // the data frames carry them
    QTest::addColumn<int>("from");          // first byte sent
    QTest::addColumn<bool>("bytewise");
    QTest::addColumn<QByteArray>("report");

    const QByteArray plain = frame2(0x06, 0x02);
    // After a resume the simulator hashes just what it received, bytes 100 to 299, so the expected
    // sum is that of the last 200 bytes and not of the whole file.
    const QByteArray sumOf200 =
        QCryptographicHash::hash(testFile(300).mid(100), QCryptographicHash::Sha1).toHex();
    const QByteArray sumOf300 =
        QCryptographicHash::hash(testFile(300), QCryptographicHash::Sha1).toHex();
    // No YRECV is sent in this row, which checks what the simulator does with a transfer it was
    // not prepared for.
    QTest::newRow("without YRECV a send request is taken plain")
        << QByteArray() << plain << false << 0 << false
        << "YAPP receive complete: A.BIN, 300 bytes, plain, sha1 " + sumOf300;
    QTest::newRow("YRECV PLAIN with frames cut into single bytes")
        << QByteArray("yrecv plain") << plain << false << 0 << true
        << "YAPP receive complete: A.BIN, 300 bytes, plain, sha1 " + sumOf300;
    QTest::newRow("YRECV YAPPC answers with checksums and checks them")
        << QByteArray("YRECV YAPPC") << frame2(0x06, 0x06) << true << 0 << false
        << "YAPP receive complete: A.BIN, 300 bytes, with checksums, sha1 " + sumOf300;
    // The length 8 is passed because the text contains 00 bytes: 2 for "R", 4 for "100" and 2 for
    // "C", each with its 00. The literal is cut after the first 00, as "\0100" would be read as an
    // octal escape.
    QTest::newRow("YRECV RESUME 100 C asks for the rest with checksums")
        << QByteArray("YRECV RESUME 100 C")
        << textFrame(0x15, QByteArray("R\0"
                                      "100\0C\0",
                                      8))
        << true << 100 << false
        << "YAPP receive complete: A.BIN, 200 bytes, with checksums, resumed at 100, sha1 " +
               sumOf200;
    // Without the "C" field the answer is 2 + 4 = 6 bytes, and the data frames go without
    // checksums.
    QTest::newRow("YRECV RESUME 100 asks for the rest without checksums")
        << QByteArray("YRECV RESUME 100")
        << textFrame(0x15, QByteArray("R\0"
                                      "100\0",
                                      6))
        << false << 100 << false
        << "YAPP receive complete: A.BIN, 200 bytes, plain, resumed at 100, sha1 " + sumOf200;
    // Offset 400 lies beyond the 300 bytes of the file, so the test sends no frames and goes
    // straight to the monitor command.
    QTest::newRow("after a resume beyond the end, the terminal's monitor command ends it")
        << QByteArray("YRECV RESUME 400")
        << textFrame(0x15, QByteArray("R\0"
                                      "400\0",
                                      6))
        << false << 400 << false
        << QByteArray("YAPP receive abandoned: the terminal left the transfer");
    QTest::newRow("YRECV REFUSE gives the reason")
        << QByteArray("YRECV REFUSE Not today, thanks") << textFrame(0x15, "Not today, thanks")
        << false << 0 << false
        << QByteArray("YAPP receive refused as asked: A.BIN (Not today, thanks)");
    // 125 is the first block. The remaining frames were already on their way and must not add to
    // the count.
    QTest::newRow("YRECV CANCEL cancels after the first data frame and waits for the ack")
        << QByteArray("YRECV CANCEL") << plain << false << 0 << false
        << QByteArray("YAPP receive cancelled as asked after 125 of 300 bytes of A.BIN");
}

void TestNodeSim::yrecv()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, answer);
    QFETCH(bool, checksums);
    QFETCH(int, from);
    QFETCH(bool, bytewise);
    QFETCH(QByteArray, report);
    constexpr int size = 300;
    constexpr int block = 125; // what the terminal sends

    NodeClient client;
    connectAndLogin(client);
    if (!command.isEmpty()) {
        client.sendLine(command);
        // YRECV only prepares the next transfer and returns to the prompt, so the answer must be
        // read before the first frame is expected.
        QVERIFY(client.readAnswer().contains("The next file you send by YAPP will be"));
    }
    // From here on everything sent passes through this, so a bytewise row also cuts up the
    // headers, the data and the monitor commands.
    auto send = [&](const QByteArray& bytes) {
        bytewise ? client.writeBytewise(bytes) : client.write(bytes);
    };
    // As the terminal starts a send: monitor off, then the send request.
    send(QByteArray(MonitorOff) + frame2(0x05, 0x01));
    QCOMPARE(client.readFrame(), frame2(0x06, 0x01));
    // The 10 bytes are "A.BIN" and "300", each with its 00. The literal is split so that "\0300"
    // is not read as an octal escape.
    send(textFrame(0x01, QByteArray("A.BIN\0"
                                    "300\0",
                                    10)));
    QCOMPARE(client.readFrame(), answer);

    // Data follows an acceptance, or a refusal whose text starts with "R", which asks for a
    // resume. "Not today, thanks" starts with "N" and skips this part.
    if (from < size && (answer.at(0) == 0x06 || (answer.size() > 3 && answer.at(2) == 'R'))) {
        // All data frames and the end of file at once, as the terminal does.
        const QByteArray file = testFile(size);
        QByteArray frames;
        // From 0 the pieces are 125, 125 and 50 bytes; from 100 they are 125 and 75.
        for (int at = from; at < size; at += block) {
            const QByteArray piece = file.mid(at, block);
            frames += QByteArray(1, 0x02) + char(piece.size()) + piece;
            if (checksums)
                frames += checksum(piece);
        }
        send(frames + frame2(0x03, 0x01));
        if (command == "YRECV CANCEL") {
            // The whole file has been sent by now, yet the next frame back must be the cancel and
            // not an acknowledgement of the end of file.
            QCOMPARE(client.readFrame(), textFrame(0x18, "Cancelled by far station"));
            send(frame2(0x06, 0x05));
        } else {
            QCOMPARE(client.readFrame(), frame2(0x06, 0x03));
            send(frame2(0x04, 0x01));
            QCOMPARE(client.readFrame(), frame2(0x06, 0x04));
        }
    }
    // Stray replies, for instance to data frames that followed the cancel, would show up here.
    QVERIFY(client.unread().isEmpty());
    // The report is held until this command shows that the terminal has left the transfer. After
    // the resume beyond the end, it is also what ends the transfer.
    send(MonitorDefault);
    const QByteArray text = client.readAnswer();
    QVERIFY2(text.contains(report), text.constData());
}

QTEST_GUILESS_MAIN(TestNodeSim)
#include "tst_nodesim.moc"
