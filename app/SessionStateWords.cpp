#include "app/SessionStateWords.h"

#include "session/Session.h"

QString SessionStateWords::next(const Session& session)
{
    // Each kind of state once, in order, with its reason: the reconnect
    // countdown reports every second, and the session's own lines for these
    // changes are not read out.
    QString kind;
    QString said;
    const QString peer = session.peerName();
    const QString reason = session.disconnectReason();
    if (session.transferRunning()) {
        // Said once the name is known: a received file's comes with the far
        // station's header.
        const QString file = QString::fromUtf8(session.transferProgress().fileName);
        if (file.isEmpty())
            return QString();
        kind = QStringLiteral("transfer");
        said = tr("Transfer started: %1").arg(file);
    } else if (session.isConnected()) {
        kind = QStringLiteral("connected");
        said = tr("Connected to %1").arg(peer);
        reasonSaid.clear();
    } else if (session.reconnectPending()) {
        kind = QStringLiteral("reconnect");
        said = tr("Reconnecting to %1 in %2 seconds")
                   .arg(session.reconnectsTo())
                   .arg(session.reconnectSecondsLeft());
        // Why, unless the end just said it.
        if (!reason.isEmpty() && reason != reasonSaid) {
            // A reason that says what could not be reached is said as it is.
            const bool saysWhat = session.disconnectReasonNamesPlace();
            said = (stateKind == QLatin1String("connected")
                        ? tr("Disconnected from %1: %2. ").arg(peer, reason)
                    : saysWhat
                        ? reason + QStringLiteral(". ")
                        : tr("Could not connect to %1: %2. ").arg(session.reconnectsTo(), reason)) +
                   said;
            reasonSaid = reason;
        }
    } else if (session.reconnectAttempt()) {
        kind = QStringLiteral("attempt");
        said = tr("Connecting to %1").arg(session.reconnectsTo());
    } else if (session.isActive()) {
        // A link going down is still active for a moment: not a new attempt.
        if (stateKind == QLatin1String("connected") || stateKind == QLatin1String("transfer"))
            return QString();
        kind = QStringLiteral("connecting");
        said = tr("Connecting to %1").arg(peer);
    } else {
        kind = QStringLiteral("idle");
        if (stateKind.isEmpty() || stateKind == QLatin1String("attempt"))
            said.clear(); // nothing has happened yet, or the carrier came back and says so
        else if (!reason.isEmpty() && reason != reasonSaid)
            said = tr("Disconnected from %1: %2").arg(peer, reason);
        else
            said = tr("Disconnected from %1").arg(peer);
        reasonSaid = reason;
    }
    if (kind == stateKind)
        return QString();
    // After a transfer the link is as it was: its end is said by transferFinished.
    const bool afterTransfer =
        stateKind == QLatin1String("transfer") && kind == QLatin1String("connected");
    stateKind = kind;
    return afterTransfer ? QString() : said;
}
