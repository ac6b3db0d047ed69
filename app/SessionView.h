#pragma once

#include "access/Announcer.h"
#include "app/PaneTools.h"
#include "app/SessionStateWords.h"
#include "session/SessionObserver.h"
#include "stream/PaneWriter.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

class FindBar;
class MacroBar;
class PaneLayout;
class PaneScrollMark;
class Session;
class QLineEdit;
class QSplitter;
class QPlainTextEdit;
class SettingsStore;

// One session on screen, of any kind: the monitor pane over the terminal pane, the
// input line below (laid out by PaneLayout), the pane tools (PaneTools) and
// copy on selection, and what the screen reader is told of it. It shows what
// its session reports and hands the operator's lines to it. The main window
// holds one per tab, a caller's window one.
class SessionView : public QWidget, public SessionObserver {
    Q_OBJECT

public:
    // Neither is owned; the session must outlive the view.
    SessionView(Session& session, SettingsStore& settings, QWidget* parent = nullptr);
    ~SessionView() override;

    Session& session() { return viewed; }
    QPlainTextEdit* monitorPane() const { return monitor; }
    QPlainTextEdit* terminalPane() const { return terminal; }
    QLineEdit* inputLine() const { return input; }
    FindBar* findBar() const { return finder; }

    // The pane tools (copy, paste, clear, save, find, timestamps), which
    // the Edit menu and the tests reach through the view too.
    PaneTools& paneTools() const { return *tools; }
    // Opens the find bar on `pane`; null: the pane that has the focus, or
    // the one last used (the terminal pane at first).
    void openFind(QPlainTextEdit* pane = nullptr) { tools->openFind(pane); }
    // The pane that has the focus, or the one last used (the terminal pane
    // at first): the one the Edit menu works on.
    QPlainTextEdit* activePane() const { return tools->activePane(); }
    // Edit: the selection of the input line when it has one and the focus,
    // else of the active pane, to the clipboard.
    void copySelection() { tools->copySelection(); }
    // Whether copySelection has a selection to copy.
    bool canCopy() const { return tools->canCopy(); }
    // Find, Clear Pane and Save Pane As take their keys (Ctrl+F, Ctrl+L,
    // Ctrl+S) in this view, for a window without an Edit menu.
    void takePaneKeys() { tools->takePaneKeys(); }
    // Edit: the clipboard into the input line at its cursor, whole; a paste
    // that would take the line past PasteLimit is refused in a box.
    void pasteIntoInput() { tools->pasteIntoInput(); }
    void selectAllOfPane() { tools->selectAllOfPane(); }
    // "Clear Pane": empties `pane` (null: the active pane).
    void clearPane(QPlainTextEdit* pane = nullptr) { tools->clearPane(pane); }
    // "Save Pane As...": asks for a file and writes `pane`'s text into it
    // (null: the active pane); a failure is told in a message box.
    void savePaneAs(QPlainTextEdit* pane = nullptr) { tools->savePaneAs(pane); }
    // Writes `pane`'s text as UTF-8 to `path`; false with `*error` set.
    bool savePane(QPlainTextEdit* pane, const QString& path, QString* error) const
    {
        return tools->savePane(pane, path, error);
    }
    // The panes' timestamps follow the settings (TerminalTimestamps,
    // MonitorTimestamps) from their next line on.
    void applyTimestamps() { tools->applyTimestamps(); }
    // The bar at the foot of a pane scrolled back.
    PaneScrollMark* scrollMark(const QPlainTextEdit* pane) const { return tools->scrollMark(pane); }
    // Edit: the next or previous match in the active pane; opens the find
    // bar on it first if it is not open there.
    void findNext(bool forward) { tools->findNext(forward); }

    // Places the panes and the input line for a window of `rect`'s size, the
    // monitor pane starting `top` pixels down (below the menu bar, and the
    // tab bar when there is one).
    void LayoutPanes(const QRect& rect, int top);
    int splitY() const;
    void setPaneFont(const QFont& font);

    // The macro of `slot` (MacroTable's order) of this session's host, sent
    // as if typed: each line filed, sent and echoed (held during a
    // transfer, kept for the login while not connected), a %file through
    // sendFileAsked. Nothing for a key without a macro.
    void runMacro(int slot);
    // The macro buttons follow the settings and this session's host.
    void refreshMacros();
    MacroBar* macroBar() const { return macros; }
    // The local time, for the macros' fields and the panes' stamps; tests
    // fix it. A query, so a function rather than a signal.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // What the title bar says for this session.
    QString title() const { return windowTitle; }
    // Text arrived since the view was last shown.
    bool hasUnseenText() const { return unseen; }
    // Lines of the node's text that began while the view was hidden.
    int unseenLines() const { return hiddenLines; }
    void markSeen()
    {
        unseen = false;
        mentioned = false;
        hiddenLines = 0;
        textCued = false;
    }

