#pragma once

#include "monitor/MonitorFlags.h"
#include "settings/SettingsStore.h"

#include <QObject>
#include <array>
#include <functional>

class Announcer;
class PaneLook;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class Session;
class SessionTabs;
class SessionView;
class StatusBarPanel;
class TransferDialogs;

// The main window's menus and their keys: "&Connect" with an item per host
// entry in use, Disconnect, Edit, Setup with its checkable settings, Monitor
// with the current session's ticks and ports, YAPP, Tabs and Help, and the
// Alt+number and macro keys. The items follow the current tab's session.
// What the menus do on the tabs, the panes and the settings they do here;
// what needs the window is asked for by a signal.
class MainMenus : public QObject {
    Q_OBJECT

public:
    // The menus go into `menuBar`; their items and keys belong to `window`.
    // `speaking`: whether new text is said now. Nothing is owned.
    MainMenus(QMenuBar* menuBar, QWidget* window, SettingsStore& settings, SessionTabs& tabs,
              StatusBarPanel& status, TransferDialogs& transfers, PaneLook& look,
              Announcer* announcer, std::function<bool()> speaking);

    // Makes the menus in the bar's order; `windowMenus` adds those of the
    // window's own between Monitor and YAPP.
    void build(const std::function<void()>& windowMenus);
    // The items from the current tab's session; `nodesMonitored`: it is a
    // node's, whose NODES broadcasts can be monitored.
    void follow(bool nodesMonitored);
    // The port item of "&Monitor", as the current session's port list sets it.
    void SetPortAction(int index, const QString& text, bool visible, bool checked);
    // Every host entry's items, after an entry was edited: another may now
    // share its address and show its port.
    void updateHostTexts();

    // The port item and the host entry of "&Connect"; the menus hold only
    // those that are shown.
    QAction* portAction(int index) const { return portActions[size_t(index)]; }
    QAction* connectEntry(int index) const { return connectEntries[size_t(index)]; }
    QAction* copyItem() const { return copyAction; }
    QAction* speakItem() const { return speakAction; }

signals:
    void connectChosen(int host);
    void disconnectChosen();
    void hostSetupChosen(int host);
    void fontsChosen();
    void macrosChosen();
    void logFolderChosen();
    void beaconChosen();
    void heardChosen();
    void sendFileChosen();
    void cancelTransferChosen();
    void aboutChosen();

private:
    Session& currentSession();
    SessionView& currentView();
    // The Edit menu, on the current tab's panes and input line.
    void buildEditMenu();
    // F1..F12 and Shift+F1..Shift+F12: the current tab's macros.
    void addMacroKeys();
    QAction* addCheckable(QMenu* menu, const QString& text, int initial);
    // A checkable item for one switch of the settings: saved when toggled,
    // then `after` runs.
    QAction* addSetting(QMenu* menu, const QString& text, int& value,
                        std::function<void()> after = nullptr);
    void OnMenuToggle(QAction* action);
    // "Keep Logs: on", as `action` is ticked now.
    void confirmToggle(const QAction* action, bool alwaysSaid = false);
    // Puts the shown ones of `items` into `menu` before `before` (null: at
    // its end), in their order, and takes the hidden ones out.
    void keepHiddenOut(QMenu* menu, const QList<QAction*>& items, QAction* before);
    // "&Connect": each entry in use, in the order of the entries, as
    // HostCaption names it. Free entries are out of the menu (a screen reader
    // would list them hidden), and an entry's item is one object for as long
    // as the window lives: only an entry that starts or stops being in use
    // goes in or out.
    void updateConnectEntries();
    // "Setup Hosts" item i, as HostCaption names the entry.
    QString hostSetupText(int i) const;

    QWidget* window;
    QMenuBar* menuBar;
    SettingsStore& settings;
    SessionTabs& tabs;
    StatusBarPanel& status;
    TransferDialogs& transfers;
    PaneLook& look;
    Announcer* announcer;
    std::function<bool()> speaking;

    QMenu* connectMenu = nullptr;
    QMenu* setupMenu = nullptr;
    QMenu* hostsMenu = nullptr;
    QMenu* monitorMenu = nullptr;
    QMenu* yappMenu = nullptr;
    QMenu* tabsMenu = nullptr;
    QMenu* editMenu = nullptr;
    QAction* macroButtonsAction = nullptr;
    QAction* connectRestoredAction = nullptr;
    QAction* noHostsHint = nullptr; // in "&Connect" while every entry is free
    QAction* connectEnd = nullptr;  // the separator before Quit in "&Connect"
    QAction* discAction = nullptr;
    QAction* fontsAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* speakAction = nullptr;
    QAction* speakMonitorAction = nullptr;
    QAction* chatModeAction = nullptr;
    QAction* bellsAction = nullptr;
    QAction* keepLogsAction = nullptr;
    QAction* openLogsAction = nullptr;
    QAction* notifyCallsAction = nullptr;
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
    std::array<QAction*, HostLimits::HostCount> connectEntries{};
    std::array<QAction*, HostLimits::HostCount> hostSetupEntries{};
};
