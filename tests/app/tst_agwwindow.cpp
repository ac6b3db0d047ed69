// AGWPE hosts in the main window, against the simulator: Connect asks for
// the station and remembers it, the tab chats and monitors, the Monitor menu
// lists the server's radio ports, NODES means nothing there, and a station
// that calls gets a window of its own, or a busy line past the limit.

#include "AgwSimServer.h"
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "access/Announcer.h"
#include "agw/AgwLink.h"
#include "app/BeaconDialog.h"
#include "app/CallDialog.h"
#include "app/CallerWindow.h"
#include "app/HeardWindow.h"
#include "app/Morvane.h"
#include "app/SessionView.h"
#include "find/FindBar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QAccessible>
#include <QtTest>
#include <algorithm>
#include <memory>

class TestAgwWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void connectAsksForTheStationAndChats();
    void callDialogChecksEveryCall_data();
    void callDialogChecksEveryCall();
    void callersGetWindowsUpToTheLimit();
    void callersOverTheAirAreListedWithTheOthers();
    void callersOverTheAirAreHeardAsTcpCallersAre();
    void aCallIsSaidOnceEachStepInOrder_data();
    void aCallIsSaidOnceEachStepInOrder();
    void nodeAndAgwTabsSideBySide();
    void unprotoTabAndTheStationsItHears();
    void aStampedPaneShowsTheConversationsTimeOnce();
    void monitorOnlyIsOnTheChannelWithoutAStation();
    void aRestoredTabIsOnTheChannelAndTakesCalls();
    void beaconDialogRefusesWhatCannotGoOut_data();
    void beaconDialogRefusesWhatCannotGoOut();
    void theInputLineSaysWhereALineGoes_data();
    void theInputLineSaysWhereALineGoes();
    void aCallersWindowTakesThePaneKeys_data();
    void aCallersWindowTakesThePaneKeys();
    void aCallersWindowHasTheToolsOfATcpCallersWindow_data();
    void aCallersWindowHasTheToolsOfATcpCallersWindow();
    void returnInAnIdleTabCallsNoServerAsANode();

private:
    // Speech goes into `said`, as a screen reader would have it.
    void hear(QStringList& said);
    // G9FAR-2 calls the station on the channel; its window in front, the
    // keyboard in its input line.
    void openCallerWindow(QPointer<CallerWindow>& caller);

    std::unique_ptr<AgwSimServer> sim;
    std::unique_ptr<Morvane> window;
};

void TestAgwWindow::init()
{
    TestSettings::clear();
    sim = std::make_unique<AgwSimServer>();
    sim->addStation("ECHO", AgwSimServer::Behaviour::Echo);
    sim->radioPorts = QStringList{QStringLiteral("VHF"), QStringLiteral("HF")};
    QVERIFY(sim->listen() != 0);
    TestSettings::setValue(SettingsStore::hostKey(0),
                           QStringLiteral("127.0.0.1|%1|G4XYZ||1 1 1 0 0 0").arg(sim->port()));
    TestSettings::setValue(SettingsStore::kindKey(0), QStringLiteral("agw"));
    window = std::make_unique<Morvane>();
    window->show();
}

void TestAgwWindow::cleanup()
{
    window.reset();
    sim.reset();
}

void TestAgwWindow::hear(QStringList& said)
{
    window->settingsStore().SpeakNewText = 1;
    window->findChild<Announcer*>()->speak = [&said](const QString& message) { said << message; };
}

void TestAgwWindow::openCallerWindow(QPointer<CallerWindow>& caller)
{
    window->stayOnChannel(0);
    QTRY_VERIFY(window->sessionStatusText().contains(QLatin1String("calls to G4XYZ taken")));
    QVERIFY(sim->callClient("G9FAR-2", "G4XYZ", 0));
    QTRY_COMPARE(window->callerWindows().size(), 1);
    caller = window->callerWindows().first();
    caller->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(caller));
    SessionView& view = caller->view();
    QTRY_VERIFY(view.terminalPane()->toPlainText().contains(QLatin1String("G9FAR-2 connected")));
    view.inputLine()->setFocus();
    QTRY_VERIFY(view.inputLine()->hasFocus());
}

