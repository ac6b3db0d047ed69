/*
 * Runs one main window against two fake nodes on this machine and checks that text, monitor
 * frames, transfers, port items and spoken cues stay with the session they belong to. Fresh
 * settings, nodes and window are made before each case or data row, and taken down after it. Most
 * cases start with connectTwo, which leaves tab 0 on the first node, tab 1 on the second and tab 1
 * shown. A case then either sends bytes from a node and waits for the window to react, or acts on
 * the window and reads what a node received. The speech cases call listen just before the act and
 * read the result with heard.
 */
#include "FakeNode.h"
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "access/Announcer.h"
#include "app/Morvane.h"
#include "app/SessionView.h"
#include "settings/SettingsStore.h"

#include "monitor/MonitorFlags.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// Thirteen bytes. The tests use only the length, to know how much a node receives before the
// monitor command.
const QByteArray Login("\r\rKESTRALINK\r");

// The port items of "&Monitor" that show, as "label" or "label ticked".
QStringList ShownPorts(QWidget* window)
{
    QStringList shown;
    // The menu holds the shown ones alone, between the monitor items and the separator.
    const QList<QAction*> items = FindMenu(window, QStringLiteral("&Monitor"))->actions();
    // Walking by index gives the result in index order, so the cases can compare whole lists.
    for (int n = 0; n < 32; ++n) {
        const QAction* item = qobject_cast<Morvane*>(window)->portAction(n);
        // Both conditions are needed: an action can count as visible without being in the menu.
        // The cast is there because the list holds non-const pointers.
        if (item->isVisible() && items.contains(const_cast<QAction*>(item)))
            shown << item->text() + (item->isChecked() ? " ticked" : "");
    }
    return shown;
}
} // namespace

// Two node sessions in one window, against two nodes at once.
class TestTabs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneSessionHasNoTabBar();
    void twoSessionsSideBySide();
    void closingATabEndsOnlyItsSession();
    void theCallInATabNotShownMarksItAndTellsTheDesktop();
    void portItemsFollowTheCurrentTab();
    void closingATabEndsItsTransfer();
    void tabTextsTellHostsAndPortsApart();
    void aNamedEntrysTabsReadItsNameAndAddress();
    void onlySessionTextMarksATabUnseen();
    void changingTabsSaysWhichTab_data();
    void changingTabsSaysWhichTab();
    void aTabNotShownTellsWhatHappensInIt_data();
    void aTabNotShownTellsWhatHappensInIt();

private:
    // What the screen reader is given from now on: each batch said at once.
    void listen();
    QStringList heard();
    // Filled by the callback that listen installs, and emptied by listen and heard.
    QStringList spoken;
    // Tab 0 connected to the first node, tab 1 to the second.
    void connectTwo();
    QByteArray take(FakeNode& node);

    std::unique_ptr<FakeNode> first;
    std::unique_ptr<FakeNode> second;
    std::unique_ptr<Morvane> window;
    // Made once for the whole run, unlike the nodes and the window, so a received file is still
    // there in later cases. That is why the transfer cases use different file names.
    QTemporaryDir receiveDir;
};

// The order matters: a node's port is known only once the node exists, and the entries must be
// written before the window that uses them is built. A case that changes an entry's settings
// afterwards has to build a new window.
void TestTabs::init()
{
    TestSettings::clear();
    first = std::make_unique<FakeNode>();
    second = std::make_unique<FakeNode>();
    TestSettings::setValue("HostParams0", QStringLiteral("127.0.0.1|%1|||").arg(first->port()));
    // The two entries name the same machine differently, so titles and tab texts show which one a
    // tab is on. The last field here sets the monitor flags, starting with port mask 2; the first
    // entry leaves it out and keeps the defaults.
    TestSettings::setValue("HostParams1",
                           QStringLiteral("localhost|%1|||2 1 1 0 1 0").arg(second->port()));
    // The first node's host again, at the second node's port.
    TestSettings::setValue("HostParams2", QStringLiteral("127.0.0.1|%1|||").arg(second->port()));
    TestSettings::setValue("YAPPPath", receiveDir.path());
    window = std::make_unique<Morvane>();
    // A pause that returns at once keeps the cases from waiting in real time.
    window->setPause([](int) {});
    window->show();
}

