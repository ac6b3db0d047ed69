/*
 * Drives a whole Morvane window against a FakeNode on the loopback address and compares the bytes
 * the node receives with what the window, its menus and its settings file show. A typical test
 * writes HostParams0, makes the window, runs Connect and waits for the login and InitialCommand,
 * then clears node->received so that later comparisons see only the step under test. The window's
 * socket makes no progress until a wait lets the event loop run, so states checked straight after
 * Connect are those of a connection still being made. To show that nothing was sent, a test writes
 * a sentinel word and waits for it: TCP keeps the order, so earlier bytes would have arrived
 * first. init and cleanup start each test and data row from cleared settings and a new node, with
 * no window left over.
 */
#include "FakeNode.h"
#include "MessageBoxCloser.h"
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "app/Morvane.h"
#include "app/SessionView.h"
#include "session/InputLineKeys.h"
#include "stream/ReadableColour.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTextBlock>
#include <QtTest>
#include <memory>

namespace {

// Eight backslashes in the source are four on the wire. After them come the port mask in hex and
// seven flags: TX, supervisory, NODES, colour, UI frames only, and two that stay 1 in these tests.
// The mask 4 is bit 2, which stands for port 3. A host with an empty monitor field gets this
// command.
const QByteArray InitialCommand("\\\\\\\\4 1 1 0 1 0 1 1\r");

// Port item n of "&Monitor" (in the menu while it is shown).
QAction* PortItem(QWidget* window, int n)
{
    // The tests use items 0 to 31. Item n stands for bit n - 1 of the mask, so item 5 is hex 10;
    // item 0 takes the one bit left over, bit 31, which is hex 80000000.
    return qobject_cast<Morvane*>(window)->portAction(n);
}

QColor LastParagraphColour(QPlainTextEdit* pane)
{
    // Text that ends in a line feed leaves an empty block behind it, so the search goes back to
    // the last block with text. The colour is that of its first fragment, which speaks for the
    // whole line only where the line has one colour. The pane must hold some text by the time this
    // is called.
    QTextBlock block = pane->document()->lastBlock();
    while (block.isValid() && block.text().isEmpty())
        block = block.previous();
    return block.begin().fragment().charFormat().foreground().color();
}

// A pasted block of `lines` numbered lines, each `lineBytes` long in UTF-8
// with its LF, the rest of a line `filler`; the last line is longer by
// `extra` x's (shorter by -extra fillers).
QString PastedBlock(int lines, int lineBytes, QChar filler, int extra)
{
    // A filler can take more than one byte. The head is 11 ASCII characters and the LF one more,
    // so a 64-byte line gets (64 - 11 - 1) / 2 = 26 two-byte fillers, and a 25-byte line gets 13
    // x's. The division must come out even, or the lines fall short of lineBytes.
    const int fillerBytes = QString(filler).toUtf8().size();
    QString block;
    for (int i = 1; i <= lines; ++i) {
        const QString head = QStringLiteral("line %1 ").arg(i, 5, 10, QLatin1Char('0'));
        int fill = (lineBytes - head.size() - 1) / fillerBytes;
        QString tail;
        // The tail is made of x's, one byte each whatever the filler is, so extra 1 means exactly
        // one byte more. A negative extra takes away whole fillers instead: -1 is two bytes less
        // when the filler takes two.
        if (i == lines && extra > 0)
            tail = QString(extra, QLatin1Char('x'));
        if (i == lines && extra < 0)
            fill += extra;
        block += head + QString(fill, filler) + tail + QLatin1Char('\n');
    }
    return block;
}

// The line as drawn without the badge on it: frame, base and text.
QImage DrawnWithoutBadge(QLineEdit* line)
{
    // The pixels of a new QImage are undefined, hence the fill. Without it two drawings of the
    // same line could differ in places where nothing was painted.
    QImage image(line->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The badge is a child widget of the line, and leaving DrawChildren out of the flags is what
    // keeps it out of the picture. The empty region means the whole widget.
    line->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

} // namespace

// The connection to the node as the node sees it: the login block, the monitor
// command, the keepalive, the states in menus and title, and the input line.
class TestNodeSession : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests in the order they are declared. A slot named like a
    // test with _data added supplies its rows, and init and cleanup run around each row, not once
    // per test. A new test has to be declared here to be run.
    void init();
    void cleanup();

    void loginThenMonitorCommand_data();
    void loginThenMonitorCommand();
    void toggles_data();
    void toggles();
    void allPortsOffSendsZero();
    void bellsAndChatModeLeaveTheNodeAlone_data();
    void bellsAndChatModeLeaveTheNodeAlone();
    void theSettingsFileIsWrittenOnlyWhenSomethingChanged();
    void toggleWithoutConnectionStoresFieldAndSaves();
    void loadMonitorFlagsFromField_data();
    void loadMonitorFlagsFromField();
    void keepalive();
    void noKeepaliveWithoutChatModeOrConnection();
    void statesAfterConnectAndRemoteClose();
    void refusedConnection();
    void errorBoxTexts_data();
    void errorBoxTexts();
    void socketWriteWhileConnectingWritesNothing();
    void historyWalk();
    void historyDropsOldest();
    void emptyLineSendsOneCR();
    void textWithLineFeedsGoesOutAsLines();
    void returnWhileNotConnectedReconnects();
    void theStatusBarCountsDownToTheRetryAndDisconnectStopsIt();
    void rightClickPastes();
    void aPastedBlockShowsItsLinesAndSendsNoEmptyOne();
    void aPasteGoesOutWholeOrIsRefusedWhole_data();
    void aPasteGoesOutWholeOrIsRefusedWhole();
    void theLineCountNeverCoversTheText_data();
    void theLineCountNeverCoversTheText();
    void aCharacterSetChosenWhileConnectedAppliesAtOnce();
    void floodShowsWholeWhileTheWindowStaysResponsive();

private:
    // Makes the window for host 0 and returns once both ends have the connection. The login may
    // still be on its way then, so a test that counts bytes waits for InitialCommand first.
    void connectWindow(const QByteArray& user = "G0ABC", const QByteArray& password = "secret");
    // Declared before the window, so that when the fixture itself is destroyed the window goes
    // first, the same order that cleanup uses.
    std::unique_ptr<FakeNode> node;
    std::unique_ptr<Morvane> window;
};

void TestNodeSession::init()
{
    // Settings must be cleared before a test writes its own. The window is not made here, because
    // each test first stores the host it needs and a window reads those settings.
    TestSettings::clear();
    node = std::make_unique<FakeNode>();
}

void TestNodeSession::cleanup()
{
    // The window goes first so that its socket closes while the node is still there. reset on an
    // empty pointer does nothing, which covers a test that ended before it made a window.
    window.reset();
    node.reset();
}

void TestNodeSession::connectWindow(const QByteArray& user, const QByteArray& password)
{
    // The fields are host, port, user, password and monitor field, separated by bars; the last is
    // empty here. User and password go in through one arg call with two values, so a percent sign
    // followed by a digit in the user's name would not be taken for the place of the password.
    TestSettings::setValue(QStringLiteral("HostParams0"),
                           QStringLiteral("127.0.0.1|%1|%2|%3|")
                               .arg(node->port())
                               .arg(QString::fromUtf8(user), QString::fromUtf8(password)));
    window = std::make_unique<Morvane>();
    window->setPause([](int) {});
    window->show();
    // Connect is invoked by its name, so a changed name or parameter list is noticed only when the
    // test runs: invokeMethod then returns false and QVERIFY fails. The call is direct, since
    // window and test share a thread.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    QVERIFY(node->waitForClient());
    // The node can accept the connection before the window's socket has reported it. Commands
    // written earlier than that would be dropped, as socketWriteWhileConnectingWritesNothing
    // shows, so both sides are waited for.
    QVERIFY(WaitUntil([this] { return window->nodeSession().isConnected(); }));
}

void TestNodeSession::loginThenMonitorCommand_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("login");
    // User and password each end in a CR and the fixed word follows with its own. That is 6 + 7 +
    // 11 = 24 bytes of login, then 20 of monitor command.
    QTest::newRow("a host with user and password")
        << QByteArray("G0ABC") << QByteArray("secret") << QByteArray("G0ABC\rsecret\rKESTRALINK\r");
    // An empty user and an empty password still take their CRs, so the node's two prompts are
    // answered and the fixed word is not read as a user name. This login is 13 bytes.
    QTest::newRow("a host with neither still sends both CRs")
        << QByteArray() << QByteArray() << QByteArray("\r\rKESTRALINK\r");
}

