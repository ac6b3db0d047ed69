#include "app/ListenMenu.h"

#include "listen/ListenSessions.h"

#include <QMenu>
#include <QMenuBar>

ListenMenu::ListenMenu(QMenuBar* menuBar, ListenSessions& listen,
                       std::function<void(const QString&)> confirm, QObject* parent)
    : QObject(parent)
{
    QMenu* menu = menuBar->addMenu(tr("&Listen"));
    menu->setObjectName(QStringLiteral("listenMenu"));
    QAction* settings = menu->addAction(tr("Listen Settings..."));
    settings->setObjectName(QStringLiteral("listenAction"));
    connect(settings, &QAction::triggered, this, [&listen] { listen.server.ListenSlot(); });
    QAction* callers = menu->addAction(tr("Callers..."));
    callers->setObjectName(QStringLiteral("callersAction"));
    connect(callers, &QAction::triggered, this, [&listen] { listen.showCallers(); });
    QAction* closeLeft = menu->addAction(tr("Close Windows of Callers Who Left"));
    closeLeft->setObjectName(QStringLiteral("closeLeftCallersAction"));
    connect(closeLeft, &QAction::triggered, this, [&listen, confirm = std::move(confirm)] {
        const int left = listen.leftCount();
        listen.closeWindowsOfCallersWhoLeft();
        confirm(left == 1 ? tr("Closed the window of 1 caller who left")
                          : tr("Closed the windows of %1 callers who left").arg(left));
    });
    // Only while there is something to close.
    closeLeft->setEnabled(false);
    connect(&listen, &ListenSessions::callersChanged, closeLeft,
            [&listen, closeLeft] { closeLeft->setEnabled(listen.leftCount() > 0); });
}
