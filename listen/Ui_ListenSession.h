#pragma once

#include "listen/TcpCallerSession.h"
#include "session/SessionObserver.h"

#include <functional>
#include <QMainWindow> // users of a record work with its window

class FindBar;
class PaneScrollMark;
class QAction;
class QLineEdit;
class QMenuBar;
class QSize;
class QPlainTextEdit;
class QWidget;
class TcpCallerSession;

// One inbound caller on screen: its window (the ListenSession form,
// ListenSession.ui) as the view of its session (TcpCallerSession), which
// carries the connection, the call, the log and the command history. The
// record is no widget itself; `sessionWindow` is the one window the operator
// sees, and the record owns it and the session. A record is made for each
// caller and never given to another one: once its caller has left, its
// window keeps what was said, titled with the call, until the operator
// closes the windows of callers who left.
class Ui_ListenSession : public SessionObserver {
public:
    static constexpr int TitleLimit = TcpCallerSession::TitleLimit;

    // Builds the window from the form, hidden, as the view of `caller`,
    // which it owns.
    explicit Ui_ListenSession(TcpCallerSession* caller);
    ~Ui_ListenSession() override;
    Ui_ListenSession(const Ui_ListenSession&) = delete;
    Ui_ListenSession& operator=(const Ui_ListenSession&) = delete;

    // Places the pane, the find bar when open and the input line for a
    // window of `size`.
    void layOut(const QSize& size);

    TcpCallerSession* const session;
    // The top-level window, without a parent; deleted with the record.
    QMainWindow* const sessionWindow;
    // The form's widgets, all inside sessionWindow.
    QWidget* centralwidget = nullptr;
    QPlainTextEdit* textEdit = nullptr;
    QLineEdit* lineEdit = nullptr;
    QMenuBar* menubar = nullptr;
    // Under the text pane while open; hidden, it takes no room.
    FindBar* findBar = nullptr;
    PaneScrollMark* scrollMark = nullptr; // at the pane's foot while it is scrolled back
    QAction* disconnectAction = nullptr;

    // The caller's call, or its address when it sent none.
    QString callerName() const { return session->callerName(); }
    // The caller has gone; the record carries no connection again.
    bool left() const { return session->hasLeft(); }

    // Rings a bell run of the pane; null: the system beep.
    std::function<void()> beep;
    // The pane was given `runs`: from the caller, or the echo of typed lines
    // and the program's own lines.
    std::function<void(const TextRuns& runs, bool fromCaller)> shown;

    // SessionObserver
    void terminalRuns(const TextRuns& runs) override;
    void echoRuns(const TextRuns& runs) override;
    void monitorRuns(const TextRuns&) override {}
    void portItem(int, const QString&, bool, bool) override {}
    // The call was taken or the caller left: the title and the names follow.
    void stateChanged() override;
    void socketError(QAbstractSocket::SocketError, const QString&) override {}
    void transferFinished(const QString&, bool) override {}

private:
    void show(const TextRuns& runs, bool fromCaller);
};