void TestNodeSession::loginThenMonitorCommand()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, login);
    connectWindow(user, password);
    const QByteArray expected = login + InitialCommand;
    // Waits for the full length before comparing, because the login and the command may arrive in
    // several pieces.
    QVERIFY(node->waitForBytes(expected.size()));
    QVERIFY(node->received == expected); // no QCOMPARE: it would print the password
}

void TestNodeSession::toggles_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("command");
    // The mask is written in hex: 4 with bit 4 added is 14, that is 0x04 | 0x10. The seven flags
    // after it must stay as they were.
    QTest::newRow("checking port 5 while the mask is 4 sends 14")
        << 5 << QByteArray("\\\\\\\\14 1 1 0 1 0 1 1\r");
    // Bit 31 needs an unsigned 32-bit mask. With the 4 of port 3 still set the result is 80000004,
    // with no sign and no prefix.
    QTest::newRow("port item 0 sets bit 31") << 0 << QByteArray("\\\\\\\\80000004 1 1 0 1 0 1 1\r");
    // Port 3 is the only bit in the mask, so clearing it leaves a plain 0. The command is still
    // sent, which tells the node to stop monitoring.
    QTest::newRow("unchecking port 3 clears its bit")
        << 3 << QByteArray("\\\\\\\\0 1 1 0 1 0 1 1\r");
}

void TestNodeSession::toggles()
{
    QFETCH(int, port);
    QFETCH(QByteArray, command);
    connectWindow();
    QVERIFY(node->waitForBytes(1));
    // The command has to be in before received is cleared below; otherwise its last bytes could
    // arrive later and be counted as the toggle's.
    QVERIFY(WaitUntil([this] { return node->received.endsWith(InitialCommand); }));
    // The node announced the ports; port 3 is ticked because bit 2 is set.
    window->SetPortAction(port, "Port x", true, port == 3);
    node->received.clear();
    // trigger flips the tick as a click would, so rows 5 and 0 check an item and row 3 unchecks
    // one.
    PortItem(window.get(), port)->trigger();
    QVERIFY(node->waitForBytes(command.size()));
    QCOMPARE(node->received, command);
    // Field 4 of the stored host is the command without its four backslashes, CR included. For
    // port 5 that is "14 1 1 0 1 0 1 1", so the next connection starts with the same ports.
    QCOMPARE(TestSettings::value(QStringLiteral("HostParams0")).toString().section('|', 4),
             QString::fromLatin1(command.mid(4)));
}

// Three toggles one after another take the mask from 4 through 5 and 4 to 0, each working on the
// result of the one before.
void TestNodeSession::allPortsOffSendsZero()
{
    connectWindow();
    QVERIFY(WaitUntil([this] { return node->received.endsWith(InitialCommand); }));
    window->SetPortAction(1, "Port 1", true, false);
    window->SetPortAction(3, "Port 3", true, true);
    node->received.clear();
    PortItem(window.get(), 1)->trigger(); // on: 5
    PortItem(window.get(), 1)->trigger(); // off: 4
    PortItem(window.get(), 3)->trigger(); // off: 0
    const QByteArray last("\\\\\\\\0 1 1 0 1 0 1 1\r");
    QVERIFY(WaitUntil([&] { return node->received.endsWith(last); }));
    // A changed mask goes out as a command on its own: the login word does not come again, and
    // three CRs mean one command for each toggle, with none merged or repeated.
    QCOMPARE(node->received.count("KESTRALINK"), 0);
    QCOMPARE(node->received.count('\r'), 3);
}

void TestNodeSession::bellsAndChatModeLeaveTheNodeAlone_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("key");
    QTest::newRow("Enable Bells") << QStringLiteral("Enable Bells") << QStringLiteral("Bells");
    QTest::newRow("Chat Terminal Mode")
        << QStringLiteral("Chat Terminal Mode") << QStringLiteral("ChatMode");
}

void TestNodeSession::bellsAndChatModeLeaveTheNodeAlone()
{
    QFETCH(QString, item);
    QFETCH(QString, key);
    connectWindow();
    QVERIFY(WaitUntil([this] { return node->received.endsWith(InitialCommand); }));
    node->received.clear();
    // Connecting may itself write the file, so the count is taken here and only the difference is
    // checked.
    const int writes = window->settingsStore().fileWrites();
    // Both items start out ticked, so one trigger turns them off and the stored value has to be 0.
    FindAction(window.get(), item)->trigger();
    // Saved at once, once, and nothing went to the node.
    QCOMPARE(TestSettings::value(key).toInt(), 0);
    QCOMPARE(window->settingsStore().fileWrites(), writes + 1);
    // If the toggle had sent anything, it would be on the wire ahead of the sentinel. The
    // comparison below expects nothing but the sentinel to have come, and the sentinel itself is
    // no longer in received once it has been found.
    window->nodeSession().SocketWrite("sentinel");
    QVERIFY(node->waitForSentinel("sentinel"));
    QCOMPARE(node->received, QByteArray());
}

void TestNodeSession::theSettingsFileIsWrittenOnlyWhenSomethingChanged()
{
    connectWindow();
    QVERIFY(WaitUntil([this] { return node->received.endsWith(InitialCommand); }));
    const SettingsStore& store = window->settingsStore();
    // The first connection may store the monitor command it used, so the count and the file's
    // contents are taken after it. From here on a write needs a changed value.
    const int afterFirstConnect = store.fileWrites();
    const QByteArray file = TestSettings::rawFile();

    // Connecting again to the same host sends the same monitor command.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Disconnect"));
    QVERIFY(WaitUntil([this] { return !window->nodeSession().isActive(); }));
    // Forgets the socket of the first connection, so that the wait after Connect is for the new
    // one.
    node->client = nullptr;
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    QVERIFY(node->waitForClient());
    QVERIFY(WaitUntil([this] { return node->received.endsWith(InitialCommand); }));
    QCOMPARE(store.fileWrites(), afterFirstConnect);
    QCOMPARE(TestSettings::rawFile(), file);

    // A toggle that changes the command is written; toggled back, so is that.
    QAction* tx = FindAction(window.get(), QStringLiteral("Monitor TX"));
    tx->trigger();
    QCOMPARE(store.fileWrites(), afterFirstConnect + 1);
    tx->trigger();
    QCOMPARE(store.fileWrites(), afterFirstConnect + 2);
    // Two toggles cost two writes but end in the state they began with, and the file must then be
    // the same byte for byte, so nothing else slips in with a save.
    QCOMPARE(TestSettings::rawFile(), file);
}