void TestAgwWindow::connectAsksForTheStationAndChats()
{
    WhenModalOpens([](QWidget* dialog) {
        auto* call = dialog->findChild<QComboBox*>(QStringLiteral("callCombo"));
        call->setEditText(QStringLiteral("echo"));
        dialog->findChild<QLineEdit*>(QStringLiteral("viaEdit"))->setText(QStringLiteral("G4DIG"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    FindAction(window.get(), QStringLiteral("&0: 127.0.0.1, AGWPE"))->trigger();
    SessionView& view = window->view(0);
    QTRY_VERIFY(window->currentSession().isConnected());
    QVERIFY(view.terminalPane()->toPlainText().contains(
        QLatin1String("Connecting to ECHO via G4DIG on port 1")));
    QCOMPARE(window->settingsStore().Hosts[0].recentCalls,
             QStringList({QStringLiteral("ECHO via G4DIG on port 1")}));
    view.inputLine()->setText(QStringLiteral("hello"));
    QTest::keyClick(view.inputLine(), Qt::Key_Return);
    QTRY_VERIFY(view.terminalPane()->toPlainText().contains(QLatin1String("echo: hello")));
    QTRY_VERIFY(view.monitorPane()->toPlainText().contains(QLatin1String("1:Fm ECHO To G4XYZ")));
    // The radio ports fill the Monitor menu; NODES broadcasts mean nothing here.
    QMenu* monitor = FindMenu(window.get(), QStringLiteral("&Monitor"));
    QStringList ports;
    for (QAction* item : monitor->actions())
        if (item->isVisible() && item->text().contains(QLatin1String(": ")))
            ports << item->text() + (item->isChecked() ? " ticked" : "");
    QCOMPARE(ports, QStringList({QStringLiteral("1: VHF ticked"), QStringLiteral("2: HF")}));
    QVERIFY(!FindAction(window.get(), QStringLiteral("Monitor NODES Broadcasts"))->isEnabled());
    QVERIFY(window->sessionStatusText().contains(QLatin1String("ECHO connected for")));
    QVERIFY(window->windowTitle().endsWith(QLatin1String("Connected to ECHO via 127.0.0.1")));

    FindAction(window.get(), QStringLiteral("&Disconnect"))->trigger();
    QTRY_VERIFY(!window->currentSession().isActive());
    QVERIFY(view.terminalPane()->toPlainText().contains(QLatin1String("Disconnected from ECHO")));

    // The next call offers the last one.
    WhenModalOpens([](QWidget* dialog) {
        auto* call = dialog->findChild<QComboBox*>(QStringLiteral("callCombo"));
        QCOMPARE(call->itemText(0), QStringLiteral("ECHO via G4DIG on port 1"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    FindAction(window.get(), QStringLiteral("&0: 127.0.0.1, AGWPE"))->trigger();
    QVERIFY(!window->currentSession().isActive());
}

void TestAgwWindow::callDialogChecksEveryCall_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("via");
    QTest::addColumn<QString>("message");
    QTest::newRow("a call too long") << "G4ABCDE"
                                     << ""
                                     << "one to six letters";
    QTest::newRow("a digipeater with a bad SSID") << "G4ABC"
                                                  << "G4DIG-99"
                                                  << "Digipeater:";
    QTest::newRow("eight digipeaters are too many") << "G4ABC"
                                                    << "A1 A2 A3 A4 A5 A6 A7 A8"
                                                    << "At most 7";
}

void TestAgwWindow::callDialogChecksEveryCall()
{
    QFETCH(QString, call);
    QFETCH(QString, via);
    QFETCH(QString, message);
    CallDialog dialog({}, {QStringLiteral("VHF")});
    dialog.callBox()->setEditText(call);
    dialog.viaEdit()->setText(via);
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), 0);
    QVERIFY2(dialog.problemLabel()->text().contains(message),
             qPrintable(dialog.problemLabel()->text()));
    dialog.callBox()->setEditText(QStringLiteral("g4abc-7"));
    dialog.viaEdit()->setText(QStringLiteral("g4dig, G4DIG-2"));
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.station().call, QByteArray("G4ABC-7"));
    QCOMPARE(dialog.station().via, QList<QByteArray>({"G4DIG", "G4DIG-2"}));
}

void TestAgwWindow::callersGetWindowsUpToTheLimit()
{
    window->settingsStore().listenMaxSessions = 1;
    window->connectStation(0, {"ECHO", {}, 1});
    QTRY_VERIFY(window->currentSession().isConnected());
    QVERIFY(sim->callClient("G9FAR-2", "G4XYZ", 1));
    QTRY_COMPARE(window->callerWindows().size(), 1);
    CallerWindow* caller = window->callerWindows().first();
    QCOMPARE(caller->windowTitle(), QStringLiteral("G9FAR-2 on port 2 via 127.0.0.1"));
    // The caller's text has the window: there is no monitor of its own.
    caller->show();
    QVERIFY(QTest::qWaitForWindowExposed(caller));
    QVERIFY(!caller->view().monitorPane()->isVisible());
    QVERIFY(caller->view().terminalPane()->height() > caller->height() * 2 / 3);
    // The window sees the session from its start.
    QVERIFY(caller->view().terminalPane()->toPlainText().contains(
        QLatin1String("*** G9FAR-2 connected to G4XYZ")));
    sim->stationSends("G9FAR-2", "G4XYZ", "good evening\r");
    QTRY_VERIFY(
        caller->view().terminalPane()->toPlainText().contains(QLatin1String("good evening")));
    caller->view().inputLine()->setText(QStringLiteral("welcome"));
    QTest::keyClick(caller->view().inputLine(), Qt::Key_Return);
    QTRY_VERIFY(
        caller->view().terminalPane()->toPlainText().contains(QLatin1String("echo: welcome")));
    QCOMPARE(window->liveCallers(), 1);

    // Past the limit: a busy line and a disconnect, no window.
    QVERIFY(sim->callClient("G9BSY", "G4XYZ", 0));
    QTRY_VERIFY(!sim->links().contains(QStringLiteral("G4XYZ>G9BSY")));
    const AgwFrame busy = [&] {
        for (const AgwFrame& f : sim->received)
            if (f.kind == 'D' && f.to == "G9BSY")
                return f;
        return AgwFrame();
    }();
    QCOMPARE(busy.data, QByteArray("Busy - too many connections\r"));
    QCOMPARE(window->callerWindows().size(), 1);

    // The caller leaves: its window says so and stays until closed.
    sim->stationDisconnects("G9FAR-2", "G4XYZ");
    QTRY_COMPARE(caller->windowTitle(), QStringLiteral("G9FAR-2 on port 2 via 127.0.0.1 (left)"));
    QCOMPARE(window->liveCallers(), 0);
    caller->close();
    QTRY_VERIFY(window->callerWindows().isEmpty());
}

void TestAgwWindow::callersOverTheAirAreListedWithTheOthers()
{
    window->connectStation(0, {"ECHO", {}, 1});
    QTRY_VERIFY(window->currentSession().isConnected());
    QVERIFY(sim->callClient("G9FAR-2", "G4XYZ", 1));
    QTRY_COMPARE(window->callerWindows().size(), 1);
    QPointer<CallerWindow> caller = window->callerWindows().first();
    auto* closeLeft = window->findChild<QAction*>(QStringLiteral("closeLeftCallersAction"));
    QVERIFY(!closeLeft->isEnabled());

    window->findChild<QAction*>(QStringLiteral("callersAction"))->trigger();
    QTreeWidget* list = nullptr; // the list is a window of its own
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!list)
            list = top->findChild<QTreeWidget*>(QStringLiteral("callersList"));
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("G9FAR-2"));
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("connected"));
    // Its radio port (the second), and that it came over the air.
    QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("2"));
    QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("AX.25"));

    // It leaves: the list and the menu follow.
    sim->stationDisconnects("G9FAR-2", "G4XYZ");
    QTRY_COMPARE(list->topLevelItem(0)->text(2), QStringLiteral("left"));
    QVERIFY(closeLeft->isEnabled());
    closeLeft->trigger();
    QCOMPARE(window->statusMessage(), QStringLiteral("Closed the window of 1 caller who left"));
    QTRY_VERIFY(caller.isNull());
    QTRY_COMPARE(list->topLevelItemCount(), 0);
    QVERIFY(!closeLeft->isEnabled());
}

