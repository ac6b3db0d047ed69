#include "stream/PaneAppender.h"
#include "app/Morvane.h"

#include "access/AnnouncementRegion.h"
#include "access/Announcer.h"
#include "access/EndSessionsQuestion.h"
#include "access/LineEditAccessible.h"
#include "access/ScreenReaderState.h"
#include "access/TabBarAccessible.h"
#include "agw/AgwLink.h"
#include "agw/HostBeacon.h"
#include "app/AgwHostActions.h"
#include "app/BeaconDialog.h"
#include "app/CallDialog.h"
#include "app/CallerWindow.h"
#include "app/AboutBox.h"
#include "app/ClosingQuestion.h"
#include "app/DesktopNotifier.h"
#include "app/ListenMenu.h"
#include "app/LogFolder.h"
#include "app/MenuBarEscape.h"
#include "find/FindBar.h"
#include "app/HeardFollower.h"
#include "app/MacroDialog.h"
#include "app/MacroKeys.h"
#include "app/MainMenus.h"
#include "app/PaneLook.h"
#include "app/SessionTabs.h"
#include "app/SessionView.h"
#include "app/ShortcutsDialog.h"
#include "app/StatusBarPanel.h"
#include "app/TransferDialogs.h"
#include "heard/HeardFeed.h"
#include "heard/HeardList.h"
#include "kiss/KissLink.h"
#include "session/SessionLog.h"
#include "settings/Ax25Call.h"
#include "settings/HostCaption.h"
#include "settings/PaneFont.h"
#include "settings/SettingsProfile.h"
#include "settings/TabDialog.h"
#include "settings/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QHash>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int InitialWidth = 951;
constexpr int InitialHeight = 724;
constexpr int MenuBarHeight = 35;
constexpr quint32 Red = 0xFFFF0000;

} // namespace

// The icon lives in a static library, whose resources must be registered by hand.
static void InitResources()
{
    Q_INIT_RESOURCE(morvane);
}

