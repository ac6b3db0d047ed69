#include "stream/PaneAppender.h"
#include "app/Morvane.h"

#include "access/AnnouncementRegion.h"
#include "access/Announcer.h"
#include "access/EndSessionsQuestion.h"
#include "access/LineEditAccessible.h"
#include "access/ScreenReaderState.h"
#include "access/TabBarAccessible.h"
#include "agw/AgwLink.h"
#include "kiss/KissLink.h"
#include "agw/HostBeacon.h"
#include "app/BeaconDialog.h"
#include "app/CallDialog.h"
#include "app/CallerWindow.h"
#include "app/DesktopNotifier.h"
#include "app/FindBar.h"
#include "app/HeardWindow.h"
#include "app/MacroDialog.h"
#include "app/MacroKeys.h"
#include "app/SessionView.h"
#include "app/ShortcutsDialog.h"
#include "heard/HeardFeed.h"
#include "heard/HeardList.h"
#include "listen/Ui_ListenSession.h"
#include "session/SessionLog.h"
#include "settings/Ax25Call.h"
#include "settings/HostCaption.h"
#include "settings/PaneFont.h"
#include "settings/SettingsProfile.h"
#include "settings/TabDialog.h"
#include "settings/WindowPlacement.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHash>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int InitialWidth = 951;
constexpr int InitialHeight = 724;
constexpr int MenuBarHeight = 35;
constexpr int PaneTop = 38; // the monitor pane starts under the menu bar
constexpr int TabShortcuts = 9;
constexpr quint32 Red = 0xFFFF0000;
constexpr int ConfirmationMs = 5000; // how long the status bar shows a confirmation

// A status bar text that never widens the window: it asks for no width of
// its own and shows what does not fit cut with an ellipsis. text() and the
// accessible name keep the whole text.
class StatusLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        style()->drawItemText(&painter, area,
                              int(QStyle::visualAlignment(layoutDirection(), alignment())),
                              palette(), isEnabled(), shown, foregroundRole());
    }
};

// On a spin box whose out-of-range text becomes the nearest end of its range
// (CorrectToNearestValue): Return takes the text so corrected. QInputDialog's
// own spin box would put back the value it opened on instead.
class NearestOnReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* box = qobject_cast<QAbstractSpinBox*>(watched);
            if (box && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
                !box->hasAcceptableInput())
                box->interpretText();
        }
        return false;
    }
};

} // namespace

// The icon lives in a static library, whose resources must be registered by hand.
static void InitResources()
{
    Q_INIT_RESOURCE(morvane);
}

Morvane::Morvane(CredentialStore* credentials, QWidget* parent)
    : QMainWindow(parent), settings(credentials),
      terminal(&settings.Bells, &inboundColour, &idleBell), listen(settings, terminal, this),
      agw(settings, idleBell), callers(listen, settings)
{
    InitResources();
    // Before any line edit is made, so that every one gets it.
    LineEditAccessible::install();
    TabBarAccessible::install();
    setupUi();
    // What the screen reader says of text and events away from the focus.
    announcements = new AnnouncementRegion(statusBar);
    announcer = new Announcer(this);
    announcer->speak = [this](const QString& message) { announcements->say(message); };
    // Monitor frames are not said over a menu or a dialog the operator is in.
    announcer->hushed = [] {
        return QApplication::activePopupWidget() || QApplication::activeModalWidget();
    };
    screenReader = new ScreenReaderState(this);
    showTitle(QStringLiteral("Morvane Version %1").arg(QLatin1String(Version)));

    settings.GetSettings();
    PaneAppender::setMaxLines(settings.ScrollbackLines);
    settings.saveFailed = [this](const QString& path) {
        showLocalLine(tr("Settings could not be saved to %1\r").arg(path));
    };
    listen.server.report = [this](const QString& line) { showLocalLine(line + QLatin1Char('\r')); };
    // Callers over the air and over TCP share one limit.
    agw.roomForCaller = [this] {
        return callers.live() < settings.listenMaxSessions;
    };
    agw.busyLine = ListenServer::BusyReply;
    agw.makeKissCarrier = [] { return std::make_unique<KissLink>(); };
    callers.announcer = announcer;
    callers.speaking = [this] { return speaking(); };
    callers.sayFindResults = [this](FindBar* bar) { sayFindResults(bar); };
    callers.beep = [this] {
        if (beepFunction)
            beepFunction();
        else
            QApplication::beep();
    };
    callers.sendFile = [this](Session& session, QWidget* window) {
        macroSendsFile(session, window);
    };
    // The desktop is told of a caller while Morvane is not the window in front.
    callers.tellDesktop = [this](const QString& text) {
        if (settings.NotifyCalls == 0 || isActiveWindow())
            return;
        if (notify)
            notify(tr("Morvane"), text);
        else
            DesktopNotifier::show(tr("Morvane"), text);
    };
    connect(&callers, &CallerWindows::changed, this, [this] { showSessionStatus(); });
    connect(&agw, &AgwStations::callerArrived, this,
            [this](Ax25Session* session, int) { callerArrived(session); });
    connect(&agw, &AgwStations::callerTurnedAway, this, [this](const QByteArray& call, int host) {
        showLocalLine(tr("%1 called through %2 and was turned away: too many callers\r")
                          .arg(QString::fromUtf8(call),
                               QString::fromUtf8(settings.HostTable[host].HostName)));
        listen.noteTurnedAway(QString::fromUtf8(call), 0, true);
    });

    buildMenus();
    connect(screenReader, &ScreenReaderState::changed, this,
            [this] { speakAction->setChecked(speaking()); });
    // Said once, when new text starts being spoken because a screen reader
    // came: the operator did not ask for it and may not want it.
    screenReader->whenFirstActive([this] {
        if (settings.SpeakNewText == SettingsStore::SpeakFollowsScreenReader)
            announcer->state(tr("New text is spoken as a screen reader runs. To stop it, "
                                "untick Speak New Text in the Setup menu, Alt+S."));
    });
    listen.server.listenSaved = [this](const QString& outcome) { announcer->state(outcome); };

    tabBar = new QTabBar(this);
    tabBar->setObjectName(QStringLiteral("sessionTabs"));
    tabBar->setDocumentMode(true);
    tabBar->setExpanding(false);
    // Ctrl+PageUp/PageDown and Alt+number change tabs; the bar takes no focus.
    tabBar->setFocusPolicy(Qt::NoFocus);
    tabBar->hide(); // shown once there is a second session
    connect(tabBar, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && i != current)
            setCurrentIndex(i, true);
    });
    connect(tabBar, &QTabBar::tabBarDoubleClicked, this, [this](int i) {
        if (i >= 0)
            renameTab(i);
    });

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Morvane::keepaliveTick);
    timer->start(NodeSession::TimerInterval);

    restoreTabs();
    WindowPlacement::restore(this, QStringLiteral("MainWindowGeometry"));

    // The listen server's signals reach ListenSessions directly; the status
    // bar says at once whether it listens.
    connect(&listen.server, &ListenServer::listeningChanged, this, [this] { showSessionStatus(); });
    listen.server.startListening();
}

Morvane::~Morvane()
{
    if (!tabsRecorded)
        recordTabs();
    settings.SaveSettings();
    QObject::disconnect(timer, nullptr, this, nullptr);
    // Views go before their sessions; neither may call back into a window
    // that is already gone.
    for (Tab& tab : tabs) {
        tab.view->changed = nullptr;
        tab.view->portChanged = nullptr;
        tab.view->splitChanged = nullptr;
        delete tab.view;
        delete tab.session;
    }
    tabs.clear();
    for (CallerWindow* caller : callers.windows())
        delete caller;
    // The session windows go with the listen sessions, after this body: their
    // events must not reach the filter of a window that is already gone.
    for (Ui_ListenSession* record : qAsConst(listen.listenSessions)) {
        record->sessionWindow->removeEventFilter(this);
        record->lineEdit->removeEventFilter(this);
    }
}

