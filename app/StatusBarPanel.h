#pragma once

#include <QObject>
#include <QString>
#include <functional>

class Announcer;
class ListenSessions;
class QLabel;
class QProgressBar;
class QStatusBar;
class QTimer;
class Session;
class SettingsStore;

// The main window's status bar: where the current tab stands and whether
// Morvane listens, the transfer running with its progress (in the place of
// the first), the countdown to a reconnect, and the passing confirmations
// of menu choices.
class StatusBarPanel : public QObject {
    Q_OBJECT

public:
    // The labels go into `bar`. `current` gives the current tab's session,
    // null while there is none. `readerListens`: a confirmation is also
    // said (new text is spoken, or a screen reader runs). Nothing is owned.
    StatusBarPanel(QStatusBar* bar, const SettingsStore& settings, const ListenSessions& listen,
                   Announcer* announcer, std::function<Session*()> current,
                   std::function<bool()> readerListens, QObject* parent = nullptr);

    // The three lines from the current session: its state, its transfer
    // (ticking while one runs) and its reconnect.
    void follow();
    // The state of the current tab's connection, and of listening.
    void showSession();
    // The transfer line and its bar, from the current session.
    void showTransfer();
    void showReconnect();
    // Tells the operator that a menu choice was done: the status bar for a
    // while, and the screen reader while it listens, or always.
    void confirm(const QString& message, bool alwaysSaid = false);

    // What the bar says of the current tab's transfer; empty: none.
    QString transferText() const;
    // What it says of the current tab's connection and of listening.
    QString sessionText() const;
    // The countdown to the current tab's next reconnect; empty: none.
    QString reconnectText() const;
    // The passing message; empty: none.
    QString message() const;

signals:
    // A line showed or hid: the bar's height may have changed.
    void heightChanged();

private:
    QStatusBar* bar;
    const SettingsStore& settings;
    const ListenSessions& listen;
    Announcer* announcer;
    std::function<Session*()> current;
    std::function<bool()> readerListens;
    QLabel* transferLabel;
    QLabel* sessionLabel;
    QLabel* reconnectLabel;
    QProgressBar* transferBar;
    QTimer* tick;
};
