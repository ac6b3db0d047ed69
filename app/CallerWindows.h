#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class Announcer;
class Ax25Session;
class CallerWindow;
class FindBar;
class ListenSessions;
class QWidget;
class Session;
class TcpCallerSession;
class SettingsStore;

// The callers' windows of the main window, of every kind: those of stations
// that called over the air (AGWPE or KISS), each a CallerWindow that owns its
// Ax25Session, and those of the TCP callers that the listen server hands
// over to `tcp`, each a CallerWindow too that owns its TcpCallerSession.
// Both kinds are placed, keyed and heard alike: a new caller is announced and
// the desktop told while the main window is not in front, its lines are said
// with its name while its window is not, its leaving is said once. The list
// of callers and "Close Windows of Callers Who Left" serve both.
class CallerWindows : public QObject {
    Q_OBJECT

public:
    // Neither is owned; both outlive this.
    CallerWindows(ListenSessions& tcp, SettingsStore& settings, QObject* parent = nullptr);
    ~CallerWindows() override;

    // A station called over the air: a window of its own, which owns it.
    CallerWindow* take(Ax25Session* session);
    // A caller over TCP: a window of its own, which owns it.
    CallerWindow* take(TcpCallerSession* session);
    // The callers' windows of every kind, open now, in order of arrival.
    QList<CallerWindow*> windows() const;
    // The window of `session`, or null.
    CallerWindow* windowOf(const Session* session) const;
    // Callers connected over the air now, and of every kind.
    int liveOverTheAir() const;
    int live() const;
    // The program ends: every caller's window closes, without the question
    // that the program's own close has asked already.
    void closeAll();

    // What the screen reader is told through; null: nothing. Not owned.
    Announcer* announcer = nullptr;
    // Whether new text and events are said.
    std::function<bool()> speaking;
    // The find bar of a new window says its results as the main window's do.
    std::function<void(FindBar* bar)> sayFindResults;
    // A bell of a caller's pane; null: the system beep.
    std::function<void()> beep;
    // A macro's %file in a caller's window over the air (a TCP caller's
    // window says that it sends no files).
    std::function<void(Session& session, QWidget* window)> sendFile;
    // Tells the desktop that `text` happened, when the operator wants it and
    // the main window is not in front; null: nothing is told.
    std::function<void(const QString& text)> tellDesktop;

signals:
    // A caller came, named itself, left, or its window closed.
    void changed();

private:
    void say(const QString& text);
    // What both kinds of window share: the pane's font, the voice, the
    // bell, the find bar's results, the place in the fan, the list.
    void prepare(CallerWindow* window);
    // A long day of TCP callers must not keep a window for each one for ever.
    void closeOldestLeft();

    ListenSessions& tcp;
    SettingsStore& settings;
    QList<QPointer<CallerWindow>> opened; // in order of arrival
    int windowsMade = 0;                  // for the fan
};
