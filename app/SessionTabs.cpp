#include "app/SessionTabs.h"

#include "access/Announcer.h"
#include "access/EndSessionsQuestion.h"
#include "agw/AgwStations.h"
#include "agw/Ax25Session.h"
#include "app/SessionView.h"
#include "session/NodeSession.h"
#include "settings/HostCaption.h"
#include "settings/SettingsStore.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTcpSocket>

SessionTabs::SessionTabs(SettingsStore& settings, AgwStations& agw, IdleBell& idleBell,
                         Announcer* announcer, std::function<bool()> speaking,
                         std::function<Session*()> newNodeSession, QWidget* window)
    : QObject(window), settings(settings), agw(agw), idleBell(idleBell), announcer(announcer),
      speaking(std::move(speaking)), newNodeSession(std::move(newNodeSession)), window(window)
{
    bar = new QTabBar(window);
    bar->setObjectName(QStringLiteral("sessionTabs"));
    bar->setDocumentMode(true);
    bar->setExpanding(false);
    // Ctrl+PageUp/PageDown and Alt+number change tabs; the bar takes no focus.
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide(); // shown once there is a second session
    connect(bar, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && i != current)
            setCurrent(i, true);
    });
    connect(bar, &QTabBar::tabBarDoubleClicked, this, [this](int i) {
        if (i >= 0)
            rename(i);
    });
}

void SessionTabs::clear()
{
    // Views go before their sessions; neither may call back into tabs being
    // taken apart.
    std::vector<Tab> gone;
    gone.swap(tabs);
    for (Tab& tab : gone) {
        delete tab.view;
        delete tab.session;
    }
}

int SessionTabs::newTab()
{
    return add(newNodeSession());
}

int SessionTabs::add(Session* session)
{
    auto* view = new SessionView(*session, settings, window);
    emit viewMade(view, session);
    tabs.push_back({session, view, QString()});
    const int i = count() - 1;
    bar->addTab(QString());
    updateText(i);
    bar->setVisible(count() > 1);
    setCurrent(i);
    emit layoutNeeded();
    return i;
}

namespace {

// Ends a session that is about to go: a node's socket is closed at once.
void endSession(Session* session)
{
    session->endNow();
}

} // namespace

void SessionTabs::replace(int i, Session* session)
{
    Tab& tab = tabs[size_t(i)];
    Session* old = tab.session;
    SessionView* oldView = tab.view;
    tab.session = session;
    tab.view = new SessionView(*session, settings, window);
    emit viewMade(tab.view, session);
    // No longer a tab's view: what it reports as its session ends reaches
    // no tab.
    endSession(old);
    delete oldView;
    delete old;
    updateText(i);
    current = -1;
    setCurrent(i);
    emit layoutNeeded();
}

void SessionTabs::close(int i)
{
    if (i < 0 || i >= count())
        return;
    Session& s = session(i);
    if (s.isActive()) {
        QString text = tr("Close this tab? Its session is connected.");
        if (s.transferRunning())
            text = tr("Close this tab? A YAPP transfer is running on it.");
        else if (s.reconnectPending())
            text = tr("Close this tab? It is waiting to connect again.");
        else if (!s.isConnected())
            text = tr("Close this tab? It is connecting.");
        if (!EndSessionsQuestion::ask(window, text))
            return;
    }
    if (count() == 1) {
        // The last tab stays: its session ends and it is idle again.
        s.Disconnect();
        return;
    }
    Tab tab = tabs[size_t(i)];
    tabs.erase(tabs.begin() + i);
    // Its own Disconnect first: a transfer ends and says so in the log.
    endSession(tab.session);
    delete tab.view;
    delete tab.session;
    bar->blockSignals(true);
    bar->removeTab(i);
    bar->blockSignals(false);
    updateTexts();
    bar->setVisible(count() > 1);
    current = -1;
    setCurrent(qMin(i, count() - 1), true);
    emit layoutNeeded();
}

void SessionTabs::setCurrent(int i, bool said)
{
    if (i < 0 || i >= count())
        return;
    current = i;
    for (int n = 0; n < count(); ++n)
        tabs[size_t(n)].view->setVisible(n == i);
    SessionView& shown = view(i);
    const int newLines = shown.unseenLines();
    const bool mentioned = shown.wasMentioned();
    shown.markSeen();
    bar->blockSignals(true);
    bar->setCurrentIndex(i);
    bar->blockSignals(false);
    updateText(i);
    emit currentChanged();
    shown.inputLine()->setFocus(Qt::OtherFocusReason);
    if (said)
        sayTab(i, newLines, mentioned);
}

void SessionTabs::sayTab(int i, int newLines, bool mentioned)
{
    if (i < 0 || i >= count() || !speaking())
        return;
    // The focus goes to the tab's input line, whose name is all a screen
    // reader says of the change: which tab it is is told here.
    QString words = tr("Tab %1 of %2: %3").arg(i + 1).arg(count()).arg(bar->accessibleTabName(i));
    QStringList came;
    if (newLines == 1)
        came << tr("1 new line");
    else if (newLines > 1)
        came << tr("%1 new lines").arg(newLines);
    if (mentioned)
        came << tr("your call appeared");
    if (!came.isEmpty())
        words += QStringLiteral(". ") + came.join(QStringLiteral(", "));
    announcer->state(words);
}