Morvane::Morvane(CredentialStore* credentials, QWidget* parent)
    : QMainWindow(parent), settings(credentials),
      terminal(&settings.Bells, &inboundColour, &idleBell), listen(settings, terminal),
      agw(settings, idleBell), transfers(settings, this), callers(listen, settings)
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
    agw.roomForCaller = [this] { return callers.live() < settings.listenMaxSessions; };
    agw.busyLine = ListenServer::BusyReply;
    agw.makeKissCarrier = [] { return std::make_unique<KissLink>(); };
    callers.announcer = announcer;
    callers.speaking = [this] { return speaking(); };
    callers.sayFindResults = [this](FindBar* bar) { sayFindResults(bar); };
    callers.beep = [this] { bell(); };
    callers.sendFile = [this](Session& session, QWidget* window) {
        macroSendsFile(session, window);
    };
    // The desktop is told of a caller while Morvane is not the window in front.
    callers.tellDesktop = [this](const QString& text) {
        if (settings.NotifyCalls == 0 || isActiveWindow())
            return;
        tellDesktop(tr("Morvane"), text);
    };
    connect(&callers, &CallerWindows::changed, this, [this] { showSessionStatus(); });
    connect(&agw, &AgwStations::callerArrived, this,
            [this](Ax25Session* session, int) { callerArrived(session); });
    connect(&agw, &AgwStations::callerTurnedAway, this, [this](const QByteArray& call, int host) {
        showLocalLine(tr("%1 called through %2 and was turned away: too many callers\r")
                          .arg(QString::fromUtf8(call),
                               QString::fromUtf8(settings.Hosts[host].params.HostName)));
        listen.noteTurnedAway(QString::fromUtf8(call), 0, true);
    });

    tabs = new SessionTabs(
        settings, agw, idleBell, announcer, [this] { return speaking(); },
        [this]() -> Session* {
            auto* session = new NodeSession(settings, idleBell);
            if (pauseFunction)
                session->setPause(pauseFunction);
            return session;
        },
        this);
    connect(tabs, &SessionTabs::viewMade, this, &Morvane::wireView);
    connect(tabs, &SessionTabs::currentChanged, this, &Morvane::followCurrent);
    connect(tabs, &SessionTabs::layoutNeeded, this, [this] { LayoutPanes(geometry()); });

    agwHosts = new AgwHostActions(settings, agw, idleBell, *tabs, this);
    heardStations = new HeardFollower(settings, *tabs, this);
    connect(heardStations, &HeardFollower::stationChosen, this,
            [this](int host, const QString& call, int radioPort) {
                connectAgw(host, call, radioPort);
            });
    look = new PaneLook(
        settings, this,
        [this] {
            std::vector<SessionView*> views;
            for (const Tab& tab : *tabs)
                views.push_back(tab.view);
            return views;
        },
        [this] { return &view(currentIndex()); },
        [this](const QString& message) { confirm(message); });
    look->setBars(tabs->tabBar(), statusBar);
    buildMenus();
    connect(screenReader, &ScreenReaderState::changed, this,
            [this] { menus->speakItem()->setChecked(speaking()); });
    // Said once, when new text starts being spoken because a screen reader
    // came: the operator did not ask for it and may not want it.
    screenReader->whenFirstActive([this] {
        if (settings.SpeakNewText == SettingsStore::SpeakFollowsScreenReader)
            announcer->state(tr("New text is spoken as a screen reader runs. To stop it, "
                                "untick Speak New Text in the Setup menu, Alt+S."));
    });
    listen.server.listenSaved = [this](const QString& outcome) { announcer->state(outcome); };

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Morvane::keepaliveTick);
    timer->start(NodeSession::TimerInterval);

    tabs->restore();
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
    tabs->clear();
    for (CallerWindow* caller : callers.windows())
        delete caller;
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
    status = new StatusBarPanel(
        statusBar, settings, listen, announcer,
        [this]() -> Session* {
            return tabs && currentIndex() >= 0 && currentIndex() < sessionCount()
                       ? &session(currentIndex())
                       : nullptr;
        },
        [this] { return speaking() || screenReader->active(); }, this);
    connect(status, &StatusBarPanel::heightChanged, this, [this] { LayoutPanes(geometry()); });

    menus = new MainMenus(menuBar, this, settings, *tabs, *status, transfers, *look, announcer,
                          [this] { return speaking(); });
    menus->build([this] {
        new ListenMenu(menuBar, listen, [this](const QString& message) { confirm(message); }, this);
    });
    connect(menus, &MainMenus::connectChosen, this, &Morvane::Connect);
    connect(menus, &MainMenus::disconnectChosen, this, &Morvane::Disconnect);
    connect(menus, &MainMenus::hostSetupChosen, this, &Morvane::SetupHosts);
    connect(menus, &MainMenus::fontsChosen, this, &Morvane::selFont);
    connect(menus, &MainMenus::macrosChosen, this, &Morvane::editMacros);
    connect(menus, &MainMenus::logFolderChosen, this, [this] { LogFolder::open(this, urlOpener); });
    connect(menus, &MainMenus::beaconChosen, this, &Morvane::setupBeacon);
    connect(menus, &MainMenus::heardChosen, this, &Morvane::showHeardStations);
    connect(menus, &MainMenus::sendFileChosen, this, &Morvane::doYAPPSend);
    connect(menus, &MainMenus::cancelTransferChosen, this, &Morvane::cancelTransfer);
    connect(menus, &MainMenus::aboutChosen, this, [this] { AboutBox::show(this); });

    new MenuBarEscape(menuBar);
}

