#include "app/MainMenus.h"

#include "access/Announcer.h"
#include "app/LanguageMenu.h"
#include "app/MacroKeys.h"
#include "app/PaneLook.h"
#include "app/SessionTabs.h"
#include "app/SessionView.h"
#include "app/ShortcutsDialog.h"
#include "app/StatusBarPanel.h"
#include "app/TransferDialogs.h"
#include "session/Session.h"
#include "settings/HostCaption.h"
#include "settings/SettingsStore.h"

#include <QMenu>
#include <QMenuBar>

namespace {

constexpr int TabShortcuts = 9;

} // namespace

MainMenus::MainMenus(QMenuBar* menuBar, QWidget* window, SettingsStore& settings, SessionTabs& tabs,
                     StatusBarPanel& status, TransferDialogs& transfers, PaneLook& look,
                     Announcer* announcer, std::function<bool()> speaking)
    : QObject(window), window(window), menuBar(menuBar), settings(settings), tabs(tabs),
      status(status), transfers(transfers), look(look), announcer(announcer),
      speaking(std::move(speaking))
{
}

Session& MainMenus::currentSession()
{
    return tabs.session(tabs.currentIndex());
}

SessionView& MainMenus::currentView()
{
    return tabs.view(tabs.currentIndex());
}

void MainMenus::follow(bool nodesMonitored)
{
    Session& s = currentSession();
    const bool connected = s.isConnected();
    // Its entries wait while the tab is connected; Quit stays at hand.
    for (QAction* entry : connectEntries)
        entry->setEnabled(!connected);
    discAction->setEnabled(s.isActive());
    // A second transfer on the same link would corrupt both.
    sendFileAction->setEnabled(connected && !s.transferRunning());
    cancelTransferAction->setEnabled(s.transferRunning());
    const MonitorFlags& flags = s.monitorFlags();
    monitorTXAction->setChecked(flags.MonitorTX != 0);
    monitorSupervisoryAction->setChecked(flags.MonitorSupervisory != 0);
    monitorUIOnlyAction->setChecked(flags.MonitorUIOnly != 0);
    monitorNodesAction->setChecked(flags.MonitorNodes != 0);
    // NODES broadcasts are a node's own; over AGWPE the flag means nothing.
    monitorNodesAction->setEnabled(nodesMonitored);
    enableColourAction->setChecked(flags.EnableColour != 0);
    for (int n = 0; n < MonitorLimits::PortCount; ++n) {
        const Session::PortItem& item = s.portItem(n);
        SetPortAction(n, item.label, item.visible, item.checked);
    }
}

void MainMenus::updateHostTexts()
{
    // Another entry may now share the edited one's address and show its port.
    updateConnectEntries();
    for (int n = 0; n < HostLimits::HostCount; ++n)
        hostSetupEntries[size_t(n)]->setText(hostSetupText(n));
}