void Morvane::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MorvaneClass"));
    resize(InitialWidth, InitialHeight);
    setFont(QFont(QStringLiteral("Arial"), 12));
    setWindowIcon(QIcon(QStringLiteral(":/Morvane/Morvane.ico")));
    centralWidget = new QWidget(this);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(centralWidget);
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->setGeometry(0, 0, InitialWidth, MenuBarHeight);
    setMenuBar(menuBar);
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(statusBar);
    setWindowTitle(QCoreApplication::translate("MorvaneClass", "Morvane"));
}

void Morvane::buildMenus()
{
    menuBar->setFont(QFont(QStringLiteral("Aerial"), 10));

    connectMenu = menuBar->addMenu(tr("&Connect"));
    connectMenu->setObjectName(QStringLiteral("connectMenu"));
    // The entries go in by updateConnectEntries, those in use alone.
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        QAction* entry = new QAction(this);
        entry->setFont(QFont(QStringLiteral("Aerial"), 10));
        connectEntries[i] = entry;
        connect(entry, &QAction::triggered, this, [this, i] { Connect(i); });
    }
    noHostsHint = new QAction(tr("No hosts yet: add one with Setup \u2192 Setup Hosts"), this);
    noHostsHint->setObjectName(QStringLiteral("noHostsHint"));
    noHostsHint->setEnabled(false);
    connectEnd = connectMenu->addSeparator();
    // Through the same close path as the window's close button; the Connect
    // menu is never disabled, so that the item and its shortcut are always there.
    // Connected, the entries wait; the menu still opens for Quit, and says
    // why the hosts are greyed.
    connect(connectMenu, &QMenu::aboutToShow, this, [this] {
        const bool connected = current >= 0 && currentSession().isConnected();
        const QString why =
            connected ? tr("Already connected to %1: Disconnect first (Alt+D), or open a new "
                           "tab (Ctrl+T) for another connection")
                            .arg(currentSession().hostName())
                      : QString();
        // The status bar shows it as a greyed entry is hovered.
        for (QAction* entry : connectEntries)
            entry->setStatusTip(why);
        if (connected)
            confirm(why);
    });
    QAction* quit = connectMenu->addAction(tr("Quit"));
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    discAction = menuBar->addAction(QStringLiteral("&Disconnect"));
    connect(discAction, &QAction::triggered, this, &Morvane::Disconnect);
    discAction->setEnabled(false);

    buildEditMenu();

    setupMenu = menuBar->addMenu(tr("&Setup"));
    hostsMenu = setupMenu->addMenu(QStringLiteral("Setup &Hosts"));
    for (int i = 0; i < HostLimits::HostCount; ++i) {
        QAction* entry = new QAction(hostSetupText(i), this);
        hostsMenu->addAction(entry);
        hostSetupEntries[i] = entry;
        connect(entry, &QAction::triggered, this, [this, i] { SetupHosts(i); });
    }
    fontsAction = setupMenu->addAction(tr("Setup &Fonts..."));
    connect(fontsAction, &QAction::triggered, this, &Morvane::selFont);
    chatModeAction =
        addCheckable(setupMenu, tr("&Chat Terminal Mode"), settings.ChatMode);
    bellsAction = addCheckable(setupMenu, tr("Enable &Bells"), settings.Bells);
    buildPaneColoursMenu();
    setupMenu->addAction(tr("Sc&rollback..."), this, &Morvane::setScrollback);
    keepLogsAction = addSetting(setupMenu, tr("&Keep Logs"), settings.KeepLogs);
    notifyCallsAction =
        addSetting(setupMenu, tr("&Notify When My Call Appears"), settings.NotifyCalls);
    setupMenu->addAction(tr("&Macros..."), this, &Morvane::editMacros);
    macroButtonsAction =
        addSetting(setupMenu, tr("Show Macro B&uttons"), settings.MacroButtons, [this] {
            for (Tab& tab : tabs)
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
    connect(openLogsAction, &QAction::triggered, this, [this] {
        // The desktop cannot open a folder that is not there yet.
        const QString folder = SessionLog::logsRoot();
        QDir().mkpath(folder);
        const QUrl url = QUrl::fromLocalFile(folder);
        if (urlOpener ? urlOpener(url) : QDesktopServices::openUrl(url))
            return;
        // Without a file manager nothing would happen at all: say where they are.
        QMessageBox box(QMessageBox::Information, tr("Open Log Folder"),
                        tr("No file manager opened the log folder. The logs are in:\n%1")
                            .arg(QDir::toNativeSeparators(folder)),
                        QMessageBox::Ok, this);
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        box.exec();
    });
    setupMenu->addAction(tr("B&eacon..."), this, &Morvane::setupBeacon);

    // The ticks are the current session's; they are set when it becomes current.
    const MonitorFlags initial;
    monitorMenu = menuBar->addMenu(tr("&Monitor"));
    monitorTXAction = addCheckable(monitorMenu, QStringLiteral("Monitor TX"), initial.MonitorTX);
    monitorSupervisoryAction = addCheckable(monitorMenu, QStringLiteral("Monitor Supervisory"),
                                            initial.MonitorSupervisory);
    monitorUIOnlyAction =
        addCheckable(monitorMenu, QStringLiteral("Only Monitor UI Frames"), initial.MonitorUIOnly);
    monitorNodesAction =
        addCheckable(monitorMenu, QStringLiteral("Monitor NODES Broadcasts"), initial.MonitorNodes);
    enableColourAction =
        addCheckable(monitorMenu, QStringLiteral("Enable Colour"), initial.EnableColour);
    for (int i = 0; i < MonitorLimits::PortCount; ++i) {
        QAction* port = addCheckable(monitorMenu, QStringLiteral("Port"), 0);
        portActions[i] = port;
        port->setVisible(false);
    }
    portsEnd = monitorMenu->addSeparator();
    keepHiddenOut(monitorMenu, {portActions.begin(), portActions.end()}, portsEnd);
    heardAction = monitorMenu->addAction(tr("Heard Stations"), this, &Morvane::showHeardStations);
    heardAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));

    listenMenu = menuBar->addMenu(tr("&Listen"));
    listenMenu->setObjectName(QStringLiteral("listenMenu"));
    listenAction = listenMenu->addAction(tr("Listen Settings..."));
    listenAction->setObjectName(QStringLiteral("listenAction"));
    connect(listenAction, &QAction::triggered, this, &Morvane::ListenSlot);
    QAction* callersAction = listenMenu->addAction(tr("Callers..."));
    callersAction->setObjectName(QStringLiteral("callersAction"));
    connect(callersAction, &QAction::triggered, this, [this] { listen.showCallers(); });
    QAction* closeLeftAction = listenMenu->addAction(tr("Close Windows of Callers Who Left"));
    closeLeftAction->setObjectName(QStringLiteral("closeLeftCallersAction"));
    connect(closeLeftAction, &QAction::triggered, this, [this] {
        const int left = listen.leftCount();
        listen.closeWindowsOfCallersWhoLeft();
        confirm(left == 1 ? tr("Closed the window of 1 caller who left")
                          : tr("Closed the windows of %1 callers who left").arg(left));
    });
    // Only while there is something to close.
    closeLeftAction->setEnabled(false);
    connect(&listen, &ListenSessions::callersChanged, closeLeftAction,
            [this, closeLeftAction] { closeLeftAction->setEnabled(listen.leftCount() > 0); });

    yappMenu = menuBar->addMenu(tr("&YAPP"));
    sendFileAction = new QAction(tr("Send File..."), this);
    setReceiveDirAction = new QAction(tr("Set Receive Directory..."), this);
    yappMenu->addAction(sendFileAction);
    yappMenu->addAction(setReceiveDirAction);
    sendFileAction->setEnabled(false);
    connect(sendFileAction, &QAction::triggered, this, &Morvane::doYAPPSend);
    connect(setReceiveDirAction, &QAction::triggered, this, &Morvane::doYAPPSetRX);
    yappMenu->addSeparator();
    cancelTransferAction =
        yappMenu->addAction(tr("Cancel Transfer"), this, &Morvane::cancelTransfer);
    cancelTransferAction->setEnabled(false);
    timeoutAction =
        yappMenu->addAction(tr("Transfer Timeout..."), this, &Morvane::setTransferTimeout);
    yappMenu->addAction(tr("Largest Received File..."), this, &Morvane::setReceiveLimit);

    transferLabel = new StatusLabel(this);
    transferLabel->setObjectName(QStringLiteral("transferStatus"));
    transferBar = new QProgressBar(this);
    transferBar->setObjectName(QStringLiteral("transferProgress"));
    transferBar->setMaximumWidth(200);
    transferBar->setTextVisible(false);
    // Where the current tab stands, and listening; a transfer takes its place.
    sessionLabel = new StatusLabel(this);
    sessionLabel->setObjectName(QStringLiteral("sessionStatus"));
    statusBar->addWidget(sessionLabel, 1);
    statusBar->addWidget(transferLabel, 1);
    statusBar->addPermanentWidget(transferBar);
    reconnectLabel = new QLabel(this);
    reconnectLabel->setObjectName(QStringLiteral("reconnectStatus"));
    statusBar->addPermanentWidget(reconnectLabel);
    reconnectLabel->hide();
    transferLabel->hide();
    transferBar->hide();
    // At most four times a second, and only while a transfer runs.
    statusTimer = new QTimer(this);
    statusTimer->setInterval(NodeSession::TransferTickMs);
    connect(statusTimer, &QTimer::timeout, this, &Morvane::showTransferStatus);

    updateConnectEntries();

    tabsMenu = menuBar->addMenu(tr("&Tabs"));
    QAction* newTabAction = tabsMenu->addAction(tr("New Tab"), this, [this] { sayTab(newTab()); });
    newTabAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    QAction* closeTabAction =
        tabsMenu->addAction(tr("Close Tab"), this, [this] { closeTab(current); });
    closeTabAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    tabsMenu->addAction(tr("Rename Tab..."), this, [this] { renameTab(current); });
    connectRestoredAction =
        addSetting(tabsMenu, tr("Connect Restored Tabs at Start"), settings.ConnectRestoredTabs);
    tabsMenu->addSeparator();
    QAction* next = tabsMenu->addAction(
        tr("Next Tab"), this, [this] { setCurrentIndex((current + 1) % sessionCount(), true); });
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    QAction* previous = tabsMenu->addAction(tr("Previous Tab"), this, [this] {
        setCurrentIndex((current + sessionCount() - 1) % sessionCount(), true);
    });
    previous->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    QMenu* helpMenu = menuBar->addMenu(tr("&Help"));
    helpMenu->addAction(tr("Keyboard Shortcuts..."), this, [this] {
        ShortcutsDialog dialog(this);
        dialog.exec();
    });
    helpMenu->addAction(tr("About Morvane..."), this, &Morvane::about);
    addMacroKeys();

    menuBar->installEventFilter(this);
    for (QAction* item : menuBar->actions())
        if (item->menu())
            item->menu()->installEventFilter(this);

    for (int n = 1; n <= TabShortcuts; ++n) {
        auto* jump = new QAction(this);
        jump->setShortcut(QKeySequence(int(Qt::ALT) | (Qt::Key_0 + n)));
        connect(jump, &QAction::triggered, this, [this, n] {
            if (n <= sessionCount())
                setCurrentIndex(n - 1, true);
            else if (speaking())
                announcer->state(
                    sessionCount() == 1
                        ? tr("No tab %1: there is one tab").arg(n)
                        : tr("No tab %1: there are %2 tabs").arg(n).arg(sessionCount()));
        });
        addAction(jump);
    }
}

