#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class AgwStations;
class Announcer;
class IdleBell;
class QTabBar;
class QWidget;
class Session;
class SessionView;
class SettingsStore;

// The main window's tabs, one session and its view each: the tab bar (shown
// once there are two), which one is current, their texts and marks, the
// operator's names for them, new, close and rename, and the last run's tabs
// at the start. Which tab is current is told; the window follows it.
class SessionTabs : public QObject {
    Q_OBJECT

public:
    struct Tab {
        Session* session;
        SessionView* view;
        QString name;      // the operator's own name for it; empty: none
        bool used = false; // it has connected (or tried to) at least once
    };

    // The views and the tab bar are made in `window`, and the questions
    // open over it. `speaking`: whether the screen reader is told of tabs.
    // `newNodeSession` makes an idle node session for a new tab. Nothing is
    // owned but the tabs' sessions and views.
    SessionTabs(SettingsStore& settings, AgwStations& agw, IdleBell& idleBell, Announcer* announcer,
                std::function<bool()> speaking, std::function<Session*()> newNodeSession,
                QWidget* window);

    // Ends no session: deletes every tab's view, then its session.
    void clear();

    int count() const { return int(tabs.size()); }
    int currentIndex() const { return current; }
    Session& session(int i) { return *tabs[size_t(i)].session; }
    const Session& session(int i) const { return *tabs[size_t(i)].session; }
    SessionView& view(int i) { return *tabs[size_t(i)].view; }
    // Tab i when it holds `view`; -1 for a view of no tab.
    int indexOf(const SessionView* view) const;
    std::vector<Tab>::iterator begin() { return tabs.begin(); }
    std::vector<Tab>::iterator end() { return tabs.end(); }
    QTabBar* tabBar() const { return bar; }

    // "New Tab": an idle node session, made current. Returns its index.
    int newTab();
    // A tab for `session` (owned from now on), made current. Returns its index.
    int add(Session* session);
    // Tab i shows `session` from now on; the old one is ended and deleted.
    void replace(int i, Session* session);
    // "Close Tab" for tab i, asking first when it is connected or transferring.
    void close(int i);
    // Shows tab i; `said`: the operator asked for it, and the screen reader
    // is told which tab it is (see sayTab).
    void setCurrent(int i, bool said = false);
    // Tells the screen reader which tab is current: "Tab 2 of 3: ECHO via
    // 127.0.0.1, not connected", and what came while it was not shown.
    void sayTab(int i, int newLines = 0, bool mentioned = false);

    // The name the operator gave tab i; empty: none (the tab shows its host).
    QString name(int i) const { return tabs[size_t(i)].name; }
    void setName(int i, const QString& name);
    // "Rename Tab...": asks for tab i's own name.
    void rename(int i);
    // The text the tab bar shows for tab i.
    QString text(int i) const;
    // Tab i's text without its marks: the operator's name for it, else its
    // host (with the port when another tab has the same host), "New Tab"
    // before it has connected.
    QString label(int i) const;
    void updateText(int i);
    void updateTexts();

    // The last run's tabs again, connecting those that were connected
    // (ConnectRestoredTabs); one idle tab when there were none.
    void restore();
    // The tabs as they are now, for the next start.
    void record();

signals:
    // A view was made for `session`, before it is a tab's: it is wired now.
    void viewMade(SessionView* view, Session* session);
    // Another tab is current, or the current one was replaced.
    void currentChanged();
    // A tab came or went, or the bar showed or hid: the panes are placed again.
    void layoutNeeded();

private:
    SettingsStore& settings;
    AgwStations& agw;
    IdleBell& idleBell;
    Announcer* announcer;
    std::function<bool()> speaking;
    std::function<Session*()> newNodeSession;
    QWidget* window;
    QTabBar* bar;
    std::vector<Tab> tabs;
    int current = 0;
};
