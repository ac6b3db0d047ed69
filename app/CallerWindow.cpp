#include "app/CallerWindow.h"

#include "agw/Ax25Session.h"
#include "app/SessionView.h"
#include "app/ScreenFit.h"
#include "listen/WindowCascade.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QShowEvent>

CallerWindow::CallerWindow(Ax25Session* session, SettingsStore& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), caller(session), arrived(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("callerWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    caller->setParent(this);
    sessionView = new SessionView(*caller, settings, this);
    baseTitle = tr("%1 on port %2 via %3")
                    .arg(QString::fromUtf8(caller->remoteCall()))
                    .arg(caller->station().radioPort + 1)
                    .arg(caller->hostName());
    // A caller's session monitors nothing: its text has the window.
    sessionView->monitorPane()->hide();
    sessionView->changed = [this] { retitle(); };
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
    return QString::fromUtf8(caller->remoteCall());
}

void CallerWindow::retitle()
{
    setWindowTitle(live() ? baseTitle : tr("%1 (left)").arg(baseTitle));
    if (changed)
        changed();
}

void CallerWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sessionView->setGeometry(rect());
    sessionView->LayoutPanes(QRect(QPoint(0, 0), event->size()), 5);
}

void CallerWindow::closeEvent(QCloseEvent* event)
{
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
