#pragma once

#include "agw/AgwStations.h"
#include "agw/Ax25Session.h"
#include "heard/HeardStations.h"
#include "app/CallerWindows.h"
#include "listen/ListenSessions.h"
#include "monitor/MonitorFlags.h"
#include "session/NodeSession.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"
#include "stream/PaneWriter.h"
#include "stream/TerminalOutput.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

class CallerWindow;
class AnnouncementRegion;
class Announcer;
class HeardList;
class ScreenReaderState;
class HeardWindow;
class QAction;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QMenuBar;
class QStatusBar;
class QTabBar;
class QPlainTextEdit;
class QTimer;
class QUrl;
class SessionView;

// The main window: the menus, the title, the status bar and the tabs, one
// per node session (the tab bar shows once there are two). Menu choices go
// to the session of the current tab, and the menus and the title follow it.
// The sessions themselves, their panes and the inbound windows live in the
// objects this window holds.
class Morvane : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char* Version = MORVANE_VERSION;

    // `credentials` may be null: no credential store, passwords stay in the
    // settings file. Not owned.
    explicit Morvane(CredentialStore* credentials = nullptr, QWidget* parent = nullptr);
    ~Morvane() override;

    // Shows text from the node in the current session's terminal pane.
    void WriteToTerminalPane(const char* data, int length);
    // The port item of "&Monitor", as the current session's port list sets it.
    void SetPortAction(int index, const QString& text, bool visible, bool checked);
    // The port item and the host entry of "&Connect"; the menus hold only
    // those that are shown.
    QAction* portAction(int index) const { return portActions[size_t(index)]; }
    QAction* connectEntry(int index) const { return connectEntries[size_t(index)]; }
    void LayoutPanes(const QRect& rect);

    // Told of every protocol pause of every session, which then lasts no
    // time; for tests. Unset, the pauses are real waits on the wire.
    void setPause(std::function<void(int)> pause);
    // Bells of every pane; null: the system beep. Tests count them.
    void setBeep(PaneWriter::Beep beep);
    // How the end of a transfer is told to the desktop while the window is
    // not active: title and text. Tests record it.
    void setNotifier(std::function<void(const QString&, const QString&)> notifier)
    {
        notify = std::move(notifier);
    }
    // How Open Log Folder hands the folder to the desktop; tests replace
    // it. Unset: QDesktopServices::openUrl.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener = std::move(opener); }
    // Whether new text and events are given to the screen reader ("Speak New
    // Text": as set, or while a screen reader runs when never set).
    bool speaking() const;
    Announcer& announcerForTests() { return *announcer; }
    // What the status bar says of the current tab's transfer; empty: none.
    QString transferStatusText() const;
    // What the status bar says of the current tab's connection and of listening.
    QString sessionStatusText() const;
    // The status bar's countdown to the current tab's next reconnect; empty: none.
    QString reconnectStatusText() const;
    // The status bar's passing message, as a confirmation; empty: none.
    QString statusMessage() const;

    // Tabs.
    int sessionCount() const { return int(tabs.size()); }
    int currentIndex() const { return current; }
    Session& session(int i) { return *tabs[size_t(i)].session; }
    // Tab i's session when it is a node session; null otherwise.
    NodeSession* nodeSessionOf(int i)
    {
        return qobject_cast<NodeSession*>(tabs[size_t(i)].session);
    }
    SessionView& view(int i) { return *tabs[size_t(i)].view; }
    // Shows tab i; `said`: the operator asked for it, and the screen reader
    // is told which tab it is (see sayTab).
    void setCurrentIndex(int i, bool said = false);
    // "New Tab": an idle session, made current. Returns its index.
    int newTab();
    // "Close Tab" for tab i, asking first when it is connected or transferring.
    void closeTab(int i);
    // The name the operator gave tab i; empty: none (the tab shows its host).
    QString tabName(int i) const { return tabs[size_t(i)].name; }
    void setTabName(int i, const QString& name);
    // The text the tab bar shows for tab i.
    QString tabText(int i) const;
    // "Rename Tab...": asks for tab i's own name.
    void renameTab(int i);
    // "Macros...": edits the macros, starting with the current tab's host.
    void editMacros();

    // The current tab's session and panes, and the program-wide parts.
    Session& currentSession() { return session(current); }
    // The current tab's session where it must be a node session (tests and
    // benchmarks of node sessions).
    NodeSession& nodeSession()
    {
        Q_ASSERT(nodeSessionOf(current));
        return *nodeSessionOf(current);
    }
    YappEngine& yappEngine() { return currentSession().yappEngine(); }
    MonitorFlags& monitorFlags() { return currentSession().monitorFlags(); }
    CommandHistory& history() { return currentSession().history(); }
    // The current tab's node socket; null for other kinds of session.
    QTcpSocket* clientSocket();
    // The AGWPE links of the host table and their callers.
    AgwStations& agwStations() { return agw; }
    // Calls `station` through AGWPE host entry `host`: in the current tab
    // when it is free, else in a new one. Returns the tab.
    int connectStation(int host, const Ax25Session::Station& station);
    // Unproto through AGWPE host `host` to `destination`, in the current tab
    // when it is free, else in a new one. Returns the tab.
    int startUnproto(int host, const Ax25Session::Station& destination);
    // On host `host`'s channel without calling anyone, in the current tab
    // when it is free; returns the tab.
    int stayOnChannel(int host);
    // The current tab's AX.25 session when it is of `host` and idle; else a
    // new one, in the current tab when that is idle, else in a new tab.
    Ax25Session* freeAgwSession(int host);
    // The windows of stations that called over the air (AGWPE or KISS),
    // the gone ones too until closed.
    QList<CallerWindow*> callerWindows() const { return callers.windows(); }
    // Callers connected over the air now.
    int liveCallers() const { return callers.liveOverTheAir(); }
    SettingsStore& settingsStore() { return settings; }
    ListenSessions& listenSessions() { return listen; }
    QPlainTextEdit* monitorPaneWidget();
    QPlainTextEdit* terminalPaneWidget();
    QLineEdit* inputLineWidget();
    int splitY();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Asks first when sessions are connected; then ends the inbound sessions too.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void Connect(int i);
    void Disconnect();
    void doYAPPSend();
    // The file chooser of a YAPP send on `s`, over `parent`.
    void chooseFileToSend(Session& s, QWidget* parent);
    // A macro's %file on `s`: the chooser when the link is up and free.
    void macroSendsFile(Session& s, QWidget* parent);
    // What a find bar says (which pane, the count and the line) is spoken.
    void sayFindResults(FindBar* bar);
    void doYAPPSetRX();
    void SetupHosts(int i);
    void selFont();
    // Every session's keepalive tick, and the status bar's time connected.
    void keepaliveTick();
    void ListenSlot();
    void cancelTransfer();
    void about();
    void setTransferTimeout();
    // Setup > Scrollback: the lines every pane keeps.
    void setScrollback();