    // Bells; tests count them. Null: the system beep.
    PaneWriter::Beep beep;
    // Where what the screen reader should say goes; null: nowhere. Not owned.
    // The monitor pane is said at the announcer's pace.
    void setAnnouncer(Announcer* where);
    // Whether new terminal text and state changes, and monitor text, are
    // said. Queries asked as each text comes, so functions, not signals.
    std::function<bool()> speakText;
    std::function<bool()> speakMonitor;
    // A caller's window: its text is said whatever window is in front, with
    // this name before it while another window is. Empty: a tab, said while
    // a window of Morvane is in front, with tabName() before it while it is
    // another one.
    QString spokenName;
    std::function<QString()> tabName;

    // SessionObserver
    void terminalRuns(const TextRuns& runs) override;
    void echoRuns(const TextRuns& runs) override;
    void monitorRuns(const TextRuns& runs) override;
    void portItem(int index, const QString& label, bool visible, bool checked) override;
    void stateChanged() override;
    void socketError(QAbstractSocket::SocketError error, const QString& text) override;
    void transferFinished(const QString& fileName, bool ended) override;
    void callMentioned(const QString& excerpt) override;

    // The operator's call appeared while the view was not shown.
    bool wasMentioned() const { return mentioned; }

signals:
    // What canCopy says may have changed.
    void copyChanged();
    // A pane tool was done ("Terminal pane cleared"); with nothing
    // connected to it, the announcer says it.
    void confirmed(const QString& message);
    // A pane's timestamps were changed from its context menu: every tab
    // takes them.
    void timestampsChanged();
    // A macro's %file: choose a file and send it by YAPP, as "Send File" does.
    void sendFileAsked();
    // While the view is hidden behind another tab: a short word of what
    // happened in it (new text once until it is shown again, a change of
    // state, a transfer's end). Nothing connected: nothing is told.
    void backgroundCue(const QString& message);
    // The session's state, port items or unseen text changed.
    void changed();
    // A port item changed.
    void portChanged(int index, const QString& label, bool visible, bool checked);
    // The split was moved from this view's context menu or its splitter.
    void splitChanged();
    // The operator's call appeared: the excerpt of the line.
    void mentionedCall(const QString& excerpt);
    // The monitor pane was given `runs` (the heard list reads them).
    void monitorShown(const TextRuns& runs);
    // A transfer ended: its file, and whether it ended on its own.
    void finished(const QString& fileName, bool ended);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A change of state or a transfer's end: told in a word while the view
    // is hidden behind another tab, said while it is shown.
    void sayOrCue(const QString& said);
    // Whether the owner takes backgroundCue (or confirmed): without it the
    // view tells or skips these itself.
    bool cuesTaken() const;
    bool confirmationsTaken() const;
    void returnPressed();
    void tellCopy();
    // The input line's description says where a line typed there goes.
    void describeInput();
    // The focus to `pane`, or back to the input line when it is there.
    void togglePane(QWidget* pane);
    // How new text of `pane` is taken: said, counted while the operator
    // reads the pane, or not said.
    Announcer::Speech speechOf(const QWidget* pane, const std::function<bool()>& wanted) const;
    // The name before what is said, while another window is in front.
    QString speakerName() const;
    void sayState();
    SessionStateWords stateWords;
    void noteText();
    // A pane tool's confirmation: to the owner, or said.
    void confirm(const QString& said);

    Announcer* announcer = nullptr; // not owned
    Session& viewed;
    SettingsStore& settings;
    QSplitter* splitter;
    QPlainTextEdit* monitor;
    QPlainTextEdit* terminal;
    QLineEdit* input;
    FindBar* finder;
    MacroBar* macros;
    PaneTools* tools;
    PaneLayout* paneLayout;
    void writeRuns(QPlainTextEdit* pane, const TextRuns& runs);
    QString windowTitle;
    bool wasConnected = false;
    bool unseen = false;
    bool mentioned = false;
    int hiddenLines = 0;
    bool lineOpen = false; // the node's last line has not ended
    bool textCued = false;
    void countLines(const TextRuns& runs);
};
