#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>

class Ax25Session;
class QAction;
class QMenuBar;
class SessionView;
class SettingsStore;

// A window of its own for a station that called the operator over the air:
// the session's view (panes, input line, find, logs, the macros' keys) under
// a menu bar with Disconnect, titled with the caller's call, its radio port
// and the host; " (left)" once the caller has gone. Closing the window ends
// the session, after asking while the contact is up. It owns the session.
class CallerWindow : public QWidget {
    Q_OBJECT

public:
    CallerWindow(Ax25Session* session, SettingsStore& settings, QWidget* parent = nullptr);
    ~CallerWindow() override;

    Ax25Session& session() { return *caller; }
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

    Ax25Session* caller;
    SessionView* sessionView;
    QMenuBar* bar;
    QAction* disconnecting;
    bool asked = false;
    QString baseTitle;
    QDateTime arrived;
    bool placed = false;
};