void Morvane::buildEditMenu()
{
    editMenu = menuBar->addMenu(tr("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    // Keys a focused input line or pane takes for itself (Ctrl+C, Ctrl+V,
    // Ctrl+A) do there what they do in any text field; the menu's items
    // work on the active pane and the input line.
    copyAction =
        editMenu->addAction(tr("Copy"), this, [this] { view(current).copySelection(); });
    copyAction->setObjectName(QStringLiteral("copyAction"));
    copyAction->setShortcut(QKeySequence::Copy);
    // Only while there is a selection to copy.
    copyAction->setEnabled(false);
    QAction* paste = editMenu->addAction(tr("Paste into the Input Line"), this,
                                         [this] { view(current).pasteIntoInput(); });
    paste->setShortcut(QKeySequence::Paste);
    QAction* all = editMenu->addAction(tr("Select All of the Pane"), this,
                                       [this] { view(current).selectAllOfPane(); });
    all->setShortcut(QKeySequence::SelectAll);
    editMenu->addSeparator();
    // Find in the current tab's panes; the panes' context menus offer it too.
    QAction* find = editMenu->addAction(tr("Find..."), this, [this] { view(current).openFind(); });
    find->setObjectName(QStringLiteral("findAction"));
    find->setShortcut(QKeySequence::Find);
    // F3 is a macro key; in the find bar it still finds the next match.
    QAction* next =
        editMenu->addAction(tr("Find Next"), this, [this] { view(current).findNext(true); });
    next->setObjectName(QStringLiteral("findNextAction"));
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QAction* previous =
        editMenu->addAction(tr("Find Previous"), this, [this] { view(current).findNext(false); });
    previous->setObjectName(QStringLiteral("findPreviousAction"));
    previous->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    editMenu->addSeparator();
    QAction* clear =
        editMenu->addAction(tr("Clear Pane"), this, [this] { view(current).clearPane(); });
    clear->setObjectName(QStringLiteral("clearPaneAction"));
    clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QAction* save =
        editMenu->addAction(tr("Save Pane As..."), this, [this] { view(current).savePaneAs(); });
    save->setObjectName(QStringLiteral("savePaneAction"));
    save->setShortcut(QKeySequence::Save);
}

void Morvane::addMacroKeys()
{
    MacroKeys::addTo(this, [this](int slot) { view(current).runMacro(slot); });
}

void Morvane::editMacros()
{
    MacroDialog dialog(settings, session(current).host(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (Tab& tab : tabs)
        tab.view->refreshMacros();
}

QAction* Morvane::addSetting(QMenu* menu, const QString& text, int& value,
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

QAction* Morvane::addCheckable(QMenu* menu, const QString& text, int initial)
{
    QAction* action = new QAction(text, this);
    menu->addAction(action);
    action->setCheckable(true);
    action->setChecked(initial != 0);
    connect(action, &QAction::triggered, this, [this, action] { OnMenuToggle(action); });
    return action;
}

QString Morvane::hostSetupText(int i) const
{
    // Sixteen items all reading "New Host" could not be told apart; the
    // number is the one --connect takes.
    return HostCaption::menuText(settings, i);
}

void Morvane::updateConnectEntries()
{
    // Taking an item out and putting it back makes a screen reader see a new
    // object, so only an entry that started or stopped being in use goes in
    // or out. Entries change in the modal host dialog alone, while the menu
    // is closed.
    bool anyHost = false;
    QAction* after = connectEnd; // the item the next entry in use goes before
    for (int i = HostLimits::HostCount - 1; i >= 0; --i) {
        QAction* entry = connectEntries[size_t(i)];
        const bool used = !settings.HostTable[size_t(i)].isFree();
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

void Morvane::keepHiddenOut(QMenu* menu, const QList<QAction*>& items, QAction* before)
{
    // A screen reader lists every item a menu holds, shown or not: hidden
    // ones stay out of it, and come back in their places when shown.
    for (QAction* item : items)
        menu->removeAction(item);
    for (QAction* item : items)
        if (item->isVisible())
            menu->insertAction(before, item);
}

// ---- Tabs ----

int Morvane::newTab()
{
    auto* session = new NodeSession(settings, idleBell);
    if (pauseFunction)
        session->setPause(pauseFunction);
    return addTab(session);
}

void Morvane::wireView(SessionView* view, Session* session)
{
    view->beep = [this] {
        if (beepFunction)
            beepFunction();
        else
            QApplication::beep();
    };
    view->setPaneFont(PaneFont::stored());
    // Above the central widget and the status bar, whose places it shares;
    // it starts below the menu bar and the tab bar, so they stay reachable.
    view->raise();
    view->changed = [this, view] {
        const int i = indexOf(view);
        if (i < 0)
            return;
        // Another tab's text may name its port because of this one's host.
        updateTabTexts();
        if (i == current)
            followCurrent();
    };
    view->portChanged = [this, view](int index, const QString& label, bool visible, bool checked) {
        if (indexOf(view) == current)
            SetPortAction(index, label, visible, checked);
    };
    view->splitChanged = [this] { LayoutPanes(geometry()); };
    view->timestampsChanged = [this] {
        for (Tab& tab : tabs)
            tab.view->applyTimestamps();
    };
    view->sendFile = [this, view] {
        const int i = indexOf(view);
        if (i >= 0)
            macroSendsFile(this->session(i), this);
    };
    auto feed = std::make_shared<HeardFeed>(
        [this, view] { return heardList(indexOf(view)); },
        [this, session] { return QString::fromUtf8(settings.HostTable[session->host()].User); });
    view->monitorShown = [feed](const TextRuns& runs) { feed->feed(runs); };
    view->mentionedCall = [this, view](const QString& excerpt) {
        const int i = indexOf(view);
        if (i < 0)
            return;
        updateTabText(i);
        if (settings.NotifyCalls == 0 || (i == current && isActiveWindow()))
            return;
        Session& mentioned = this->session(i);
        const QString title = tr("%1 on %2")
                                  .arg(QString::fromUtf8(settings.HostTable[mentioned.host()].User),
                                       mentioned.hostName());
        if (notify)
            notify(title, excerpt);
        else
            DesktopNotifier::show(title, excerpt);
    };
    view->setAnnouncer(announcer);
    view->tabName = [this, view] {
        const int i = indexOf(view);
        return i < 0 ? QString() : tabLabel(i);
    };
    view->speakText = [this] { return speaking(); };
    view->speakMonitor = [this] { return speaking() && settings.SpeakMonitor != 0; };
    sayFindResults(view->findBar());
    // What happens in a tab not shown is told in a word, with its number.
    view->backgroundCue = [this, view](const QString& message) {
        const int i = indexOf(view);
        if (i >= 0 && speaking())
            announcer->state(tr("Tab %1: %2").arg(i + 1).arg(message));
    };
    view->copyChanged = [this, view] {
        if (indexOf(view) == current)
            copyAction->setEnabled(view->canCopy());
    };
    view->confirmed = [this](const QString& message) { confirm(message); };
    view->finished = [this, view](const QString& fileName, bool ended) {
        notifyTransferEnd(indexOf(view), fileName, ended);
    };
}

int Morvane::addTab(Session* session)
{
    auto* view = new SessionView(*session, settings, this);
    wireView(view, session);
    tabs.push_back({session, view, QString()});
    const int i = sessionCount() - 1;
    tabBar->addTab(QString());
    updateTabText(i);
    tabBar->setVisible(sessionCount() > 1);
    setCurrentIndex(i);
    LayoutPanes(geometry());
    return i;
}

namespace {

// Ends a session that is about to go: a node's socket is closed at once.
void endSession(Session* session)
{
    if (auto* node = qobject_cast<NodeSession*>(session)) {
        node->SocketFlush();
        node->Disconnect();
        node->clientSocket()->abort();
    } else {
        session->Disconnect();
    }
}

} // namespace

void Morvane::replaceSession(int i, Session* session)
{
    Tab& tab = tabs[size_t(i)];
    Session* old = tab.session;
    SessionView* oldView = tab.view;
    oldView->changed = nullptr;
    oldView->portChanged = nullptr;
    endSession(old);
    tab.session = session;
    tab.view = new SessionView(*session, settings, this);
    wireView(tab.view, session);
    delete oldView;
    delete old;
    updateTabText(i);
    current = -1;
    setCurrentIndex(i);
    LayoutPanes(geometry());
}

QTcpSocket* Morvane::clientSocket()
{
    NodeSession* node = nodeSessionOf(current);
    return node ? node->clientSocket() : nullptr;
}

void Morvane::closeTab(int i)
{
    if (i < 0 || i >= sessionCount())
        return;
    Session& s = session(i);
    if (s.isActive()) {
        QString text = tr("Close this tab? Its session is connected.");
        if (s.transferRunning())
            text = tr("Close this tab? A YAPP transfer is running on it.");
        else if (s.reconnectPending())
            text = tr("Close this tab? It is waiting to connect again.");
        else if (!s.isConnected())
            text = tr("Close this tab? It is connecting.");
        if (!EndSessionsQuestion::ask(this, text))
            return;
    }
    if (sessionCount() == 1) {
        // The last tab stays: its session ends and it is idle again.
        s.Disconnect();
        return;
    }
    Tab tab = tabs[size_t(i)];
    tabs.erase(tabs.begin() + i);
    tab.view->changed = nullptr;
    tab.view->portChanged = nullptr;
    // Its own Disconnect first: a transfer ends and says so in the log.
    endSession(tab.session);
    delete tab.view;
    delete tab.session;
    tabBar->blockSignals(true);
    tabBar->removeTab(i);
    tabBar->blockSignals(false);
    updateTabTexts();
    tabBar->setVisible(sessionCount() > 1);
    current = -1;
    setCurrentIndex(qMin(i, sessionCount() - 1), true);
    LayoutPanes(geometry());
}

void Morvane::setCurrentIndex(int i, bool said)
{
    if (i < 0 || i >= sessionCount())
        return;
    current = i;
    for (int n = 0; n < sessionCount(); ++n)
        tabs[size_t(n)].view->setVisible(n == i);
    SessionView& shown = view(i);
    const int newLines = shown.unseenLines();
    const bool mentioned = shown.wasMentioned();
    shown.markSeen();
    tabBar->blockSignals(true);
    tabBar->setCurrentIndex(i);
    tabBar->blockSignals(false);
    updateTabText(i);
    followCurrent();
    shown.inputLine()->setFocus(Qt::OtherFocusReason);
    if (said)
        sayTab(i, newLines, mentioned);
}

void Morvane::sayTab(int i, int newLines, bool mentioned)
{
    if (i < 0 || i >= sessionCount() || !speaking())
        return;
    // The focus goes to the tab's input line, whose name is all a screen
    // reader says of the change: which tab it is is told here.
    QString words =
        tr("Tab %1 of %2: %3").arg(i + 1).arg(sessionCount()).arg(tabBar->accessibleTabName(i));
    QStringList came;
    if (newLines == 1)
        came << tr("1 new line");
    else if (newLines > 1)
        came << tr("%1 new lines").arg(newLines);
    if (mentioned)
        came << tr("your call appeared");
    if (!came.isEmpty())
        words += QStringLiteral(". ") + came.join(QStringLiteral(", "));
    announcer->state(words);
}

int Morvane::indexOf(const SessionView* v) const
{
    for (size_t n = 0; n < tabs.size(); ++n)
        if (tabs[n].view == v)
            return int(n);
    return -1;
}

void Morvane::restoreTabs()
{
    const QList<SavedTab> saved = settings.Tabs;
    const int savedCurrent = settings.CurrentTab;
    const int currentHost = settings.CurrentHost;
    for (const SavedTab& tab : saved) {
        settings.CurrentHost = tab.host; // a new session takes its host from it
        const int i = newTab();
        tabs[size_t(i)].name = tab.name;
        // It stood for its host in the last run, unless it was never used
        // there: a New Tab comes back new.
        tabs[size_t(i)].used = tab.used && !settings.HostTable[size_t(tab.host)].isFree();
        updateTabTexts();
    }
    settings.CurrentHost = currentHost;
    if (tabs.empty())
        newTab();
    // In their order; each attempt runs while the next one starts.
    if (settings.ConnectRestoredTabs != 0) {
        for (int i = 0; i < saved.size() && i < sessionCount(); ++i) {
            const int host = saved.at(i).host;
            NodeSession* node = nodeSessionOf(i);
            if (!node || !saved.at(i).connected || settings.HostTable[size_t(host)].isFree())
                continue;
            if (settings.isAx25(host)) {
                // An AX.25 host's tab comes back on the channel: monitoring,
                // the heard list filling, calls to the operator taken (over
                // AGWPE), and no station called again by itself.
                auto* ax25 = new Ax25Session(agw.carrier(host), settings, idleBell, host);
                ax25->showMonitor(true);
                replaceSession(i, ax25);
                ax25->stayOnChannel();
            } else {
                node->Connect(host);
            }
        }
        settings.CurrentHost = currentHost;
    }
    setCurrentIndex(qBound(0, savedCurrent, sessionCount() - 1));
}

void Morvane::recordTabs()
{
    settings.Tabs.clear();
    for (const Tab& tab : tabs)
        settings.Tabs.append(
            {tab.session->host(), tab.name, tab.session->isActive(), tab.used});
    settings.CurrentTab = current;
}

void Morvane::setTabName(int i, const QString& name)
{
    if (i < 0 || i >= sessionCount())
        return;
    tabs[size_t(i)].name = name.simplified().left(SettingsStore::TabNameLimit);
    updateTabText(i);
}

void Morvane::renameTab(int i)
{
    if (i < 0 || i >= sessionCount())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Rename Tab"),
                                               tr("Name of this tab (empty: the host's name):"),
                                               QLineEdit::Normal, tabName(i), &ok);
    if (ok)
        setTabName(i, name);
}

QString Morvane::tabText(int i) const
{
    return tabBar->tabText(i);
}

QString Morvane::tabLabel(int i) const
{
    const Tab& tab = tabs[size_t(i)];
    if (!tab.name.isEmpty())
        return tab.name;
    const QString address = tab.session->hostName();
    // A named entry reads as "Home node (127.0.0.1)".
    const int entry = tab.session->host();
    const QString label = entry >= 0 && entry < HostLimits::HostCount
                              ? settings.HostLabels[size_t(entry)]
                              : QString();
    const QString host = HostCaption::titled(label, address);
    // A station reached through a TNC server is named by its call.
    const auto* ax25 = qobject_cast<const Ax25Session*>(tab.session);
    if (ax25 && ax25->isUnproto())
        return tr("Unproto %1 via %2").arg(QString::fromUtf8(ax25->station().call), host);
    if (ax25 && !ax25->station().call.isEmpty())
        return tr("%1 via %2").arg(QString::fromUtf8(ax25->station().call), host);
    // A tab that has never connected stands for no host yet.
    if (!tab.used || address.isEmpty())
        return tr("New Tab");
    for (size_t n = 0; n < tabs.size(); ++n) {
        if (int(n) != i && tabs[n].used && tabs[n].session->hostName() == address)
            return HostCaption::titled(
                label, QStringLiteral("%1:%2").arg(address).arg(tab.session->hostPort()));
    }
    return host;
}

void Morvane::updateTabTexts()
{
    for (int n = 0; n < sessionCount(); ++n)
        updateTabText(n);
}

void Morvane::updateTabText(int i)
{
    Session& s = session(i);
    if (s.isActive() && !tabs[size_t(i)].used) {
        // Its first connection: the tabs of the same host now tell their ports.
        tabs[size_t(i)].used = true;
        updateTabTexts();
        return;
    }
    QString name = tabLabel(i);
    QString mark;
    if (s.transferRunning())
        mark = QStringLiteral("\u21C5 "); // a transfer runs
    else if (s.isConnected())
        mark = QStringLiteral("\u25CF "); // connected
    else
        mark = QStringLiteral("\u25CB "); // not connected
    if (view(i).wasMentioned())
        name += QStringLiteral(" !"); // the operator's call appeared
    else if (view(i).hasUnseenText())
        name += QStringLiteral(" *");
    tabBar->setTabText(i, mark + name);
    // The marks read as words.
    QString words = tabLabel(i);
    if (s.transferRunning())
        words += tr(", transferring");
    else if (s.isConnected())
        words += tr(", connected");
    else
        words += tr(", not connected");
    if (view(i).wasMentioned())
        words += tr(", your call appeared");
    else if (view(i).hasUnseenText())
        words += tr(", new text");
    tabBar->setAccessibleTabName(i, words);
    tabBar->setTabToolTip(i, words);
}

void Morvane::showTitle(const QString& title)
{
    // The profile is named here, in the title's own dash style, rather than
    // by the desktop's application name, which Qt joins with another dash.
    const QString profile = SettingsProfile::name();
    setWindowTitle(profile.isEmpty() ? title : tr("%1 - profile %2").arg(title, profile));
}

void Morvane::followCurrent()
{
    if (current < 0 || current >= sessionCount())
        return;
    Session& s = session(current);
    showTitle(view(current).title());
    const bool connected = s.isConnected();
    // Its entries wait while the tab is connected; Quit stays at hand.
    for (QAction* entry : connectEntries)
        entry->setEnabled(!connected);
    discAction->setEnabled(s.isActive());
    // A second transfer on the same link would corrupt both.
    sendFileAction->setEnabled(connected && !s.transferRunning());
    cancelTransferAction->setEnabled(s.transferRunning());
    showSessionStatus();
    if (s.transferRunning())
        statusTimer->start();
    showTransferStatus();
    showReconnectStatus();
    const MonitorFlags& flags = s.monitorFlags();
    monitorTXAction->setChecked(flags.MonitorTX != 0);
    monitorSupervisoryAction->setChecked(flags.MonitorSupervisory != 0);
    monitorUIOnlyAction->setChecked(flags.MonitorUIOnly != 0);
    monitorNodesAction->setChecked(flags.MonitorNodes != 0);
    // NODES broadcasts are a node's own; over AGWPE the flag means nothing.
    monitorNodesAction->setEnabled(nodeSessionOf(current) != nullptr);
    enableColourAction->setChecked(flags.EnableColour != 0);
    for (int n = 0; n < MonitorLimits::PortCount; ++n) {
        const Session::PortItem& item = s.portItem(n);
        SetPortAction(n, item.label, item.visible, item.checked);
    }
    if (heardWindow && heardWindow->isVisible())
        refreshHeardWindow();
    copyAction->setEnabled(view(current).canCopy());
}

void Morvane::setupBeacon()
{
    const int host = session(current).host();
    const QString name = QString::fromUtf8(settings.HostTable[host].HostName);
    if (!settings.isAx25(host)) {
        QMessageBox::information(
            this, tr("Beacon"),
            tr("A beacon goes out through an AGWPE server or a KISS TNC "
               "(Direwolf and the like); the current tab's host%1 is a node, "
               "which sends its own.")
                .arg(name.isEmpty() ? QString() : QStringLiteral(", ") + name));
        return;
    }
    const SettingsStore::Beacon& stored = settings.HostBeacons[size_t(host)];
    QString next = tr("none: the beacon is off");
    if (stored.minutes > 0) {
        const HostBeacon* beacon = agw.beacon(host);
        const qint64 at = beacon ? beacon->nextAtMs() : -1;
        next = at < 0
                   ? (settings.isKiss(host) ? tr("none while the KISS TNC is not connected")
                                            : tr("none while the AGWPE server is not connected"))
                   : QDateTime::fromMSecsSinceEpoch(qMax(at, QDateTime::currentMSecsSinceEpoch()))
                         .toString(QStringLiteral("HH:mm"));
    }
    BeaconDialog dialog(stored, name, next, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    settings.HostBeacons[size_t(host)] = dialog.beacon();
    settings.SaveSettings();
    if (HostBeacon* beacon = agw.beacon(host))
        beacon->settingsChanged();
}

HeardList* Morvane::heardList(int i)
{
    if (i < 0 || i >= sessionCount())
        return nullptr;
    const Session& s = session(i);
    return heard.list(HeardStations::hostKey(s.hostName(), s.hostPort()));
}

void Morvane::refreshHeardWindow()
{
    HeardList* list = heardList(current);
    const QString title = list ? session(current).hostName() + QLatin1Char(':') +
                                     QString::number(session(current).hostPort())
                               : QString();
    const bool agwHost = list && settings.isAx25(session(current).host());
    heardWindow->showList(list, title, agwHost);
}

void Morvane::showHeardStations()
{
    if (!heardWindow) {
        heardWindow = new HeardWindow(this);
        // A station of an AGWPE host: the call dialog, on the port it was heard on.
        connect(heardWindow, &HeardWindow::stationChosen, this,
                [this](const QString& call, int port) {
                    connectAgw(session(current).host(), call, qMax(0, port - 1));
                });
    }
    refreshHeardWindow();
    heardWindow->show();
    heardWindow->raise();
    heardWindow->activateWindow();
}

void Morvane::showLocalLine(const QString& text)
{
    if (current >= 0 && current < sessionCount())
        session(current).showLocalLine(text, Red);
}

// ---- Connection ----

void Morvane::Connect(int i)
{
    if (i < 0 || i >= HostLimits::HostCount)
        return;
    if (settings.isAx25(i)) {
        connectAgw(i);
        return;
    }
    if (!nodeSessionOf(current)) {
        auto* node = new NodeSession(settings, idleBell);
        if (pauseFunction)
            node->setPause(pauseFunction);
        if (currentSession().isActive())
            addTab(node);
        else
            replaceSession(current, node);
    }
    nodeSessionOf(current)->Connect(i);
}

void Morvane::connectAgw(int host, const QString& call, int radioPort)
{
    const QString wrong = Ax25Call::problem(Ax25Call::normalised(settings.HostTable[host].User));
    if (!wrong.isEmpty()) {
        QMessageBox::information(
            this, tr("Morvane"),
            (settings.isKiss(host) ? tr("%1 is a KISS TNC: its user name is your call.\n\n%2\n\n"
                                        "Set it in Setup Hosts.")
                                   : tr("%1 is an AGWPE host: its user name is your call.\n\n%2\n\n"
                                        "Set it in Setup Hosts."))
                .arg(QString::fromUtf8(settings.HostTable[host].HostName), wrong));
        return;
    }
    Ax25Carrier& link = agw.carrier(host);
    link.open(); // its radio ports may be known by the time the dialog closes
    CallDialog dialog(recentCalls(host), link.ports(), this);
    dialog.setLastUnproto(settings.HostUnproto[size_t(host)]);
    if (!call.isEmpty())
        dialog.offerCall(call, radioPort);
    // The server names its ports a moment after the link comes up.
    const QMetaObject::Connection ports =
        connect(&link, &Ax25Carrier::portsChanged, &dialog,
                [&dialog, &link] { dialog.setRadioPorts(link.ports()); });
    const int answer = dialog.exec();
    disconnect(ports);
    if (answer != QDialog::Accepted)
        return;
    if (dialog.monitorOnly())
        stayOnChannel(host);
    else if (dialog.unproto())
        startUnproto(host, dialog.station());
    else
        connectStation(host, dialog.station());
}

Ax25Session* Morvane::freeAgwSession(int host)
{
    auto* ax25 = qobject_cast<Ax25Session*>(&currentSession());
    // A tab only on the channel of this host calls from where it is.
    const bool busy = ax25 && ax25->isActive() && !(ax25->isOnChannel() && ax25->isIdle());
    if (!ax25 || ax25->host() != host || busy || &ax25->carrier() != &agw.carrier(host)) {
        ax25 = new Ax25Session(agw.carrier(host), settings, idleBell, host);
        ax25->showMonitor(true);
        if (currentSession().isActive())
            addTab(ax25);
        else
            replaceSession(current, ax25);
    }
    return ax25;
}

int Morvane::startUnproto(int host, const Ax25Session::Station& destination)
{
    host = qBound(0, host, HostLimits::HostCount - 1);
    settings.CurrentHost = host;
    settings.HostUnproto[size_t(host)] = CallDialog::recentText(destination);
    settings.SaveSettings();
    Ax25Session* ax25 = freeAgwSession(host);
    ax25->startUnproto(destination);
    return current;
}

int Morvane::stayOnChannel(int host)
{
    host = qBound(0, host, HostLimits::HostCount - 1);
    settings.CurrentHost = host;
    Ax25Session* ax25 = freeAgwSession(host);
    ax25->stayOnChannel();
    return current;
}

int Morvane::connectStation(int host, const Ax25Session::Station& station)
{
    host = qBound(0, host, HostLimits::HostCount - 1);
    settings.CurrentHost = host;
    noteRecentCall(host, station);
    Ax25Session* ax25 = freeAgwSession(host);
    ax25->callStation(station);
    return current;
}

QStringList Morvane::recentCalls(int host) const
{
    return settings.HostRecentCalls[size_t(host)];
}

void Morvane::noteRecentCall(int host, const Ax25Session::Station& station)
{
    QStringList& recent = settings.HostRecentCalls[size_t(host)];
    const QString line = CallDialog::recentText(station);
    recent.removeAll(line);
    recent.prepend(line);
    while (recent.size() > SettingsStore::MaxRecentCalls)
        recent.removeLast();
    settings.SaveSettings();
}

void Morvane::sayFindResults(FindBar* bar)
{
    connect(bar, &FindBar::said, this, [this](const QString& message) {
        if (speaking())
            announcer->state(message);
    });
}

void Morvane::callerArrived(Ax25Session* session)
{
    callers.take(session);
}

void Morvane::Disconnect()
{
    currentSession().Disconnect();
}

void Morvane::keepaliveTick()
{
    for (Tab& tab : tabs)
        if (auto* node = qobject_cast<NodeSession*>(tab.session))
            node->keepaliveTick();
    showSessionStatus(); // "connected for" counts on
}

QString Morvane::sessionStatusText() const
{
    return sessionLabel->text();
}

void Morvane::showSessionStatus()
{
    if (current < 0 || current >= sessionCount() || !sessionLabel)
        return;
    QString text = session(current).statusText();
    if (listen.tcpServer.isListening())
        text += tr("    Listening on port %1").arg(listen.tcpServer.serverPort());
    else if (settings.listenEnable)
        text += tr("    Not listening: %1").arg(listen.tcpServer.errorString());
    sessionLabel->setText(text);
}

void Morvane::WriteToTerminalPane(const char* data, int length)
{
    if (NodeSession* node = nodeSessionOf(current))
        node->WriteToTerminalPane(data, length);
    else
        currentSession().showLocalLine(QString::fromUtf8(data, length), 0xFF000000);
}

void Morvane::setPause(std::function<void(int)> pause)
{
    pauseFunction = std::move(pause);
    for (Tab& tab : tabs)
        if (auto* node = qobject_cast<NodeSession*>(tab.session))
            node->setPause(pauseFunction);
}

void Morvane::setBeep(PaneWriter::Beep beep)
{
    beepFunction = std::move(beep);
}

QPlainTextEdit* Morvane::monitorPaneWidget()
{
    return view(current).monitorPane();
}

QPlainTextEdit* Morvane::terminalPaneWidget()
{
    return view(current).terminalPane();
}

QLineEdit* Morvane::inputLineWidget()
{
    return view(current).inputLine();
}

int Morvane::splitY()
{
    return view(current).splitY();
}

bool Morvane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !escaping &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu && menuBar->actions().contains(menu->menuAction())) {
            // Escape closes a menu of the bar, and Qt leaves the bar with
            // the keyboard until a second Escape; that one is given at once,
            // so that the focus goes back where it was.
            escaping = true;
            QCoreApplication::sendEvent(menu, event);
            escaping = false;
            if (menuBar->hasFocus() && !QApplication::activePopupWidget()) {
                QKeyEvent second(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(menuBar, &second);
            }
            return true;
        }
    }
    if (listen.sessionEventFilter(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// ---- Monitor control ----

void Morvane::SetPortAction(int index, const QString& text, bool visible, bool checked)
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

void Morvane::OnMenuToggle(QAction* action)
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

void Morvane::confirm(const QString& message, bool alwaysSaid)
{
    statusBar->showMessage(message, ConfirmationMs);
    if (alwaysSaid || speaking() || screenReader->active())
        announcer->state(message);
}

void Morvane::confirmToggle(const QAction* action, bool alwaysSaid)
{
    const QString item = QString(action->text()).remove(QLatin1Char('&'));
    confirm(action->isChecked() ? tr("%1: on").arg(item) : tr("%1: off").arg(item), alwaysSaid);
}

// ---- YAPP ----

void Morvane::macroSendsFile(Session& s, QWidget* parent)
{
    // A macro's %file, as "Send File" would be: only on a link that is up.
    if (!s.isConnected() || s.transferRunning()) {
        s.showLocalLine(s.isConnected() ? tr("No file sent: a transfer is running\r")
                                        : tr("No file sent: not connected\r"),
                        Red);
        return;
    }
    chooseFileToSend(s, parent);
}

void Morvane::doYAPPSend()
{
    chooseFileToSend(currentSession(), this);
}

void Morvane::chooseFileToSend(Session& s, QWidget* parent)
{
    // Where the last file sent came from; the home folder the first time,
    // not whatever folder Morvane was started in.
    QSettings stored(SettingsProfile::organisation(), SettingsProfile::application());
    const QString last = stored.value(QStringLiteral("SendFolder")).toString();
    const QString folder = !last.isEmpty() && QDir(last).exists() ? last : QDir::homePath();
    QFileDialog dialog(parent, tr("Send a File by YAPP"), folder, QString());
    dialog.setFileMode(QFileDialog::AnyFile);
    s.beginFileChoice();
    QByteArray path;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString chosen = dialog.selectedFiles().first();
        path = chosen.toUtf8();
        stored.setValue(QStringLiteral("SendFolder"), QFileInfo(chosen).absolutePath());
    }
    s.fileChosen(path);
}

void Morvane::doYAPPSetRX()
{
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setDirectory(QString::fromUtf8(settings.YAPPPath));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!dialog.selectedFiles().isEmpty()) {
        const QByteArray path = dialog.selectedFiles().first().toUtf8();
        if (path.size() <= HostLimits::YAPPPath)
            settings.YAPPPath = path;
    }
    settings.SaveSettings();
}

// ---- Host configuration ----

void Morvane::SetupHosts(int i)
{
    if (i < 0 || i >= HostLimits::HostCount)
        return;
    TabDialog dialog(settings, i,
                     [this](int, const QString&) { setHostMenuTexts(); });
    dialog.formChanged = [this](const QString& description) {
        if (speaking())
            announcer->state(description);
    };
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A carrier made for the entry uses it from its next connection.
    agw.hostEdited(i);
    // A session on that entry reads with its new character set at once.
    for (int n = 0; n < sessionCount(); ++n)
        if (session(n).host() == i)
            session(n).hostEdited();
}

void Morvane::setHostMenuTexts()
{
    // Another entry may now share the edited one's address and show its port.
    updateConnectEntries();
    for (int n = 0; n < HostLimits::HostCount; ++n)
        hostSetupEntries[size_t(n)]->setText(hostSetupText(n));
    updateTabTexts();
}

// ---- Layout and fonts ----

void Morvane::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    LayoutPanes(geometry());
}

void Morvane::LayoutPanes(const QRect& rect)
{
    int top = PaneTop;
    if (tabBar && !tabBar->isHidden()) {
        const int height = tabBar->sizeHint().height();
        tabBar->setGeometry(0, MenuBarHeight, rect.width(), height);
        top += height;
    }
    // The input line stays above the status bar, which always says where the
    // current tab stands.
    QRect area = rect;
    if (statusBar)
        area.setHeight(rect.height() - statusBar->sizeHint().height());
    // The views start just above the monitor pane and end at the window's
    // bottom (or the status bar's top while it shows something).
    const int viewTop = top - (PaneTop - MenuBarHeight);
    for (Tab& tab : tabs) {
        tab.view->setGeometry(0, viewTop, rect.width(), qMax(0, area.height() - viewTop));
        tab.view->LayoutPanes(area, top);
    }
}

void Morvane::buildPaneColoursMenu()
{
    QMenu* menu = setupMenu->addMenu(tr("Pane C&olours"));
    menu->setObjectName(QStringLiteral("paneColoursMenu"));
    auto* group = new QActionGroup(this);
    const PaneWriter::Scheme stored = PaneWriter::schemeNamed(SettingsStore::readPaneColours());
    const std::pair<PaneWriter::Scheme, QString> choices[] = {
        {PaneWriter::Scheme::Desktop, QStringLiteral("Follow the Desktop")},
        {PaneWriter::Scheme::Light, QStringLiteral("Light")},
        {PaneWriter::Scheme::Dark, QStringLiteral("Dark")},
    };
    for (const auto& [scheme, text] : choices) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QStringLiteral("paneColours-") + PaneWriter::schemeName(scheme));
        action->setCheckable(true);
        action->setChecked(scheme == stored);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, scheme = scheme, text = text] {
            SettingsStore::writePaneColours(PaneWriter::schemeName(scheme));
            confirm(tr("Pane Colours: %1").arg(text));
            // Inbound windows opened from now on read the setting themselves.
            for (Tab& tab : tabs) {
                PaneWriter::setScheme(tab.view->monitorPane(), scheme);
                PaneWriter::setScheme(tab.view->terminalPane(), scheme);
            }
        });
    }
}

void Morvane::selFont()
{
    const QFont current = monitorPaneWidget()->font();
    // Named for what it sets: a screen reader reads the dialog by this.
    QFontDialog dialog(this);
    dialog.setObjectName(QStringLiteral("paneFontDialog"));
    dialog.setOptions(QFontDialog::MonospacedFonts);
    dialog.setCurrentFont(PaneFont::forDialog(current));
    dialog.setWindowTitle(tr("Font of the Panes and the Input Line"));
    dialog.setAccessibleName(dialog.windowTitle());
    const bool ok = dialog.exec() == QDialog::Accepted;
    const QFont chosen = dialog.selectedFont();
    // OK on the font the dialog opened on keeps the font as it is, stored
    // family and all.
    if (!ok || PaneFont::showsSame(chosen, current))
        return;
    // The panes take the font as stored, as the next start gives it.
    PaneFont::store(chosen);
    const QFont font = PaneFont::fromSettings(PaneFont::toSettings(chosen));
    for (Tab& tab : tabs)
        tab.view->setPaneFont(font);
}

void Morvane::about()
{
    QMessageBox::about(
        this, tr("About Morvane"),
        tr("<p><b>Morvane</b> %1</p>"
           "<p>A desktop terminal for packet-radio nodes: the node's answers and the "
           "frames it monitors, files by YAPP, inbound callers.</p>"
           "<p>MIT License. Built with Qt %2, running on Qt %3.</p>")
            .arg(QLatin1String(Version), QLatin1String(QT_VERSION_STR), QLatin1String(qVersion())));
}

bool Morvane::speaking() const
{
    if (settings.SpeakNewText == SettingsStore::SpeakFollowsScreenReader)
        return screenReader && screenReader->active();
    return settings.SpeakNewText != 0;
}

void Morvane::cancelTransfer()
{
    currentSession().cancelTransfer();
}

void Morvane::setScrollback()
{
    const QLocale locale;
    QInputDialog dialog(this);
    dialog.setWindowTitle(tr("Scrollback"));
    dialog.setLabelText(tr("Lines each pane keeps, %1 to %2 (fewer for a machine with "
                           "little memory):")
                            .arg(locale.toString(Scrollback::MinLines),
                                 locale.toString(Scrollback::MaxLines)));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(Scrollback::MinLines, Scrollback::MaxLines);
    dialog.setIntStep(10000);
    dialog.setIntValue(settings.ScrollbackLines);
    // A number typed beyond the range becomes its nearest end, not the
    // value the dialog opened on.
    if (auto* box = dialog.findChild<QSpinBox*>()) {
        box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        box->installEventFilter(new NearestOnReturn(box));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int lines = dialog.intValue();
    if (lines == settings.ScrollbackLines)
        return;
    settings.ScrollbackLines = lines;
    settings.SaveSettings();
    PaneAppender::setMaxLines(lines);
}

void Morvane::setTransferTimeout()
{
    bool ok = false;
    const int seconds = QInputDialog::getInt(
        this, tr("Transfer Timeout"),
        tr("Cancel a transfer after this many seconds without data (0: never):"),
        settings.YAPPTimeout, 0, SettingsStore::YAPPTimeoutLimit, 10, &ok);
    if (!ok)
        return;
    settings.YAPPTimeout = seconds;
    settings.SaveSettings();
}

void Morvane::setReceiveLimit()
{
    bool ok = false;
    const int bytes = QInputDialog::getInt(
        this, tr("Largest Received File"),
        tr("Refuse a received file larger than this many bytes (%L1 to %L2):")
            .arg(SettingsStore::YAPPMaxReceiveMin)
            .arg(SettingsStore::YAPPMaxReceiveLimit),
        settings.YAPPMaxReceive, SettingsStore::YAPPMaxReceiveMin,
        SettingsStore::YAPPMaxReceiveLimit, 1000, &ok);
    if (!ok)
        return;
    settings.YAPPMaxReceive = bytes;
    settings.SaveSettings();
}

QString Morvane::transferStatusText() const
{
    return transferLabel->isVisible() || !transferLabel->text().isEmpty() ? transferLabel->text()
                                                                          : QString();
}

QString Morvane::statusMessage() const
{
    return statusBar->currentMessage();
}

QString Morvane::reconnectStatusText() const
{
    return reconnectLabel->isHidden() ? QString() : reconnectLabel->text();
}

void Morvane::showReconnectStatus()
{
    // The session reports each second of its countdown as a change of state.
    const Session& s = session(current);
    const bool shown = s.reconnectPending();
    if (shown)
        reconnectLabel->setText(tr("Reconnecting in %1 s").arg(s.reconnectSecondsLeft()));
    if (shown == reconnectLabel->isHidden()) {
        reconnectLabel->setVisible(shown);
        LayoutPanes(geometry());
    }
}

void Morvane::showTransferStatus()
{
    Session& s = currentSession();
    const QString text = s.transferStatus();
    if (text.isEmpty()) {
        statusTimer->stop();
        transferLabel->clear();
        if (!transferLabel->isHidden()) {
            transferLabel->hide();
            transferBar->hide();
            sessionLabel->show();
            LayoutPanes(geometry());
        }
        return;
    }
    const YappEngine::Progress p = s.transferProgress();
    transferLabel->setText(text);
    if (transferLabel->isHidden()) {
        sessionLabel->hide();
        transferLabel->show();
        LayoutPanes(geometry());
    }
    if (p.total > 0) {
        // The bar counts in units that fit an int whatever the size.
        const int scale = p.total > 1000000000 ? 1024 : 1;
        transferBar->setRange(0, int(p.total / scale));
        transferBar->setValue(int(qMin(p.done, p.total) / scale));
    } else {
        transferBar->setRange(0, 0); // busy until the size is known
    }
    transferBar->show();
}

void Morvane::notifyTransferEnd(int tab, const QString& fileName, bool ended)
{
    if (tab < 0 || isActiveWindow())
        return;
    const QString name = fileName.isEmpty() ? tr("A file") : fileName;
    const QString text =
        ended ? tr("%1: the transfer has ended (%2).").arg(name, session(tab).hostName())
              : tr("%1: the transfer was cancelled (%2).").arg(name, session(tab).hostName());
    if (notify)
        notify(tr("Morvane"), text);
    else
        DesktopNotifier::show(tr("Morvane"), text);
}

// ---- Listen sessions ----

void Morvane::ListenSlot()
{
    listen.server.ListenSlot();
}

// ---- Closing ----

void Morvane::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program: the session windows are
    // closed with it rather than left running, connected and listening.
    // Callers over TCP and over the air alike.
    const int callers = this->callers.live();
    int nodes = 0;
    bool transfer = false;
    for (Tab& tab : tabs) {
        nodes += tab.session->isConnected() ? 1 : 0;
        transfer = transfer || (tab.session->isConnected() && tab.session->transferRunning());
    }
    if (nodes + callers > 0) {
        // Node tabs and callers are told apart: the operator may mind one
        // kind more than the other.
        const QString nodeText =
            nodes == 1 ? tr("1 node session") : tr("%1 node sessions").arg(nodes);
        const QString callerText = callers == 1 ? tr("1 caller") : tr("%1 callers").arg(callers);
        QString text;
        if (nodes > 0 && callers > 0)
            text = tr("Close Morvane? %1 and %2 are connected.").arg(nodeText, callerText);
        else if (nodes + callers == 1)
            text = tr("Close Morvane? %1 is connected.").arg(nodes > 0 ? nodeText : callerText);
        else
            text = tr("Close Morvane? %1 are connected.").arg(nodes > 0 ? nodeText : callerText);
        if (transfer)
            text += tr(" A YAPP transfer is running.");
        if (!EndSessionsQuestion::ask(this, text)) {
            event->ignore();
            return;
        }
    }
    WindowPlacement::save(this, QStringLiteral("MainWindowGeometry"));
    // Before the sessions end: which were connected is what comes back.
    recordTabs();
    tabsRecorded = true;
    listen.endAll();
    for (Tab& tab : tabs) {
        // The session's own Disconnect: no reconnect follows the program's end.
        if (auto* node = qobject_cast<NodeSession*>(tab.session))
            node->SocketFlush();
        tab.session->Disconnect();
    }
    for (CallerWindow* caller : callerWindows())
        caller->closeWithoutAsking(); // the question above covered them
    QMainWindow::closeEvent(event);
}