// With no connection the toggle goes to the host named by CurrentHost. Host 2 is used, not 0, so
// that a toggle stored with the first host by default would be noticed.
void TestNodeSession::toggleWithoutConnectionStoresFieldAndSaves()
{
    TestSettings::setValue(QStringLiteral("CurrentHost"), 2);
    window = std::make_unique<Morvane>();
    FindAction(window.get(), QStringLiteral("Monitor NODES Broadcasts"))->trigger();
    // The fourth value, the NODES flag, changes from 0 to 1 and the rest are the defaults. The
    // field is kept without the four backslashes, which belong to the command only.
    QCOMPARE(window->settingsStore().Hosts[2].params.MonitorField, QByteArray("4 1 1 1 1 0 1 1\r"));
    // Host 2 was never set up, so its name, user and password are empty and its port is 0. The
    // monitor field is stored for it all the same.
    QCOMPARE(TestSettings::value(QStringLiteral("HostParams2")).toString(),
             QStringLiteral("|0|||4 1 1 1 1 0 1 1\r"));
}

void TestNodeSession::loadMonitorFlagsFromField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QList<bool>>("ticks"); // TX, supervisory, UI only, NODES, colour
    // The field's order is mask, TX, supervisory, NODES, colour, UI only, while the ticks are
    // listed in another order, so the last 1 of the field appears third in the list. The field
    // ends there, and the last two values of the command are the usual 1 1.
    QTest::newRow("ff 1 0 0 1 1") << QStringLiteral("ff 1 0 0 1 1\r")
                                  << QByteArray("\\\\\\\\ff 1 0 0 1 1 1 1\r")
                                  << QList<bool>{true, false, true, false, true};
    // A short field sets what it has and leaves the rest: mask 3, TX 2, then the defaults 1 0 1 0
    // 1 1. The 2 goes back out as 2, and any value but 0 shows as a tick.
    QTest::newRow("only 3 and 2: the rest as they were")
        << QStringLiteral("3 2") << QByteArray("\\\\\\\\3 2 1 0 1 0 1 1\r")
        << QList<bool>{true, true, false, false, true};
    QTest::newRow("an empty field changes nothing")
        << QString() << InitialCommand << QList<bool>{true, true, false, false, true};
    // An unreadable mask leaves the default mask 4 in place; it does not become 0, which would
    // turn the monitoring off.
    QTest::newRow("a field that is not hex changes nothing")
        << QStringLiteral("xyz") << InitialCommand << QList<bool>{true, true, false, false, true};
}

void TestNodeSession::loadMonitorFlagsFromField()
{
    QFETCH(QString, field);
    QFETCH(QByteArray, command);
    QFETCH(QList<bool>, ticks);
    TestSettings::setValue(QStringLiteral("HostParams0"),
                           QStringLiteral("127.0.0.1|%1|||%2").arg(node->port()).arg(field));
    window = std::make_unique<Morvane>();
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    const QStringList items{"Monitor TX", "Monitor Supervisory", "Only Monitor UI Frames",
                            "Monitor NODES Broadcasts", "Enable Colour"};
    // Checked without a wait after Connect, so the ticks have to be set from the stored field
    // before the node has answered anything.
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(FindAction(window.get(), items[i])->isChecked(), ticks[i]);
    // The first row's mask ff has eight ports on, yet no port item may show: items appear once the
    // node announces its ports, and this node has announced none.
    for (int n = 0; n < 32; ++n)
        QVERIFY(!PortItem(window.get(), n)->isVisible());
    QVERIFY(node->waitForBytes(int(strlen("\r\rKESTRALINK\r")) + command.size()));
    QCOMPARE(node->received.mid(int(strlen("\r\rKESTRALINK\r"))), command);
}

// The ticks are called by hand, so the test need not wait for real time. The count is of ticks
// without session text, and the keepalive is due on the 55th.
void TestNodeSession::keepalive()
{
    connectWindow();
    QVERIFY(WaitUntil([this] { return node->received.endsWith(InitialCommand); }));
    node->received.clear();
    // This loop makes 54 calls, one short of the limit, and the sentinel shows that nothing went
    // out early. The single tick after it is the 55th and sends one zero byte.
    for (int tick = 1; tick < 55; ++tick)
        QVERIFY(QMetaObject::invokeMethod(window.get(), "keepaliveTick"));
    window->nodeSession().SocketWrite("sentinel");
    QVERIFY(node->waitForSentinel("sentinel"));
    QCOMPARE(node->received, QByteArray());
    QVERIFY(QMetaObject::invokeMethod(window.get(), "keepaliveTick"));
    QVERIFY(node->waitForBytes(1));
    QCOMPARE(node->received, QByteArray(1, '\0'));

    // Session text in between restarts the count; monitor text does not.
    for (int tick = 1; tick < 30; ++tick)
        QVERIFY(QMetaObject::invokeMethod(window.get(), "keepaliveTick"));
    node->send("hello\r");
    // The 29 ticks so far must be forgotten when the text arrives. Waiting for the count to be 0
    // also makes sure the text has been read before the next ticks are counted.
    QVERIFY(WaitUntil([this] { return window->nodeSession().quietTicks() == 0; }));
    for (int tick = 1; tick <= 10; ++tick)
        QVERIFY(QMetaObject::invokeMethod(window.get(), "keepaliveTick"));
    node->send(QByteArray("\xff\x1b\x11mon\r\xfe", 7));
    QVERIFY(WaitUntil([this] {
        return window->monitorPaneWidget()->toPlainText().contains(QStringLiteral("mon"));
    }));
    QCOMPARE(window->nodeSession().quietTicks(), 10); // monitor text does not count
    // 10 ticks from before the monitor text and 44 here make 54 again. If monitor text restarted
    // the count, the zero byte expected after the next tick would not come.
    for (int tick = 11; tick < 55; ++tick)
        QVERIFY(QMetaObject::invokeMethod(window.get(), "keepaliveTick"));
    window->nodeSession().SocketWrite("sentinel");
    QVERIFY(node->waitForSentinel("sentinel"));
    // The one zero byte from the first half is still in received, so one means that nothing new
    // was sent; the tick after this makes it two.
    QCOMPARE(node->received, QByteArray(1, '\0'));
    QVERIFY(QMetaObject::invokeMethod(window.get(), "keepaliveTick"));
    QVERIFY(node->waitForBytes(2));
    QCOMPARE(node->received, QByteArray(2, '\0'));
}