void MainMenus::build(const std::function<void()>& windowMenus)
{
    menuBar->setFont(QFont(QStringLiteral("Aerial"), 10));

    connectMenu = menuBar->addMenu(tr("&Connect"));
    connectMenu->setObjectName(QStringLiteral("connectMenu"));
    // The entries go in by updateConnectEntries, those in use alone.
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        QAction* entry = new QAction(window);
        entry->setFont(QFont(QStringLiteral("Aerial"), 10));
        connectEntries[i] = entry;
        connect(entry, &QAction::triggered, this, [this, i] { emit connectChosen(i); });
    }
    noHostsHint = new QAction(tr("No hosts yet: add one with Setup \u2192 Setup Hosts"), window);
    noHostsHint->setObjectName(QStringLiteral("noHostsHint"));
    noHostsHint->setEnabled(false);
    connectEnd = connectMenu->addSeparator();
    // Through the same close path as the window's close button; the Connect
    // menu is never disabled, so that the item and its shortcut are always there.
    // Connected, the entries wait; the menu still opens for Quit, and says
    // why the hosts are greyed.
    connect(connectMenu, &QMenu::aboutToShow, this, [this] {
        const bool connected = tabs.currentIndex() >= 0 && currentSession().isConnected();
        const QString why =
            connected ? tr("Already connected to %1: Disconnect first (Alt+D), or open a new "
                           "tab (Ctrl+T) for another connection")
                            .arg(currentSession().hostName())
                      : QString();
        // The status bar shows it as a greyed entry is hovered.
        for (QAction* entry : connectEntries)
            entry->setStatusTip(why);
        if (connected)
            status.confirm(why);
    });
    QAction* quit = connectMenu->addAction(tr("Quit"));
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, window, &QWidget::close);

    discAction = menuBar->addAction(tr("&Disconnect"));
    connect(discAction, &QAction::triggered, this, &MainMenus::disconnectChosen);
    discAction->setEnabled(false);

    buildEditMenu();

    setupMenu = menuBar->addMenu(tr("&Setup"));
    hostsMenu = setupMenu->addMenu(tr("Setup &Hosts"));
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        QAction* entry = new QAction(hostSetupText(i), window);
        hostsMenu->addAction(entry);
        hostSetupEntries[i] = entry;
        connect(entry, &QAction::triggered, this, [this, i] { emit hostSetupChosen(i); });
    }
    fontsAction = setupMenu->addAction(tr("Setup &Fonts..."));
    connect(fontsAction, &QAction::triggered, this, &MainMenus::fontsChosen);
    chatModeAction = addCheckable(setupMenu, tr("&Chat Terminal Mode"), settings.ChatMode);
    bellsAction = addCheckable(setupMenu, tr("Enable &Bells"), settings.Bells);
    look.addColoursMenu(setupMenu);
    setupMenu->addAction(tr("Sc&rollback..."), &look, &PaneLook::askScrollback);
    new LanguageMenu(setupMenu, [this](const QString& message) { status.confirm(message); }, this);
    keepLogsAction = addSetting(setupMenu, tr("&Keep Logs"), settings.KeepLogs);
    notifyCallsAction =
        addSetting(setupMenu, tr("&Notify When My Call Appears"), settings.NotifyCalls);
    setupMenu->addAction(tr("&Macros..."), this, &MainMenus::macrosChosen);
    macroButtonsAction =
        addSetting(setupMenu, tr("Show Macro B&uttons"), settings.MacroButtons, [this] {
            for (SessionTabs::Tab& tab : tabs)
                tab.view->refreshMacros();
        });
    // Ticked while speaking, until the operator chooses; the choice is kept.
    speakAction = setupMenu->addAction(tr("&Speak New Text"));
    speakAction->setObjectName(QStringLiteral("speakNewText"));
    speakAction->setCheckable(true);
    speakAction->setChecked(speaking());
    connect(speakAction, &QAction::triggered, this, [this](bool on) {
        settings.SpeakNewText = on ? 1 : 0;
        settings.SaveSettings();
        // Said even when it stops the speaking.
        confirmToggle(speakAction, true);
    });
    speakMonitorAction = addSetting(setupMenu, tr("Speak Monitor &Text"), settings.SpeakMonitor);
    speakMonitorAction->setObjectName(QStringLiteral("speakMonitorText"));
    openLogsAction = setupMenu->addAction(tr("Open &Log Folder"));
    connect(openLogsAction, &QAction::triggered, this, &MainMenus::logFolderChosen);
    setupMenu->addAction(tr("B&eacon..."), this, &MainMenus::beaconChosen);

    // The ticks are the current session's; they are set when it becomes current.
    const MonitorFlags initial;
    monitorMenu = menuBar->addMenu(tr("&Monitor"));
    monitorTXAction = addCheckable(monitorMenu, tr("Monitor TX"), initial.MonitorTX);
    monitorSupervisoryAction = addCheckable(monitorMenu, tr("Monitor Supervisory"),
                                            initial.MonitorSupervisory);
    monitorUIOnlyAction =
        addCheckable(monitorMenu, tr("Only Monitor UI Frames"), initial.MonitorUIOnly);
    monitorNodesAction =
        addCheckable(monitorMenu, tr("Monitor NODES Broadcasts"), initial.MonitorNodes);
    enableColourAction =
        addCheckable(monitorMenu, tr("Enable Colour"), initial.EnableColour);
    for (int i = 0; i < MonitorLimits::PortCount; ++i) {
        QAction* port = addCheckable(monitorMenu, tr("Port"), 0);
        portActions[i] = port;
        port->setVisible(false);
    }
    portsEnd = monitorMenu->addSeparator();
    keepHiddenOut(monitorMenu, {portActions.begin(), portActions.end()}, portsEnd);
    heardAction = monitorMenu->addAction(tr("Heard Stations"), this, &MainMenus::heardChosen);
    heardAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));

    // The window's own menus go between.
    windowMenus();

    yappMenu = menuBar->addMenu(tr("&YAPP"));
    sendFileAction = new QAction(tr("Send File..."), window);
    setReceiveDirAction = new QAction(tr("Set Receive Directory..."), window);
    yappMenu->addAction(sendFileAction);
    yappMenu->addAction(setReceiveDirAction);
    sendFileAction->setEnabled(false);
    connect(sendFileAction, &QAction::triggered, this, &MainMenus::sendFileChosen);
    connect(setReceiveDirAction, &QAction::triggered, this,
            [this] { transfers.chooseReceiveFolder(); });
    yappMenu->addSeparator();
    cancelTransferAction =
        yappMenu->addAction(tr("Cancel Transfer"), this, &MainMenus::cancelTransferChosen);
    cancelTransferAction->setEnabled(false);
    timeoutAction =
        yappMenu->addAction(tr("Transfer Timeout..."), this, [this] { transfers.askTimeout(); });
    yappMenu->addAction(tr("Largest Received File..."), this,
                        [this] { transfers.askReceiveLimit(); });

    updateConnectEntries();

    tabsMenu = menuBar->addMenu(tr("&Tabs"));
    QAction* newTabAction =
        tabsMenu->addAction(tr("New Tab"), this, [this] { tabs.sayTab(tabs.newTab()); });
    newTabAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    QAction* closeTabAction =
        tabsMenu->addAction(tr("Close Tab"), this, [this] { tabs.close(tabs.currentIndex()); });
    closeTabAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    tabsMenu->addAction(tr("Rename Tab..."), this, [this] { tabs.rename(tabs.currentIndex()); });
    connectRestoredAction =
        addSetting(tabsMenu, tr("Connect Restored Tabs at Start"), settings.ConnectRestoredTabs);
    tabsMenu->addSeparator();
    QAction* next = tabsMenu->addAction(tr("Next Tab"), this, [this] {
        tabs.setCurrent((tabs.currentIndex() + 1) % tabs.count(), true);
    });
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    QAction* previous = tabsMenu->addAction(tr("Previous Tab"), this, [this] {
        tabs.setCurrent((tabs.currentIndex() + tabs.count() - 1) % tabs.count(), true);
    });
    previous->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    QMenu* helpMenu = menuBar->addMenu(tr("&Help"));
    helpMenu->addAction(tr("Keyboard Shortcuts..."), this, [this] {
        ShortcutsDialog dialog(window);
        dialog.exec();
    });
    helpMenu->addAction(tr("About Morvane..."), this, &MainMenus::aboutChosen);
    addMacroKeys();

    for (int n = 1; n <= TabShortcuts; ++n) {
        auto* jump = new QAction(window);
        jump->setShortcut(QKeySequence(int(Qt::ALT) | (Qt::Key_0 + n)));
        connect(jump, &QAction::triggered, this, [this, n] {
            if (n <= tabs.count())
                tabs.setCurrent(n - 1, true);
            else if (speaking())
                announcer->state(tabs.count() == 1
                                     ? tr("No tab %1: there is one tab").arg(n)
                                     : tr("No tab %1: there are %2 tabs").arg(n).arg(tabs.count()));
        });
        window->addAction(jump);
    }
}