int SessionTabs::indexOf(const SessionView* v) const
{
    for (size_t n = 0; n < tabs.size(); ++n)
        if (tabs[n].view == v)
            return int(n);
    return -1;
}

void SessionTabs::restore()
{
    const QList<SavedTab> saved = settings.Tabs;
    const int savedCurrent = settings.CurrentTab;
    const int currentHost = settings.CurrentHost;
    for (const SavedTab& tab : saved) {
        settings.CurrentHost = tab.host; // a new session takes its host from it
        const int i = add(newNodeSession());
        tabs[size_t(i)].name = tab.name;
        // It stood for its host in the last run, unless it was never used
        // there: a New Tab comes back new.
        tabs[size_t(i)].used = tab.used && !settings.Hosts[size_t(tab.host)].params.isFree();
        updateTexts();
    }
    settings.CurrentHost = currentHost;
    if (tabs.empty())
        add(newNodeSession());
    // In their order; each attempt runs while the next one starts.
    if (settings.ConnectRestoredTabs != 0) {
        for (int i = 0; i < saved.size() && i < count(); ++i) {
            const int host = saved.at(i).host;
            if (!saved.at(i).connected || settings.Hosts[size_t(host)].params.isFree())
                continue;
            if (settings.isAx25(host)) {
                // An AX.25 host's tab comes back on the channel: monitoring,
                // the heard list filling, calls to the operator taken (over
                // AGWPE), and no station called again by itself.
                auto* ax25 = new Ax25Session(agw.carrier(host), settings, idleBell, host);
                ax25->showMonitor(true);
                replace(i, ax25);
                ax25->stayOnChannel();
            } else {
                tabs[size_t(i)].session->Connect(host);
            }
        }
        settings.CurrentHost = currentHost;
    }
    setCurrent(qBound(0, savedCurrent, count() - 1));
}

void SessionTabs::record()
{
    settings.Tabs.clear();
    for (const Tab& tab : tabs)
        settings.Tabs.append({tab.session->host(), tab.name, tab.session->isActive(), tab.used});
    settings.CurrentTab = current;
}

void SessionTabs::setName(int i, const QString& name)
{
    if (i < 0 || i >= count())
        return;
    tabs[size_t(i)].name = name.simplified().left(SettingsStore::TabNameLimit);
    updateText(i);
}

void SessionTabs::rename(int i)
{
    if (i < 0 || i >= count())
        return;
    bool ok = false;
    const QString given = QInputDialog::getText(window, tr("Rename Tab"),
                                                tr("Name of this tab (empty: the host's name):"),
                                                QLineEdit::Normal, name(i), &ok);
    if (ok)
        setName(i, given);
}

QString SessionTabs::text(int i) const
{
    return bar->tabText(i);
}

QString SessionTabs::label(int i) const
{
    const Tab& tab = tabs[size_t(i)];
    if (!tab.name.isEmpty())
        return tab.name;
    const QString address = tab.session->hostName();
    // A named entry reads as "Home node (127.0.0.1)".
    const int entry = tab.session->host();
    const QString label = entry >= 0 && entry < HostLimits::HostCount
                              ? settings.Hosts[size_t(entry)].label
                              : QString();
    const QString host = HostCaption::titled(label, address);
    // A station reached through a TNC server is named by its call.
    const QByteArray station = tab.session->stationCall();
    if (tab.session->isUnproto())
        return tr("Unproto %1 via %2").arg(QString::fromUtf8(station), host);
    if (!station.isEmpty())
        return tr("%1 via %2").arg(QString::fromUtf8(station), host);
    // A tab that has never connected stands for no host yet.
    if (!tab.used || address.isEmpty())
        return tr("New Tab");
    for (size_t n = 0; n < tabs.size(); ++n) {
        if (int(n) != i && tabs[n].used && tabs[n].session->hostName() == address)
            return HostCaption::titled(
                label, QStringLiteral("%1:%2").arg(address).arg(tab.session->hostPort()));
    }
    return host;
}

void SessionTabs::updateTexts()
{
    for (int n = 0; n < count(); ++n)
        updateText(n);
}

void SessionTabs::updateText(int i)
{
    Session& s = session(i);
    if (s.isActive() && !tabs[size_t(i)].used) {
        // Its first connection: the tabs of the same host now tell their ports.
        tabs[size_t(i)].used = true;
        updateTexts();
        return;
    }
    QString name = label(i);
    QString mark;
    if (s.transferRunning())
        mark = QStringLiteral("\u21C5 "); // a transfer runs
    else if (s.isConnected())
        mark = QStringLiteral("\u25CF "); // connected
    else
        mark = QStringLiteral("\u25CB "); // not connected
    if (view(i).wasMentioned())
        name += QStringLiteral(" !"); // the operator's call appeared
    else if (view(i).hasUnseenText())
        name += QStringLiteral(" *");
    bar->setTabText(i, mark + name);
    // The marks read as words.
    QString words = label(i);
    if (s.transferRunning())
        words += tr(", transferring");
    else if (s.isConnected())
        words += tr(", connected");
    else
        words += tr(", not connected");
    if (view(i).wasMentioned())
        words += tr(", your call appeared");
    else if (view(i).hasUnseenText())
        words += tr(", new text");
    bar->setAccessibleTabName(i, words);
    bar->setTabToolTip(i, words);
}