void TestAgwWindow::callersOverTheAirAreHeardAsTcpCallersAre()
{
    QStringList said;
    hear(said);
    Announcer& announcer = *window->findChild<Announcer*>();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->connectStation(0, {"ECHO", {}, 1});
    QTRY_VERIFY(window->currentSession().isConnected());
    QVERIFY(sim->callClient("G9FAR-2", "G4XYZ", 1));
    QTRY_COMPARE(window->callerWindows().size(), 1);
    CallerWindow* caller = window->callerWindows().first();
    // The call is announced, and the keyboard stays where it was.
    announcer.flush();
    QVERIFY2(said.join('\n').contains(QLatin1String("Incoming call from G9FAR-2")),
             qPrintable(said.join('\n')));
    // (The offscreen platform activates every window shown: what a desktop
    // does with the attribute is the window manager's.)
    QVERIFY(caller->testAttribute(Qt::WA_ShowWithoutActivating));
    // Its lines are said with its call in front while another window is.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    said.clear();
    sim->stationSends("G9FAR-2", "G4XYZ", "good evening\r");
    QTRY_VERIFY(
        caller->view().terminalPane()->toPlainText().contains(QLatin1String("good evening")));
    announcer.flush();
    QVERIFY2(said.join('\n').contains(QLatin1String("G9FAR-2: good evening")),
             qPrintable(said.join('\n')));
    // Its leaving is said, once.
    said.clear();
    sim->stationDisconnects("G9FAR-2", "G4XYZ");
    QTRY_VERIFY(!caller->live());
    announcer.flush();
    QCOMPARE(said.join('\n').count(QLatin1String("G9FAR-2 has left")), 1);
    // Panes named for the call, and a frame of its own.
    QCOMPARE(caller->view().terminalPane()->accessibleName(),
             QStringLiteral("Session with G9FAR-2"));
    QCOMPARE(caller->view().inputLine()->accessibleName(),
             QStringLiteral("Command line to G9FAR-2"));
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(caller);
    QVERIFY(frame);
    QCOMPARE(frame->role(), QAccessible::Window);
}

