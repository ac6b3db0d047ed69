#include "FakeNode.h"
#include "MessageBoxCloser.h"
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "app/Morvane.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

const QByteArray Login("\r\rKESTRALINK\r");
const QByteArray MonitorOn("\\\\\\\\4 1 1 0 1 0 1 1\r");
const QByteArray MonitorOff("\\\\\\\\0 0 0 0 0 0 0 0\r");

QByteArray Frame(char type, const QByteArray& body)
{
    return QByteArray(1, type) + char(body.size()) + body;
}

QByteArray Pattern(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + 3) & 0xff);
    return data;
}

} // namespace

// YAPP through the main window over a real connection: the demultiplexer's
// hand-off, the monitor stream switched off and on around a transfer, the
// "&YAPP" menu items, and the messages in the terminal pane.
class TestYappWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void receiveThreeHundredBytes();
    void nodeClosesMidReceive_data();
    void nodeClosesMidReceive();
    void sendThreeHundredBytes();
    void cancelledSendDialogSwitchesMonitoringBackOn();
    void fileNotFoundSwitchesMonitoringBackOn();
    void pathTooLongSwitchesMonitoringBackOn();
    void sendFileCancelledDuringAReceiveLeavesMonitoringOff();
    void setReceiveDirectory();
    void menusStatusAndEscapeDuringATransfer();

private:
    void connectWindow();
    QByteArray takeReceived();

    std::unique_ptr<FakeNode> node;
    std::unique_ptr<Morvane> window;
    std::unique_ptr<QTemporaryDir> receiveDir;
    QList<int> pauses;
};

void TestYappWindow::init()
{
    TestSettings::clear();
    node = std::make_unique<FakeNode>();
    receiveDir = std::make_unique<QTemporaryDir>();
    pauses.clear();
}

void TestYappWindow::cleanup()
{
    window.reset();
    node.reset();
    receiveDir.reset();
}

void TestYappWindow::connectWindow()
{
    TestSettings::setValue("HostParams0", QStringLiteral("127.0.0.1|%1|||").arg(node->port()));
    TestSettings::setValue("YAPPPath", receiveDir->path());
    window = std::make_unique<Morvane>();
    window->setPause([this](int ms) { pauses << ms; });
    window->show();
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    QVERIFY(node->waitForBytes(Login.size() + MonitorOn.size()));
    QCOMPARE(takeReceived(), Login + MonitorOn);
}

QByteArray TestYappWindow::takeReceived()
{
    const QByteArray bytes = node->received;
    node->received.clear();
    return bytes;
}

void TestYappWindow::receiveThreeHundredBytes()
{
    connectWindow();
    const QByteArray data = Pattern(300);
    node->send("\x05\x01");
    QVERIFY(node->waitForBytes(MonitorOff.size() + 2));
    QCOMPARE(takeReceived(), MonitorOff + "\x06\x01");
    QCOMPARE(pauses, QList<int>{1000});
    QVERIFY(window->yappEngine().transferActive());

    // Monitor framing bytes inside the transfer are file data, not framing.
    node->send(Frame('\x01', QByteArray("A.TXT", 6) + QByteArray("300", 4)));
    QVERIFY(node->waitForBytes(2));
    QCOMPARE(takeReceived(), QByteArray("\x06\x02"));
    QByteArray frames = QByteArray("\x02\x00", 2) + data.left(256) + "\x02\x2c" + data.mid(256);
    node->send(frames + "\x03\x01");
    QVERIFY(node->waitForBytes(2));
    QCOMPARE(takeReceived(), QByteArray("\x06\x03"));
    node->send("\x04\x01");
    QVERIFY(node->waitForBytes(2 + MonitorOn.size()));
    QCOMPARE(takeReceived(), QByteArray("\x06\x04") + MonitorOn);
    QVERIFY(!window->yappEngine().transferActive());

    QFile file(receiveDir->filePath("A.TXT"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), data);
    const QString shown = window->terminalPaneWidget()->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("YAPP Receiving File A.TXT size 300")));
    QVERIFY(shown.contains(
        QStringLiteral("Reception of file %1 complete").arg(receiveDir->filePath("A.TXT"))));
    QVERIFY(window->monitorPaneWidget()->toPlainText().isEmpty());
}

void TestYappWindow::nodeClosesMidReceive_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("the node closes the link") << "close"
                                              << "Connection lost";
    QTest::newRow("the operator disconnects") << "disconnect"
                                              << "Disconnected";
    QTest::newRow("the operator closes the program") << "quit"
                                                     << "Disconnected";
}