void MainMenus::buildEditMenu()
{
    editMenu = menuBar->addMenu(tr("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    // Keys a focused input line or pane takes for itself (Ctrl+C, Ctrl+V,
    // Ctrl+A) do there what they do in any text field; the menu's items
    // work on the active pane and the input line.
    copyAction = editMenu->addAction(tr("Copy"), this, [this] { currentView().copySelection(); });
    copyAction->setObjectName(QStringLiteral("copyAction"));
    copyAction->setShortcut(QKeySequence::Copy);
    // Only while there is a selection to copy.
    copyAction->setEnabled(false);
    QAction* paste = editMenu->addAction(tr("Paste into the Input Line"), this,
                                         [this] { currentView().pasteIntoInput(); });
    paste->setShortcut(QKeySequence::Paste);
    QAction* all = editMenu->addAction(tr("Select All of the Pane"), this,
                                       [this] { currentView().selectAllOfPane(); });
    all->setShortcut(QKeySequence::SelectAll);
    editMenu->addSeparator();
    // Find in the current tab's panes; the panes' context menus offer it too.
    QAction* find = editMenu->addAction(tr("Find..."), this, [this] { currentView().openFind(); });
    find->setObjectName(QStringLiteral("findAction"));
    find->setShortcut(QKeySequence::Find);
    // F3 is a macro key; in the find bar it still finds the next match.
    QAction* next =
        editMenu->addAction(tr("Find Next"), this, [this] { currentView().findNext(true); });
    next->setObjectName(QStringLiteral("findNextAction"));
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QAction* previous =
        editMenu->addAction(tr("Find Previous"), this, [this] { currentView().findNext(false); });
    previous->setObjectName(QStringLiteral("findPreviousAction"));
    previous->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    editMenu->addSeparator();
    QAction* clear =
        editMenu->addAction(tr("Clear Pane"), this, [this] { currentView().clearPane(); });
    clear->setObjectName(QStringLiteral("clearPaneAction"));
    clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QAction* save =
        editMenu->addAction(tr("Save Pane As..."), this, [this] { currentView().savePaneAs(); });
    save->setObjectName(QStringLiteral("savePaneAction"));
    save->setShortcut(QKeySequence::Save);
}

void MainMenus::addMacroKeys()
{
    MacroKeys::addTo(window, [this](int slot) { currentView().runMacro(slot); });
}

QAction* MainMenus::addSetting(QMenu* menu, const QString& text, int& value,
                               std::function<void()> after)
{
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(value != 0);
    connect(action, &QAction::toggled, this, [this, action, &value, after](bool on) {
        value = on ? 1 : 0;
        settings.SaveSettings();
        if (after)
            after();
        confirmToggle(action);
    });
    return action;
}

QAction* MainMenus::addCheckable(QMenu* menu, const QString& text, int initial)
{
    QAction* action = new QAction(text, window);
    menu->addAction(action);
    action->setCheckable(true);
    action->setChecked(initial != 0);
    connect(action, &QAction::triggered, this, [this, action] { OnMenuToggle(action); });
    return action;
}

QString MainMenus::hostSetupText(int i) const
{
    // Sixteen items all reading "New Host" could not be told apart; the
    // number is the one --connect takes.
    return HostCaption::menuText(settings, i);
}

void MainMenus::updateConnectEntries()
{
    // Taking an item out and putting it back makes a screen reader see a new
    // object, so only an entry that started or stopped being in use goes in
    // or out. Entries change in the modal host dialog alone, while the menu
    // is closed.
    bool anyHost = false;
    QAction* after = connectEnd; // the item the next entry in use goes before
    for (int i = HostLimits::HostCount - 1; i >= 0; --i) {
        QAction* entry = connectEntries[size_t(i)];
        const bool used = !settings.Hosts[size_t(i)].params.isFree();
        anyHost = anyHost || used;
        const bool listed = connectMenu->actions().contains(entry);
        if (used) {
            entry->setText(HostCaption::menuText(settings, i));
            if (!listed)
                connectMenu->insertAction(after, entry);
            after = entry;
        } else if (listed) {
            connectMenu->removeAction(entry);
        }
        entry->setVisible(used);
    }
    // A menu with no host would hold Quit alone; the hint says where hosts are added.
    const bool hinted = connectMenu->actions().contains(noHostsHint);
    if (!anyHost && !hinted)
        connectMenu->insertAction(connectEnd, noHostsHint);
    else if (anyHost && hinted)
        connectMenu->removeAction(noHostsHint);
}

void MainMenus::keepHiddenOut(QMenu* menu, const QList<QAction*>& items, QAction* before)
{
    // A screen reader lists every item a menu holds, shown or not: hidden
    // ones stay out of it, and come back in their places when shown.
    for (QAction* item : items)
        menu->removeAction(item);
    for (QAction* item : items)
        if (item->isVisible())
            menu->insertAction(before, item);
}

void MainMenus::SetPortAction(int index, const QString& text, bool visible, bool checked)
{
    if (index < 0 || index >= MonitorLimits::PortCount)
        return;
    QAction* port = portActions[index];
    port->setText(text);
    port->setChecked(checked);
    if (port->isVisible() != visible) {
        port->setVisible(visible);
        keepHiddenOut(monitorMenu, {portActions.begin(), portActions.end()}, portsEnd);
    }
}

void MainMenus::OnMenuToggle(QAction* action)
{
    const int state = action->isChecked() ? 1 : 0;
    // The program's own switches: no node has to hear of them.
    if (action == chatModeAction || action == bellsAction) {
        (action == chatModeAction ? settings.ChatMode : settings.Bells) = state;
        settings.SaveSettings();
        confirmToggle(action);
        return;
    }
    MonitorFlags& flags = currentSession().monitorFlags();
    if (action == monitorTXAction)
        flags.MonitorTX = state;
    else if (action == monitorSupervisoryAction)
        flags.MonitorSupervisory = state;
    else if (action == monitorUIOnlyAction)
        flags.MonitorUIOnly = state;
    else if (action == monitorNodesAction)
        flags.MonitorNodes = state;
    else if (action == enableColourAction)
        flags.EnableColour = state;
    else {
        for (int n = 0; n < MonitorLimits::PortCount; ++n) {
            if (portActions[n] != action)
                continue;
            if (state)
                flags.PortMask |= PortBit(n);
            else
                flags.PortMask &= ~PortBit(n);
            break;
        }
    }
    currentSession().monitorFlagsChanged();
    confirmToggle(action);
}

void MainMenus::confirmToggle(const QAction* action, bool alwaysSaid)
{
    const QString item = QString(action->text()).remove(QLatin1Char('&'));
    status.confirm(action->isChecked() ? tr("%1: on").arg(item) : tr("%1: off").arg(item),
                   alwaysSaid);
}
