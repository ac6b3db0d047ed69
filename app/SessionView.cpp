#include "app/SessionView.h"
#include "session/PastedLinesBadge.h"

#include "access/Announcer.h"
#include "access/ReviewPane.h"
#include "agw/Ax25Session.h"
#include "app/ConnectErrorBox.h"
#include "find/FindBar.h"
#include "app/MacroBar.h"
#include "app/SessionStateWords.h"
#include "session/InputLineKeys.h"
#include "session/MacroText.h"
#include "session/Session.h"
#include "settings/SettingsStore.h"
#include "stream/PaneFile.h"
#include "stream/PaneFollow.h"
#include "stream/PaneSaveDialog.h"
#include "stream/PaneScrollMark.h"
#include "stream/PaneWriter.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <algorithm>

namespace {
constexpr const char* Version = MORVANE_VERSION;
constexpr int PaneGap = 7;     // between the monitor and the terminal pane: the splitter's handle
constexpr int FindBarGap = 3;  // above and below the find bar
constexpr int MacroBarGap = 2; // between the input line and the macro buttons
constexpr int InputLineHeight = 25; // the least; a larger font makes it taller
} // namespace

SessionView::SessionView(Session& session, SettingsStore& settings, QWidget* parent)
    : QWidget(parent), viewed(session), settings(settings),
      windowTitle(QStringLiteral("Morvane Version %1").arg(QLatin1String(Version)))
{
    setObjectName(QStringLiteral("sessionView"));
    // The panes share a splitter the operator can drag; LayoutPanes places
    // it and the input line on the first resize.
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("paneSplitter"));
    splitter->setHandleWidth(PaneGap);
    splitter->setChildrenCollapsible(false);
    monitor = new QPlainTextEdit(splitter);
    monitor->setObjectName(QStringLiteral("monitorPane"));
    monitor->setReadOnly(true);
    monitor->setGeometry(0, 0, 770, 300);
    terminal = new QPlainTextEdit(splitter);
    terminal->setObjectName(QStringLiteral("terminalPane"));
    terminal->setReadOnly(true);
    terminal->setGeometry(0, 0, 770, 300);
    // Sizes come from the split alone, not from what the panes would like.
    monitor->setMinimumSize(1, 1);
    terminal->setMinimumSize(1, 1);
    splitter->addWidget(monitor);
    splitter->addWidget(terminal);
    // The splitter restacks its children; a screen reader lists them in
    // stacking order, which is to be the screen's: the monitor pane first.
    monitor->stackUnder(terminal);
    const PaneWriter::Scheme scheme = PaneWriter::schemeNamed(SettingsStore::readPaneColours());
    PaneWriter::setScheme(monitor, scheme);
    PaneWriter::setScheme(terminal, scheme);
    connect(splitter, &QSplitter::splitterMoved, this,
            [this](int position, int) { splitterDragged(position); });
    splitter->handle(1)->installEventFilter(this);
    input = new QLineEdit(this);
    input->setObjectName(QStringLiteral("inputLine"));
    input->setGeometry(0, 0, 770, 650);
    new PastedLinesBadge(input);

    input->installEventFilter(this);
    monitor->installEventFilter(this);
    terminal->installEventFilter(this);
    // Read with the keyboard; typing in them goes to the input line.
    ReviewPane::prepare(monitor, input, tr("Monitor"),
                        tr("Frames the node hears and sends on its radio ports"));
    ReviewPane::prepare(terminal, input, tr("Terminal"),
                        tr("What the node says, and the lines sent to it"));
    input->setAccessibleName(tr("Command line"));
    describeInput();
    // Ctrl+1 to the terminal pane, Ctrl+2 to the monitor pane; the same key
    // again, or Escape, back to the input line. (F keys are the macros'.)
    const std::pair<QWidget*, int> paneKeys[] = {{terminal, Qt::Key_1}, {monitor, Qt::Key_2}};
    for (const auto& [pane, key] : paneKeys) {
        auto* to = new QAction(this);
        to->setShortcut(QKeySequence(int(Qt::CTRL) | key));
        to->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(to, &QAction::triggered, this, [this, pane = pane] { togglePane(pane); });
        addAction(to);
    }
    input->setContextMenuPolicy(Qt::PreventContextMenu);
    monitor->setContextMenuPolicy(Qt::CustomContextMenu);
    terminal->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(monitor, &QWidget::customContextMenuRequested, this, [this](const QPoint& pt) {
        showPaneContextMenu(monitor, pt, monitor->mapTo(window(), pt).y());
    });
    connect(terminal, &QWidget::customContextMenuRequested, this, [this](const QPoint& pt) {
        showPaneContextMenu(terminal, pt, terminal->mapTo(window(), pt).y());
    });
    // Selecting copies at once, as on X11 desktops.
    connect(terminal, &QPlainTextEdit::selectionChanged, terminal, &QPlainTextEdit::copy);
    connect(monitor, &QPlainTextEdit::selectionChanged, monitor, &QPlainTextEdit::copy);
    connect(input, &QLineEdit::selectionChanged, input, &QLineEdit::copy);
    for (QPlainTextEdit* pane : {terminal, monitor})
        connect(pane, &QPlainTextEdit::selectionChanged, this, [this] { tellCopy(); });
    connect(input, &QLineEdit::selectionChanged, this, [this] { tellCopy(); });
    connect(input, &QLineEdit::returnPressed, this, &SessionView::returnPressed);
    splitAction = new QAction(QStringLiteral("Set Monitor/Output Split"), this);
    connect(splitAction, &QAction::triggered, this, &SessionView::setSplit);
    // The keys the pane tools have in the main window's Edit menu, shown
    // in the pane's menu too.
    findAction = new QAction(tr("Find..."), this);
    findAction->setShortcut(QKeySequence::Find);
    connect(findAction, &QAction::triggered, this, [this] { openFind(menuPane); });
    clearAction = new QAction(tr("Clear Pane"), this);
    clearAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(clearAction, &QAction::triggered, this, [this] { clearPane(menuPane); });
    saveAction = new QAction(tr("Save Pane As..."), this);
    saveAction->setShortcut(QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, [this] { savePaneAs(menuPane); });
    terminalMark = new PaneScrollMark(terminal);
    monitorMark = new PaneScrollMark(monitor);
    applyTimestamps();

    // Closed, the bar takes no room: the panes are placed as without it.
    lastPane = terminal;
    finder = new FindBar(this);
    finder->setReturnFocus(input);
    connect(finder, &FindBar::shownChanged, this, [this] {
        if (layoutRect.isValid())
            LayoutPanes(layoutRect, paneTop);
    });

    macros = new MacroBar(this);
    macros->hide();
    macros->triggered = [this](int slot) { runMacro(slot); };

    session.setView(this);
    refreshMacros();
}