void TestTabs::cleanup()
{
    // The window goes while both nodes still exist, so no session is left to see its node vanish
    // and react to it.
    window.reset();
    first.reset();
    second.reset();
}

// Returns what the node has received and empties its buffer, so that the next wait or compare
// covers only what came since.
QByteArray TestTabs::take(FakeNode& node)
{
    const QByteArray bytes = node.received;
    node.received.clear();
    return bytes;
}

void TestTabs::connectTwo()
{
    // Invoked by name in the window's own thread, so the call has returned before the next line
    // runs. The number picks the entry: 0 is HostParams0.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    QVERIFY(first->waitForBytes(Login.size() + MonitorCommand(MonitorFlags()).size()));
    take(*first);
    // The new tab also becomes the current one, and Connect works on the current tab, so entry 1
    // ends up in tab 1.
    window->newTab();
    QCOMPARE(window->currentIndex(), 1);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 1)));
    QVERIFY(second->waitForClient());
    QVERIFY(second->waitForBytes(Login.size()));
    QVERIFY(WaitUntil([this] { return window->session(1).isConnected(); }));
    // This entry has monitor flags of its own, so the wait does not count on the length of the
    // default command. It asks for more than the 13 login bytes, with a carriage return at the
    // end.
    QVERIFY(WaitUntil([this] {
        return second->received.endsWith('\r') && second->received.size() > Login.size();
    }));
    take(*second);
}

void TestTabs::oneSessionHasNoTabBar()
{
    auto* bar = window->findChild<QTabBar*>("sessionTabs");
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    // The height with one session is the reference: a hidden bar takes no room, and the bar shown
    // for a second tab must push the pane further down.
    QCOMPARE(window->monitorPaneWidget()->mapTo(window.get(), QPoint()).y(), 38);
    window->newTab();
    QVERIFY(bar->isVisible());
    QVERIFY(window->monitorPaneWidget()->mapTo(window.get(), QPoint()).y() > 38);
    // The second tab was never connected, so closing it asks nothing and no box has to be answered
    // here.
    window->closeTab(1);
    QVERIFY(!bar->isVisible());
    QCOMPARE(window->sessionCount(), 1);
}