private:
    struct Tab {
        Session* session;
        SessionView* view;
        QString name;      // the operator's own name for it; empty: none
        bool used = false; // it has connected (or tried to) at least once
    };
    // A tab for `session` (owned from now on), made current. Returns its index.
    int addTab(Session* session);
    // Tab i shows `session` from now on; the old one is ended and deleted.
    void replaceSession(int i, Session* session);
    void wireView(SessionView* view, Session* session);
    // Tells the screen reader which tab is current: "Tab 2 of 3: ECHO via
    // 127.0.0.1, not connected", and what came while it was not shown.
    void sayTab(int i, int newLines = 0, bool mentioned = false);
    // "&Connect" on an AGWPE host: asks for the station.
    // "&Connect" on an AGWPE host: asks for the station (`call` on
    // `radioPort` offered, as from the heard list), or an unproto destination.
    void connectAgw(int host, const QString& call = QString(), int radioPort = 0);
    void callerArrived(Ax25Session* session);
    // Earlier calls on AGWPE host i, newest first.
    QStringList recentCalls(int host) const;
    void noteRecentCall(int host, const Ax25Session::Station& station);

    // The last run's tabs again, connecting those that were connected
    // (ConnectRestoredTabs); one idle tab when there were none.
    void restoreTabs();
    // The tabs as they are now, for the next start.
    void recordTabs();
    // The Edit menu, on the current tab's panes and input line.
    void buildEditMenu();
    // F1..F12 and Shift+F1..Shift+F12: the current tab's macros.
    void addMacroKeys();

    void setupUi();
    void buildMenus();
    // Setup's Pane Colours: the radio items of PaneWriter::Scheme.
    void buildPaneColoursMenu();
    QAction* addCheckable(QMenu* menu, const QString& text, int initial);
    // A checkable item for one switch of the settings: saved when toggled,
    // then `after` runs.
    QAction* addSetting(QMenu* menu, const QString& text, int& value,
                        std::function<void()> after = nullptr);
    void OnMenuToggle(QAction* action);
    // Tells the operator that a menu choice was done: the status bar for a
    // while, and the screen reader while speaking (or a screen reader runs),
    // or always.
    void confirm(const QString& message, bool alwaysSaid = false);
    // "Keep Logs: on", as `action` is ticked now.
    void confirmToggle(const QAction* action, bool alwaysSaid = false);
    // Puts the shown ones of `items` into `menu` before `before` (null: at
    // its end), in their order, and takes the hidden ones out.
    void keepHiddenOut(QMenu* menu, const QList<QAction*>& items, QAction* before);
    // Every host entry's items, after an entry was edited: another may now
    // share its address and show its port.
    void setHostMenuTexts();
    // "&Connect": each entry in use, in the order of the entries, as
    // HostCaption names it. Free entries are out of the menu (a screen reader
    // would list them hidden), and an entry's item is one object for as long
    // as the window lives: only an entry that starts or stops being in use
    // goes in or out.
    void updateConnectEntries();
    // "Setup Hosts" item i, as HostCaption names the entry.
    QString hostSetupText(int i) const;
    // Menus, title and tab marks from the current session.
    void followCurrent();
    // The window title, with the profile when it is not the default one.
    void showTitle(const QString& title);
    void updateTabText(int i);
    void updateTabTexts();
    // Tab i's text without its marks: the operator's name for it, else its
    // host (with the port when another tab has the same host), "New Tab"
    // before it has connected.
    QString tabLabel(int i) const;
    int indexOf(const SessionView* view) const;
    void showLocalLine(const QString& text);
    // The status bar's transfer line, from the current session.
    void showTransferStatus();
    void showSessionStatus();
    void showReconnectStatus();
    void notifyTransferEnd(int tab, const QString& fileName, bool ended);
    // "Largest Received File...": YAPPMaxReceive by a spinner.
    void setReceiveLimit();
    // "Heard Stations": opens the window on the current tab's host.
    void showHeardStations();
    // Setup's "Beacon...": the current tab's AGWPE host's beacon.
    void setupBeacon();
    // The open window follows the current tab.
    void refreshHeardWindow();
    // The heard list of tab i's host; null when it has none.
    HeardList* heardList(int i);

    SettingsStore settings;
    AnnouncementRegion* announcements = nullptr;
    Announcer* announcer = nullptr;
    ScreenReaderState* screenReader = nullptr;
    QAction* speakAction = nullptr;
    QAction* speakMonitorAction = nullptr;
    IdleBell idleBell;
    qint32 inboundColour = 1; // inbound windows always show the caller's colours
    TerminalOutput terminal;  // inbound windows' panes
    ListenSessions listen;
    HeardStations heard;
    AgwStations agw;
    CallerWindows callers; // of every kind
    HeardWindow* heardWindow = nullptr;
    std::vector<Tab> tabs;
    int current = 0;
    std::function<void(int)> pauseFunction;
    PaneWriter::Beep beepFunction;
    std::function<void(const QString&, const QString&)> notify;
    std::function<bool(const QUrl&)> urlOpener;

    QWidget* centralWidget = nullptr;
    QMenuBar* menuBar = nullptr;
    QStatusBar* statusBar = nullptr;
    QTabBar* tabBar = nullptr;

    QMenu* connectMenu = nullptr;
    QMenu* setupMenu = nullptr;
    QMenu* hostsMenu = nullptr;
    QMenu* monitorMenu = nullptr;
    QMenu* yappMenu = nullptr;
    QMenu* tabsMenu = nullptr;
    QMenu* editMenu = nullptr;
    QAction* macroButtonsAction = nullptr;
    QAction* connectRestoredAction = nullptr;
    bool tabsRecorded = false; // at close, before its sessions ended
    QMenu* listenMenu = nullptr;
    QAction* noHostsHint = nullptr; // in "&Connect" while every entry is free
    QAction* connectEnd = nullptr;  // the separator before Quit in "&Connect"
    QAction* discAction = nullptr;
    QAction* listenAction = nullptr;
    QAction* fontsAction = nullptr;
    QAction* copyAction = nullptr;
    bool escaping = false; // an Escape of a menu of the bar is being handled
    QAction* chatModeAction = nullptr;
    QAction* bellsAction = nullptr;
    QAction* keepLogsAction = nullptr;
    QAction* openLogsAction = nullptr;
    QAction* monitorTXAction = nullptr;
    QAction* monitorSupervisoryAction = nullptr;
    QAction* monitorUIOnlyAction = nullptr;
    QAction* monitorNodesAction = nullptr;
    QAction* enableColourAction = nullptr;
    QAction* heardAction = nullptr;
    std::array<QAction*, MonitorLimits::PortCount> portActions{};
    QAction* portsEnd = nullptr; // the separator after the port items
    QAction* sendFileAction = nullptr;
    QAction* setReceiveDirAction = nullptr;
    QAction* cancelTransferAction = nullptr;
    QAction* timeoutAction = nullptr;
    QLabel* transferLabel = nullptr;
    QLabel* sessionLabel = nullptr;
    QAction* notifyCallsAction = nullptr;
    QLabel* reconnectLabel = nullptr;
    QProgressBar* transferBar = nullptr;
    QTimer* statusTimer = nullptr;
    std::array<QAction*, HostLimits::HostCount> connectEntries{};
    std::array<QAction*, HostLimits::HostCount> hostSetupEntries{};
    QTimer* timer = nullptr;
};
