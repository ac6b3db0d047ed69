#pragma once

#include "session/CommandHistory.h"
#include "session/SessionLog.h"
#include "stream/PendingLine.h"

#include <QByteArray>
#include <QDateTime>
#include <QMainWindow> // users of a record work with its window

class FindBar;
class PaneScrollMark;
class QAction;
class QLineEdit;
class QMenuBar;
class QSize;
class QTcpSocket;
class QPlainTextEdit;
class QTimer;
class QWidget;

// One inbound session: its window (the ListenSession form, ListenSession.ui)
// and the state that goes with it: the connection it carries, its own command
// history and pending line, and the wait for the caller's first data. The
// record is no widget itself; `sessionWindow` is the one window the operator
// sees, and the record owns it. A record is made for each caller and never
// given to another one: once its caller has left, its window keeps what was
// said, titled with the call, until the operator closes the windows of
// callers who left.
class Ui_ListenSession {
public:
    static constexpr int TitleLimit = 127; // bytes of a composed window title

    // Builds the window from the form, hidden and without a connection.
    Ui_ListenSession();
    ~Ui_ListenSession();
    Ui_ListenSession(const Ui_ListenSession&) = delete;
    Ui_ListenSession& operator=(const Ui_ListenSession&) = delete;

    // Places the pane, the find bar when open and the input line for a
    // window of `size`.
    void layOut(const QSize& size);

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

    // The connection this window carries; null once its caller has left.
    QTcpSocket* clientSocket = nullptr;
    CommandHistory History;
    PendingLine pendingLine;
    // The pane's log: it takes the runs the pane was given.
    SessionLog log;

    QAction* disconnectAction = nullptr;
    // Runs from the moment a connection is accepted until its first data (or
    // the end of the wait): whatever the caller has sent by then is its call.
    // A child of sessionWindow.
    QTimer* const callTimer;
    bool awaitingCall = false;
    // The wait ended with nothing from the caller: its first data, when it
    // comes before the operator sends a line, is its call.
    bool callStillToCome = false;
    // "Inward Connect from <address>:<port> Call ", taken when accepted.
    QByteArray titlePrefix;
    // Who called and when: the call as it came (empty while awaited, or
    // when the caller sent none), "<address>:<port>", the time it connected.
    QString call;
    QString peer;
    QDateTime since;
    // The port of ours it came in on.
    int listenPort = 0;
    // The caller has gone; the record carries no connection again.
    bool left = false;

    // The caller's call, or its address when it sent none.
    QString callerName() const { return call.isEmpty() ? peer : call; }
};