void TestTabs::twoSessionsSideBySide()
{
    connectTwo();
    QVERIFY(window->windowTitle().endsWith("Connected to localhost"));
    // The second host's monitor field came with it: port 2 only.
    QCOMPARE(window->monitorFlags().PortMask, quint32(2));

    // Each node's text and monitor frames land in its own tab.
    first->send("from one\r\xFF\x1b\x11one frame\r\xFE");
    // One send feeds both panes: the text up to the carriage return goes to the terminal, the part
    // framed by \xFF and \xFE to the monitor.
    second->send("from two\r\xFF\x1b\x11two frame\r\xFE");
    QVERIFY(WaitUntil([this] {
        return window->view(0).terminalPane()->toPlainText().contains("from one") &&
               window->view(1).monitorPane()->toPlainText().contains("two frame");
    }));
    QVERIFY(!window->view(1).terminalPane()->toPlainText().contains("from one"));
    QVERIFY(!window->view(0).monitorPane()->toPlainText().contains("two frame"));

    // A YAPP receive in the first while lines are typed in the second.
    first->send(QByteArray("\x05\x01", 2));
    // The start of a receive makes the session turn the node's monitor off and send a two-byte
    // answer. Both are taken away here, so the compare below begins with the answer to the file
    // header.
    QVERIFY(first->waitForBytes(MonitorOffCommand().size() + 2));
    take(*first);
    window->inputLineWidget()->setText("typed in two");
    QTest::keyClick(window->inputLineWidget(), Qt::Key_Return);
    // Twelve typed characters and the carriage return.
    QVERIFY(second->waitForBytes(13));
    QCOMPARE(take(*second), QByteArray("typed in two\r"));
    // The header's length byte is 8: "T.TXT" and its zero are 6 bytes, "4" and its zero 2. The
    // size of 10 is passed because the zeros would end the string early, and the literal is split
    // because \0 followed by 4 would read as one octal escape.
    first->send(QByteArray("\x01\x08"
                           "T.TXT\0"
                           "4\0",
                           10));
    QVERIFY(first->waitForBytes(2));
    // Three packets in one send: four bytes of data, end of file, end of transmission, which makes
    // 6 + 2 + 2 = 10 bytes. The literal is split after \x04 because the d and a of "data" are hex
    // digits and would join the escape.
    first->send(QByteArray("\x02\x04"
                           "data\x03\x01\x04\x01",
                           10));
    QVERIFY(WaitUntil([this] { return !window->session(0).transferRunning(); }));
    QVERIFY(QFile::exists(receiveDir.filePath("T.TXT")));
    // One answer each for the header, the end of file and the end of transmission, and none for
    // the data. The monitor command after them turns the node's monitor back on with the first
    // tab's flags.
    const QByteArray answers =
        QByteArray("\x06\x02\x06\x03\x06\x04", 6) + MonitorCommand(MonitorFlags());
    QVERIFY(first->waitForBytes(answers.size()));
    QCOMPARE(take(*first), answers);
    QCOMPARE(second->received, QByteArray()); // no YAPP answer went to the wrong node

    // A monitor toggle reaches only the current tab's node.
    QAction* tx = FindAction(window.get(), "Monitor TX");
    tx->trigger();
    QVERIFY(second->waitForBytes(MonitorOffCommand().size()));
    // The flags expected are the defaults but for the second entry's port mask and the TX item
    // that was just unticked.
    MonitorFlags two;
    two.PortMask = 2;
    two.MonitorTX = 0;
    QCOMPARE(take(*second), MonitorCommand(two));
    // That nothing was sent can't be waited for. The sentinel goes out on the first session after
    // the toggle, and bytes on a connection keep their order, so a monitor command sent there by
    // the toggle would have arrived before it. The four backslashes stand for such a command.
    window->nodeSessionOf(0)->SocketWrite("sentinel");
    QVERIFY(first->waitForSentinel("sentinel"));
    QVERIFY(!first->received.contains("\\\\\\\\"));

    // The menus and the title follow the current tab.
    window->setCurrentIndex(0);
    QVERIFY(window->windowTitle().endsWith("Connected to 127.0.0.1"));
    // TX was unticked while tab 1 was shown, so tab 0 must still have it ticked.
    QVERIFY(FindAction(window.get(), "Monitor TX")->isChecked());
    QCOMPARE(window->monitorFlags().PortMask, quint32(4));
    window->setCurrentIndex(1);
    QVERIFY(!FindAction(window.get(), "Monitor TX")->isChecked());
}

void TestTabs::closingATabEndsOnlyItsSession()
{
    connectTwo();
    // Asked first, as it is connected.
    QString asked;
    // Armed before closeTab, because the box opens inside that call and has to be answered for it
    // to return.
    CloseNextBox(&asked);
    window->closeTab(0);
    QVERIFY(asked.contains("connected"));
    QCOMPARE(window->sessionCount(), 1);
    // The node learns of the close through its own socket, some time after closeTab returns, so
    // this is a wait and not a plain check.
    QVERIFY(
        WaitUntil([this] { return first->client->state() != QAbstractSocket::ConnectedState; }));
    QVERIFY(window->nodeSession().isConnected());
    QVERIFY(window->windowTitle().endsWith("Connected to localhost"));
}

void TestTabs::theCallInATabNotShownMarksItAndTellsTheDesktop()
{
    // The entry now has a name, G0ABC, for the text from the node to call. The window made by init
    // was built from the old entry, so a new one takes its place.
    TestSettings::setValue("HostParams0",
                           QStringLiteral("127.0.0.1|%1|G0ABC||").arg(first->port()));
    window = std::make_unique<Morvane>();
    window->setPause([](int) {});
    QStringList notices;
    // Notices are collected here instead of going to the desktop.
    window->setNotifier(
        [&notices](const QString& title, const QString& text) { notices << title + ": " + text; });
    window->show();
    connectTwo();
    auto* bar = window->findChild<QTabBar*>("sessionTabs");
    first->send("G4XYZ de G0ABC: are you there?\r");
    // Text that calls the entry's name gets " !"; other text from the node gets " *", as
    // onlySessionTextMarksATabUnseen checks.
    QVERIFY(WaitUntil([&] { return bar->tabText(0).endsWith(" !"); }));
    QCOMPARE(notices, QStringList{"G0ABC on 127.0.0.1: G4XYZ de G0ABC: are you there?"});
    // Shown, the mark goes; the status bar says where the tab stands.
    window->setCurrentIndex(0);
    QVERIFY(!bar->tabText(0).endsWith(" !"));
    QVERIFY2(window->sessionStatusText().startsWith(
                 QStringLiteral("127.0.0.1:%1  connected for 0 min").arg(first->port())),
             qPrintable(window->sessionStatusText()));
}