SessionView::~SessionView()
{
    if (announcer) {
        announcer->forget(terminal);
        announcer->forget(monitor);
    }
    viewed.setView(nullptr);
}

void SessionView::setAnnouncer(Announcer* where)
{
    announcer = where;
    if (announcer)
        announcer->pace(monitor);
}

void SessionView::setPaneFont(const QFont& font)
{
    monitor->setFont(font);
    terminal->setFont(font);
    input->setFont(font);
    // A larger font needs a taller input line.
    if (layoutRect.isValid())
        LayoutPanes(layoutRect, paneTop);
}

void SessionView::LayoutPanes(const QRect& rect, int top)
{
    layoutRect = rect;
    paneTop = top;
    paneHeight = rect.height() - 20;
    const int H = paneHeight;
    const int W = qMax(0, rect.width() - 10);
    const int split = qBound(SettingsStore::MinSplit, settings.Split, SettingsStore::MaxSplit);
    SplitY = H * split / 100;
    // The monitor pane from `top` to SplitY, a gap, the terminal pane down
    // to 16 pixels above the input line's top.
    const int monitorHeight = qMax(0, SplitY - top);
    int terminalHeight = qMax(0, H - SplitY - 23);
    // The numbers count from the window's top; the view starts lower.
    const int origin = y();
    // An open find bar sits between the splitter and the input line, and
    // the terminal pane gives up its room.
    const int barHeight = finder->isHidden() ? 0 : finder->sizeHint().height();
    const int barRoom = barHeight > 0 ? barHeight + 2 * FindBarGap : 0;
    if (barRoom > 0)
        terminalHeight = qMax(1, terminalHeight - barRoom);
    // The macro buttons go under the input line, which moves up for them.
    // The input line is 25 pixels high unless its font needs more (a 20 pt
    // font would lose its descenders); it then grows upwards.
    const int inputHeight = qMax(
        InputLineHeight,
        input->fontMetrics().height() +
            2 * (input->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, input) + 1));
    const int inputGrowth = inputHeight - InputLineHeight;
    terminalHeight = qMax(1, terminalHeight - inputGrowth);
    const int macroHeight = macros->isHidden() ? 0 : macros->heightForWidth(W);
    const int macroRoom = macroHeight > 0 ? macroHeight + MacroBarGap : 0;
    if (macroRoom > 0)
        terminalHeight = qMax(1, terminalHeight - macroRoom);
    const int splitterHeight = monitorHeight + PaneGap + terminalHeight;
    splitter->setGeometry(5, top - origin, W, splitterHeight);
    splitter->setSizes({monitorHeight, terminalHeight});
    if (barHeight > 0)
        finder->setGeometry(5, top - origin + splitterHeight + FindBarGap, W, barHeight);
    input->setGeometry(5, H - 9 - origin - macroRoom - inputGrowth, W, inputHeight);
    if (macroHeight > 0)
        macros->setGeometry(5, H - 9 - origin - macroRoom + InputLineHeight + MacroBarGap, W,
                            macroHeight);
}

