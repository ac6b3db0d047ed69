#pragma once

#include "stream/TextRun.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QString>

// What a session of any kind reports to whoever shows it (a session view in
// a tab, an inbound window, or a test). Sessions call these on the GUI
// thread, from their own socket and timer handlers and from the operations
// called on them, in the order the events happen. The session is not owned
// by the observer and outlives no observer it reports to: it is told of a
// new one with Session::setView. A call must not delete the session; it may
// call the session's operations, which can report again from inside the call.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;

    // Runs for the terminal pane: the far end's session text, the YAPP
    // messages, the echo of sent lines and the program's own lines.
    virtual void terminalRuns(const TextRuns& runs) = 0;
    // Runs for the terminal pane that show what the operator typed (the
    // echo of sent, waiting or held lines, with what the program says of
    // them); they go where terminalRuns go, and are not read out.
    virtual void echoRuns(const TextRuns& runs) { terminalRuns(runs); }
    // Runs for the monitor pane.
    virtual void monitorRuns(const TextRuns& runs) = 0;
    // Port item `index` (0..31) of "&Monitor" as the port list set it.
    virtual void portItem(int index, const QString& label, bool visible, bool checked) = 0;
    // Connected, disconnected, connecting, a transfer started or ended, or
    // the monitor flags were loaded: menus and titles read the session anew.
    virtual void stateChanged() = 0;
    // The connection failed or broke; `text` is the socket's own description.
    virtual void socketError(QAbstractSocket::SocketError error, const QString& text) = 0;
    // A transfer of `fileName` ended: completed or failed on its own (true),
    // or cancelled here (false). Its messages have been shown already.
    virtual void transferFinished(const QString& fileName, bool ended) = 0;
    // The operator's own call appeared in the far end's text, in `excerpt`.
    virtual void callMentioned(const QString& excerpt) { Q_UNUSED(excerpt); }
};

// An observer that shows nothing: a session without a view reports here.
class NullSessionObserver : public SessionObserver {
public:
    void terminalRuns(const TextRuns&) override {}
    void monitorRuns(const TextRuns&) override {}
    void portItem(int, const QString&, bool, bool) override {}
    void stateChanged() override {}
    void socketError(QAbstractSocket::SocketError, const QString&) override {}
    void transferFinished(const QString&, bool) override {}
};
