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
// its radio port and the host); " (left)" once the caller has gone. Closing
// the window ends the session, after asking while the contact is up. It owns
// the session.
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
    };

    CallerWindow(Session* session, const Caller& who, SettingsStore& settings,
                 QWidget* parent = nullptr);
    ~CallerWindow() override;

    Session& session() { return *caller; }
    const Caller& who() const { return named; }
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

    Session* caller;
    Caller named;
    SessionView* sessionView;
    QMenuBar* bar;
    QAction* disconnecting;
    bool asked = false;
    QDateTime arrived;
    bool placed = false;
};