void TestTabs::portItemsFollowTheCurrentTab()
{
    connectTwo();
    // The first node's list reaches its own session, not the menu of the tab
    // shown; port 3 is ticked by the first host's mask of 4.
    first->send("\xFF\xFF"
                "2|1|3|");
    // The list gives a count and then the port numbers: "2|1|3|" is two ports, 1 and 3. Waiting
    // until the hidden session has read it gives the next check its meaning, as an empty menu
    // could otherwise just mean that the list had not arrived.
    QVERIFY(WaitUntil([this] { return window->session(0).portItem(3).visible; }));
    QCOMPARE(ShownPorts(window.get()), QStringList());
    second->send("\xFF\xFF"
                 "1|2|");
    QVERIFY(WaitUntil([this] { return !ShownPorts(window.get()).isEmpty(); }));
    QCOMPARE(ShownPorts(window.get()), QStringList{"Port 2 ticked"});

    window->setCurrentIndex(0);
    // Mask 4 has only the bit of port 3 set, so port 1 shows without a tick.
    QCOMPARE(ShownPorts(window.get()), (QStringList{"Port 1", "Port 3 ticked"}));
    window->setCurrentIndex(1);
    QCOMPARE(ShownPorts(window.get()), QStringList{"Port 2 ticked"});
}

void TestTabs::closingATabEndsItsTransfer()
{
    connectTwo();
    window->setCurrentIndex(0);
    first->send("\x05\x01");
    QVERIFY(first->waitForBytes(MonitorOffCommand().size() + 2));
    // The length byte is 12: 8 for "TAB.TXT" and its zero, 4 for "300" and its zero. None of the
    // 300 bytes announced is sent, so the transfer is still running when the tab is closed.
    first->send(QByteArray("\x01\x0c"
                           "TAB.TXT\0"
                           "300\0",
                           14));
    QVERIFY(
        WaitUntil([this] { return window->transferStatusText().startsWith("Receiving TAB.TXT"); }));
    auto* bar = window->findChild<QTabBar*>("sessionTabs");
    // While a transfer runs, the arrows stand where the tab otherwise has its circle.
    QVERIFY(bar->tabText(0).startsWith(QStringLiteral("\u21C5 ")));
    QString asked;
    CloseNextBox(&asked);
    window->closeTab(0);
    // The tab is connected as well, but the question names the transfer.
    QCOMPARE(asked, QStringLiteral("Close this tab? A YAPP transfer is running on it."));
    // The tab left shows its own state: no transfer in the status bar.
    QCOMPARE(window->sessionCount(), 1);
    QCOMPARE(window->transferStatusText(), QString());
    QVERIFY(window->sessionStatusText().startsWith(
        QStringLiteral("localhost:%1  connected").arg(second->port())));
    QVERIFY(
        WaitUntil([this] { return first->client->state() == QAbstractSocket::UnconnectedState; }));
    QVERIFY(!QFile::exists(receiveDir.filePath("TAB.TXT")));
}

void TestTabs::tabTextsTellHostsAndPortsApart()
{
    auto* bar = window->findChild<QTabBar*>("sessionTabs");
    // The symbol in front tells the state: a hollow circle for not connected, a filled one for
    // connected.
    window->newTab();
    // Neither has connected: neither stands for a host yet.
    QCOMPARE(bar->tabText(0), QStringLiteral("\u25CB New Tab"));
    QCOMPARE(bar->tabText(1), QStringLiteral("\u25CB New Tab"));

    window->setCurrentIndex(0);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    QVERIFY(WaitUntil([this] { return window->session(0).isConnected(); }));
    QCOMPARE(bar->tabText(0), QStringLiteral("\u25CF 127.0.0.1"));
    QCOMPARE(bar->tabText(1), QStringLiteral("\u25CB New Tab"));

    // Two tabs on one host: each says its port.
    window->setCurrentIndex(1);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 2)));
    QVERIFY(WaitUntil([this] { return window->session(1).isConnected(); }));
    // Tab 0 gains its port although nothing happened in it: the second tab's connect changes the
    // text of both.
    QCOMPARE(bar->tabText(0), QStringLiteral("\u25CF 127.0.0.1:%1").arg(first->port()));
    QCOMPARE(bar->tabText(1), QStringLiteral("\u25CF 127.0.0.1:%1").arg(second->port()));

    // Once one of them goes, the other needs no port.
    window->session(1).Disconnect();
    // Once the session is no longer active, closeTab has nothing to ask, so no box is armed.
    QVERIFY(WaitUntil([this] { return !window->session(1).isActive(); }));
    window->closeTab(1);
    QCOMPARE(bar->tabText(0), QStringLiteral("\u25CF 127.0.0.1"));
}