void SessionView::refreshMacros()
{
    const int host = viewed.host();
    macros->setMacros(
        [this, host](int slot) {
            const Macro& macro = settings.macroFor(host, slot);
            return MacroBar::Shown{macro.name, macro.text};
        },
        MacroTable::Count);
    const bool show = settings.MacroButtons != 0 && macros->buttonCount() > 0;
    // Other buttons may take other rows: the panes are placed again.
    if (show == !macros->isHidden() &&
        (!show || macros->height() == macros->heightForWidth(macros->width())))
        return;
    macros->setVisible(show);
    if (layoutRect.isValid())
        LayoutPanes(layoutRect, paneTop);
}

void SessionView::runMacro(int slot)
{
    if (slot < 0 || slot >= MacroTable::Count)
        return;
    const int host = viewed.host();
    const Macro& macro = settings.macroFor(host, slot);
    if (macro.isEmpty())
        return;
    // A caller's session has no host entry, and so no user name for %call.
    const bool entry = host >= 0 && host < HostLimits::HostCount;
    const QList<MacroText::Step> steps = MacroText::expand(
        macro.text,
        {entry ? QString::fromUtf8(settings.Hosts[size_t(host)].params.User) : QString(), clock()});
    for (const MacroText::Step& step : steps) {
        if (step.kind == MacroText::Step::Kind::File) {
            emit sendFileAsked();
            continue;
        }
        if (!viewed.isConnected()) {
            // One Return: it connects once and the lines wait for the login.
            viewed.returnPressed(step.lines.join(QLatin1Char('\n')).toUtf8());
            continue;
        }
        for (const QString& line : step.lines)
            viewed.returnPressed(line.toUtf8());
    }
}

void SessionView::splitterDragged(int position)
{
    if (paneHeight <= 0)
        return;
    dragged = true;
    const int v = (paneTop + position) * 100 / paneHeight;
    settings.Split = qBound(SettingsStore::MinSplit, v, SettingsStore::MaxSplit);
    SplitY = paneHeight * settings.Split / 100;
}

void SessionView::setSplit()
{
    const int h = window()->height();
    if (h <= 50 || paneHeight <= 0)
        return; // no room to divide; keep the split as it is
    // The boundary goes where the menu was opened.
    const int v = ClickY * 100 / paneHeight;
    settings.Split = qBound(SettingsStore::MinSplit, v, SettingsStore::MaxSplit);
    emit splitChanged();
}

