#include "app/SessionView.h"

#include "access/Announcer.h"
#include "access/ReviewPane.h"
#include "agw/Ax25Session.h"
#include "app/ConnectErrorBox.h"
#include "find/FindBar.h"
#include "app/MacroBar.h"
#include "app/PaneLayout.h"
#include "app/PaneTools.h"
#include "app/SessionStateWords.h"
#include "session/InputLineKeys.h"
#include "session/MacroText.h"
#include "session/Session.h"
#include "settings/SettingsStore.h"
#include "stream/PaneWriter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <algorithm>

namespace {
constexpr const char* Version = MORVANE_VERSION;
} // namespace

SessionView::SessionView(Session& session, SettingsStore& settings, QWidget* parent)
    : QWidget(parent), viewed(session), settings(settings),
      windowTitle(tr("Morvane Version %1").arg(QLatin1String(Version)))
{
    setObjectName(QStringLiteral("sessionView"));
    // The panes share a splitter the operator can drag; LayoutPanes places
    // it and the input line on the first resize.
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("paneSplitter"));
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
    input = new QLineEdit(this);
    input->setObjectName(QStringLiteral("inputLine"));
    input->setGeometry(0, 0, 770, 650);

    input->installEventFilter(this);
    monitor->installEventFilter(this);
    terminal->installEventFilter(this);
    // Read with the keyboard; typing in them goes to the input line.
    //: The monitor pane's name and description, for the screen reader
    ReviewPane::prepare(monitor, input, tr("Monitor"),
                        tr("Frames the node hears and sends on its radio ports"));
    //: The terminal pane's name and description, for the screen reader
    ReviewPane::prepare(terminal, input, tr("Terminal"),
                        tr("What the node says, and the lines sent to it"));
    //: The input line's name, for the screen reader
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
    for (QPlainTextEdit* pane : {monitor, terminal})
        connect(pane, &QWidget::customContextMenuRequested, this, [this, pane](const QPoint& pt) {
            paneLayout->menuOpenedAt(pane->mapTo(window(), pt).y());
            tools->showPaneMenu(pane, pt, paneLayout->splitAction());
        });
    // Selecting copies at once, as on X11 desktops.
    connect(terminal, &QPlainTextEdit::selectionChanged, terminal, &QPlainTextEdit::copy);
    connect(monitor, &QPlainTextEdit::selectionChanged, monitor, &QPlainTextEdit::copy);
    connect(input, &QLineEdit::selectionChanged, input, &QLineEdit::copy);
    for (QPlainTextEdit* pane : {terminal, monitor})
        connect(pane, &QPlainTextEdit::selectionChanged, this, [this] { tellCopy(); });
    connect(input, &QLineEdit::selectionChanged, this, [this] { tellCopy(); });
    connect(input, &QLineEdit::returnPressed, this, &SessionView::returnPressed);
    // Closed, the bar takes no room: the panes are placed as without it.
    finder = new FindBar(this);
    finder->setReturnFocus(input);
    tools = new PaneTools(monitor, terminal, input, finder, settings, this);
    tools->clock = [this] { return clock(); };
    connect(tools, &PaneTools::confirmed, this, &SessionView::confirm);
    // Nothing connected to timestampsChanged (a caller's window): this
    // view alone takes them.
    connect(tools, &PaneTools::timestampsChosen, this, [this] {
        if (isSignalConnected(QMetaMethod::fromSignal(&SessionView::timestampsChanged)))
            emit timestampsChanged();
        else
            applyTimestamps();
    });

    macros = new MacroBar(this);
    macros->hide();
    macros->triggered = [this](int slot) { runMacro(slot); };
    paneLayout = new PaneLayout(this, splitter, finder, input, macros, settings);
    connect(paneLayout, &PaneLayout::splitChanged, this, &SessionView::splitChanged);
    connect(finder, &FindBar::shownChanged, paneLayout, &PaneLayout::layOutAgain);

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
    paneLayout->layOutAgain();
}

void SessionView::LayoutPanes(const QRect& rect, int top)
{
    paneLayout->layOut(rect, top);
}

int SessionView::splitY() const
{
    return paneLayout->splitY();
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
    paneLayout->layOutAgain();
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

void SessionView::tellCopy()
{
    emit copyChanged();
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
        //: The input line's description on a radio channel with no station called yet
        where = tr("On the channel with no station: a line typed here goes nowhere until "
                   "Connect calls one");
    if (input->accessibleDescription() != where)
        input->setAccessibleDescription(where);
}

void SessionView::confirm(const QString& said)
{
    if (confirmationsTaken())
        emit confirmed(said);
    else if (announcer && speakText && speakText())
        announcer->state(said);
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
    if ((watched == monitor || watched == terminal) && event->type() == QEvent::FocusIn) {
        tools->paneFocused(static_cast<QPlainTextEdit*>(watched),
                           static_cast<QFocusEvent*>(event)->reason());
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
    tools->writeRuns(pane, runs, beep);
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
        //: Said once while the session's tab is behind another: the node wrote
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
        //: The title bar while connected: the version, then the station or node
        windowTitle = tr("Morvane Version %1 - %2")
                          .arg(QLatin1String(Version), viewed.connectedTitle());
    } else if (!connected && wasConnected) {
        //: The title bar after the link ended: the version
        windowTitle = tr("Morvane Version %1 - Disconnected").arg(QLatin1String(Version));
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
