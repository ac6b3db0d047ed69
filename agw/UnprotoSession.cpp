/*
 * Runs a conversation of UI frames over a carrier, without a connection. start() sets the
 * destination, subscribes to monitored frames and waits for the link; from then on typed lines
 * leave through sendTyped and frames for the same destination come in through heard. Both
 * directions use conversationHead, so sent and received lines look alike. The listening flag pairs
 * each request for monitoring with one release, made in sessionEnded or, failing that, in the
 * destructor.
 */
#include "agw/UnprotoSession.h"

#include "agw/AgwFrame.h"
#include "agw/Ax25Carrier.h"
#include "settings/Ax25Call.h"
#include "settings/SettingsStore.h"
#include "unproto/UnprotoSplitter.h"

namespace {

constexpr quint32 Red = 0xFFFF0000;
constexpr quint32 Grey = 0xFF808080;

} // namespace

// Releases monitoring for a session destroyed while it still listens. After sessionEnded the flag
// is false, so nothing is released twice.
UnprotoSession::~UnprotoSession()
{
    if (listening)
        link.wantMonitor(false);
}

void UnprotoSession::start(const Station& destination)
{
    callStationSetup(destination);
    listening = true;
    connect(&link, &Ax25Carrier::monitorFrame, this, &UnprotoSession::heard);
    // UI frames are heard only while the carrier monitors.
    link.wantMonitor(true);
    showLocalLine(
        tr("Unproto to %1: each line goes out as a UI frame\r").arg(stationText()),
        Grey);
    startWhenLinkUp();
    view->stateChanged();
}

QString UnprotoSession::connectedTitle() const
{
    return tr("Unproto to %1 via %2").arg(QString::fromUtf8(far.call), hostName());
}

QString UnprotoSession::statusText() const
{
    if (isIdle())
        return Ax25Session::statusText();
    const QString host = placeText();
    return isConnected()
               ? tr("%1  unproto to %2").arg(host, stationText())
               : tr("%1  connecting for unproto to %2").arg(host, stationText());
}

QString UnprotoSession::disconnectReason() const
{
    // While it sends, the status names no end.
    return isIdle() ? Ax25Session::disconnectReason() : QString();
}

void UnprotoSession::Disconnect()
{
    if (isIdle()) {
        Ax25Session::Disconnect();
        return;
    }
    ended(tr("*** Unproto to %1 ended\r").arg(QString::fromUtf8(far.call)),
          tr("unproto ended"));
}

void UnprotoSession::fileChosen(const QByteArray& path)
{
    if (!path.isEmpty()) {
        showLocalLine(
            tr("A file needs a connected station: unproto sends lines only\r"), Red);
        return;
    }
    Ax25Session::fileChosen(path);
}

void UnprotoSession::sessionEnded()
{
    if (listening) {
        // Cleared along with the release below, so that neither a second end nor the destructor
        // withdraws the request again.
        listening = false;
        disconnect(&link, &Ax25Carrier::monitorFrame, this, &UnprotoSession::heard);
        link.wantMonitor(false);
    }
    // A destination is no station the tab stays named for.
    far = Station{};
}

void UnprotoSession::sendTyped(const QByteArray& line)
{
    // Drops the one CR that ends the typed line. What is left is split by the session's packet
    // length, and each part goes out in order as a frame of its own.
    QByteArray text = line;
    if (text.endsWith('\r'))
        text.chop(1);
    for (const QByteArray& part : UnprotoSplitter::split(text, paclen()))
        link.sendUnproto(far.radioPort, myCall, far.call, far.via, part, AgwFrame::TextPid);
}

QString UnprotoSession::echoOf(const QString& line) const
{
    return conversationHead(myCall) + line;
}

QString UnprotoSession::conversationHead(const QByteArray& call) const
{
    // A pane that stamps its lines has put the time there already.
    const QString time = settings.TerminalTimestamps == QLatin1String("off")
                             ? localClock().toString(QStringLiteral("HH:mm "))
                             : QString();
    // With timestamps "off", a line from G4ABC at 14:05 begins "14:05 G4ABC: "; with another
    // setting it begins "G4ABC: ".
    return time + QString::fromUtf8(call) + QStringLiteral(": ");
}

void UnprotoSession::heard(const AgwFrame& frame)
{
    if (isIdle() || frame.kind != 'U' || frame.port != far.radioPort)
        return;
    // Frames under the own call are skipped because echoOf has shown those lines already when they
    // were typed.
    if (Ax25Call::normalised(frame.to) != far.call || Ax25Call::normalised(frame.from) == myCall)
        return;
    // The data is the monitor header, CR, the info field, CR, NUL.
    QByteArray info = frame.data;
    // Header, CR, "hello", CR, NUL is cut at the NUL, then after the first CR, then loses its
    // closing CR: "hello" remains. Without a CR there is no info field, and the text is empty.
    const int nul = info.indexOf('\0');
    if (nul >= 0)
        info.truncate(nul);
    const int headerEnd = info.indexOf('\r');
    info = headerEnd < 0 ? QByteArray() : info.mid(headerEnd + 1);
    while (info.endsWith('\r'))
        info.chop(1);
    const QString head = conversationHead(Ax25Call::normalised(frame.from));
    QByteArray bytes;
    // Each line gets its own head: "a", CR, "b" from one frame shows as two lines, both naming the
    // sender. Empty text still gives one line, with the head alone.
    for (const QByteArray& line : info.split('\r'))
        bytes += head.toUtf8() + line + '\r';
    farText(bytes.constData(), bytes.size(), QString::fromUtf8(Ax25Call::normalised(frame.from)));
}