void SessionView::showPaneContextMenu(QPlainTextEdit* pane, const QPoint& pt, int clickY)
{
    QMenu* menu = pane->createStandardContextMenu();
    menu->addAction(findAction);
    menu->addSeparator();
    menu->addAction(clearAction);
    menu->addAction(saveAction);
    // This pane's timestamps, for every tab.
    QMenu* stamps = menu->addMenu(tr("Timestamps"));
    auto* group = new QActionGroup(stamps);
    const PaneStamper::Format shown = stamperOf(pane).format();
    const std::pair<PaneStamper::Format, QString> choices[] = {
        {PaneStamper::Format::Off, tr("Off")},
        {PaneStamper::Format::Minutes, tr("HH:MM")},
        {PaneStamper::Format::Seconds, tr("HH:MM:SS")},
    };
    for (const auto& [format, text] : choices) {
        QAction* choice = stamps->addAction(text);
        choice->setCheckable(true);
        choice->setChecked(format == shown);
        group->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, pane, format = format] {
            timestampsSetting(pane) = PaneStamper::formatName(format);
            settings.SaveSettings();
            // Nothing connected (a caller's window): this view alone takes them.
            if (isSignalConnected(QMetaMethod::fromSignal(&SessionView::timestampsChanged)))
                emit timestampsChanged();
            else
                applyTimestamps();
        });
    }
    // The split divides two panes; a view showing one has nothing to split.
    if (!monitor->isHidden()) {
        menu->addSeparator();
        menu->addAction(splitAction);
    }
    ClickY = clickY;
    menuPane = pane;
    menu->exec(pane->mapToGlobal(pt));
    menuPane = nullptr;
    delete menu;
}

QString SessionView::paneName(const QPlainTextEdit* pane) const
{
    return pane == monitor ? tr("monitor") : tr("terminal");
}

void SessionView::openFind(QPlainTextEdit* pane)
{
    if (!pane)
        pane = activePane();
    lastPane = pane;
    finder->setPane(pane, paneName(pane));
    finder->open();
}

QPlainTextEdit* SessionView::activePane() const
{
    return monitor->hasFocus() ? monitor : terminal->hasFocus() ? terminal : lastPane;
}

bool SessionView::canCopy() const
{
    return (input->hasFocus() && input->hasSelectedText()) ||
           activePane()->textCursor().hasSelection();
}

void SessionView::tellCopy()
{
    emit copyChanged();
}

void SessionView::takePaneKeys()
{
    for (QAction* tool : {findAction, clearAction, saveAction}) {
        tool->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(tool);
    }
}

void SessionView::describeInput()
{
    const bool ax25 = viewed.reachesStations();
    const QString call = QString::fromUtf8(viewed.stationCall());
    QString where = tr("A line typed here goes to the node with Return");
    if (viewed.isUnproto())
        where = tr("A line typed here goes out with Return as a UI frame to %1, unconnected")
                    .arg(call);
    else if (ax25 && !call.isEmpty())
        where = tr("A line typed here goes to %1 over the air with Return").arg(call);
    else if (ax25)
        where = tr("On the channel with no station: a line typed here goes nowhere until "
                   "Connect calls one");
    if (input->accessibleDescription() != where)
        input->setAccessibleDescription(where);
}

void SessionView::copySelection()
{
    if (input->hasFocus() && input->hasSelectedText())
        input->copy();
    else
        activePane()->copy();
}

void SessionView::pasteIntoInput()
{
    input->setFocus(Qt::OtherFocusReason);
    // Whole, or refused with a word when too large: never cut.
    PasteIntoInputLine(input);
}

void SessionView::selectAllOfPane()
{
    activePane()->selectAll();
}

void SessionView::findNext(bool forward)
{
    QPlainTextEdit* pane = activePane();
    if (finder->isHidden() || finder->pane() != pane) {
        openFind(pane);
        return;
    }
    forward ? finder->findNext() : finder->findPrevious();
}

PaneStamper& SessionView::stamperOf(const QPlainTextEdit* pane)
{
    return pane == monitor ? monitorStamps : terminalStamps;
}

QString& SessionView::timestampsSetting(const QPlainTextEdit* pane)
{
    return pane == monitor ? settings.MonitorTimestamps : settings.TerminalTimestamps;
}

PaneScrollMark* SessionView::scrollMark(const QPlainTextEdit* pane) const
{
    return pane == monitor ? monitorMark : terminalMark;
}

void SessionView::applyTimestamps()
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