void TestNodeSession::noKeepaliveWithoutChatModeOrConnection()
{
    // Stored before the window is made, so that the session starts with chat mode off.
    TestSettings::setValue(QStringLiteral("ChatMode"), 0);
    connectWindow();
    QVERIFY(WaitUntil([this] { return node->received.endsWith(InitialCommand); }));
    node->received.clear();
    // 200 ticks are more than three times the 55 that would bring a keepalive. The count must stay
    // at 0, not merely go unsent, or turning chat mode on later would find an old count and send
    // too soon.
    for (int tick = 0; tick < 200; ++tick)
        QVERIFY(QMetaObject::invokeMethod(window.get(), "keepaliveTick"));
    QCOMPARE(window->nodeSession().quietTicks(), 0);

    // With chat mode on again, only the missing connection can hold the keepalive back in the
    // second half.
    FindAction(window.get(), QStringLiteral("Chat Terminal Mode"))->trigger(); // on again
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Disconnect"));
    QVERIFY(WaitUntil([this] { return !window->nodeSession().isConnected(); }));
    for (int tick = 0; tick < 200; ++tick)
        QVERIFY(QMetaObject::invokeMethod(window.get(), "keepaliveTick"));
    QCOMPARE(window->nodeSession().quietTicks(), 0);
    // Once the node has seen the link close, it has all that was written.
    QVERIFY(
        WaitUntil([this] { return node->client->state() == QAbstractSocket::UnconnectedState; }));
    QVERIFY(!node->received.contains('\0'));
}

void TestNodeSession::statesAfterConnectAndRemoteClose()
{
    TestSettings::setValue(QStringLiteral("HostParams0"),
                           QStringLiteral("127.0.0.1|%1|u|p|").arg(node->port()));
    window = std::make_unique<Morvane>();
    QMenu* connectMenu = FindMenu(window.get(), QStringLiteral("&Connect"));
    QAction* entry = window->connectEntry(0);
    QAction* quit = FindAction(window.get(), QStringLiteral("Quit"));
    QAction* disc = FindAction(window.get(), QStringLiteral("&Disconnect"));
    QAction* sendFile = FindAction(window.get(), QStringLiteral("Send File..."));
    QCOMPARE(window->windowTitle(), QStringLiteral("Morvane Version " MORVANE_VERSION));
    QVERIFY(entry->isEnabled());
    QVERIFY(!disc->isEnabled());
    QVERIFY(!sendFile->isEnabled());

    // Connect returns before the socket is connected, since the event loop has not run yet, so the
    // check that follows sees the connecting state.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    // Disconnect serves while connecting already; the rest once connected.
    QVERIFY(disc->isEnabled());
    // Send File is enabled only once connected, which makes it the sign to wait for; Disconnect is
    // enabled earlier and would end the wait too soon.
    QVERIFY(WaitUntil([&] { return sendFile->isEnabled(); }));
    QVERIFY(disc->isEnabled());
    // The host entries wait while connected; the menu and its Quit stay.
    QVERIFY(!entry->isEnabled());
    QVERIFY(connectMenu->menuAction()->isEnabled());
    QVERIFY(quit->isEnabled());
    QCOMPARE(window->windowTitle(),
             QStringLiteral("Morvane Version " MORVANE_VERSION " - Connected to 127.0.0.1"));

    MessageBoxCloser closer; // a remote close must not show a box
    QVERIFY(node->waitForClient());
    node->closeClient();
    // The close arrives through the event loop, so the menu entry and the title are each waited
    // for before the exact title is compared.
    QVERIFY(WaitUntil([&] { return entry->isEnabled(); }));
    QVERIFY(WaitUntil([&] { return window->windowTitle().endsWith(" - Disconnected"); }));
    QCOMPARE(window->windowTitle(),
             QStringLiteral("Morvane Version " MORVANE_VERSION " - Disconnected"));
    QVERIFY(!disc->isEnabled()); // nothing left to disconnect
    QVERIFY(!sendFile->isEnabled());
    QPlainTextEdit* pane = window->terminalPaneWidget();
    QVERIFY(pane->toPlainText().contains(QStringLiteral("*** Disconnected")));
    // Red, darkened to 4.5 : 1 on the white pane.
    QCOMPARE(LastParagraphColour(pane), QColor::fromRgba(0xFFEE0000u));
    // The socket's error comes after its close, queued: once the status bar
    // names it, any box it could have opened would have been closed already.
    QVERIFY(WaitUntil([&] { return window->sessionStatusText().contains("closed by the node"); }));
    QVERIFY(closer.texts.isEmpty());
}

// Without automatic reconnecting, a refused connection ends in exactly one message box, and the
// menu is ready for another try.
void TestNodeSession::refusedConnection()
{
    // The system picks a free port for the probe. Once the probe is destroyed nobody listens
    // there, so a connection to that port is refused at once instead of running into a timeout.
    quint16 closedPort;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    TestSettings::setValue(QStringLiteral("HostParams0"),
                           QStringLiteral("127.0.0.1|%1|||").arg(closedPort));
    window = std::make_unique<Morvane>();
    MessageBoxCloser closer;
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    QVERIFY(WaitUntil([&] { return !closer.texts.isEmpty(); }));
    QCOMPARE(closer.texts.size(), 1);
    // The usual text first, then which host and what to check there.
    QVERIFY(closer.texts.first().startsWith("The connection was refused by the peer.\n\n"));
    QVERIFY(closer.texts.first().contains(QStringLiteral("127.0.0.1, port %1").arg(closedPort)));
    QVERIFY(closer.texts.first().contains("telnet port"));
    QCOMPARE(closer.titles, QStringList{"Morvane"});
    // No connection was made, so the title goes back to the plain one and does not end in
    // "Disconnected", as it does after a remote close.
    QCOMPARE(window->windowTitle(), QStringLiteral("Morvane Version " MORVANE_VERSION));
    QVERIFY(window->connectEntry(0)->isEnabled());
}

void TestNodeSession::errorBoxTexts_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("refused") << int(QAbstractSocket::ConnectionRefusedError)
                             << "The connection was refused by the peer.";
    QTest::newRow("host not found")
        << int(QAbstractSocket::HostNotFoundError)
        << "The host was not found. Please check the host name and port settings.";
    // The socket in this test has had no real error, so its error string is Qt's default, "Unknown
    // error". The row shows that the text comes from the socket and not from the code passed in.
    QTest::newRow("any other error names the socket's error text")
        << int(QAbstractSocket::NetworkError) << "The following error occurred: Unknown error.";
    // The empty text marks the row that expects no box.
    QTest::newRow("a remote close shows no box")
        << int(QAbstractSocket::RemoteHostClosedError) << QString();
}

void TestNodeSession::errorBoxTexts()
{
    QFETCH(int, error);
    QFETCH(QString, text);
    window = std::make_unique<Morvane>();
    MessageBoxCloser closer;
    // Through the meta-object, queued, as the socket's signal could be.
    QVERIFY(QMetaObject::invokeMethod(
        &window->nodeSession(), "displayError", Qt::QueuedConnection,
        Q_ARG(QAbstractSocket::SocketError, QAbstractSocket::SocketError(error))));
    if (text.isEmpty()) {
        // An absent box proves nothing until the slot has run, so the row first waits for the
        // status bar to show the close.
        QVERIFY(
            WaitUntil([&] { return window->sessionStatusText().contains("closed by the node"); }));
        QVERIFY(closer.texts.isEmpty());
    } else {
        QVERIFY(WaitUntil([&] { return !closer.texts.isEmpty(); }));
        // The usual text first, then the host and what to check.
        QCOMPARE(closer.texts.size(), 1);
        const QStringList lines = closer.texts.first().split('\n');
        QCOMPARE(lines.first(), text);
        // No host was connected, so the port named in the text is 0.
        QVERIFY2(closer.texts.first().contains(", port 0"), qPrintable(closer.texts.first()));
    }
    QVERIFY(FindMenu(window.get(), QStringLiteral("&Connect"))->menuAction()->isEnabled());
}

