#pragma once

#include "app/CallerWindows.h"
#include "listen/ListenSessions.h"
#include "tests/listen/TcpCallerWindow.h"
#include "settings/SettingsStore.h"
#include "stream/TerminalOutput.h"
#include "tests/support/BeepCounter.h"
#include "tests/support/ManualClock.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTcpSocket>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QWidget;

// A listen server on a free loopback port with fresh settings, a counted beep,
// a manual clock, the callers' windows (CallerWindows), the terminal-pane reports and attention requests recorded,
// and the client sockets the test dials in with. Peers are found again by
// their local port, which is the session's peer port.
class ListenFixture {
public:
    // `callWait` replaces the 1000 ms wait for a caller's call.
    explicit ListenFixture(int callWait = 30000);
    ~ListenFixture();

    quint16 port() const { return sessions->tcpServer.serverPort(); }

    // A connected client that has sent nothing yet, or null.
    QTcpSocket* dial();
    // Dials in, sends `call` and waits until its session has taken it.
    QTcpSocket* callIn(const QByteArray& call);
    // The session carrying `peer`, or null.
    CallerWindow* sessionFor(const QTcpSocket* peer) const;
    // Waits for the session of `peer` to appear.
    CallerWindow* waitForSession(const QTcpSocket* peer) const;
    // Sockets the listen side still holds: the callers' and the turned-away
    // ones not yet released.
    int heldSockets() const;
    // Waits for `count` bytes from the server at `peer`; returns what came.
    static QByteArray readExactly(QTcpSocket* peer, int count);

    // The foreground colour of the last occurrence of `text` in `pane`.
    static QColor colourOf(QPlainTextEdit* pane, const QString& text);

    int bells = 1;
    qint32 enableColour = 1;
    BeepCounter beeps;
    ManualClock clock;
    TerminalOutput output;
    SettingsStore settings;
    std::unique_ptr<ListenSessions> sessions;
    // The callers' windows, as the main window has them.
    std::unique_ptr<CallerWindows> windows;
    QStringList reports;       // lines meant for the main window's terminal pane
    QList<QWidget*> attention; // windows the desktop was asked to draw attention to
    std::vector<std::unique_ptr<QTcpSocket>> peers;
};
