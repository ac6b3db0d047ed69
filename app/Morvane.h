#pragma once

#include "agw/AgwStations.h"
#include "agw/Ax25Session.h"
#include "app/AgwHostActions.h"
#include "app/MainMenus.h"
#include "app/SessionTabs.h"
#include "app/TransferDialogs.h"
#include "app/CallerWindows.h"
#include "heard/HeardStations.h"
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
class ScreenReaderState;
class HeardFollower;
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
class MainMenus;
class PaneLook;
class SessionView;
class StatusBarPanel;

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
    QAction* portAction(int index) const { return menus->portAction(index); }
    QAction* connectEntry(int index) const { return menus->connectEntry(index); }
    void LayoutPanes(const QRect& rect);

    // For tests: the pauses, the bells, the desktop's notices and its
    // folder opener, each in place of the real one.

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
    // What the status bar says of the current tab's transfer; empty: none.
    QString transferStatusText() const;
    // What the status bar says of the current tab's connection and of listening.
    QString sessionStatusText() const;
    // The status bar's countdown to the current tab's next reconnect; empty: none.
    QString reconnectStatusText() const;
    // The status bar's passing message, as a confirmation; empty: none.
    QString statusMessage() const;

    // Tabs.
    // Tabs: these forward to SessionTabs.
    int sessionCount() const { return tabs->count(); }
    int currentIndex() const { return tabs->currentIndex(); }
    Session& session(int i) { return tabs->session(i); }
    // For tests and benchmarks: tab i's session when it is a node session;
    // null otherwise. The window itself knows only Session.
    NodeSession* nodeSessionOf(int i) { return qobject_cast<NodeSession*>(&tabs->session(i)); }
    SessionView& view(int i) { return tabs->view(i); }
    // Shows tab i; `said`: the operator asked for it, and the screen reader
    // is told which tab it is.
    void setCurrentIndex(int i, bool said = false) { tabs->setCurrent(i, said); }
    // "New Tab": an idle session, made current. Returns its index.
    int newTab();
    // "Close Tab" for tab i, asking first when it is connected or transferring.
    void closeTab(int i) { tabs->close(i); }
    // The name the operator gave tab i; empty: none (the tab shows its host).
    QString tabName(int i) const { return tabs->name(i); }
    void setTabName(int i, const QString& name) { tabs->setName(i, name); }
    // The text the tab bar shows for tab i.
    QString tabText(int i) const { return tabs->text(i); }
    // "Rename Tab...": asks for tab i's own name.
    void renameTab(int i) { tabs->rename(i); }
    // "Macros...": edits the macros, starting with the current tab's host.
    void editMacros();

    // The current tab's session and panes, and the program-wide parts.
    Session& currentSession() { return session(currentIndex()); }
    // For tests and benchmarks: the current tab's session where it must be
    // a node session.
    NodeSession& nodeSession()
    {
        Q_ASSERT(nodeSessionOf(currentIndex()));
        return *nodeSessionOf(currentIndex());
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
    int connectStation(int host, const Ax25Session::Station& station)
    {
        return agwHosts->connectStation(host, station);
    }
    // Unproto through AGWPE host `host` to `destination`, in the current tab
    // when it is free, else in a new one. Returns the tab.
    int startUnproto(int host, const Ax25Session::Station& destination)
    {
        return agwHosts->startUnproto(host, destination);
    }
    // On host `host`'s channel without calling anyone, in the current tab
    // when it is free; returns the tab.
    int stayOnChannel(int host) { return agwHosts->stayOnChannel(host); }
    // The current tab's AX.25 session when it is of `host` and idle; else a
    // new one, in the current tab when that is idle, else in a new tab.
    Ax25Session* freeAgwSession(int host) { return agwHosts->freeAgwSession(host); }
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
    // Asks first when sessions are connected; then ends the inbound sessions too.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void Connect(int i);
    void Disconnect();
    void doYAPPSend();
    // A macro's %file on `s`: the chooser when the link is up and free.
    void macroSendsFile(Session& s, QWidget* parent);
    // What a find bar says (which pane, the count and the line) is spoken.
    void sayFindResults(FindBar* bar);
    void SetupHosts(int i);
    // "Setup Fonts...".
    void selFont();
    // Every session's keepalive tick, and the status bar's time connected.
    void keepaliveTick();
    void cancelTransfer();

private:
    using Tab = SessionTabs::Tab;
    // What the window does with a view's reports, and the view's questions.
    void wireView(SessionView* view, Session* session);
    // "&Connect" on an AGWPE host: asks for the station.
    // "&Connect" on an AGWPE host: asks for the station (`call` on
    // `radioPort` offered, as from the heard list), or an unproto destination.
    void connectAgw(int host, const QString& call = QString(), int radioPort = 0);
    void callerArrived(Ax25Session* session);

    // The tabs as they are now, for the next start.
    void recordTabs() { tabs->record(); }
    void setupUi();
    // The status bar's lines, then the menus, the window's own among them.
    void buildMenus();
    // A desktop notification, or what a test put in its place.
    void tellDesktop(const QString& title, const QString& text);
    // Every pane's bell: the test's, else the system's.
    void bell();
    // Tells the operator that a menu choice was done: the status bar for a
    // while, and the screen reader while speaking (or a screen reader runs),
    // or always.
    void confirm(const QString& message, bool alwaysSaid = false);
    // Every host entry's items, after an entry was edited: another may now
    // share its address and show its port.
    void setHostMenuTexts();
    // Menus, title and tab marks from the current session.
    void followCurrent();
    // The window title, with the profile when it is not the default one.
    void showTitle(const QString& title);
    void showLocalLine(const QString& text);
    void showSessionStatus();
    void notifyTransferEnd(int tab, const QString& fileName, bool ended);
    // "Heard Stations": opens the window on the current tab's host.
    void showHeardStations();
    // Setup's "Beacon...": the current tab's AGWPE host's beacon.
    void setupBeacon();

    SettingsStore settings;
    AnnouncementRegion* announcements = nullptr;
    Announcer* announcer = nullptr;
    ScreenReaderState* screenReader = nullptr;
    IdleBell idleBell;
    qint32 inboundColour = 1; // inbound windows always show the caller's colours
    TerminalOutput terminal;  // inbound windows' panes
    ListenSessions listen;
    AgwStations agw;
    TransferDialogs transfers;
    CallerWindows callers; // of every kind
    SessionTabs* tabs = nullptr;
    std::function<void(int)> pauseFunction;
    PaneWriter::Beep beepFunction;
    std::function<void(const QString&, const QString&)> notify;
    std::function<bool(const QUrl&)> urlOpener;

    QWidget* centralWidget = nullptr;
    QMenuBar* menuBar = nullptr;
    QStatusBar* statusBar = nullptr;

    StatusBarPanel* status = nullptr;
    PaneLook* look = nullptr;
    MainMenus* menus = nullptr;
    AgwHostActions* agwHosts = nullptr;
    HeardFollower* heardStations = nullptr;
    bool tabsRecorded = false; // at close, before its sessions ended
    QTimer* timer = nullptr;
};