void TestNodeSession::socketWriteWhileConnectingWritesNothing()
{
    TestSettings::setValue(QStringLiteral("HostParams0"),
                           QStringLiteral("127.0.0.1|%1|||").arg(node->port()));
    window = std::make_unique<Morvane>();
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    // No wait stands between Connect and the write, so the socket is certain to be still
    // connecting.
    QVERIFY(!window->nodeSession().isConnected());
    // A QTcpSocket would take bytes while connecting and send them later, ahead of the login.
    // SocketWrite has to answer 0 and keep nothing.
    QCOMPARE(window->nodeSession().SocketWrite("early", 5), 0);
    QVERIFY(!window->nodeSession().SocketFlush());
    // Login and command are 13 + 20 = 33 bytes here. Bytes kept from the early write would have
    // gone out among them.
    QVERIFY(node->waitForBytes(int(strlen("\r\rKESTRALINK\r")) + InitialCommand.size()));
    QVERIFY(!node->received.contains("early"));
}

// Sends A, B and C, then walks through them with the arrow keys. Each key press is checked on its
// own, so a step skipped in the middle shows.
void TestNodeSession::historyWalk()
{
    connectWindow();
    QLineEdit* line = window->inputLineWidget();
    for (const char* text : {"A", "B", "C"}) {
        QTest::keyClicks(line, QString::fromLatin1(text));
        QTest::keyClick(line, Qt::Key_Return);
    }
    QCOMPARE(line->text(), QString());
    // Up goes from the newest to the oldest and stays on A when pressed once more. Down comes back
    // to C, then to an empty line, and stays there.
    const QStringList expected{"C", "B", "A", "A", "B", "C", "", ""};
    const QList<Qt::Key> keys{Qt::Key_Up,   Qt::Key_Up,   Qt::Key_Up,   Qt::Key_Up,
                              Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down};
    for (int i = 0; i < keys.size(); ++i) {
        QTest::keyClick(line, keys[i]);
        QCOMPARE(line->text(), expected[i]);
    }
    QVERIFY(WaitUntil([this] { return node->received.endsWith("A\rB\rC\r"); }));
    QVERIFY(window->terminalPaneWidget()->toPlainText().contains("A\nB\nC"));
    // Sent lines in the program's colour for them (see tst_panecolours).
    QCOMPARE(LastParagraphColour(window->terminalPaneWidget()),
             QColor::fromRgba(ReadableColour::readable(
                 ReadableColour::SentLine,
                 window->terminalPaneWidget()->palette().color(QPalette::Base).rgba())));
}

// The history holds 50 lines. With 51 sent, the first falls out and 2 to 51 remain, and 60 presses
// of Up, more than there are lines, must stop at 2 without wrapping round.
void TestNodeSession::historyDropsOldest()
{
    connectWindow();
    QLineEdit* line = window->inputLineWidget();
    for (int i = 1; i <= 51; ++i) {
        line->setText(QString::number(i));
        QTest::keyClick(line, Qt::Key_Return);
    }
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(line, Qt::Key_Up);
    QCOMPARE(line->text(), QStringLiteral("2")); // 1 dropped out; the oldest stays shown
}

void TestNodeSession::emptyLineSendsOneCR()
{
    connectWindow();
    QVERIFY(WaitUntil([this] { return node->received.endsWith(InitialCommand); }));
    node->received.clear();
    QTest::keyClick(window->inputLineWidget(), Qt::Key_Return);
    QVERIFY(node->waitForBytes(1));
    QCOMPARE(node->received, QByteArray("\r"));
    // Entry 0 is the newest. An empty line is stored as an empty value, which differs from a slot
    // that holds no line at all.
    QVERIFY(window->history().History[0].has_value());
    QCOMPARE(*window->history().History[0], QByteArray());
    // Up replaces what was typed with the newest entry, and that entry is the empty line, so the
    // field goes blank.
    window->inputLineWidget()->setText("typed");
    QTest::keyClick(window->inputLineWidget(), Qt::Key_Up);
    QCOMPARE(window->inputLineWidget()->text(), QString());
}

void TestNodeSession::textWithLineFeedsGoesOutAsLines()
{
    connectWindow();
    QVERIFY(WaitUntil([this] { return node->received.endsWith(InitialCommand); }));
    node->received.clear();
    QLineEdit* line = window->inputLineWidget();
    line->setText(QStringLiteral("one\ntwo\nthree")); // a pasted block keeps its line feeds
    QTest::keyClick(line, Qt::Key_Return);
    // Each LF becomes a CR and Return adds the last one: 4 + 4 + 6 = 14 bytes.
    QVERIFY(node->waitForBytes(14));
    QCOMPARE(node->received, QByteArray("one\rtwo\rthree\r"));
    QVERIFY(window->terminalPaneWidget()->toPlainText().endsWith("one\ntwo\nthree\n"));
}

void TestNodeSession::returnWhileNotConnectedReconnects()
{
    TestSettings::setValue(QStringLiteral("HostParams0"),
                           QStringLiteral("127.0.0.1|%1|||").arg(node->port()));
    // Return has no host of its own to connect to, so it takes the one stored as CurrentHost.
    TestSettings::setValue(QStringLiteral("CurrentHost"), 0);
    window = std::make_unique<Morvane>();
    window->inputLineWidget()->setText(QStringLiteral("hello"));
    QTest::keyClick(window->inputLineWidget(), Qt::Key_Return);
    QPlainTextEdit* pane = window->terminalPaneWidget();
    // Looked for before any wait, so the line must be written as the connection starts, not when
    // it is made.
    const QTextBlock connecting = pane->document()->find(QStringLiteral("Connecting....")).block();
    QVERIFY(connecting.isValid());
    // Red, darkened to 4.5 : 1 on the white pane.
    QCOMPARE(connecting.begin().fragment().charFormat().foreground().color(),
             QColor::fromRgba(0xFFEE0000u));
    // The typed text waits, shown as held, for the connection it started.
    QVERIFY(pane->toPlainText().contains(QStringLiteral("hello  (sent once connected)")));
    QCOMPARE(LastParagraphColour(pane),
             QColor::fromRgba(ReadableColour::readable(
                 ReadableColour::HeldLine, pane->palette().color(QPalette::Base).rgba())));
    QVERIFY(node->waitForClient());
    // The held line has to come after the login. Sent first, it would have been read by the node
    // as the user name.
    const QByteArray expected = QByteArray("\r\rKESTRALINK\r") + InitialCommand + "hello\r";
    window->nodeSession().SocketWrite("sentinel");
    QVERIFY(node->waitForSentinel("sentinel"));
    QCOMPARE(node->received, expected); // after the login and the monitor command, once
    QCOMPARE(*window->history().History[0], QByteArray("hello"));
    QCOMPARE(window->inputLineWidget()->text(), QString());
}

