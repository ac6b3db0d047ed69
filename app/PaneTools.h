#pragma once

#include "stream/PaneStamper.h"
#include "stream/PaneWriter.h"

#include <QDateTime>
#include <QObject>
#include <functional>

class FindBar;
class PaneScrollMark;
class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPoint;
class QWidget;
class SettingsStore;

// The tools a session view's two panes share: copy, paste into the input
// line, select all, clear, save, find, the panes' context menu and their
// timestamps. They work on the pane the operator last used (the terminal
// pane at first) unless told another.
class PaneTools : public QObject {
    Q_OBJECT

public:
    // The panes, the input line and the find bar are `view`'s; none is owned.
    PaneTools(QPlainTextEdit* monitor, QPlainTextEdit* terminal, QLineEdit* input,
              FindBar* finder, SettingsStore& settings, QWidget* view);

    // Opens the find bar on `pane`; null: the active pane.
    void openFind(QPlainTextEdit* pane = nullptr);
    // The pane that has the focus, or the one last used.
    QPlainTextEdit* activePane() const;
    // The selection of the input line when it has one and the focus, else
    // of the active pane, to the clipboard.
    void copySelection();
    bool canCopy() const;
    // Find, Clear Pane and Save Pane As take their keys in the view.
    void takePaneKeys();
    // The clipboard into the input line at its cursor, whole, or refused.
    void pasteIntoInput();
    void selectAllOfPane();
    // Empties `pane` (null: the active pane) and confirms it.
    void clearPane(QPlainTextEdit* pane = nullptr);
    // Asks for a file and writes `pane`'s text into it (null: the active pane).
    void savePaneAs(QPlainTextEdit* pane = nullptr);
    bool savePane(QPlainTextEdit* pane, const QString& path, QString* error) const;
    // The panes' timestamps follow the settings from their next line on.
    void applyTimestamps();
    PaneScrollMark* scrollMark(const QPlainTextEdit* pane) const;
    // The next or previous match in the active pane; opens the find bar on
    // it first if it is not open there.
    void findNext(bool forward);
    // `runs` into `pane`, stamped as its timestamps say; `beep` rings its bells.
    void writeRuns(QPlainTextEdit* pane, const TextRuns& runs, const PaneWriter::Beep& beep);
    // The pane's context menu at `pt`; `split` under the rest while both
    // panes are shown.
    void showPaneMenu(QPlainTextEdit* pane, const QPoint& pt, QAction* split);
    // The focus came into `pane` for `reason`.
    void paneFocused(QPlainTextEdit* pane, Qt::FocusReason reason);

    // The local time, for the stamps and the saved file's name.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

signals:
    // A pane was cleared: what to tell the operator.
    void confirmed(const QString& message);
    // The operator chose a pane's timestamps in its menu (the setting is
    // saved; applyTimestamps has not been called).
    void timestampsChosen();

private:
    PaneStamper& stamperOf(const QPlainTextEdit* pane);
    QString& timestampsSetting(const QPlainTextEdit* pane);
    QString paneName(const QPlainTextEdit* pane) const;

    QPlainTextEdit* monitor;
    QPlainTextEdit* terminal;
    QLineEdit* input;
    FindBar* finder;
    SettingsStore& settings;
    QWidget* view;
    QAction* findAction;
    QAction* clearAction;
    QAction* saveAction;
    PaneStamper terminalStamps;
    PaneStamper monitorStamps;
    PaneScrollMark* terminalMark;
    PaneScrollMark* monitorMark;
    QPlainTextEdit* lastPane;
    QPlainTextEdit* menuPane = nullptr;
};