void TestAgwWindow::aCallIsSaidOnceEachStepInOrder_data()
{
    QTest::addColumn<bool>("operatorEnds"); // Disconnect after the call is up
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a call is said connecting, then connected, and the pane's lines not again")
        << false
        << QStringList{"Connecting to ECHO via 127.0.0.1", "Connected to ECHO via 127.0.0.1"};
    QTest::newRow("the operator's disconnect is said once after them, with no connecting")
        << true
        << QStringList{"Connecting to ECHO via 127.0.0.1", "Connected to ECHO via 127.0.0.1",
                       "Disconnected from ECHO via 127.0.0.1: ECHO disconnected"};
}

void TestAgwWindow::aCallIsSaidOnceEachStepInOrder()
{
    QFETCH(bool, operatorEnds);
    QFETCH(QStringList, expected);
    QStringList said;
    hear(said);
    Announcer& announcer = *window->findChild<Announcer*>();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->connectStation(0, {"ECHO", {}, 0});
    QTRY_VERIFY(window->currentSession().isConnected());
    if (operatorEnds) {
        FindAction(window.get(), "&Disconnect")->trigger();
        QTRY_VERIFY(!window->currentSession().isActive());
    }
    announcer.flush();
    QCOMPARE(said.join('\n').split('\n'), expected);
}

void TestAgwWindow::nodeAndAgwTabsSideBySide()
{
    window->connectStation(0, {"ECHO", {}, 0});
    QTRY_VERIFY(window->currentSession().isConnected());
    const int second = window->newTab();
    QVERIFY(window->nodeSessionOf(second) != nullptr);
    QVERIFY(window->nodeSessionOf(0) == nullptr);
    window->setCurrentIndex(0);
    QVERIFY(!FindAction(window.get(), QStringLiteral("Monitor NODES Broadcasts"))->isEnabled());
    window->setCurrentIndex(second);
    QVERIFY(FindAction(window.get(), QStringLiteral("Monitor NODES Broadcasts"))->isEnabled());
    window->closeTab(second);
    QCOMPARE(window->sessionCount(), 1);
    QVERIFY(window->session(0).isConnected());
}

