/*
 * Gives each session that is handed over a CallerWindow and keeps weak pointers to those windows
 * in order of arrival. Both take() overloads build the window, pass it through prepare(), set its
 * `changed` callback, show it and only then emit changed(). A closed window may delete itself,
 * which turns its entry in `opened` null, so the other methods skip null entries or go through
 * windows(). The constructor also hangs hooks on `tcp`, through which the listening side counts,
 * lists and clears these same windows.
 */
#include "app/CallerWindows.h"

#include "access/Announcer.h"
#include "agw/Ax25Session.h"
#include "app/CallerWindow.h"
#include "app/SessionView.h"
#include "listen/ListenSessions.h"
#include "listen/TcpCallerSession.h"
#include "settings/PaneFont.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// The colour of the program's refusals in a pane.
constexpr quint32 NoFileColour = 0xFFFF0000;
} // namespace

// The hooks run long after the constructor and read the members when called, so a `tellDesktop`
// set later still takes effect.
CallerWindows::CallerWindows(ListenSessions& tcp, SettingsStore& settings, QObject* parent)
    : QObject(parent), tcp(tcp), settings(settings)
{
    // A new caller asks for attention, and the desktop is told.
    tcp.askForAttention = [this](QWidget* caller) {
        QApplication::alert(caller);
        if (tellDesktop)
            tellDesktop(tr("A caller has connected"));
    };
    // Callers over the air and over TCP share one limit, one list.
    tcp.server.otherCallers = [this] { return liveOverTheAir(); };
    tcp.windowCallers = [this] {
        QList<CallersDialog::Caller> list;
        for (CallerWindow* caller : windows()) {
            CallersDialog::Caller row{caller->call(), caller->since(), caller->live(), caller};
            row.port = caller->who().port;
            row.overTheAir = caller->who().overTheAir;
            list.append(row);
        }
        return list;
    };
    // Uses delete and not close(), because closing a TCP caller's window would only hide it. The
    // loop runs over the copy that windows() returns, so deleting inside it does not disturb the
    // iteration.
    tcp.closeWindowsWhoLeft = [this] {
        // Gone at once, so that the list and the count that follow see it.
        for (CallerWindow* caller : windows())
            if (!caller->live())
                delete caller;
    };
    connect(&tcp, &ListenSessions::callerTaken, this,
            [this](TcpCallerSession* session) { take(session); });
}

// The windows are made without a parent, so they are deleted here, hidden ones included. Entries
// of windows already gone are null, and deleting null does nothing.
CallerWindows::~CallerWindows()
{
    for (const QPointer<CallerWindow>& caller : qAsConst(opened))
        delete caller.data();
}

// Silent unless there is an announcer and `speaking` is both set and true; an unset `speaking`
// counts as no.
void CallerWindows::say(const QString& text)
{
    if (announcer && speaking && speaking())
        announcer->state(text);
}

// `keptWhenClosed` stays false here, so closing this window deletes it and the session it owns.
// `who.since` stays invalid, and the window then takes the current time as the arrival.
CallerWindow* CallerWindows::take(Ax25Session* session)
{
    CallerWindow::Caller who;
    who.call = QString::fromUtf8(session->remoteCall());
    // Radio ports count from 0 in the station and from 1 for the operator: radioPort 0 is shown as
    // port 1.
    who.title = tr("%1 on port %2 via %3")
                    .arg(who.call)
                    .arg(session->station().radioPort + 1)
                    .arg(session->hostName());
    who.port = session->station().radioPort + 1;
    who.overTheAir = true;
    auto* window = new CallerWindow(session, who, settings);
    SessionView& view = window->view();
    view.spokenName = who.call;
    say(tr("Incoming call from %1").arg(who.call));
    connect(&view, &SessionView::sendFileAsked, window, [this, window] {
        if (sendFile)
            sendFile(window->session(), window);
    });
    prepare(window);
    // The window calls this at every retitle, not only when the caller leaves. `wasLive` lives
    // inside the stored callback and keeps its value between calls, so the leaving is spoken at
    // the first call that finds the link down and not again.
    window->changed = [this, window, wasLive = true]() mutable {
        // Said once, as a TCP caller's leaving is.
        if (wasLive && !window->live()) {
            wasLive = false;
            say(tr("%1 has left").arg(window->call()));
        }
        emit changed();
        tcp.windowsChanged();
    };
    window->show();
    QApplication::alert(window);
    emit changed();
    if (tellDesktop)
        tellDesktop(tr("%1 has connected").arg(who.call));
    return window;
}

namespace {

// A TCP caller as its window shows it: by its address until its call is
// known, titled with both.
CallerWindow::Caller tcpCaller(const TcpCallerSession& session)
{
    // Built afresh from the session at each change, since setCaller() replaces the whole record.
    // `overTheAir` keeps its default of false, which is how closeOldestLeft() and liveOverTheAir()
    // tell the two kinds apart.
    CallerWindow::Caller who;
    who.call = session.call().trimmed().isEmpty() ? session.peer() : session.callerName();
    who.title = session.title();
    who.port = session.listenPort();
    who.since = session.since();
    who.keptWhenClosed = true;
    return who;
}

} // namespace

