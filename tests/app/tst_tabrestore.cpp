// Tabs that come back: the main window is closed and made again, as at a
// restart, against loopback nodes; the tabs reopen on their host entries
// in their order, the current one current, the connected ones and those
// still connecting at the close connecting.
// Tabs of their own names, by double-click and by the Tabs menu.
#include "FakeNode.h"
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "app/Morvane.h"
#include "app/SessionView.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTcpSocket>
#include <QtTest>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const QByteArray MonitorOn("\\\\\\\\4 1 1 0 1 0 1 1\r");
const QByteArray Login("\r\rKESTRALINK\r");

// Answers the next input dialog with `text`.
void AnswerName(const QString& text)
{
    WhenModalOpens([text](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog);
        dialog->setTextValue(text);
        dialog->accept();
    });
}

// A loopback port that answers no one: a listening socket with room for one
// connection in its queue, taken by a connection of its own and never
// accepted. The kernel drops the SYN of every other caller, so a client's
// connect stays pending (a tab stays connecting) until it gives up.
class SilentPort {
public:
    explicit SilentPort(quint16 port) : fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listening = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(fd, 0) == 0;
        filler.connectToHost(QHostAddress::LocalHost, port);
        listening = listening && filler.waitForConnected(5000);
    }
    ~SilentPort()
    {
        filler.abort();
        ::close(fd);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    // Listening, its queue full.
    bool listening = false;

private:
    int fd;
    QTcpSocket filler;
};
} // namespace

class TestTabRestore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tabsComeBackInOrderAndConnect();
    void aTabConnectingAtTheCloseConnectsAgain_data();
    void aTabConnectingAtTheCloseConnectsAgain();
    void withoutTheSettingTheyComeBackIdle();
    void aFreedHostEntryComesBackIdle();
    void aTabIsNamedByDoubleClickAndByTheMenu();
    void aTabComesBackUsedOrNewAsItWas_data();
    void aTabComesBackUsedOrNewAsItWas();

private:
    void startWindow();
    // Closes the window as the operator does and destroys it.
    void restart();
    void closeWindow();
    // Tab 0 on the first node, tab 1 idle on host 2 and named, tab 2 on the
    // second node; tab 1 current.
    void openThree();

    std::unique_ptr<FakeNode> first;
    std::unique_ptr<FakeNode> second;
    std::unique_ptr<Morvane> window;
};

void TestTabRestore::init()
{
    TestSettings::clear();
    first = std::make_unique<FakeNode>();
    second = std::make_unique<FakeNode>();
    TestSettings::setValue("HostParams0", QStringLiteral("127.0.0.1|%1|||").arg(first->port()));
    TestSettings::setValue("HostParams1", QStringLiteral("localhost|%1|||").arg(second->port()));
    // A host nothing listens on: it is never connected here.
    TestSettings::setValue("HostParams2", QStringLiteral("quiet.invalid|1|||"));
}

void TestTabRestore::cleanup()
{
    window.reset();
    first.reset();
    second.reset();
}

void TestTabRestore::startWindow()
{
    window = std::make_unique<Morvane>();
    window->setPause([](int) {});
    window->show();
}

void TestTabRestore::closeWindow()
{
    // The close asks first when sessions are connected.
    bool connected = false;
    for (int i = 0; i < window->sessionCount(); ++i)
        connected = connected || window->session(i).isConnected();
    if (connected)
        WhenModalOpens(
            [](QWidget* modal) { qobject_cast<QDialog*>(modal)->done(QMessageBox::Close); });
    window->close();
    window.reset();
}

void TestTabRestore::restart()
{
    closeWindow();
    first->received.clear();
    second->received.clear();
    first->client = nullptr;
    second->client = nullptr;
    startWindow();
}