void TestAgwWindow::unprotoTabAndTheStationsItHears()
{
    // Unproto, ticked in the call dialog, offers CQ.
    WhenModalOpens([](QWidget* dialog) {
        dialog->findChild<QCheckBox*>(QStringLiteral("unprotoCheck"))->setChecked(true);
        auto* call = dialog->findChild<QComboBox*>(QStringLiteral("callCombo"));
        QCOMPARE(call->currentText(), QStringLiteral("CQ"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    FindAction(window.get(), QStringLiteral("&0: 127.0.0.1, AGWPE"))->trigger();
    SessionView& view = window->view(0);
    QTRY_VERIFY(window->currentSession().isConnected());
    QCOMPARE(window->settingsStore().Hosts[0].unproto, QStringLiteral("CQ on port 1"));
    QVERIFY(window->sessionStatusText().contains(QLatin1String("unproto to CQ on port 1")));
    // Nobody is connected: the title says what the tab does.
    QVERIFY2(window->windowTitle().endsWith(QLatin1String("- Unproto to CQ via 127.0.0.1")),
             qPrintable(window->windowTitle()));
    view.inputLine()->setText(QStringLiteral("CQ CQ de G4XYZ"));
    QTest::keyClick(view.inputLine(), Qt::Key_Return);
    QTRY_VERIFY(sim->received.size() > 0 && sim->received.last().kind == 'M');
    QCOMPARE(sim->received.last().data, QByteArray("CQ CQ de G4XYZ\r"));
    QVERIFY(view.terminalPane()->toPlainText().contains(QLatin1String("G4XYZ: CQ CQ de G4XYZ")));

    // An answer on the channel: in the conversation, and its station heard.
    sim->stationUnproto("G8PQR-7", "CQ", "G4XYZ de G8PQR, hello\r");
    QTRY_VERIFY(
        view.terminalPane()->toPlainText().contains(QLatin1String("G8PQR-7: G4XYZ de G8PQR")));
    QTRY_VERIFY(view.monitorPane()->toPlainText().contains(QLatin1String("1:Fm G8PQR-7 To CQ")));
    FindAction(window.get(), QStringLiteral("Heard Stations"))->trigger();
    auto* heard = window->findChild<HeardWindow*>(QStringLiteral("heardWindow"));
    QVERIFY(heard);
    QTableView* table = heard->table();
    QTRY_COMPARE(table->model()->rowCount(), 1);
    QCOMPARE(table->model()->data(table->model()->index(0, 0)).toString(),
             QStringLiteral("G8PQR-7"));

    // Choosing it offers a call to it, on the port it was heard on.
    bool offered = false;
    WhenModalOpens([&offered](QWidget* dialog) {
        offered = true;
        QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("unprotoCheck"))->isChecked());
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("callCombo"))->currentText(),
                 QStringLiteral("G8PQR-7"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(offered);

    FindAction(window.get(), QStringLiteral("&Disconnect"))->trigger();
    QTRY_VERIFY(!window->currentSession().isActive());
    QVERIFY(view.terminalPane()->toPlainText().contains(QLatin1String("Unproto to CQ ended")));
    // The tab is named for its host again, not for the destination.
    QVERIFY(!window->findChild<QTabBar*>()->tabText(0).contains(QLatin1String("CQ")));
}

void TestAgwWindow::aStampedPaneShowsTheConversationsTimeOnce()
{
    window.reset();
    TestSettings::setValue(QStringLiteral("TerminalTimestamps"), QStringLiteral("minutes"));
    window = std::make_unique<Morvane>();
    window->show();
    window->startUnproto(0, {"CQ", {}, 0});
    SessionView& view = window->view(0);
    QTRY_VERIFY(window->currentSession().isConnected());
    sim->stationUnproto("G8PQR-7", "CQ", "hello all\r");
    QTRY_VERIFY(view.terminalPane()->toPlainText().contains(QLatin1String("G8PQR-7: hello all")));
    const QStringList lines = view.terminalPane()->toPlainText().split(QLatin1Char('\n'));
    const QString line = lines.filter(QStringLiteral("G8PQR-7: hello all")).value(0);
    // The pane's stamp, then the call: no second time.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d G8PQR-7: hello all$")).match(line).hasMatch(),
             qPrintable(line));
}

void TestAgwWindow::beaconDialogRefusesWhatCannotGoOut_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("via");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("a destination that is no call") << "ID BEACON"
                                                   << "" << 10 << "hello"
                                                   << "Destination:";
    QTest::newRow("a digipeater with a bad SSID") << "ID"
                                                  << "G4DIG-16" << 10 << "hello"
                                                  << "Digipeater:";
    QTest::newRow("eight digipeaters") << "ID"
                                       << "A1,A2,A3,A4,A5,A6,A7,A8" << 10 << "hello"
                                       << "At most 7";
    QTest::newRow("every nine minutes is too often") << "ID"
                                                     << "" << 9 << "hello"
                                                     << "at most every 10 minutes";
    QTest::newRow("a beacon without text") << "ID"
                                           << "" << 30 << " "
                                           << "needs a text";
    QTest::newRow("off needs nothing") << "ID"
                                       << "" << 0 << ""
                                       << "";
    QTest::newRow("a good one") << "BEACON"
                                << "G4DIG,G4DIG-2" << 30 << "hello"
                                << "";
}

void TestAgwWindow::beaconDialogRefusesWhatCannotGoOut()
{
    QFETCH(QString, to);
    QFETCH(QString, via);
    QFETCH(int, minutes);
    QFETCH(QString, text);
    QFETCH(QString, message);
    SettingsStore::Beacon beacon;
    BeaconDialog dialog(beacon, QStringLiteral("127.0.0.1"), QStringLiteral("none"));
    dialog.toEdit()->setText(to);
    dialog.viaEdit()->setText(via);
    dialog.minutesBox()->setValue(minutes);
    dialog.textEdit()->setText(text);
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    if (message.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.beacon().to, to);
        QCOMPARE(dialog.beacon().minutes, minutes);
        return;
    }
    QCOMPARE(dialog.result(), 0);
    QVERIFY2(dialog.problemLabel()->text().contains(message),
             qPrintable(dialog.problemLabel()->text()));
}

void TestAgwWindow::monitorOnlyIsOnTheChannelWithoutAStation()
{
    WhenModalOpens([](QWidget* dialog) {
        dialog->findChild<QCheckBox*>(QStringLiteral("monitorOnlyCheck"))->setChecked(true);
        // Nothing to call: the station's fields are not asked.
        QVERIFY(!dialog->findChild<QComboBox*>(QStringLiteral("callCombo"))->isEnabled());
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    FindAction(window.get(), QStringLiteral("&0: 127.0.0.1, AGWPE"))->trigger();
    QTRY_COMPARE(window->sessionStatusText(),
                 QStringLiteral("127.0.0.1:%1  AGWPE server connected, on the channel, no station; "
                                "calls to G4XYZ taken")
                     .arg(sim->port()));
    QVERIFY(window->currentSession().isActive());
    QVERIFY(!window->currentSession().isConnected());
    // The server monitors for the tab once its m has arrived.
    QTRY_VERIFY(std::any_of(sim->received.cbegin(), sim->received.cend(),
                            [](const AgwFrame& frame) { return frame.kind == 'm'; }));
    sim->stationUnproto("G8PQR", "CQ", "on the channel\r");
    QTRY_VERIFY(window->view(0).monitorPane()->toPlainText().contains(
        QLatin1String("1:Fm G8PQR To CQ <UI")));
    // Disconnect leaves the channel, and the server: nothing else of the host wants it.
    FindAction(window.get(), QStringLiteral("&Disconnect"))->trigger();
    QTRY_VERIFY(!window->currentSession().isActive());
    QTRY_COMPARE(sim->clientCount(), 0);
}

void TestAgwWindow::aRestoredTabIsOnTheChannelAndTakesCalls()
{
    // A tab on the channel when the program closed.
    WhenModalOpens([](QWidget* dialog) {
        dialog->findChild<QCheckBox*>(QStringLiteral("monitorOnlyCheck"))->setChecked(true);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    FindAction(window.get(), QStringLiteral("&0: 127.0.0.1, AGWPE"))->trigger();
    QTRY_VERIFY(window->sessionStatusText().contains(QLatin1String("calls to G4XYZ taken")));
    window->close();
    window.reset();
    QTRY_COMPARE(sim->clientCount(), 0);
    sim->received.clear();

    // At the next start it opens the server link, registers the call and
    // monitors, without anyone choosing Connect; a station calling gets in.
    window = std::make_unique<Morvane>();
    window->show();
    QTRY_VERIFY(window->sessionStatusText().contains(
        QLatin1String("AGWPE server connected, on the channel, no station; calls to G4XYZ taken")));
    QTRY_VERIFY(std::any_of(sim->received.cbegin(), sim->received.cend(),
                            [](const AgwFrame& frame) { return frame.kind == 'm'; }));
    QVERIFY(std::none_of(sim->received.cbegin(), sim->received.cend(), [](const AgwFrame& frame) {
        return frame.kind == 'C' || frame.kind == 'v';
    })); // nobody was called
    QVERIFY(sim->callClient("G9FAR-2", "G4XYZ", 0));
    QTRY_COMPARE(window->callerWindows().size(), 1);
}

void TestAgwWindow::theInputLineSaysWhereALineGoes_data()
{
    QTest::addColumn<QString>("tab"); // station, unproto, channel, caller
    QTest::addColumn<QString>("description");
    QTest::newRow("a station's tab: to the station")
        << "station" << "A line typed here goes to ECHO over the air with Return";
    QTest::newRow("an unproto tab: out as a UI frame")
        << "unproto" << "A line typed here goes out with Return as a UI frame to CQ, unconnected";
    QTest::newRow("on the channel without a station: nowhere yet")
        << "channel"
        << "On the channel with no station: a line typed here goes nowhere until Connect "
           "calls one";
    QTest::newRow("a caller's window: to the caller")
        << "caller" << "A line typed here goes to G9FAR-2 over the air with Return";
}

void TestAgwWindow::theInputLineSaysWhereALineGoes()
{
    QFETCH(QString, tab);
    QFETCH(QString, description);
    QLineEdit* input = nullptr;
    if (tab == QLatin1String("station")) {
        window->connectStation(0, {"ECHO", {}, 0});
        QTRY_VERIFY(window->currentSession().isConnected());
        input = window->inputLineWidget();
    } else if (tab == QLatin1String("unproto")) {
        window->startUnproto(0, {"CQ", {}, 0});
        input = window->inputLineWidget();
    } else {
        window->stayOnChannel(0);
        QTRY_VERIFY(window->sessionStatusText().contains(QLatin1String("calls to G4XYZ taken")));
        input = window->inputLineWidget();
        if (tab == QLatin1String("caller")) {
            QVERIFY(sim->callClient("G9FAR-2", "G4XYZ", 0));
            QTRY_COMPARE(window->callerWindows().size(), 1);
            input = window->callerWindows().first()->view().inputLine();
        }
    }
    QTRY_COMPARE(input->accessibleDescription(), description);
}

void TestAgwWindow::aCallersWindowTakesThePaneKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+L in a caller's window clears its pane") << int(Qt::Key_L);
    QTest::newRow("Ctrl+F in a caller's window finds in its pane") << int(Qt::Key_F);
}

void TestAgwWindow::aCallersWindowTakesThePaneKeys()
{
    QFETCH(int, key);
    QPointer<CallerWindow> caller;
    openCallerWindow(caller);
    if (QTest::currentTestFailed())
        return;
    SessionView& view = caller->view();
    QTest::keyClick(view.inputLine(), Qt::Key(key), Qt::ControlModifier);
    if (key == Qt::Key_L) {
        QCOMPARE(view.terminalPane()->toPlainText(), QString());
    } else {
        QTRY_VERIFY(view.findBar()->isVisible());
        QCOMPARE(view.findBar()->pane(), view.terminalPane());
    }
}

void TestAgwWindow::aCallersWindowHasTheToolsOfATcpCallersWindow_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("Disconnect in its menu ends the contact") << "disconnect";
    QTest::newRow("F1 sends its macro to the caller") << "macro";
    QTest::newRow("a macro's %file opens the chooser over the caller's window") << "file";
    QTest::newRow("closing it while connected asks, and Cancel keeps the contact") << "cancel";
    QTest::newRow("closing it while connected asks, and Close ends the contact") << "close";
    QTest::newRow("its pane menu offers no split of one pane") << "menu";
    QTest::newRow("its find bar is heard as a tab's is") << "find";
}

void TestAgwWindow::aCallersWindowHasTheToolsOfATcpCallersWindow()
{
    QFETCH(QString, step);
    // The window of init() writes its settings as it goes: the macros after.
    window.reset();
    TestSettings::setValue("Macros/Default/F1/Text", "hello from F1\n");
    TestSettings::setValue("Macros/Default/F2/Text", "%file");
    window = std::make_unique<Morvane>();
    window->show();
    QPointer<CallerWindow> caller;
    openCallerWindow(caller);
    if (QTest::currentTestFailed())
        return;
    SessionView& view = caller->view();

    if (step == QLatin1String("disconnect")) {
        QVERIFY(caller->disconnectAction()->isEnabled());
        caller->disconnectAction()->trigger();
        QTRY_VERIFY(!caller->live());
        QTRY_VERIFY(!caller->disconnectAction()->isEnabled());
    } else if (step == QLatin1String("macro")) {
        QTest::keyClick(view.inputLine(), Qt::Key_F1);
        QTRY_VERIFY(view.terminalPane()->toPlainText().contains(QLatin1String("hello from F1")));
    } else if (step == QLatin1String("file")) {
        QString title;
        QWidget* over = nullptr;
        WhenModalOpens([&](QWidget* dialog) {
            title = dialog->windowTitle();
            over = dialog->parentWidget();
            static_cast<QDialog*>(dialog)->reject();
        });
        QTest::keyClick(view.inputLine(), Qt::Key_F2);
        QTRY_COMPARE(title, QStringLiteral("Send a File by YAPP"));
        QCOMPARE(over, caller.data());
        QVERIFY(caller->live());
    } else if (step == QLatin1String("cancel") || step == QLatin1String("close")) {
        QString asked;
        const bool closing = step == QLatin1String("close");
        WhenModalOpens([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            asked = box->text();
            box->button(closing ? QMessageBox::Close : QMessageBox::Cancel)->click();
        });
        caller->close();
        QTRY_VERIFY(asked.contains(QLatin1String("G9FAR-2")));
        if (closing) {
            QTRY_VERIFY(caller.isNull());
            QTRY_VERIFY(window->callerWindows().isEmpty());
        } else {
            QVERIFY(!caller.isNull());
            QVERIFY(caller->isVisible());
            QVERIFY(caller->live());
        }
    } else if (step == QLatin1String("find")) {
        QStringList said;
        hear(said);
        view.findBar()->open();
        window->findChild<Announcer*>()->flush();
        QVERIFY2(said.join('\n').contains(QLatin1String("Find")), qPrintable(said.join('\n')));
    } else {
        QStringList items;
        WhenModalOpens([&](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            QVERIFY(menu);
            for (QAction* action : menu->actions())
                items << action->text();
            menu->close();
        });
        emit view.terminalPane()->customContextMenuRequested(QPoint(5, 5));
        QTRY_VERIFY(!items.isEmpty());
        QVERIFY2(!items.contains(QStringLiteral("Set Monitor/Output Split")),
                 qPrintable(items.join(", ")));
    }
}

void TestAgwWindow::returnInAnIdleTabCallsNoServerAsANode()
{
    // The tab's host is the AGWPE server: Return says how a station is
    // called, and nothing logs in to the server's port as to a node's.
    SessionView& view = window->view(0);
    view.inputLine()->setText(QStringLiteral("info"));
    QTest::keyClick(view.inputLine(), Qt::Key_Return);
    QTRY_VERIFY(view.terminalPane()->toPlainText().contains(
        QLatin1String("127.0.0.1 is an AGWPE host: call a station under Connect (Alt+C)")));
    QVERIFY(!window->currentSession().isActive());
    QVERIFY(!view.terminalPane()->toPlainText().contains(QLatin1String("Connecting")));
}

QTEST_MAIN(TestAgwWindow)
#include "tst_agwwindow.moc"