// The session's signals are connected with the window as context, so the connections end with the
// window their lambdas use. The incoming call is spoken from callTaken, not here, where the call
// may still be unknown.
CallerWindow* CallerWindows::take(TcpCallerSession* session)
{
    auto* window = new CallerWindow(session, tcpCaller(*session), settings);
    SessionView& view = window->view();
    view.spokenName = session->callerName();
    // No YAPP over a TCP caller's link: a %file says so in the pane.
    connect(&view, &SessionView::sendFileAsked, window, [session] {
        session->showLocalLine(tr("No file sent: a TCP caller cannot be sent files\r"),
                               NoFileColour);
    });
    prepare(window);
    connect(session, &TcpCallerSession::callTaken, window,
            [this, window, session](const QString& known) {
                window->setCaller(tcpCaller(*session));
                window->view().spokenName = known;
                say(tr("Incoming call from %1").arg(known));
            });
    // Announced by its address, a caller that sends its call late is named.
    connect(session, &TcpCallerSession::namedLate, window,
            [this, window, session](const QString& known) {
                window->setCaller(tcpCaller(*session));
                window->view().spokenName = known;
                say(tr("The caller is %1").arg(known));
            });
    connect(session, &TcpCallerSession::callerLeft, window, [this, window, session] {
        CallerWindow::Caller who = tcpCaller(*session);
        // Setting the title for a caller who left keeps the window from adding its own " (left)"
        // to the session's title.
        who.leftTitle = session->title();
        window->setCaller(who);
        say(tr("%1 has left").arg(session->callerName()));
        closeOldestLeft();
        emit changed();
    });
    // No leaving is spoken here, unlike over the air: the callerLeft handler above does that.
    window->changed = [this] {
        emit changed();
        tcp.windowsChanged();
    };
    window->show();
    // Once the operator turns to the window, typing goes to its input line.
    view.inputLine()->setFocus(Qt::OtherFocusReason);
    tcp.askForAttention(window);
    emit changed();
    tcp.windowsChanged();
    return window;
}

// Must run before the window's first show, which is when the cascade step is used. The announcer
// is handed over as it is now, so it has to be set before a window is made, while `speaking` and
// `beep` are looked up at each use.
void CallerWindows::prepare(CallerWindow* window)
{
    SessionView& view = window->view();
    view.setPaneFont(PaneFont::stored());
    view.setAnnouncer(announcer);
    view.speakText = [this] { return speaking && speaking(); };
    view.beep = [this] {
        if (beep)
            beep();
        else
            QApplication::beep();
    };
    if (sayFindResults)
        sayFindResults(view.findBar());
    // Both kinds of caller draw from one counter that never goes back, so closing a window does
    // not give its place to the next one.
    window->setCascadeStep(windowsMade++);
    // Entries of deleted windows are dropped here, whenever a new one is added.
    opened.removeAll(nullptr);
    opened.append(window);
    // A closed window goes from the list.
    connect(window, &QObject::destroyed, &tcp, &ListenSessions::windowsChanged,
            Qt::QueuedConnection);
}

// windows() is in order of arrival, so the earliest callers among those who left go first. With
// two more than LeftWindowsKept, indexes 0 and 1 are deleted; with that number or fewer, none is.
// Windows over the air are not counted.
void CallerWindows::closeOldestLeft()
{
    QList<CallerWindow*> left;
    for (CallerWindow* caller : windows())
        if (!caller->live() && !caller->who().overTheAir)
            left << caller;
    for (int i = 0; i + ListenSessions::LeftWindowsKept < left.size(); ++i)
        delete left.at(i);
}

// Compares addresses, so a null `session` matches no window and gives null.
CallerWindow* CallerWindows::windowOf(const Session* session) const
{
    for (CallerWindow* caller : windows())
        if (&caller->session() == session)
            return caller;
    return nullptr;
}

// Returns a new list, so a caller may delete windows while going through it. Hidden windows of TCP
// callers are in it too, as they still exist.
QList<CallerWindow*> CallerWindows::windows() const
{
    QList<CallerWindow*> open;
    for (const QPointer<CallerWindow>& caller : opened)
        if (caller)
            open << caller.data();
    return open;
}

int CallerWindows::liveOverTheAir() const
{
    int live = 0;
    for (const QPointer<CallerWindow>& caller : opened)
        live += caller && caller->live() && caller->who().overTheAir ? 1 : 0;
    return live;
}

// The TCP count comes from `tcp` and the other skips TCP windows, so no caller is counted twice.
int CallerWindows::live() const
{
    return tcp.liveSessionCount() + liveOverTheAir();
}

// The TCP side is ended before the list of windows is taken. Closing only hides the TCP windows;
// the destructor deletes them.
void CallerWindows::closeAll()
{
    tcp.endAll();
    for (CallerWindow* caller : windows())
        caller->closeWithoutAsking(); // the program's question covered them
}