void Morvane::editMacros()
{
    MacroDialog dialog(settings, session(currentIndex()).host(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (Tab& tab : *tabs)
        tab.view->refreshMacros();
}

// ---- Tabs ----

int Morvane::newTab()
{
    return tabs->newTab();
}

void Morvane::wireView(SessionView* view, Session* session)
{
    view->beep = [this] { bell(); };
    view->setPaneFont(PaneFont::stored());
    // Above the central widget and the status bar, whose places it shares;
    // it starts below the menu bar and the tab bar, so they stay reachable.
    view->raise();
    connect(view, &SessionView::changed, this, [this, view] {
        const int i = tabs->indexOf(view);
        if (i < 0)
            return;
        // Another tab's text may name its port because of this one's host.
        tabs->updateTexts();
        if (i == currentIndex())
            followCurrent();
    });
    connect(view, &SessionView::portChanged, this,
            [this, view](int index, const QString& label, bool visible, bool checked) {
                if (tabs->indexOf(view) == currentIndex())
                    SetPortAction(index, label, visible, checked);
            });
    connect(view, &SessionView::splitChanged, this, [this] { LayoutPanes(geometry()); });
    connect(view, &SessionView::timestampsChanged, this, [this] {
        for (Tab& tab : *tabs)
            tab.view->applyTimestamps();
    });
    connect(view, &SessionView::sendFileAsked, this, [this, view] {
        const int i = tabs->indexOf(view);
        if (i >= 0)
            macroSendsFile(this->session(i), this);
    });
    auto feed = std::make_shared<HeardFeed>(
        [this, view] { return heardStations->heardList(tabs->indexOf(view)); },
        [this, session] { return QString::fromUtf8(settings.Hosts[session->host()].params.User); });
    connect(view, &SessionView::monitorShown, this,
            [feed](const TextRuns& runs) { feed->feed(runs); });
    connect(view, &SessionView::mentionedCall, this, [this, view](const QString& excerpt) {
        const int i = tabs->indexOf(view);
        if (i < 0)
            return;
        tabs->updateText(i);
        if (settings.NotifyCalls == 0 || (i == currentIndex() && isActiveWindow()))
            return;
        Session& mentioned = this->session(i);
        const QString title = tr("%1 on %2")
                                  .arg(QString::fromUtf8(settings.Hosts[mentioned.host()].params.User),
                                       mentioned.hostName());
        tellDesktop(title, excerpt);
    });
    view->setAnnouncer(announcer);
    view->tabName = [this, view] {
        const int i = tabs->indexOf(view);
        return i < 0 ? QString() : tabs->label(i);
    };
    view->speakText = [this] { return speaking(); };
    view->speakMonitor = [this] { return speaking() && settings.SpeakMonitor != 0; };
    sayFindResults(view->findBar());
    // What happens in a tab not shown is told in a word, with its number.
    connect(view, &SessionView::backgroundCue, this, [this, view](const QString& message) {
        const int i = tabs->indexOf(view);
        if (i >= 0 && speaking())
            announcer->state(tr("Tab %1: %2").arg(i + 1).arg(message));
    });
    connect(view, &SessionView::copyChanged, this, [this, view] {
        if (tabs->indexOf(view) == currentIndex())
            menus->copyItem()->setEnabled(view->canCopy());
    });
    connect(view, &SessionView::confirmed, this,
            [this](const QString& message) { confirm(message); });
    connect(view, &SessionView::finished, this, [this, view](const QString& fileName, bool ended) {
        notifyTransferEnd(tabs->indexOf(view), fileName, ended);
    });
}

QTcpSocket* Morvane::clientSocket()
{
    return currentSession().clientSocket();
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
    if (currentIndex() < 0 || currentIndex() >= sessionCount())
        return;
    showTitle(view(currentIndex()).title());
    menus->follow(currentSession().monitorsNodeBroadcasts());
    status->follow();
    heardStations->follow();
    menus->copyItem()->setEnabled(view(currentIndex()).canCopy());
}

void Morvane::setupBeacon()
{
    agwHosts->setupBeacon();
}

void Morvane::showHeardStations()
{
    heardStations->show();
}

void Morvane::showLocalLine(const QString& text)
{
    if (tabs && currentIndex() >= 0 && currentIndex() < sessionCount())
        session(currentIndex()).showLocalLine(text, Red);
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
    if (!currentSession().Connect(i)) {
        auto* node = new NodeSession(settings, idleBell);
        if (pauseFunction)
            node->setPause(pauseFunction);
        if (currentSession().isActive())
            tabs->add(node);
        else
            tabs->replace(currentIndex(), node);
        node->Connect(i);
    }
}

void Morvane::connectAgw(int host, const QString& call, int radioPort)
{
    agwHosts->askAndCall(host, call, radioPort);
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
    for (Tab& tab : *tabs)
        tab.session->keepaliveTick();
    showSessionStatus(); // "connected for" counts on
}

QString Morvane::sessionStatusText() const
{
    return status->sessionText();
}

void Morvane::showSessionStatus()
{
    // Listening may change before the bar is made.
    if (status)
        status->showSession();
}

void Morvane::WriteToTerminalPane(const char* data, int length)
{
    currentSession().writeAsReceived(data, length);
}

void Morvane::setPause(std::function<void(int)> pause)
{
    pauseFunction = std::move(pause);
    for (Tab& tab : *tabs)
        tab.session->setPause(pauseFunction);
}

void Morvane::bell()
{
    if (beepFunction)
        beepFunction();
    else
        QApplication::beep();
}

void Morvane::setBeep(PaneWriter::Beep beep)
{
    beepFunction = std::move(beep);
}

QPlainTextEdit* Morvane::monitorPaneWidget()
{
    return view(currentIndex()).monitorPane();
}

QPlainTextEdit* Morvane::terminalPaneWidget()
{
    return view(currentIndex()).terminalPane();
}

QLineEdit* Morvane::inputLineWidget()
{
    return view(currentIndex()).inputLine();
}

int Morvane::splitY()
{
    return view(currentIndex()).splitY();
}

// ---- Monitor control ----

void Morvane::SetPortAction(int index, const QString& text, bool visible, bool checked)
{
    menus->SetPortAction(index, text, visible, checked);
}

void Morvane::confirm(const QString& message, bool alwaysSaid)
{
    status->confirm(message, alwaysSaid);
}

// ---- YAPP ----

void Morvane::macroSendsFile(Session& s, QWidget* parent)
{
    transfers.macroSendsFile(s, parent);
}

void Morvane::doYAPPSend()
{
    transfers.chooseFileToSend(currentSession(), this);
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
    menus->updateHostTexts();
    tabs->updateTexts();
}

// ---- Layout and fonts ----

void Morvane::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    LayoutPanes(geometry());
}

void Morvane::selFont()
{
    look->chooseFont();
}

void Morvane::LayoutPanes(const QRect& rect)
{
    look->lay(rect);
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

QString Morvane::transferStatusText() const
{
    return status->transferText();
}

QString Morvane::statusMessage() const
{
    return status->message();
}

QString Morvane::reconnectStatusText() const
{
    return status->reconnectText();
}

void Morvane::tellDesktop(const QString& title, const QString& text)
{
    if (notify)
        notify(title, text);
    else
        DesktopNotifier::show(title, text);
}

void Morvane::notifyTransferEnd(int tab, const QString& fileName, bool ended)
{
    if (tab < 0 || isActiveWindow())
        return;
    const QString name = fileName.isEmpty() ? tr("A file") : fileName;
    const QString text =
        ended ? tr("%1: the transfer has ended (%2).").arg(name, session(tab).hostName())
              : tr("%1: the transfer was cancelled (%2).").arg(name, session(tab).hostName());
    tellDesktop(tr("Morvane"), text);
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
    for (Tab& tab : *tabs) {
        nodes += tab.session->isConnected() ? 1 : 0;
        transfer = transfer || (tab.session->isConnected() && tab.session->transferRunning());
    }
    const QString question = ClosingQuestion::text(nodes, callers, transfer);
    if (!question.isEmpty() && !EndSessionsQuestion::ask(this, question)) {
        event->ignore();
        return;
    }
    WindowPlacement::save(this, QStringLiteral("MainWindowGeometry"));
    // Before the sessions end: which were connected is what comes back.
    recordTabs();
    tabsRecorded = true;
    listen.endAll();
    for (Tab& tab : *tabs) {
        // The session's own Disconnect: no reconnect follows the program's end.
        tab.session->flushQueued();
        tab.session->Disconnect();
    }
    for (CallerWindow* caller : callerWindows())
        caller->closeWithoutAsking(); // the question above covered them
    QMainWindow::closeEvent(event);
}
