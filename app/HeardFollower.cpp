#include "app/HeardFollower.h"

#include "app/HeardWindow.h"
#include "app/SessionTabs.h"
#include "session/Session.h"
#include "settings/SettingsStore.h"

HeardFollower::HeardFollower(const SettingsStore& settings, SessionTabs& tabs, QWidget* window)
    : QObject(window), settings(settings), tabs(tabs), window(window)
{
}

HeardList* HeardFollower::heardList(int i)
{
    if (i < 0 || i >= tabs.count())
        return nullptr;
    const Session& s = tabs.session(i);
    return heard.list(HeardStations::hostKey(s.hostName(), s.hostPort()));
}

void HeardFollower::follow()
{
    if (heardWindow && heardWindow->isVisible())
        refresh();
}

void HeardFollower::refresh()
{
    const int current = tabs.currentIndex();
    HeardList* list = heardList(current);
    const QString title = list ? tabs.session(current).hostName() + QLatin1Char(':') +
                                     QString::number(tabs.session(current).hostPort())
                               : QString();
    const bool agwHost = list && settings.isAx25(tabs.session(current).host());
    heardWindow->showList(list, title, agwHost);
}

void HeardFollower::show()
{
    if (!heardWindow) {
        heardWindow = new HeardWindow(window);
        // A station of an AGWPE host: the call dialog, on the port it was heard on.
        connect(heardWindow, &HeardWindow::stationChosen, this,
                [this](const QString& call, int port) {
                    emit stationChosen(tabs.session(tabs.currentIndex()).host(), call,
                                       qMax(0, port - 1));
                });
    }
    refresh();
    heardWindow->show();
    heardWindow->raise();
    heardWindow->activateWindow();
}