void TestNodeSession::theStatusBarCountsDownToTheRetryAndDisconnectStopsIt()
{
    quint16 refusing = 0;
    {
        QTcpServer probe; // nothing listens once it is gone
        probe.listen(QHostAddress::LocalHost, 0);
        refusing = probe.serverPort();
    }
    TestSettings::setValue(QStringLiteral("HostParams0"),
                           QStringLiteral("127.0.0.1|%1|u|p|").arg(refusing));
    TestSettings::setValue(QStringLiteral("HostReconnect0"), true);
    window = std::make_unique<Morvane>();
    // The countdown is worked out from this clock, so the test moves it instead of waiting. The
    // number it starts from is of no importance; only the difference counts.
    qint64 clockMs = 1000000;
    window->nodeSession().setClock([&clockMs] { return clockMs; });
    QAction* disc = FindAction(window.get(), QStringLiteral("&Disconnect"));
    MessageBoxCloser closer; // a retried failure must not show a box
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    // The attempt is made for real and refused by the closed port, and that refusal starts the
    // wait for the retry.
    QVERIFY(WaitUntil([this] { return window->nodeSession().reconnectPending(); }));
    QCOMPARE(window->reconnectStatusText(), QStringLiteral("Reconnecting in 2 s"));
    QVERIFY(disc->isEnabled()); // so that the retry can be stopped
    clockMs += 1000;
    // One second has passed on the clock, and the tick, called by hand, makes the status bar go
    // from 2 s to 1 s.
    window->nodeSession().reconnectTick();
    QCOMPARE(window->reconnectStatusText(), QStringLiteral("Reconnecting in 1 s"));

    disc->trigger();
    // Checked at once after the trigger: the retry is cancelled directly, along with its text in
    // the status bar, and Disconnect has nothing left to stop.
    QVERIFY(!window->nodeSession().reconnectPending());
    QCOMPARE(window->reconnectStatusText(), QString());
    QVERIFY(!disc->isEnabled());
    QVERIFY(window->terminalPaneWidget()->toPlainText().contains("Reconnect stopped"));
    QVERIFY(closer.texts.isEmpty());
}

void TestNodeSession::rightClickPastes()
{
    window = std::make_unique<Morvane>();
    window->show();
    QLineEdit* line = window->inputLineWidget();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    line->setText(QStringLiteral("ab"));
    line->setCursorPosition(1);
    // The text goes in at the cursor, between a and b, not where the mouse is: the click must not
    // move the cursor before it pastes.
    QTest::mouseClick(line, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(line->text(), QStringLiteral("apastedb"));
    // The clipboard still holds the text, so this shows that the left button only places the
    // cursor.
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(2, 5));
    QCOMPARE(line->text(), QStringLiteral("apastedb"));
}

void TestNodeSession::floodShowsWholeWhileTheWindowStaysResponsive()
{
    connectWindow();
    QVERIFY(WaitUntil([this] { return node->received.endsWith(InitialCommand); }));
    QByteArray flood;
    // Each line is 5 + 6 + 1 + 88 + 1 = 101 bytes, so the flood is 4,040,000 bytes. The numbers
    // let the end of the test find a lost or misplaced line.
    for (int i = 1; i <= 40000; ++i)
        flood += QByteArray("line ") + QByteArray::number(i).rightJustified(6, '0') + ' ' +
                 QByteArray(88, 'x') + '\r';
    int turns = 0; // turns of the event loop taken while the flood is read
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
    // A timer of 0 ms fires once on each turn of the event loop. While one handler keeps the
    // thread busy it cannot fire, so a flood handled in one go would leave the count near 0.
    ticker.start(0);
    node->send(flood);
    QPlainTextEdit* pane = window->terminalPaneWidget();
    QVERIFY(WaitUntil(
        [pane] { return pane->toPlainText().endsWith("line 040000 " + QString(88, 'x') + '\n'); },
        30000));
    // 4 MB at a bounded amount per turn: the event loop ran in between.
    QVERIFY2(turns >= 10, qPrintable(QString::number(turns)));
    // Nothing lost or out of order: the pane holds every line, in order.
    const QStringList lines = pane->toPlainText().split('\n', Qt::SkipEmptyParts);
    // The pane also holds what was shown while connecting, so counting starts at the flood's first
    // line. 40000 lines from there to the end and the right number in the middle rule out a gap or
    // a repeat.
    const int first = lines.indexOf("line 000001 " + QString(88, 'x'));
    QVERIFY(first >= 0);
    QCOMPARE(lines.size() - first, 40000);
    QVERIFY(lines.at(first + 19999).startsWith(QStringLiteral("line 020000 ")));
}

void TestNodeSession::aPastedBlockShowsItsLinesAndSendsNoEmptyOne()
{
    connectWindow();
    QVERIFY(WaitUntil([this] { return node->received.endsWith(InitialCommand); }));
    node->received.clear();
    QLineEdit* line = window->inputLineWidget();
    auto* badge = line->findChild<QLabel*>(QStringLiteral("pastedLines"));
    QVERIFY(badge);
    QVERIFY(!badge->isVisible());
    // A screen reader hears the count with the line's own description.
    const QString described = line->accessibleDescription();
    QVERIFY(!described.isEmpty());
    // A single typed line is no block, so the description must stay as it was.
    QTest::keyClicks(line, QStringLiteral("P"));
    QCOMPARE(line->accessibleDescription(), described);
    line->clear();
    // The last LF ends the third line and does not begin a fourth, so the badge says 3.
    QApplication::clipboard()->setText(QStringLiteral("PORTS\nINFO\nUSERS\n"));
    QTest::mouseClick(line, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->text(), QStringLiteral("3 lines"));
    QCOMPARE(line->accessibleDescription(), described + QStringLiteral(" (3 lines)"));
    // Inside the line, at its right end, clear of the text.
    QVERIFY(line->rect().contains(badge->geometry()));
    // The right margin of the text is widened by at least the badge's width, which keeps the text
    // from running under it.
    QVERIFY(line->textMargins().right() >= badge->width());
    // And drawn: the pixels where it stands are not all the line's base.
    const QImage shot = window->grab().toImage();
    // The badge's own coordinates start at its corner, so they are turned into the window's before
    // the picture of the whole window is read.
    const QRect at(badge->mapTo(window.get(), QPoint(0, 0)), badge->size());
    // Pixels are compared as grey values. Only a difference above 64 out of 255 counts as ink, so
    // faint shading does not pass for text, and more than 20 such pixels are needed.
    const int base = qGray(line->palette().color(QPalette::Base).rgb());
    int ink = 0;
    for (int y = at.top(); y <= at.bottom(); ++y)
        for (int x = at.left(); x <= at.right(); ++x)
            ink += qAbs(qGray(shot.pixel(x, y)) - base) > 64 ? 1 : 0;
    QVERIFY2(ink > 20, qPrintable(QString::number(ink)));
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY(!badge->isVisible());
    QCOMPARE(line->accessibleDescription(), described);
    // The typed END comes right behind the block. Had the block's last LF made an empty line, a
    // second CR would stand before END and the bytes would not match: 6 + 5 + 6 + 4 = 21.
    QTest::keyClicks(line, QStringLiteral("END"));
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY(node->waitForBytes(21));
    QCOMPARE(node->received, QByteArray("PORTS\rINFO\rUSERS\rEND\r"));
}

