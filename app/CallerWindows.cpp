#include "app/CallerWindows.h"

#include "access/Announcer.h"
#include "agw/Ax25Session.h"
#include "app/CallerWindow.h"
#include "app/SessionView.h"
#include "listen/ListenSessions.h"
#include "settings/PaneFont.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QPlainTextEdit>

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
    tcp.otherCallerList = [this] {
        QList<CallersDialog::Caller> list;
        for (CallerWindow* caller : windows()) {
            CallersDialog::Caller row{caller->call(), caller->since(), caller->live(), caller};
            row.port = caller->who().port;
            row.overTheAir = caller->who().overTheAir;
            list.append(row);
        }
        return list;
    };
    tcp.closeOtherCallersWhoLeft = [this] {
        for (CallerWindow* caller : windows())
            if (!caller->live())
                caller->close();
    };
    tcp.callerArrived = [this](Ui_ListenSession* record, const QString& call) {
        // Nothing more of a window that is gone is said.
        if (announcer)
            connect(record->textEdit, &QObject::destroyed, announcer,
                    [this, pane = record->textEdit] { announcer->forget(pane); });
        if (sayFindResults)
            sayFindResults(record->findBar);
        say(tr("Incoming call from %1").arg(call));
    };
    // Announced by its address, a caller that sends its call late is named.
    tcp.callerNamedLate = [this](Ui_ListenSession*, const QString& call) {
        say(tr("The caller is %1").arg(call));
    };
    tcp.callerLeft = [this](Ui_ListenSession* record) {
        say(tr("%1 has left").arg(record->callerName()));
    };
    tcp.paneShown = [this](Ui_ListenSession* record, const TextRuns& runs, bool fromCaller) {
        if (!announcer)
            return;
        // Said, or counted while the operator reads the pane; named while
        // its window is not in front.
        Announcer::Speech speech = Announcer::Speech::Silent;
        if (fromCaller && speaking && speaking())
            speech = record->textEdit->hasFocus() ? Announcer::Speech::Counted
                                                  : Announcer::Speech::Said;
        const QString name =
            record->sessionWindow->isActiveWindow() ? QString() : record->callerName();
        announcer->text(record->textEdit, runs, speech, name);
    };
}

CallerWindows::~CallerWindows()
{
    for (const QPointer<CallerWindow>& caller : qAsConst(overTheAir))
        delete caller.data();
}

void CallerWindows::say(const QString& text)
{
    if (announcer && speaking && speaking())
        announcer->state(text);
}

CallerWindow* CallerWindows::take(Ax25Session* session)
{
    CallerWindow::Caller who;
    who.call = QString::fromUtf8(session->remoteCall());
    who.title = tr("%1 on port %2 via %3")
                    .arg(who.call)
                    .arg(session->station().radioPort + 1)
                    .arg(session->hostName());
    who.port = session->station().radioPort + 1;
    who.overTheAir = true;
    auto* window = new CallerWindow(session, who, settings);
    SessionView& view = window->view();
    view.setPaneFont(PaneFont::stored());
    // Heard as a TCP caller is: announced, and its lines said with its call.
    view.setAnnouncer(announcer);
    view.speakText = [this] { return speaking && speaking(); };
    view.spokenName = QString::fromUtf8(session->remoteCall());
    say(tr("Incoming call from %1").arg(QString::fromUtf8(session->remoteCall())));
    view.beep = [this] {
        if (beep)
            beep();
        else
            QApplication::beep();
    };
    connect(&view, &SessionView::sendFileAsked, window, [this, window] {
        if (sendFile)
            sendFile(window->session(), window);
    });
    if (sayFindResults)
        sayFindResults(view.findBar());
    overTheAir.append(window);
    window->changed = [this, window, wasLive = true]() mutable {
        // Said once, as a TCP caller's leaving is.
        if (wasLive && !window->live()) {
            wasLive = false;
            say(tr("%1 has left").arg(window->call()));
        }
        emit changed();
        tcp.otherCallersChanged();
    };
    // A closed window goes from the list.
    connect(window, &QObject::destroyed, &tcp, &ListenSessions::otherCallersChanged,
            Qt::QueuedConnection);
    window->show();
    QApplication::alert(window);
    emit changed();
    if (tellDesktop)
        tellDesktop(tr("%1 has connected").arg(QString::fromUtf8(session->remoteCall())));
    return window;
}

QList<CallerWindow*> CallerWindows::windows() const
{
    QList<CallerWindow*> open;
    for (const QPointer<CallerWindow>& caller : overTheAir)
        if (caller)
            open << caller.data();
    return open;
}

int CallerWindows::liveOverTheAir() const
{
    int live = 0;
    for (const QPointer<CallerWindow>& caller : overTheAir)
        live += caller && caller->live() ? 1 : 0;
    return live;
}

int CallerWindows::live() const
{
    return tcp.liveSessionCount() + liveOverTheAir();
}

void CallerWindows::closeAll()
{
    tcp.endAll();
    for (CallerWindow* caller : windows())
        caller->closeWithoutAsking(); // the program's question covered them
}