void SessionView::clearPane(QPlainTextEdit* pane)
{
    if (!pane)
        pane = activePane();
    pane->clear();
    stamperOf(pane).reset();
    scrollMark(pane)->reset();
    PaneFollow::of(pane)->follow();
    const QString said =
        pane == monitor ? tr("Monitor pane cleared") : tr("Terminal pane cleared");
    if (confirmationsTaken())
        emit confirmed(said);
    else if (announcer && speakText && speakText())
        announcer->state(said);
}

bool SessionView::savePane(QPlainTextEdit* pane, const QString& path, QString* error) const
{
    return PaneFile::save(pane->toPlainText(), path, error);
}

void SessionView::savePaneAs(QPlainTextEdit* pane)
{
    if (!pane)
        pane = activePane();
    PaneSaveDialog::ask(window(), pane,
                        pane == monitor ? QStringLiteral("monitor") : QStringLiteral("terminal"),
                        clock());
}

void SessionView::returnPressed()
{
    viewed.returnPressed(input->text().toUtf8());
    input->clear();
}

namespace {

// The scroll bar step a key of the input line asks for: PageUp, PageDown,
// Ctrl+Home, Ctrl+End; none for anything else.
QAbstractSlider::SliderAction scrollActionOf(const QKeyEvent* key)
{
    const bool control = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
    case Qt::Key_PageUp:
        return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_PageDown:
        return QAbstractSlider::SliderPageStepAdd;
    case Qt::Key_Home:
        return control ? QAbstractSlider::SliderToMinimum : QAbstractSlider::SliderNoAction;
    case Qt::Key_End:
        return control ? QAbstractSlider::SliderToMaximum : QAbstractSlider::SliderNoAction;
    default:
        return QAbstractSlider::SliderNoAction;
    }
}

} // namespace

bool SessionView::eventFilter(QObject* watched, QEvent* event)
{
    // A drag of the splitter is kept when it ends, and the other tabs follow.
    if (watched == splitter->handle(1) && event->type() == QEvent::MouseButtonRelease && dragged) {
        dragged = false;
        settings.SaveSettings();
        emit splitChanged();
        return false;
    }
    if ((watched == monitor || watched == terminal) && event->type() == QEvent::FocusIn) {
        // The pane the operator went into: by the keys or a click, not one
        // the focus came back to when a window opened, closed or turned.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason)
            lastPane = static_cast<QPlainTextEdit*>(watched);
        tellCopy();
    }
    if (watched == input && event->type() == QEvent::FocusIn)
        tellCopy();
    if (watched == input && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QAbstractSlider::SliderAction action = scrollActionOf(key);
        if (action != QAbstractSlider::SliderNoAction) {
            // The panes scroll from where the operator types: Shift for
            // the monitor pane.
            QPlainTextEdit* pane = (key->modifiers() & Qt::ShiftModifier) ? monitor : terminal;
            pane->verticalScrollBar()->triggerAction(action);
            return true;
        }
    }
    if (watched == input) {
        // Escape stops a running transfer, as in other terminals' transfers.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && viewed.transferRunning()) {
            viewed.cancelTransfer();
            return true;
        }
        return HandleInputLineEvent(input, viewed.history(), event);
    }
    return QWidget::eventFilter(watched, event);
}

void SessionView::noteText()
{
    if (isVisible() || unseen)
        return;
    unseen = true;
    emit changed();
}

void SessionView::writeRuns(QPlainTextEdit* pane, const TextRuns& runs)
{
    PaneStamper& stamper = stamperOf(pane);
    if (stamper.format() == PaneStamper::Format::Off)
        PaneWriter::write(pane, runs, beep);
    else
        PaneWriter::write(pane, stamper.stamp(runs, clock()), beep);
    scrollMark(pane)->runsAdded(runs);
}

void SessionView::togglePane(QWidget* pane)
{
    if (pane->hasFocus())
        input->setFocus(Qt::ShortcutFocusReason);
    else
        pane->setFocus(Qt::ShortcutFocusReason);
}