void TestNodeSession::aPasteGoesOutWholeOrIsRefusedWhole_data()
{
    QTest::addColumn<QString>("typed"); // in the line before the paste
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("lineBytes");
    QTest::addColumn<QChar>("filler");
    QTest::addColumn<int>("extra");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("taken");
    const QChar x = QLatin1Char('x');
    // With this filler a line is 38 characters but 64 bytes, so 16384 lines are 622,592 characters
    // and 1,048,576 bytes. A limit counted in characters would let the oversized row through.
    const QChar e = QChar(0xE9); // two bytes in UTF-8
    // 2,000 lines of 25 characters: past QLineEdit's own 32,767.
    QTest::newRow("50,000 characters in 2,000 lines by the paste key")
        << QString() << 2000 << 25 << x << 0 << "key" << true;
    QTest::newRow("50,000 characters by the right button")
        << QString() << 2000 << 25 << x << 0 << "right" << true;
    QTest::newRow("50,000 characters by Edit, Paste into the Input Line")
        << QString() << 2000 << 25 << x << 0 << "menu" << true;
    QTest::newRow("50,000 characters dropped") << QString() << 2000 << 25 << x << 0 << "drop"
                                               << true;
    QTest::newRow("after typed text") << QStringLiteral("typed ") << 2000 << 25 << x << 0 << "key"
                                      << true;
    // 16,384 lines of 64 bytes are PasteLimit.
    QTest::newRow("just under 1 MB") << QString() << 16384 << 64 << x << -1 << "key" << true;
    QTest::newRow("just under 1 MB of two-byte characters")
        << QString() << 16384 << 64 << e << -1 << "key" << true;
    QTest::newRow("just over 1 MB by the paste key")
        << QString() << 16384 << 64 << x << 1 << "key" << false;
    // The typed text shows that a refused paste leaves the line as it was, not emptied.
    QTest::newRow("just over 1 MB by the right button")
        << QStringLiteral("kept") << 16384 << 64 << x << 1 << "right" << false;
    QTest::newRow("just over 1 MB by Edit, Paste into the Input Line")
        << QString() << 16384 << 64 << x << 1 << "menu" << false;
    QTest::newRow("just over 1 MB dropped") << QString() << 16384 << 64 << x << 1 << "drop"
                                            << false;
    // Fewer characters than PasteLimit, more bytes on the wire.
    QTest::newRow("just over 1 MB of two-byte characters")
        << QString() << 16384 << 64 << e << 1 << "key" << false;
    // The paste alone is 1,048,575 bytes and would be taken, but with the two typed letters the
    // line would be 1,048,577. The limit is for the whole line.
    QTest::newRow("typed text and a paste together just over 1 MB")
        << QStringLiteral("ab") << 16384 << 64 << x << -1 << "key" << false;
}

void TestNodeSession::aPasteGoesOutWholeOrIsRefusedWhole()
{
    QFETCH(QString, typed);
    QFETCH(int, lines);
    QFETCH(int, lineBytes);
    QFETCH(QChar, filler);
    QFETCH(int, extra);
    QFETCH(QString, how);
    QFETCH(bool, taken);
    const QString block = PastedBlock(lines, lineBytes, filler, extra);
    const qint64 bytes = (typed + block).toUtf8().size();
    // Checks the row against PasteLimit before anything is opened, so a changed limit is reported
    // here and not as a puzzling failure further down.
    QVERIFY2((bytes <= PasteLimit) == taken, qPrintable(QString::number(bytes)));
    connectWindow();
    QVERIFY(WaitUntil([this] { return node->received.endsWith(InitialCommand); }));
    node->received.clear();
    QLineEdit* line = window->inputLineWidget();
    auto* badge = line->findChild<QLabel*>(QStringLiteral("pastedLines"));
    QVERIFY(badge);
    QTest::keyClicks(line, typed);
    MessageBoxCloser closer;
    QMimeData dropped;
    if (how == QLatin1String("drop")) {
        dropped.setText(block);
        // The drag comes in first: a drop goes to where the drag was taken.
        const QPoint at(line->width() - 2, line->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &drop);
    } else {
        QApplication::clipboard()->setText(block);
        if (how == QLatin1String("key"))
            QTest::keySequence(line, QKeySequence::keyBindings(QKeySequence::Paste).value(0));
        else if (how == QLatin1String("right"))
            QTest::mouseClick(line, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        else
            FindAction(window.get(), QStringLiteral("Paste into the Input Line"))->trigger();
    }
    if (!taken) {
        // Said in the window; the line keeps what it had, and nothing goes.
        QCOMPARE(closer.texts.size(), 1);
        QVERIFY2(closer.texts.first().contains(QStringLiteral("too large")),
                 qPrintable(closer.texts.first()));
        QVERIFY(closer.texts.first().contains(QStringLiteral("1 MB")));
        QCOMPARE(line->text(), typed);
        QVERIFY(!badge->isVisible());
        window->nodeSession().SocketWrite("sentinel");
        QVERIFY(node->waitForSentinel("sentinel"));
        QCOMPARE(node->received, QByteArray());
        // The rest of the test is for blocks that were taken.
        return;
    }
    QVERIFY2(closer.texts.isEmpty(), qPrintable(closer.texts.join(QLatin1Char('\n'))));
    // Whole in the line, counted before Return.
    QCOMPARE(line->text().size(), (typed + block).size());
    QVERIFY(line->text() == typed + block); // no QCOMPARE: it would print a megabyte
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->text(), QStringLiteral("%1 lines").arg(lines));
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(line->text(), QString());
    window->nodeSession().SocketWrite("sentinel");
    // A megabyte takes longer to pass through the event loop than a few commands, so the wait gets
    // 60 seconds.
    QVERIFY(node->waitForSentinel("sentinel", 60000));
    // Every line on the wire, whole and in order, each ended by its CR.
    const QList<QByteArray> sent = node->received.split('\r');
    // The text ends in a CR, so split returns one empty piece after the last line: 2,001 pieces
    // for 2,000 lines. An empty line or an unfinished one would change this count.
    QCOMPARE(sent.size(), lines + 1);
    QCOMPARE(sent.last(), QByteArray());
    const QStringList pasted = (typed + block).split(QLatin1Char('\n'));
    for (int i = 0; i < lines; ++i) {
        // Compared line by line so that a failure names the first wrong line and prints at most 80
        // bytes of it.
        if (sent.at(i) != pasted.at(i).toUtf8())
            QFAIL(qPrintable(QStringLiteral("line %1 went out as \"%2\"")
                                 .arg(i + 1)
                                 .arg(QString::fromUtf8(sent.at(i).left(80)))));
    }
}