void TestTabs::aNamedEntrysTabsReadItsNameAndAddress()
{
    auto* bar = window->findChild<QTabBar*>("sessionTabs");
    // The labels go straight into the window's live settings, before Connect makes a tab text from
    // them.
    window->settingsStore().Hosts[0].label = QStringLiteral("Home node");
    window->settingsStore().Hosts[2].label = QStringLiteral("Club node");
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    QVERIFY(WaitUntil([this] { return window->session(0).isConnected(); }));
    QCOMPARE(bar->tabText(0), QStringLiteral("\u25CF Home node (127.0.0.1)"));
    // Two tabs at one address: each says its port inside the brackets.
    window->newTab();
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 2)));
    QVERIFY(WaitUntil([this] { return window->session(1).isConnected(); }));
    QCOMPARE(bar->tabText(0), QStringLiteral("\u25CF Home node (127.0.0.1:%1)").arg(first->port()));
    QCOMPARE(bar->tabText(1), QStringLiteral("\u25CF Club node (127.0.0.1:%1)").arg(second->port()));
}

void TestTabs::onlySessionTextMarksATabUnseen()
{
    connectTwo();
    auto* bar = window->findChild<QTabBar*>("sessionTabs");
    QCOMPARE(window->currentIndex(), 1);
    QCOMPARE(bar->tabText(0), QStringLiteral("\u25CF 127.0.0.1"));

    // Frames heard on the radio: shown in the tab's monitor pane, no mark.
    first->send("\xFF\x1b\x11G8AAA>CQ: frame\r\xFE");
    QVERIFY(WaitUntil(
        [this] { return window->view(0).monitorPane()->toPlainText().contains("frame"); }));
    // A second frame shows that the first was fully handled, so a mark it caused would be on the
    // tab by now.
    first->send("\xFF\x1b\x11G8AAA>CQ: sentinel\r\xFE");
    QVERIFY(WaitUntil(
        [this] { return window->view(0).monitorPane()->toPlainText().contains("sentinel"); }));
    QCOMPARE(bar->tabText(0), QStringLiteral("\u25CF 127.0.0.1"));

    first->send("a line from the node\r");
    QVERIFY(WaitUntil([bar] { return bar->tabText(0).endsWith(" *"); }));
    window->setCurrentIndex(0);
    QCOMPARE(bar->tabText(0), QStringLiteral("\u25CF 127.0.0.1"));
}

void TestTabs::listen()
{
    window->settingsStore().SpeakNewText = 1;
    Announcer& announcer = *window->findChild<Announcer*>();
    // A clock that stands still keeps the announcer's timing from depending on how fast the test
    // runs.
    announcer.setClock([] { return qint64(0); });
    announcer.speak = [this](const QString& message) { spoken << message; };
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Connecting and activating the window may have left messages waiting. They are flushed out
    // and thrown away, so heard returns only what follows.
    announcer.flush();
    spoken.clear();
}

// Flushes what the announcer still holds, then returns and empties the list, so each call covers
// the time since the one before. Cues spoken in one batch form a single string with line breaks,
// not several entries.
QStringList TestTabs::heard()
{
    window->findChild<Announcer*>()->flush();
    const QStringList said = spoken;
    spoken.clear();
    return said;
}

