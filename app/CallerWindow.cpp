#include "app/CallerWindow.h"

#include "access/EndSessionsQuestion.h"
#include "app/MacroKeys.h"
#include "app/SessionView.h"
#include "app/ScreenFit.h"
#include "session/Session.h"
#include "listen/WindowCascade.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

// A caller's window is a frame to a screen reader, as the main window and a
// TCP caller's are, not a plain panel.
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
      arrived(QDateTime::currentDateTime())
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(frameFactory);
    }
    setObjectName(QStringLiteral("callerWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A call that comes in leaves the keyboard where the operator is.
    setAttribute(Qt::WA_ShowWithoutActivating);
    caller->setParent(this);
    sessionView = new SessionView(*caller, settings, this);
    // A caller's session monitors nothing: its text has the window.
    sessionView->monitorPane()->hide();
    // Named for the caller, as a TCP caller's panes are.
    sessionView->terminalPane()->setAccessibleName(tr("Session with %1").arg(named.call));
    sessionView->inputLine()->setAccessibleName(tr("Command line to %1").arg(named.call));
    // No Edit menu here: the pane's tools have their keys in the window.
    sessionView->takePaneKeys();
    // What a TCP caller's window offers: Disconnect, and the macros' keys.
    bar = new QMenuBar(this);
    disconnecting = bar->addAction(tr("&Disconnect"));
    disconnecting->setObjectName(QStringLiteral("disconnectAction"));
    connect(disconnecting, &QAction::triggered, this, [this] {
        if (caller->isActive())
            caller->Disconnect();
    });
    MacroKeys::addTo(this, [this](int slot) { sessionView->runMacro(slot); });
    connect(sessionView, &SessionView::changed, this, &CallerWindow::retitle);
    retitle();
    resize(640, 420);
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
    setWindowTitle(live() ? named.title : tr("%1 (left)").arg(named.title));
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
    sessionView->LayoutPanes(QRect(QPoint(0, 0), below), 5);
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
            const QRect area = ScreenFit::availableArea(this, parentWidget());
            if (!area.isEmpty())
                move(WindowCascade::place(opened++, frameGeometry().size(), area).topLeft());
        }
    }
    ScreenFit::keepOnScreen(this, parentWidget());
    QWidget::showEvent(event);
}