void TestTabRestore::openThree()
{
    startWindow();
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    QVERIFY(first->waitForBytes(Login.size() + MonitorOn.size()));
    // A new tab takes the host entry last chosen.
    window->settingsStore().CurrentHost = 2;
    const int idle = window->newTab();
    window->setTabName(idle, QStringLiteral("Quiet one"));
    window->newTab();
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 1)));
    QVERIFY(second->waitForBytes(Login.size() + MonitorOn.size()));
    window->setCurrentIndex(1);
}

void TestTabRestore::tabsComeBackInOrderAndConnect()
{
    openThree();
    restart();
    QCOMPARE(window->sessionCount(), 3);
    QCOMPARE(window->session(0).host(), 0);
    QCOMPARE(window->session(1).host(), 2);
    QCOMPARE(window->session(2).host(), 1);
    QCOMPARE(window->currentIndex(), 1);
    QCOMPARE(window->tabName(1), QStringLiteral("Quiet one"));
    // The tab bar, shown before the window was, has its place below the
    // menu bar across the window.
    auto* bar = window->findChild<QTabBar*>(QStringLiteral("sessionTabs"));
    QVERIFY(bar->isVisible());
    QVERIFY(bar->geometry().top() >= window->menuWidget()->geometry().bottom());
    QCOMPARE(bar->geometry().width(), window->width());
    QVERIFY(window->tabText(1).endsWith(QStringLiteral("Quiet one")));
    // The connected ones log in again; the other stays idle.
    QVERIFY(first->waitForBytes(Login.size() + MonitorOn.size()));
    QVERIFY(second->waitForBytes(Login.size() + MonitorOn.size()));
    QCOMPARE(first->received, Login + MonitorOn);
    QCOMPARE(second->received, Login + MonitorOn);
    QVERIFY(WaitUntil([this] { return window->session(2).isConnected(); }));
    QVERIFY(window->session(0).isConnected());
    QVERIFY(!window->session(1).isActive());
    // The current tab's session is the one the menus serve.
    QCOMPARE(&window->nodeSession(), &window->session(1));
}

void TestTabRestore::aTabConnectingAtTheCloseConnectsAgain_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("connected at the close") << true;
    QTest::newRow("still connecting at the close: the node did not answer") << false;
}

void TestTabRestore::aTabConnectingAtTheCloseConnectsAgain()
{
    QFETCH(bool, answered);
    const quint16 port = first->port();
    std::unique_ptr<SilentPort> silent;
    if (!answered) {
        first->server.close();
        silent = std::make_unique<SilentPort>(port);
        QVERIFY(silent->listening);
    }
    startWindow();
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    if (answered) {
        QVERIFY(first->waitForBytes(Login.size() + MonitorOn.size()));
        QVERIFY(window->session(0).isConnected());
    } else {
        // The port's queue is full: the kernel drops the call, which stays
        // unanswered however long the test looks.
        QVERIFY(window->session(0).isActive());
        QVERIFY2(!window->session(0).isConnected(),
                 "the kernel took a second connection into a listening queue of one");
        QCOMPARE(window->session(0).statusText(),
                 QStringLiteral("127.0.0.1:%1  connecting").arg(port));
    }
    closeWindow();

    // The node answers at the next start.
    silent.reset();
    if (!first->server.isListening())
        QVERIFY(first->server.listen(QHostAddress::LocalHost, port));
    first->received.clear();
    first->client = nullptr;
    startWindow();
    QCOMPARE(window->sessionCount(), 1);
    QCOMPARE(window->session(0).host(), 0);
    QVERIFY(window->session(0).isActive());
    QVERIFY(first->waitForBytes(Login.size() + MonitorOn.size()));
    QCOMPARE(first->received, Login + MonitorOn);
    QVERIFY(WaitUntil([this] { return window->session(0).isConnected(); }));
}

