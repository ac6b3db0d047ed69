#include "app/CallerWindow.h"

#include "access/EndSessionsQuestion.h"
#include "app/MacroKeys.h"
#include "app/SessionView.h"
#include "app/ScreenFit.h"
#include "session/Session.h"
#include "listen/WindowCascade.h"
#include "settings/ProfileSettings.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

// The size of the caller window the operator closed last, for the next ones.
const char* const CallerWindowSizeKey = "CallerWindowSize";

// A caller's window is a frame to a screen reader, as the main window is,
// not a plain panel.
QAccessibleInterface* frameFactory(const QString&, QObject* object)
{
    if (auto* window = qobject_cast<CallerWindow*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

} // namespace

CallerWindow::CallerWindow(Session* session, const Caller& who, SettingsStore& settings,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), caller(session), named(who),
      arrived(who.since.isValid() ? who.since : QDateTime::currentDateTime())
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(frameFactory);
    }
    setObjectName(QStringLiteral("callerWindow"));
    setAttribute(Qt::WA_DeleteOnClose, !who.keptWhenClosed);
    // A call that comes in leaves the keyboard where the operator is.
    setAttribute(Qt::WA_ShowWithoutActivating);
    caller->setParent(this);
    sessionView = new SessionView(*caller, settings, this);
    // A caller's session monitors nothing: its text has the window.
    sessionView->monitorPane()->hide();
    nameViews();
    // No Edit menu here: the pane's tools have their keys in the window.
    sessionView->takePaneKeys();
    // Disconnect, and the macros' keys.
    bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("callerMenuBar"));
    disconnecting = bar->addAction(tr("&Disconnect"));
    disconnecting->setObjectName(QStringLiteral("disconnectAction"));
    connect(disconnecting, &QAction::triggered, this, [this] {
        if (caller->isActive())
            caller->Disconnect();
    });
    MacroKeys::addTo(this, [this](int slot) { sessionView->runMacro(slot); });
    connect(sessionView, &SessionView::changed, this, &CallerWindow::retitle);
    retitle();
    const QSize stored = ProfileSettings().value(QString::fromLatin1(CallerWindowSizeKey)).toSize();
    resize(stored.isValid() && !stored.isEmpty() ? stored : WindowCascade::DefaultSize);
}

void CallerWindow::setCaller(const Caller& who)
{
    const QDateTime since = arrived;
    named = who;
    arrived = since;
    // A caller who left keeps the names it had.
    if (caller->isActive())
        nameViews();
    retitle();
}

void CallerWindow::nameViews()
{
    // Named for the caller, for a screen reader.
    sessionView->terminalPane()->setAccessibleName(tr("Session with %1").arg(named.call));
    sessionView->inputLine()->setAccessibleName(tr("Command line to %1").arg(named.call));
}

CallerWindow::~CallerWindow()
{
    // The view goes first: the session must outlive it.
    delete sessionView;
    sessionView = nullptr;
}

bool CallerWindow::live() const
{
    return caller->isConnected();
}

QString CallerWindow::call() const
{
    return named.call;
}

void CallerWindow::retitle()
{
    if (live())
        setWindowTitle(named.title);
    else
        setWindowTitle(named.leftTitle.isEmpty() ? tr("%1 (left)").arg(named.title)
                                                 : named.leftTitle);
    disconnecting->setEnabled(caller->isActive());
    if (changed)
        changed();
}

void CallerWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int barHeight = bar->sizeHint().height();
    bar->setGeometry(0, 0, width(), barHeight);
    const QSize below(width(), qMax(0, height() - barHeight));
    sessionView->setGeometry(QRect(QPoint(0, barHeight), below));
    // The layout counts from the window's top: the panes start under the bar.
    sessionView->LayoutPanes(rect(), barHeight + 5);
}

void CallerWindow::closeWithoutAsking()
{
    asked = true;
    close();
}

void CallerWindow::closeEvent(QCloseEvent* event)
{
    // Alt+F4 on a live contact ends it only when the operator says so.
    if (caller->isActive() && !asked &&
        !EndSessionsQuestion::ask(this, tr("Close this window? The contact with %1 is connected.")
                                            .arg(call()))) {
        event->ignore();
        return;
    }
    ProfileSettings().setValue(QString::fromLatin1(CallerWindowSizeKey), size());
    if (caller->isActive())
        caller->Disconnect();
    QWidget::closeEvent(event);
}

void CallerWindow::showEvent(QShowEvent* event)
{
    // The first window of a caller goes where the caller windows fan out
    // from; every show keeps it wholly on the screen.
    if (!placed) {
        placed = true;
        if (!testAttribute(Qt::WA_Moved)) {
            static int opened = 0;
            const int step = cascadeStep >= 0 ? cascadeStep : opened++;
            const QRect area = ScreenFit::availableArea(this, parentWidget());
            if (!area.isEmpty()) {
                // The stored size fits the screen it comes to.
                resize(size().boundedTo(area.size()));
                move(WindowCascade::place(step, frameGeometry().size(), area).topLeft());
            }
        }
    }
    ScreenFit::keepOnScreen(this, parentWidget());
    QWidget::showEvent(event);
}