void TestYappWindow::nodeClosesMidReceive()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    connectWindow();
    auto* tabs = window->findChild<QTabBar*>("sessionTabs");
    node->send("\x05\x01");
    QVERIFY(node->waitForBytes(MonitorOff.size() + 2));
    node->send(Frame('\x01', QByteArray("HALF.TXT", 9) + QByteArray("300", 4)));
    QVERIFY(node->waitForBytes(MonitorOff.size() + 4));
    node->send(QByteArray("\x02\x64", 2) + Pattern(100));
    // Reception is under way, and the window says so.
    QVERIFY(WaitUntil([this] {
        return window->transferStatusText().startsWith("Receiving HALF.TXT  100 of 300 bytes");
    }));
    QVERIFY(tabs->tabText(0).startsWith(QStringLiteral("\u21C5 ")));
    QVERIFY(window->terminalPaneWidget()->toPlainText().contains("YAPP Receiving File HALF.TXT"));

    if (how == "close") {
        node->closeClient();
    } else if (how == "disconnect") {
        FindAction(window.get(), "&Disconnect")->trigger();
    } else {
        QString asked;
        CloseNextBox(&asked);
        window->close();
        QVERIFY2(asked.contains("A YAPP transfer is running."), qPrintable(asked));
    }
    QVERIFY(WaitUntil([this] { return !window->nodeSession().isActive(); }));
    // The transfer ended with its link: said so, nothing kept, the status
    // bar and the tab mark back to the link's own state.
    QVERIFY(!window->nodeSession().transferRunning());
    const QString shown = window->terminalPaneWidget()->toPlainText();
    QVERIFY2(shown.contains("YAPP Transfer cancelled - " + message), qPrintable(shown));
    QCOMPARE(window->transferStatusText(), QString());
    QVERIFY2(tabs->tabText(0).startsWith(QStringLiteral("\u25CB ")), qPrintable(tabs->tabText(0)));
    QVERIFY(!FindAction(window.get(), "Cancel Transfer")->isEnabled());
    QVERIFY(!QFile::exists(receiveDir->filePath("HALF.TXT")));
    if (how == "quit")
        return;

    // The next connection starts outside any transfer: its text is text.
    node->client = nullptr;
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    QVERIFY(node->waitForClient());
    QVERIFY(WaitUntil([this] { return window->nodeSession().isConnected(); }));
    QVERIFY(!window->yappEngine().transferActive());
    node->send("after\r");
    QVERIFY(WaitUntil([this] {
        return window->terminalPaneWidget()->toPlainText().contains(QStringLiteral("after"));
    }));
    QVERIFY(QDir(receiveDir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestYappWindow::sendThreeHundredBytes()
{
    connectWindow();
    QTemporaryDir source;
    const QString path = source.filePath("OUTBOUND.BIN");
    const QByteArray data = Pattern(300);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    WhenModalOpens([path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        ChooseInFileDialog(dialog, path);
    });
    FindAction(window.get(), "Send File...")->trigger();
    // Monitoring off before the dialog, the send request after it.
    QVERIFY(node->waitForBytes(MonitorOff.size() + 2));
    QCOMPARE(takeReceived(), MonitorOff + "\x05\x01");

    node->send("\x06\x01");
    const QByteArray header = Frame('\x01', QByteArray("OUTBOUND.BIN", 13) + QByteArray("300", 4));
    QVERIFY(node->waitForBytes(header.size()));
    QCOMPARE(takeReceived(), header);
    node->send("\x06\x02");
    const QByteArray expected = QByteArray("\x02\x7d", 2) + data.left(125) + "\x02\x7d" +
                                data.mid(125, 125) + "\x02\x32" + data.mid(250) + "\x03\x01";
    QVERIFY(node->waitForBytes(expected.size()));
    QCOMPARE(takeReceived(), expected);
    node->send("\x06\x03");
    QVERIFY(node->waitForBytes(2));
    QCOMPARE(takeReceived(), QByteArray("\x04\x01"));
    node->send("\x06\x04");
    QVERIFY(node->waitForBytes(MonitorOn.size()));
    QCOMPARE(takeReceived(), MonitorOn);
    QVERIFY(WaitUntil([this] {
        return window->terminalPaneWidget()->toPlainText().contains("File transfer complete");
    }));
}

void TestYappWindow::cancelledSendDialogSwitchesMonitoringBackOn()
{
    connectWindow();
    WhenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    FindAction(window.get(), "Send File...")->trigger();
    QVERIFY(node->waitForBytes(MonitorOff.size() + MonitorOn.size()));
    QCOMPARE(takeReceived(), MonitorOff + MonitorOn);
    QVERIFY(!window->yappEngine().transferActive());
}

void TestYappWindow::fileNotFoundSwitchesMonitoringBackOn()
{
    connectWindow();
    const QString missing = receiveDir->filePath("no-such-file.txt");
    WhenModalOpens([missing](QWidget* modal) {
        ChooseInFileDialog(modal, missing);
    });
    FindAction(window.get(), "Send File...")->trigger();
    QVERIFY(node->waitForBytes(MonitorOff.size() + MonitorOn.size()));
    QCOMPARE(takeReceived(), MonitorOff + MonitorOn);
    QVERIFY(window->terminalPaneWidget()->toPlainText().contains(
        QStringLiteral("File %1 not found").arg(missing)));
}

void TestYappWindow::pathTooLongSwitchesMonitoringBackOn()
{
    connectWindow();
    // A real file whose path is longer than a send allows (256 bytes or more).
    QString folder = receiveDir->path();
    for (int level = 0; level < 5; ++level)
        folder += '/' + QString(60, QChar('a' + level));
    QVERIFY(QDir().mkpath(folder));
    const QString tooLong = folder + "/FILE.TXT";
    QVERIFY(tooLong.toUtf8().size() >= 256);
    {
        QFile file(tooLong);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    WhenModalOpens([tooLong](QWidget* modal) {
        ChooseInFileDialog(modal, tooLong);
    });
    FindAction(window.get(), "Send File...")->trigger();
    QVERIFY(node->waitForBytes(MonitorOff.size() + MonitorOn.size()));
    QCOMPARE(takeReceived(), MonitorOff + MonitorOn);
    QVERIFY(!window->yappEngine().transferActive());
}

void TestYappWindow::sendFileCancelledDuringAReceiveLeavesMonitoringOff()
{
    connectWindow();
    // The far station starts sending while the operator has the dialog open.
    WhenModalOpens([this](QWidget* modal) {
        node->send("\x05\x01");
        QVERIFY(WaitUntil([this] { return node->received.endsWith("\x06\x01"); }));
        qobject_cast<QDialog*>(modal)->reject();
    });
    FindAction(window.get(), "Send File...")->trigger();
    QVERIFY(window->yappEngine().transferActive());
    window->nodeSession().SocketWrite("sentinel");
    QVERIFY(node->waitForSentinel("sentinel"));
    QCOMPARE(takeReceived(), MonitorOff + MonitorOff + "\x06\x01");
}

void TestYappWindow::setReceiveDirectory()
{
    window = std::make_unique<Morvane>();
    QTemporaryDir chosen;
    WhenModalOpens([&chosen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        ChooseInFileDialog(dialog, chosen.path());
    });
    FindAction(window.get(), "Set Receive Directory...")->trigger();
    QCOMPARE(window->settingsStore().YAPPPath, chosen.path().toUtf8());
    QCOMPARE(TestSettings::value("YAPPPath").toString(), chosen.path());

    // Accepting the same directory again still saves.
    TestSettings::clear();
    WhenModalOpens([&chosen](QWidget* modal) {
        ChooseInFileDialog(modal, chosen.path());
    });
    FindAction(window.get(), "Set Receive Directory...")->trigger();
    QCOMPARE(TestSettings::value("YAPPPath").toString(), chosen.path());

    // Cancelling changes and saves nothing.
    TestSettings::clear();
    WhenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    FindAction(window.get(), "Set Receive Directory...")->trigger();
    QCOMPARE(window->settingsStore().YAPPPath, chosen.path().toUtf8());
    QVERIFY(!TestSettings::value("YAPPPath").isValid());
}

void TestYappWindow::menusStatusAndEscapeDuringATransfer()
{
    connectWindow();
    QStringList notices;
    window->setNotifier([&notices](const QString&, const QString& text) { notices << text; });
    QAction* sendFile = FindAction(window.get(), "Send File...");
    QAction* cancel = FindAction(window.get(), "Cancel Transfer");
    QVERIFY(sendFile->isEnabled());
    QVERIFY(!cancel->isEnabled());

    node->send("\x05\x01");
    QVERIFY(node->waitForBytes(MonitorOff.size() + 2));
    takeReceived();
    node->send(Frame('\x01', QByteArray("B.TXT", 6) + QByteArray("1000", 5)));
    QVERIFY(node->waitForBytes(2));
    takeReceived();
    node->send(QByteArray("\x02\x64", 2) + Pattern(100));
    QVERIFY(WaitUntil([this] { return window->nodeSession().transferProgress().done == 100; }));
    // A second transfer on the same link cannot be started; this one can be stopped.
    QVERIFY(!sendFile->isEnabled());
    QVERIFY(cancel->isEnabled());
    QVERIFY(WaitUntil([this] {
        return window->transferStatusText().startsWith("Receiving B.TXT  100 of 1,000 bytes");
    }));

    QTest::keyClick(window->inputLineWidget(), Qt::Key_Escape);
    const QByteArray cancelFrame = Frame('\x18', "Cancelled by operator") + MonitorOn;
    QVERIFY(node->waitForBytes(cancelFrame.size()));
    QCOMPARE(takeReceived(), cancelFrame);
    QVERIFY(sendFile->isEnabled());
    QVERIFY(!cancel->isEnabled());
    QVERIFY(window->transferStatusText().isEmpty());
    QVERIFY(!QFile::exists(receiveDir->filePath("B.TXT")));
    QVERIFY(window->terminalPaneWidget()->toPlainText().contains(
        "YAPP Transfer cancelled by operator"));
    // The offscreen window is active: nothing goes to the desktop.
    QCOMPARE(notices, QStringList());
}

QTEST_MAIN(TestYappWindow)
#include "tst_yappwindow.moc"