void TestTabRestore::withoutTheSettingTheyComeBackIdle()
{
    openThree();
    QAction* setting = FindAction(window.get(), "Connect Restored Tabs at Start");
    QVERIFY(setting->isChecked());
    setting->trigger();
    restart();
    QCOMPARE(window->sessionCount(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!window->session(i).isActive());
    QVERIFY(!FindAction(window.get(), "Connect Restored Tabs at Start")->isChecked());
    // They were connected: the next restart, with the setting on again,
    // still knows only what this run had, idle tabs.
    FindAction(window.get(), "Connect Restored Tabs at Start")->trigger();
    closeWindow();
    startWindow();
    QCOMPARE(window->sessionCount(), 3);
    QVERIFY(!window->session(0).isActive());
}

void TestTabRestore::aFreedHostEntryComesBackIdle()
{
    openThree();
    // The host entry is emptied while the program is not running.
    closeWindow();
    first->received.clear();
    TestSettings::setValue("HostParams1", QStringLiteral("|0|||"));
    startWindow();
    QCOMPARE(window->sessionCount(), 3);
    QVERIFY(!window->session(2).isActive());
    QVERIFY(first->waitForBytes(Login.size() + MonitorOn.size()));
}

void TestTabRestore::aTabIsNamedByDoubleClickAndByTheMenu()
{
    startWindow();
    window->newTab();
    auto* bar = window->findChild<QTabBar*>(QStringLiteral("sessionTabs"));
    QVERIFY(bar->isVisible());
    AnswerName(QStringLiteral("  Club   BBS "));
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    QTRY_COMPARE(window->tabName(0), QStringLiteral("Club BBS"));
    QVERIFY(bar->tabText(0).endsWith(QStringLiteral("Club BBS")));
    // The menu names the current tab; an empty name gives back its own
    // text, which is "New Tab" for a tab that has not connected yet.
    window->setCurrentIndex(0);
    AnswerName(QString());
    FindAction(window.get(), "Rename Tab...")->trigger();
    QTRY_COMPARE(window->tabName(0), QString());
    QVERIFY(bar->tabText(0).endsWith(QStringLiteral("New Tab")));
}

void TestTabRestore::aTabComesBackUsedOrNewAsItWas_data()
{
    QTest::addColumn<bool>("connectFirst");
    QTest::addColumn<bool>("olderStore"); // the tab as an older run stored it
    QTest::addColumn<QString>("label");
    QTest::newRow("a tab never connected comes back a New Tab")
        << false << false << QStringLiteral("New Tab");
    QTest::newRow("a tab that connected once comes back named by its host")
        << true << false << QStringLiteral("127.0.0.1");
    QTest::newRow("a tab stored without the used key by an older run stands for its host")
        << false << true << QStringLiteral("localhost");
}

void TestTabRestore::aTabComesBackUsedOrNewAsItWas()
{
    QFETCH(bool, connectFirst);
    QFETCH(bool, olderStore);
    QFETCH(QString, label);
    if (olderStore) {
        TestSettings::setValue("Tabs/1/Host", 1);
        TestSettings::setValue("Tabs/1/Name", QString());
        TestSettings::setValue("Tabs/1/Connected", false);
        TestSettings::setValue("Tabs/size", 1);
        startWindow();
    } else {
        startWindow();
        // The first tab stands on host entry 0 from the start.
        QCOMPARE(window->session(0).host(), 0);
        if (connectFirst) {
            QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
            QVERIFY(first->waitForBytes(Login.size() + MonitorOn.size()));
            QVERIFY(QMetaObject::invokeMethod(window.get(), "Disconnect"));
            QTRY_VERIFY(!window->session(0).isActive());
        }
        QVERIFY(window->tabText(0).endsWith(label));
        restart();
    }
    QCOMPARE(window->sessionCount(), 1);
    QVERIFY2(window->tabText(0).endsWith(label), qPrintable(window->tabText(0)));
    QVERIFY(!window->session(0).isActive());
    // And so again at the next start: what it was is kept.
    restart();
    QVERIFY2(window->tabText(0).endsWith(label), qPrintable(window->tabText(0)));
}

QTEST_MAIN(TestTabRestore)
#include "tst_tabrestore.moc"
