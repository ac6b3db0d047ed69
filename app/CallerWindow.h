#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>

class QAction;
class QMenuBar;
class Session;
class SessionView;
class SettingsStore;

// A window of its own for a caller, of any kind of link: the session's view
// (panes, input line, find, logs, the macros' keys) under a menu bar with
// Disconnect, titled as its owner says (for a station over the air its call,
// its radio port and the host; for a TCP caller its address and call);
// " (left)" once the caller has gone. Closing the window ends the session,
// after asking while the contact is up. It owns the session. Every caller's
// window takes the size the operator gave the last one closed, and new ones
// fan out so that a second caller does not cover the first.
class CallerWindow : public QWidget {
    Q_OBJECT

public:
    // Who called, as the window and the list of callers show it.
    struct Caller {
        QString call;
        // The title while the caller is there.
        QString title;
        // The TCP port it reached, or the radio port (1 = the first).
        int port = 0;
        bool overTheAir = false;
        // The title once the caller has gone; empty: the title and " (left)".
        QString leftTitle;
        // When it called; invalid: when the window was made.
        QDateTime since;
        // Closed, the window is only hidden, and kept with what was said
        // until the windows of callers who left are closed (a TCP caller's);
        // otherwise it goes.
        bool keptWhenClosed = false;
    };

    CallerWindow(Session* session, const Caller& who, SettingsStore& settings,
                 QWidget* parent = nullptr);
    ~CallerWindow() override;

    Session& session() { return *caller; }
    const Caller& who() const { return named; }
    // The caller is named anew (its call came): title and names follow.
    void setCaller(const Caller& who);
    // The place in the fan of caller windows (0 first) of this window's
    // first show; unset, the windows made so far count.
    void setCascadeStep(int step) { cascadeStep = step; }
    SessionView& view() { return *sessionView; }
    // Still connected.
    bool live() const;
    // The caller's call, and when it called.
    QString call() const;
    QDateTime since() const { return arrived; }
    // Tells the owner that the window's state changed or that it closes.
    std::function<void()> changed;
    // Closes it at the program's end, whose own question covered the contact.
    void closeWithoutAsking();
    QAction* disconnectAction() const { return disconnecting; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retitle();
    void nameViews();

    Session* caller;
    Caller named;
    SessionView* sessionView;
    QMenuBar* bar;
    QAction* disconnecting;
    bool asked = false;
    QDateTime arrived;
    bool placed = false;
    int cascadeStep = -1;
};
