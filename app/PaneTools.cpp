#include "app/PaneTools.h"

#include "find/FindBar.h"
#include "session/PastedLinesBadge.h"
#include "session/InputLineKeys.h"
#include "settings/SettingsStore.h"
#include "stream/PaneFile.h"
#include "stream/PaneFollow.h"
#include "stream/PaneSaveDialog.h"
#include "stream/PaneScrollMark.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

PaneTools::PaneTools(QPlainTextEdit* monitor, QPlainTextEdit* terminal, QLineEdit* input,
                     FindBar* finder, SettingsStore& settings, QWidget* view)
    : QObject(view), monitor(monitor), terminal(terminal), input(input), finder(finder),
      settings(settings), view(view), lastPane(terminal)
{
    // How many lines a paste put into the input line.
    new PastedLinesBadge(input);
    // The keys the pane tools have in the main window's Edit menu, shown
    // in the pane's menu too.
    findAction = new QAction(tr("Find..."), view);
    findAction->setShortcut(QKeySequence::Find);
    connect(findAction, &QAction::triggered, this, [this] { openFind(menuPane); });
    clearAction = new QAction(tr("Clear Pane"), view);
    clearAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(clearAction, &QAction::triggered, this, [this] { clearPane(menuPane); });
    saveAction = new QAction(tr("Save Pane As..."), view);
    saveAction->setShortcut(QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, [this] { savePaneAs(menuPane); });
    terminalMark = new PaneScrollMark(terminal);
    monitorMark = new PaneScrollMark(monitor);
    applyTimestamps();
}

void PaneTools::showPaneMenu(QPlainTextEdit* pane, const QPoint& pt, QAction* split)
{
    QMenu* menu = pane->createStandardContextMenu();
    menu->addAction(findAction);
    menu->addSeparator();
    menu->addAction(clearAction);
    menu->addAction(saveAction);
    // This pane's timestamps, for every tab.
    //: The submenu of a pane's context menu choosing how its lines are stamped
    QMenu* stamps = menu->addMenu(tr("Timestamps"));
    auto* group = new QActionGroup(stamps);
    const PaneStamper::Format shown = stamperOf(pane).format();
    const std::pair<PaneStamper::Format, QString> choices[] = {
        //: No timestamps before the pane's lines
        {PaneStamper::Format::Off, tr("Off")},
        //: Hours and minutes before each line, as the stamp is written
        {PaneStamper::Format::Minutes, tr("HH:MM")},
        //: Hours, minutes and seconds before each line, as the stamp is written
        {PaneStamper::Format::Seconds, tr("HH:MM:SS")},
    };
    for (const auto& [format, text] : choices) {
        QAction* choice = stamps->addAction(text);
        choice->setCheckable(true);
        choice->setChecked(format == shown);
        group->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, pane, format = format] {
            // The format's name is what the settings file keeps, not a text shown.
            timestampsSetting(pane) = PaneStamper::formatName(format);
            settings.SaveSettings();
            emit timestampsChosen();
        });
    }
    // The split divides two panes; a view showing one has nothing to split.
    if (!monitor->isHidden()) {
        menu->addSeparator();
        menu->addAction(split);
    }
    menuPane = pane;
    menu->exec(pane->mapToGlobal(pt));
    menuPane = nullptr;
    delete menu;
}

void PaneTools::paneFocused(QPlainTextEdit* pane, Qt::FocusReason reason)
{
    // The pane the operator went into: by the keys or a click, not one
    // the focus came back to when a window opened, closed or turned.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        reason != Qt::MenuBarFocusReason)
        lastPane = pane;
}

QString PaneTools::paneName(const QPlainTextEdit* pane) const
{
    //: The pane the find bar searches, as its description names it
    return pane == monitor ? tr("monitor") : tr("terminal");
}

void PaneTools::openFind(QPlainTextEdit* pane)
{
    if (!pane)
        pane = activePane();
    lastPane = pane;
    finder->setPane(pane, paneName(pane));
    finder->open();
}

QPlainTextEdit* PaneTools::activePane() const
{
    return monitor->hasFocus() ? monitor : terminal->hasFocus() ? terminal : lastPane;
}

bool PaneTools::canCopy() const
{
    return (input->hasFocus() && input->hasSelectedText()) ||
           activePane()->textCursor().hasSelection();
}

void PaneTools::takePaneKeys()
{
    for (QAction* tool : {findAction, clearAction, saveAction}) {
        tool->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        view->addAction(tool);
    }
}

void PaneTools::copySelection()
{
    if (input->hasFocus() && input->hasSelectedText())
        input->copy();
    else
        activePane()->copy();
}

void PaneTools::pasteIntoInput()
{
    input->setFocus(Qt::OtherFocusReason);
    // Whole, or refused with a word when too large: never cut.
    PasteIntoInputLine(input);
}

void PaneTools::selectAllOfPane()
{
    activePane()->selectAll();
}

void PaneTools::findNext(bool forward)
{
    QPlainTextEdit* pane = activePane();
    if (finder->isHidden() || finder->pane() != pane) {
        openFind(pane);
        return;
    }
    forward ? finder->findNext() : finder->findPrevious();
}

PaneStamper& PaneTools::stamperOf(const QPlainTextEdit* pane)
{
    return pane == monitor ? monitorStamps : terminalStamps;
}

QString& PaneTools::timestampsSetting(const QPlainTextEdit* pane)
{
    return pane == monitor ? settings.MonitorTimestamps : settings.TerminalTimestamps;
}

PaneScrollMark* PaneTools::scrollMark(const QPlainTextEdit* pane) const
{
    return pane == monitor ? monitorMark : terminalMark;
}

void PaneTools::applyTimestamps()
{
    for (QPlainTextEdit* pane : {terminal, monitor}) {
        const PaneStamper::Format format = PaneStamper::formatNamed(timestampsSetting(pane));
        PaneStamper& stamper = stamperOf(pane);
        if (format == stamper.format())
            continue;
        // A line already begun keeps the head it has.
        stamper.setFormat(format, pane->document()->lastBlock().text().isEmpty());
    }
}

void PaneTools::writeRuns(QPlainTextEdit* pane, const TextRuns& runs,
                          const PaneWriter::Beep& beep)
{
    PaneStamper& stamper = stamperOf(pane);
    if (stamper.format() == PaneStamper::Format::Off)
        PaneWriter::write(pane, runs, beep);
    else
        PaneWriter::write(pane, stamper.stamp(runs, clock()), beep);
    scrollMark(pane)->runsAdded(runs);
}

void PaneTools::clearPane(QPlainTextEdit* pane)
{
    if (!pane)
        pane = activePane();
    pane->clear();
    stamperOf(pane).reset();
    scrollMark(pane)->reset();
    PaneFollow::of(pane)->follow();
    emit confirmed(pane == monitor ? tr("Monitor pane cleared") : tr("Terminal pane cleared"));
}

bool PaneTools::savePane(QPlainTextEdit* pane, const QString& path, QString* error) const
{
    return PaneFile::save(pane->toPlainText(), path, error);
}

void PaneTools::savePaneAs(QPlainTextEdit* pane)
{
    if (!pane)
        pane = activePane();
    // The stem of the file name offered; kept in English as the files are.
    PaneSaveDialog::ask(view->window(), pane,
                        pane == monitor ? QStringLiteral("monitor") : QStringLiteral("terminal"),
                        clock());
}