Announcer::Speech SessionView::speechOf(const QWidget* pane,
                                       const std::function<bool()>& wanted) const
{
    if (!announcer || !wanted || !wanted())
        return Announcer::Speech::Silent;
    // A tab's text is said while it is the tab shown and a window of Morvane
    // is in front; a caller's, whatever window is.
    if (spokenName.isEmpty() && (!isVisible() || !QApplication::activeWindow()))
        return Announcer::Speech::Silent;
    // The operator reading the pane hears how many lines came, not the
    // lines over the reading.
    return pane->hasFocus() ? Announcer::Speech::Counted : Announcer::Speech::Said;
}

QString SessionView::speakerName() const
{
    // Named while another window is in front: the caller's call, the tab's name.
    if (window()->isActiveWindow())
        return QString();
    if (!spokenName.isEmpty())
        return spokenName;
    return tabName ? tabName() : QString();
}

void SessionView::countLines(const TextRuns& runs)
{
    const int before = hiddenLines;
    for (const TextRun& run : runs) {
        if (run.kind == TextRun::Kind::ParagraphEnd) {
            lineOpen = false;
        } else if (run.kind == TextRun::Kind::Text && !lineOpen &&
                   std::any_of(run.text.cbegin(), run.text.cend(),
                               [](QChar c) { return !c.isSpace(); })) {
            lineOpen = true;
            if (isHidden())
                ++hiddenLines;
        }
    }
    // Said once until the tab is shown: a busy node would say it per line.
    // Only the far end's text: the program's own lines after a disconnect
    // come with a cue of their own.
    if (hiddenLines > before && !textCued && cuesTaken() && viewed.isConnected() &&
        window()->isActiveWindow()) {
        textCued = true;
        emit backgroundCue(tr("new text"));
    }
}

void SessionView::terminalRuns(const TextRuns& runs)
{
    writeRuns(terminal, runs);
    noteText();
    countLines(runs);
    if (announcer)
        announcer->text(terminal, runs, speechOf(terminal, speakText), speakerName());
}

void SessionView::echoRuns(const TextRuns& runs)
{
    writeRuns(terminal, PaneWriter::typedRuns(runs));
    noteText();
    if (announcer)
        announcer->text(terminal, runs, false);
}

void SessionView::monitorRuns(const TextRuns& runs)
{
    // Monitor traffic runs all the time: only session text is news, and
    // frames are said at the announcer's pace.
    writeRuns(monitor, runs);
    if (announcer)
        announcer->text(monitor, runs, speechOf(monitor, speakMonitor), speakerName());
    emit monitorShown(runs);
}

void SessionView::portItem(int index, const QString& label, bool visible, bool checked)
{
    emit portChanged(index, label, visible, checked);
}

void SessionView::stateChanged()
{
    const bool connected = viewed.isConnected();
    if (connected && !wasConnected) {
        windowTitle = QStringLiteral("Morvane Version %1 - %2")
                          .arg(QLatin1String(Version), viewed.connectedTitle());
    } else if (!connected && wasConnected) {
        windowTitle =
            QStringLiteral("Morvane Version %1 - Disconnected").arg(QLatin1String(Version));
    }
    wasConnected = connected;
    describeInput();
    sayState();
    refreshMacros(); // the host may be another now
    emit changed();
}

void SessionView::sayState()
{
    const QString said = stateWords.next(viewed);
    if (!said.isEmpty())
        sayOrCue(said);
}

void SessionView::sayOrCue(const QString& said)
{
    if (isHidden() && cuesTaken())
        emit backgroundCue(said);
    else if (announcer && isVisible() && speakText && speakText())
        announcer->state(said);
}

void SessionView::callMentioned(const QString& excerpt)
{
    if (!isVisible())
        mentioned = true;
    emit mentionedCall(excerpt);
}

void SessionView::transferFinished(const QString& fileName, bool ended)
{
    const QString said = fileName.isEmpty()
                             ? (ended ? tr("Transfer finished") : tr("Transfer cancelled"))
                             : (ended ? tr("Transfer finished: %1").arg(fileName)
                                      : tr("Transfer cancelled: %1").arg(fileName));
    sayOrCue(said);
    emit finished(fileName, ended);
}

bool SessionView::cuesTaken() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&SessionView::backgroundCue));
}

bool SessionView::confirmationsTaken() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&SessionView::confirmed));
}

void SessionView::socketError(QAbstractSocket::SocketError error, const QString& text)
{
    ConnectErrorBox::show(window(), viewed, error, text);
}
