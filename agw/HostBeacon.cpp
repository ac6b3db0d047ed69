#include "agw/HostBeacon.h"

#include "agw/AgwFrame.h"
#include "agw/Ax25Carrier.h"
#include "settings/Ax25Call.h"
#include "settings/SettingsStore.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>

HostBeacon::HostBeacon(Ax25Carrier& link, SettingsStore& settings, int host, QObject* parent)
    : QObject(parent), link(link), settings(settings), hostIndex(host),
      msClock([] { return QDateTime::currentMSecsSinceEpoch(); }), timer(new QTimer(this))
{
    timer->setInterval(CheckMs);
    connect(timer, &QTimer::timeout, this, &HostBeacon::check);
    connect(&link, &Ax25Carrier::stateChanged, this, &HostBeacon::linkChanged);
    connect(&link, &Ax25Carrier::registration, this, [this](bool, const QString&) { linkChanged(); });
    settingsChanged();
}

void HostBeacon::settingsChanged()
{
    schedule.setIntervalMinutes(settings.Hosts[size_t(hostIndex)].beacon.minutes);
    linkChanged();
}

void HostBeacon::linkChanged()
{
    // A beacon goes out under the registered call only.
    const bool up = link.isUp() && link.isRegistered();
    if (up != wasUp) {
        wasUp = up;
        if (up)
            schedule.linkUp(msClock());
        else
            schedule.linkDown();
    }
    if (up && schedule.enabled())
        timer->start();
    else
        timer->stop();
    check();
}

qint64 HostBeacon::nextAtMs() const
{
    return schedule.nextAtMs();
}

void HostBeacon::check()
{
    const qint64 now = msClock();
    if (!schedule.due(now))
        return;
    const SettingsStore::Beacon& beacon = settings.Hosts[size_t(hostIndex)].beacon;
    const QByteArray to = Ax25Call::normalised(beacon.to.toUtf8());
    QList<QByteArray> via;
    for (const QString& digi :
         beacon.via.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts))
        via << Ax25Call::normalised(digi.toUtf8());
    // Calls the dialog refused never go on the air; the time counts anyway,
    // so a bad entry is not tried again at every check.
    schedule.sent(now);
    if (beacon.text.isEmpty() || !Ax25Call::valid(to) || via.size() > 7)
        return;
    for (const QByteArray& digi : via)
        if (!Ax25Call::valid(digi))
            return;
    const QByteArray text = beacon.text.toUtf8().left(SettingsStore::MaxPaclen);
    if (link.sendUnproto(beacon.radioPort, Ax25Call::normalised(settings.Hosts[hostIndex].params.User),
                         to, via, text, AgwFrame::TextPid))
        ++sent;
}