void TestNodeSession::theLineCountNeverCoversTheText_data()
{
    QTest::addColumn<int>("pixelSize");   // of the pane font
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("laterPixelSize");   // a font chosen with the block in the line; 0: none
    QTest::addColumn<int>("laterWindowWidth"); // the window resized then; 0: not
    // False does not demand the bare number: where the room is short the badge may show the full
    // count, the number alone or nothing, and the test checks whichever it finds.
    QTest::addColumn<bool>("wholeCount");      // "N lines", not the bare number
    QTest::newRow("a small font in a wide window") << 11 << 900 << 2 << 0 << 0 << true;
    QTest::newRow("a large font in a wide window") << 28 << 900 << 2000 << 0 << 0 << true;
    QTest::newRow("a large font in a narrow window") << 28 << 260 << 2000 << 0 << 0 << false;
    QTest::newRow("a window too narrow for the count") << 28 << 120 << 2000 << 0 << 0 << false;
    QTest::newRow("a larger font chosen with the block in the line")
        << 11 << 900 << 2000 << 30 << 0 << true;
    // The line keeps its height: only the font tells the badge.
    QTest::newRow("a slightly larger font chosen with the block in the line")
        << 11 << 900 << 2000 << 14 << 0 << true;
    QTest::newRow("the window narrowed with the block in the line")
        << 20 << 900 << 2000 << 0 << 220 << false;
    QTest::newRow("the window widened with the block in the line")
        << 20 << 200 << 2000 << 0 << 900 << true;
}

void TestNodeSession::theLineCountNeverCoversTheText()
{
    QFETCH(int, pixelSize);
    QFETCH(int, windowWidth);
    QFETCH(int, lines);
    QFETCH(int, laterPixelSize);
    QFETCH(int, laterWindowWidth);
    QFETCH(bool, wholeCount);
    window = std::make_unique<Morvane>();
    window->show();
    QFont font = window->inputLineWidget()->font();
    font.setPixelSize(pixelSize);
    // The pane font is what changes the input line's font, so the test goes through the view and
    // not through the line itself.
    window->view(0).setPaneFont(font);
    window->resize(windowWidth, 500);
    QLineEdit* line = window->inputLineWidget();
    // The layout may follow the resize only later, so the line's new width is waited for before
    // anything is measured.
    QTRY_VERIFY(line->width() <= windowWidth);
    auto* badge = line->findChild<QLabel*>(QStringLiteral("pastedLines"));
    QVERIFY(badge);
    // Wide letters, many to a line: the text runs past the badge's place.
    QStringList block;
    for (int i = 0; i < lines; ++i)
        block << QString(200, QLatin1Char('W'));
    QApplication::clipboard()->setText(block.join(QLatin1Char('\n')));
    MessageBoxCloser closer;
    QTest::mouseClick(line, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(line->text(), block.join(QLatin1Char('\n')));
    if (laterPixelSize > 0) {
        font.setPixelSize(laterPixelSize);
        window->view(0).setPaneFont(font);
    }
    if (laterWindowWidth > 0) {
        // The width is noted before the resize, because the badge is placed anew only when the
        // line itself changes its size.
        const int before = line->width();
        window->resize(laterWindowWidth, 500);
        QTRY_VERIFY(line->width() != before);
    }
    const QString count = QStringLiteral("%1 lines").arg(lines);
    // Whatever room there is, a screen reader still hears the count.
    QVERIFY(line->accessibleDescription().endsWith(count + QLatin1Char(')')));
    if (wholeCount) {
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->text(), count);
    }
    // A badge that is hidden has nothing to check here. One that is shown must not be cut off, so
    // it has to be as wide as its own size hint asks.
    if (badge->isVisible()) {
        QVERIFY(badge->text() == count || badge->text() == QString::number(lines));
        // Inside the line and shown in full.
        QVERIFY(line->rect().contains(badge->geometry()));
        QVERIFY2(badge->width() >= badge->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(badge->width())
                                .arg(badge->sizeHint().width())));
    }
    // No letter is drawn where the badge stands: the line as drawn under it
    // matches the line holding blanks instead (the same count, so the same
    // badge). Without the focus no blinking cursor differs between the two.
    line->clearFocus();
    // Puts the cursor at the end without selecting anything; a selection would be drawn in its own
    // colours and spoil the comparison.
    line->end(false);
    const QImage drawn = DrawnWithoutBadge(line);
    // Drawn, the line has scrolled to its cursor, at the end of the text:
    // it stops short of the badge.
    const QRect cursor = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY2(!badge->isVisible() || cursor.right() < badge->x(),
             qPrintable(QStringLiteral("cursor right %1, badge at %2")
                            .arg(cursor.right())
                            .arg(badge->x())));
    // The line feeds stay, so the block keeps its number of lines and the badge its text, width
    // and place. Only the letters go.
    QString blanks = line->text();
    for (QChar& c : blanks)
        if (c != QLatin1Char('\n'))
            c = QLatin1Char(' ');
    line->setText(blanks);
    line->end(false);
    const QImage empty = DrawnWithoutBadge(line);
    // Guards the test against passing for nothing: if no letter were drawn at all, the place under
    // the badge would be free of text in any case.
    QVERIFY(drawn != empty); // the letters were drawn somewhere
    if (!badge->isVisible())
        return;
    // Cut to the line's own area, so that no pixel outside the two pictures is read.
    const QRect under = badge->geometry() & line->rect();
    int inked = 0;
    for (int y = under.top(); y <= under.bottom(); ++y)
        for (int x = under.left(); x <= under.right(); ++x)
            inked += drawn.pixel(x, y) != empty.pixel(x, y) ? 1 : 0;
    // Both pictures come from the same widget at the same size, so a single differing pixel here
    // is part of a letter and none is allowed.
    QVERIFY2(inked == 0, qPrintable(QStringLiteral("%1 pixels of text under the badge").arg(inked)));
}

void TestNodeSession::aCharacterSetChosenWhileConnectedAppliesAtOnce()
{
    connectWindow();
    QPlainTextEdit* pane = window->terminalPaneWidget();
    // CP437 box lines, read with the default Windows-1252 fallback first; the
    // second line is still coming when the operator changes the entry.
    node->send("\xc4\xc4\r\xc4");
    // (A lone 0xC4 at the end may yet begin a UTF-8 character.)
    const QString first = QString::fromUtf8("\xc3\x84\xc3\x84\n");
    QVERIFY(
        WaitUntil([pane, first] { return pane->toPlainText().endsWith(first + QChar(0xFFFD)); }));
    // Has to be set up before SetupHosts is called: the dialog is modal and the call does not
    // return until the dialog has been closed from in here.
    WhenModalOpens([](QWidget* modal) {
        auto* charsets = modal->findChild<QComboBox*>("charsetCombo");
        QVERIFY(charsets);
        charsets->setCurrentIndex(charsets->findData(QByteArray("IBM437")));
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QVERIFY(QMetaObject::invokeMethod(window.get(), "SetupHosts", Q_ARG(int, 0)));
    // The open line must be read again from its bytes: the C4 from before the change and this one
    // together have to give two box characters.
    node->send("\xc4\r");
    const QString box = QString::fromUtf8("\xe2\x94\x80\xe2\x94\x80");
    QVERIFY(WaitUntil([pane, box] { return pane->toPlainText().endsWith(box + '\n'); }));
    // The finished line keeps the letters it was first shown with. The new character set applies
    // to the line still open and to what follows.
    QVERIFY(pane->toPlainText().endsWith(first + box + '\n'));
}

// Makes a main function with a QApplication, which the widgets need. The class is declared in this
// source file, so the moc output included after it is what supplies its meta-object code.
QTEST_MAIN(TestNodeSession)
#include "tst_nodesession.moc"