void TestTabs::changingTabsSaysWhichTab_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("said");
    const int control = int(Qt::ControlModifier);
    const int alt = int(Qt::AltModifier);
    QTest::newRow("Ctrl+PageDown says the next tab, its name and its state")
        << 0 << int(Qt::Key_PageDown) << control << "Tab 2 of 3: localhost, connected";
    QTest::newRow("Ctrl+PageUp from the first tab says the last")
        << 0 << int(Qt::Key_PageUp) << control << "Tab 3 of 3: New Tab, not connected";
    QTest::newRow("Alt+2 says the tab it goes to")
        << 2 << int(Qt::Key_2) << alt << "Tab 2 of 3: localhost, connected";
    QTest::newRow("Alt+1 on the tab shown says it again")
        << 0 << int(Qt::Key_1) << alt << "Tab 1 of 3: 127.0.0.1, connected";
    // The new tab goes to the end, not next to the current one: from the first of three it becomes
    // tab 4 of 4.
    QTest::newRow("Ctrl+T says the new tab")
        << 0 << int(Qt::Key_T) << control << "Tab 4 of 4: New Tab, not connected";
    // The tab closed is the unconnected third, so no question comes up in between.
    QTest::newRow("Ctrl+W says the tab that takes the closed one's place")
        << 2 << int(Qt::Key_W) << control << "Tab 2 of 2: localhost, connected";
    QTest::newRow("Alt+5 with three tabs says there is no tab 5")
        << 0 << int(Qt::Key_5) << alt << "No tab 5: there are 3 tabs";
}

void TestTabs::changingTabsSaysWhichTab()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, said);
    connectTwo();
    window->newTab();
    window->setCurrentIndex(from);
    // Comes after the tabs are set up, so their own announcements are not counted.
    listen();
    // The key goes to the input line, so the shortcut has to work while the user is typing there.
    QTest::keyClick(window->inputLineWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(heard(), QStringList{said});
}

void TestTabs::aTabNotShownTellsWhatHappensInIt_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("cues");
    QTest::addColumn<QString>("onShowing");
    QTest::newRow("the node's text is cued once, and its lines counted when shown")
        << "text" << QStringList{"Tab 1: new text"}
        << "Tab 1 of 2: 127.0.0.1, connected. 4 new lines";
    // The program's own lines of a change of state were cued as the state:
    // they are not counted again among the lines that came.
    QTest::newRow("a disconnect is cued")
        << "disconnect" << QStringList{"Tab 1: Disconnected from 127.0.0.1: closed by the node"}
        << "Tab 1 of 2: 127.0.0.1, not connected";
    // Both cues are expected as one string, because they come out in the same batch.
    QTest::newRow("a reconnect countdown is cued once, after the disconnect")
        << "reconnect"
        << QStringList{"Tab 1: Disconnected from 127.0.0.1: closed by the node\n"
                       "Tab 1: Reconnecting to 127.0.0.1 in 2 seconds"}
        << "Tab 1 of 2: 127.0.0.1, not connected";
}

void TestTabs::aTabNotShownTellsWhatHappensInIt()
{
    QFETCH(QString, event);
    QFETCH(QStringList, cues);
    QFETCH(QString, onShowing);
    // Set before connectTwo, so the session already has the choice when it connects.
    window->settingsStore().Hosts[0].reconnect = event == QLatin1String("reconnect");
    connectTwo();
    QCOMPARE(window->currentIndex(), 1);
    listen();
    Session& hidden = window->session(0);
    QPlainTextEdit* pane = window->view(0).terminalPane();
    if (event == QLatin1String("text")) {
        // Four lines, the third in two pieces; the second batch is not cued again.
        first->send("one\rtwo\rthree ");
        // Waiting here makes the two sends arrive separately. "three " has no carriage return yet,
        // so "four" completes the same line: one, two, three four, five make 4.
        QVERIFY(WaitUntil([pane] { return pane->toPlainText().contains("three"); }));
        first->send("four\rfive\r");
        QVERIFY(WaitUntil([pane] { return pane->toPlainText().contains("five"); }));
    } else {
        // No node to come back to: the tab stays not connected.
        first->server.close();
        first->closeClient();
        // With a reconnect set, the countdown cue comes after the disconnect, so the wait lasts
        // until the reconnect is pending. Otherwise both cues might not be there yet.
        QVERIFY(WaitUntil([&] {
            return event == QLatin1String("reconnect") ? hidden.reconnectPending()
                                                       : !hidden.isActive();
        }));
    }
    QCOMPARE(heard(), cues);
    QTest::keyClick(window->inputLineWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(window->currentIndex(), 0);
    // The cues were emptied by the call above, so this is only what showing the tab says.
    QCOMPARE(heard(), QStringList{onShowing});
}

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included at
// the end.
QTEST_MAIN(TestTabs)
#include "tst_tabs.moc"
