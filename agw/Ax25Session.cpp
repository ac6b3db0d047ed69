#include "agw/Ax25Session.h"

#include "agw/AgwFrame.h"
#include "agw/Ax25Carrier.h"
#include "monitor/MonitorInfo.h"
#include "session/EnterTypedLine.h"
#include "session/TransferWatch.h"
#include "session/TypedLines.h"
#include "settings/Ax25Call.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr quint32 Red = 0xFFFF0000;
constexpr quint32 Grey = 0xFF808080;
constexpr char Esc = 0x1B;
constexpr char ReceivedCode = 0x11; // blue, as the node's received frames
constexpr char SentCode = 0x12;     // red: this station's own transmissions

} // namespace

Ax25Session::Ax25Session(Ax25Carrier& link, SettingsStore& settings, IdleBell& idleBell, int host,
                         QObject* parent)
    : TerminalSession(settings, idleBell, host, &MonitorColour, parent), link(link),
      pollTimer(new QTimer(this))
{
    // The node's colour codes mean nothing on the air unless the host says so.
    flags.EnableColour = 0;
    flags.PortMask = PortBit(1);
    LoadMonitorField(settings.Hosts[hostIndex].params.MonitorField, flags);
    hostEdited();
    myCall = Ax25Call::normalised(settings.Hosts[hostIndex].params.User);

    pollTimer->setSingleShot(true);
    pollTimer->setInterval(PollMs);
    connect(pollTimer, &QTimer::timeout, this, &Ax25Session::askOutstanding);
    connect(&link, &Ax25Carrier::stateChanged, this, [this] {
        if (this->link.isRegistered()) {
            // Back: the status bar no longer keeps the link's old end.
            if (linkDropped && state == State::Idle)
                endReason.clear();
            linkDropped = false;
            linkUp();
        }
        view->stateChanged();
    });
    connect(&link, &Ax25Carrier::registration, this, [this](bool ok, const QString& message) {
        if (!ok && (callWhenUp || state != State::Idle)) {
            callWhenUp = false;
            ended(QStringLiteral("*** %1\r").arg(message), message);
        }
    });
    connect(&link, &Ax25Carrier::portsChanged, this, &Ax25Session::refreshPorts);
    connect(&link, &Ax25Carrier::notice, this, [this](const QString& message) {
        // Said where the operator looks at this host: a tab on it, busy or not.
        if (watchesLink())
            showLocalLine(QStringLiteral("*** %1\r").arg(message), Red);
    });
    connect(&link, &Ax25Carrier::linkEnded, this, [this](const QString& reason) {
        // A tab with no station still says why its monitor went quiet, and
        // each failed attempt says why; a session's own end has said it.
        const bool again = this->link.reconnectPending() && watchesLink();
        if (state == State::Idle && (monitorOn || onChannel || linkDropped) && !endShown) {
            // Said with the countdown when one follows.
            if (again)
                showStateLine(QStringLiteral("*** %1\r").arg(reason), Red);
            else
                showLocalLine(QStringLiteral("*** %1\r").arg(reason), Red);
        }
        endShown = false;
        if (again)
            showStateLine(
                tr("Reconnecting in %1 s\r").arg(this->link.reconnectSecondsLeft()),
                Red);
    });
}

Ax25Session::~Ax25Session()
{
    link.detach(this);
    if (monitorOn)
        link.wantMonitor(false);
    if (watchingCall)
        link.wantMonitor(false);
}

void Ax25Session::setView(SessionObserver* v)
{
    TerminalSession::setView(v);
    refreshPorts();
}

int Ax25Session::paclen() const
{
    return HostEntry::Paclen.kept(settings.Hosts[size_t(hostIndex)].paclen);
}

QByteArray Ax25Session::ownCall() const
{
    return myCall;
}

QString Ax25Session::peerName() const
{
    return far.call.isEmpty()
               ? hostName()
               : tr("%1 via %2").arg(QString::fromUtf8(far.call), hostName());
}

QString Ax25Session::stationText() const
{
    const QString call = QString::fromUtf8(far.call);
    if (far.via.isEmpty())
        //: A station called over the air: %1 its call, %2 the radio port
        return tr("%1 on port %2").arg(call).arg(far.radioPort + 1);
    QStringList via;
    for (const QByteArray& digi : far.via)
        via.append(QString::fromUtf8(digi));
    //: A station called over the air: %1 its call, %2 the digipeaters, %3 the radio port
    return tr("%1 via %2 on port %3").arg(call, via.join(QLatin1Char(','))).arg(far.radioPort + 1);
}

QString Ax25Session::placeText() const
{
    const SettingsStore::KissTnc& tnc = settings.Hosts[size_t(hostIndex)].kiss;
    if (settings.isKiss(hostIndex) && tnc.serial())
        return tnc.device;
    return QStringLiteral("%1:%2").arg(hostName()).arg(hostPort());
}

QString Ax25Session::statusText() const
{
    const QString host = placeText();
    const QString carrier = settings.isKiss(hostIndex) ? tr("KISS TNC")
                                                       : tr("AGWPE server");
    if (state == State::Connected) {
        return tr("%1  %2 connected for %3")
            .arg(host, QString::fromUtf8(far.call), connectedFor(msClock() - connectedAtMs));
    }
    if (state == State::Connecting)
        return tr("%1  connecting to %2").arg(host, stationText());
    // Whether a station calling the operator over the air gets through.
    QString calls = tr("calls over the air not taken");
    if (link.isUp() && link.isRegistered()) {
        QStringList taken{
            QString::fromUtf8(Ax25Call::normalised(settings.Hosts[hostIndex].params.User))};
        if (settings.isKiss(hostIndex))
            taken += settings.Hosts[size_t(hostIndex)].link.alsoAnswer;
        calls = tr("calls to %1 taken").arg(taken.join(QStringLiteral(", ")));
    }
    if (onChannel && !link.isUp()) {
        const QString why = link.endReason();
        if (why.isEmpty())
            return tr("%1  opening the %2").arg(host, carrier);
        return link.reconnectPending()
                   ? tr("%1  %2 not reached, trying again: %3; %4")
                         .arg(host, carrier, why, calls)
                   : tr("%1  %2 not reached: %3; %4").arg(host, carrier, why, calls);
    }
    const QString reason = disconnectReason();
    if (!reason.isEmpty())
        return tr("%1  disconnected: %2").arg(host, reason);
    if (link.isUp())
        return onChannel ? tr("%1  %2 connected, on the channel, no station; %3")
                               .arg(host, carrier, calls)
                         : tr("%1  %2 connected, no station; %3").arg(host, carrier, calls);
    return tr("Not connected");
}

bool Ax25Session::linkEndShown() const
{
    return (linkDropped || monitorOn) && !link.isUp() && !link.endReason().isEmpty();
}

QString Ax25Session::disconnectReason() const
{
    // As statusText() says it: not while a call stands or the channel waits
    // for its carrier.
    if (state != State::Idle || (onChannel && !link.isUp()))
        return QString();
    return linkEndShown() ? link.endReason() : endReason;
}

bool Ax25Session::disconnectReasonNamesPlace() const
{
    return !disconnectReason().isEmpty() && linkEndShown() && link.endedUnreached();
}

bool Ax25Session::watchesLink() const
{
    return monitorOn || onChannel || state != State::Idle || linkDropped;
}

bool Ax25Session::reconnectPending() const
{
    // The link reconnects by itself; the session does not call again.
    return link.reconnectPending() && watchesLink();
}

int Ax25Session::reconnectSecondsLeft() const
{
    return reconnectPending() ? link.reconnectSecondsLeft() : 0;
}

bool Ax25Session::reconnectAttempt() const
{
    return linkDropped && link.state() == Ax25Carrier::State::Connecting;
}

QString Ax25Session::reconnectsTo() const
{
    return settings.isKiss(hostIndex) ? tr("the KISS TNC at %1").arg(placeText())
                                      : tr("the AGWPE server at %1").arg(hostName());
}

void Ax25Session::showMonitor(bool on)
{
    if (on == monitorOn)
        return;
    monitorOn = on;
    if (on && transferHidden)
        monitorLine(transferNotice(true));
    if (on)
        connect(&link, &Ax25Carrier::monitorFrame, this, &Ax25Session::monitorFrame);
    else
        disconnect(&link, &Ax25Carrier::monitorFrame, this, &Ax25Session::monitorFrame);
    link.wantMonitor(on);
}

// ---- Calls ----

Ax25Session* Ax25Session::freeIn(Session& session, int host, const Ax25Carrier& carrier)
{
    auto* ax25 = qobject_cast<Ax25Session*>(&session);
    // A tab only on the channel of this host calls from where it is.
    const bool busy = ax25 && ax25->isActive() && !(ax25->isOnChannel() && ax25->isIdle());
    if (!ax25 || !ax25->takesCalls() || ax25->host() != host || busy || &ax25->link != &carrier)
        return nullptr;
    return ax25;
}

void Ax25Session::callStation(const Station& station)
{
    callStationSetup(station);
    showStateLine(tr("Connecting to %1\r").arg(stationText()), Grey);
    startWhenLinkUp();
    view->stateChanged();
}

void Ax25Session::startWhenLinkUp()
{
    if (link.isUp() && link.isRegistered()) {
        linkReady();
    } else {
        callWhenUp = true;
        link.open();
    }
}

void Ax25Session::linkReady()
{
    sendConnect();
}

void Ax25Session::callStationSetup(const Station& station)
{
    far = station;
    far.call = Ax25Call::normalised(far.call);
    for (QByteArray& digi : far.via)
        digi = Ax25Call::normalised(digi);
    while (far.via.size() > MaxDigipeaters)
        far.via.removeLast();
    myCall = Ax25Call::normalised(settings.Hosts[hostIndex].params.User);
    inbound = false;
    disconnectPending = false;
    endReason.clear();
    linkDropped = false;
    state = State::Connecting;
    link.attach(this);
}

void Ax25Session::linkUp()
{
    if (!callWhenUp)
        return;
    callWhenUp = false;
    if (state == State::Connecting)
        linkReady();
}

void Ax25Session::sendConnect()
{
    // Watching starts first: a carrier may send the SABM(E) at once.
    watchCall(true);
    if (link.sendConnect(far.radioPort, myCall, far.call, far.via))
        return;
    watchCall(false);
    // The link went down under the call, or the host holds a link with the
    // station already: the call ends here instead of waiting for ever.
    const QString why = link.isUp() ? tr("a link with %1 is up already")
                                          .arg(QString::fromUtf8(far.call))
                                    : tr("the link is down");
    ended(tr("*** Could not call %1: %2\r").arg(stationText(), why), why);
}

std::optional<QList<QByteArray>> Ax25Session::headerPath(const QByteArray& header)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*\\d+:Fm \\S+ To \\S+(?: Via (\\S+))? <"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(header));
    if (!m.hasMatch())
        return std::nullopt;
    QList<QByteArray> path;
    const QString via = m.captured(1);
    if (via.isEmpty())
        return path;
    for (QString digi : via.split(QLatin1Char(','))) {
        digi.remove(QLatin1Char('*'));
        path.append(Ax25Call::normalised(digi.toLatin1()));
    }
    return path;
}

void Ax25Session::watchCall(bool on)
{
    if (on == watchingCall)
        return;
    watchingCall = on;
    if (on) {
        callPath.reset();
        answerPath.reset();
        connect(&link, &Ax25Carrier::monitorFrame, this, &Ax25Session::callFrame);
    } else {
        disconnect(&link, &Ax25Carrier::monitorFrame, this, &Ax25Session::callFrame);
    }
    // The carrier monitors for it whether or not a pane shows the frames.
    link.wantMonitor(on);
}

void Ax25Session::callFrame(const AgwFrame& frame)
{
    if (state != State::Connecting || frame.port != far.radioPort)
        return;
    const int headerEnd = frame.data.indexOf('\r');
    const QByteArray header = headerEnd < 0 ? frame.data : frame.data.left(headerEnd);
    const QByteArray from = Ax25Call::normalised(frame.from);
    const QByteArray to = Ax25Call::normalised(frame.to);
    const bool ours = from == myCall && to == far.call &&
                      (header.contains("<SABM ") || header.contains("<SABME "));
    const bool answer = from == far.call && to == myCall && header.contains("<UA ");
    if (!ours && !answer)
        return;
    std::optional<QList<QByteArray>> path = headerPath(header);
    if (!path)
        return;
    if (ours) {
        callPath = path; // the last attempt counts
        return;
    }
    // The answer comes back the other way round.
    std::reverse(path->begin(), path->end());
    answerPath = path;
}

QString Ax25Session::connectedLine() const
{
    const std::optional<QList<QByteArray>> taken = callPath ? callPath : answerPath;
    if (!taken)
        return tr("*** Connected to %1 (the path was not checked: the %2 showed "
                              "none of the call's frames)\r")
            .arg(stationText(), settings.isKiss(hostIndex) ? tr("TNC")
                                                           : tr("server"));
    if (*taken == far.via)
        return tr("*** Connected to %1\r").arg(stationText());
    auto pathText = [](const QList<QByteArray>& via) {
        if (via.isEmpty())
            return tr("direct");
        QStringList calls;
        for (const QByteArray& digi : via)
            calls.append(QString::fromUtf8(digi));
        //: The path of a link: %1 the digipeaters
        return tr("via %1").arg(calls.join(QLatin1Char(',')));
    };
    // Direwolf finds a link by its two calls alone and keeps the path it had.
    return tr("*** Connected to %1 %2 on port %3 (asked %4: the server used the "
                          "path of an earlier link)\r")
        .arg(QString::fromUtf8(far.call), pathText(*taken))
        .arg(far.radioPort + 1)
        .arg(pathText(far.via));
}

void Ax25Session::setCaller(const AgwFrame& frame)
{
    far = Station{Ax25Call::normalised(frame.from), {}, frame.port};
    myCall = Ax25Call::normalised(frame.to);
    inbound = true;
}

void Ax25Session::takeCall(const AgwFrame& frame)
{
    setCaller(frame);
    endReason.clear();
    link.attach(this);
    connectedNow();
}

void Ax25Session::connectedNow()
{
    state = State::Connected;
    connectedAtMs = msClock();
    yapp.reset();
    watch->note();
    sentSizes.clear();
    outstanding = 0;
    sentSinceAsked = 0;
    askPending = false;
    terminalDecoder.dropPending();
    sayConnected();
    watchCall(false);
    sendLines(waitingLines);
    view->stateChanged();
}

void Ax25Session::sayConnected()
{
    showStateLine(inbound ? tr("*** %1 connected to %2\r")
                                .arg(QString::fromUtf8(far.call), QString::fromUtf8(myCall))
                          : connectedLine(),
                  Red);
}

void Ax25Session::stayOnChannel()
{
    if (onChannel)
        return;
    onChannel = true;
    myCall = Ax25Call::normalised(settings.Hosts[hostIndex].params.User);
    showMonitor(true);
    showLocalLine(tr("On the channel through %1: monitoring, calling no one\r")
                      .arg(placeText()),
                  Grey);
    link.open();
    view->stateChanged();
}

void Ax25Session::Disconnect()
{
    if (state == State::Idle) {
        callWhenUp = false;
        if (onChannel) {
            onChannel = false;
            showLocalLine(tr("*** Left the channel\r"), Red);
            // The link goes when nothing else of the host's wants it: this
            // session's own monitor is the last one.
            if (link.monitorWanted() <= (monitorOn ? 1 : 0))
                link.close();
            view->stateChanged();
        }
        return;
    }
    const AgwFrame frame = linkFrame('d');
    if (state == State::Connecting) {
        if (callWhenUp) {
            // The call never went out.
            callWhenUp = false;
            ended(tr("*** Call to %1 cancelled\r").arg(stationText()),
                  tr("cancelled"));
            return;
        }
        if (link.cancelsCallAtOnce()) {
            link.send(frame);
            ended(tr("*** Call to %1 cancelled\r").arg(stationText()),
                  tr("cancelled"));
            return;
        }
        // The server ignores a disconnect while the call is pending: it goes
        // again once the call is answered or given up.
        disconnectPending = true;
        link.send(frame);
        showLocalLine(tr("Disconnecting when the server answers the call\r"), Grey);
        return;
    }
    if (!link.send(frame))
        ended(tr("*** Disconnected\r"), tr("the AGWPE link is down"));
}

void Ax25Session::ended(const QString& line, const QString& reason)
{
    const bool wasActive = state != State::Idle;
    state = State::Idle;
    sessionEnded();
    watch->endWithLink(reason.toUtf8());
    watchCall(false);
    followTransferInMonitor();
    callWhenUp = false;
    disconnectPending = false;
    endReason = reason;
    connectedAtMs = -1;
    link.detach(this);
    pollTimer->stop();
    askPending = false;
    sentSizes.clear();
    outstanding = 0;
    if (wasActive || !line.isEmpty())
        showStateLine(line, Red);
    dropWaitingLines(reason);
    view->stateChanged();
}

void Ax25Session::agwFrame(const AgwFrame& frame)
{
    switch (frame.kind) {
    case 'C':
        if (state == State::Connecting) {
            connectedNow();
            if (disconnectPending) {
                disconnectPending = false;
                Disconnect();
            }
        }
        return;
    case 'd': {
        QByteArray text = frame.data;
        const int nul = text.indexOf('\0');
        if (nul >= 0)
            text.truncate(nul);
        const bool retryOut = text.contains("RETRYOUT");
        // Morvane's own link says why on a second line; a server does not.
        const QList<QByteArray> lines = text.split('\r');
        const QString why = lines.size() > 1 ? QString::fromUtf8(lines.at(1).trimmed()) : QString();
        const QString callText = QString::fromUtf8(far.call);
        if (state == State::Connecting && retryOut)
            ended(tr("*** No answer from %1: the call was given up (RETRYOUT)\r")
                      .arg(stationText()),
                  tr("%1 did not answer").arg(callText));
        else if (state != State::Idle && !why.isEmpty())
            ended(tr("*** Disconnected from %1: %2\r").arg(callText, why),
                  QStringLiteral("%1: %2").arg(callText, why));
        else if (state != State::Idle)
            ended(tr("*** Disconnected from %1\r").arg(callText),
                  retryOut ? tr("%1 stopped answering").arg(callText)
                           : tr("%1 disconnected").arg(callText));
        return;
    }
    case 'D':
        if (state == State::Connected)
            received(frame.data);
        return;
    case 'Y':
        outstandingAnswered(frame);
        return;
    default:
        return;
    }
}

void Ax25Session::agwLinkEnded(const QString& reason)
{
    if (state == State::Idle)
        return;
    linkDropped = true;
    endShown = true;
    ended(tr("*** %1: the session with %2 has ended\r")
              .arg(reason, QString::fromUtf8(far.call)),
          reason);
}

// ---- Data ----

void Ax25Session::received(const QByteArray& data)
{
    const char* bytes = data.constData();
    int length = data.size();
    if (yapp.takesBytes()) {
        watch->dataArrived();
        const int taken = yapp.FeedYAPP(bytes, length);
        bytes += taken;
        length -= taken;
        watch->note();
    } else if (data == QByteArray("\x05\x01", 2)) {
        // A YAPP sender's first frame, alone in its message.
        yapp.StartYAPPReceive();
        watch->note();
        return;
    } else if (data == QByteArray("\x06\x05", 2)) {
        // The far station's answer to a cancel, come after the wait for it:
        // a YAPP frame, no text.
        return;
    }
    if (length <= 0)
        return;
    farText(bytes, length, QString::fromUtf8(far.call));
}

AgwFrame Ax25Session::linkFrame(char kind) const
{
    AgwFrame frame;
    frame.kind = kind;
    frame.port = quint8(far.radioPort);
    frame.from = myCall;
    frame.to = far.call;
    return frame;
}

void Ax25Session::sendTyped(const QByteArray& line)
{
    sendData(line.constData(), line.size());
}

int Ax25Session::sendData(const char* data, int length)
{
    if (state != State::Connected || length <= 0)
        return 0;
    const int size = paclen();
    for (int at = 0; at < length; at += size) {
        AgwFrame frame = linkFrame('D');
        frame.pid = AgwFrame::TextPid;
        frame.data = QByteArray(data + at, qMin(size, length - at));
        if (!link.send(frame))
            return at;
        sentSizes.push_back(frame.data.size());
        ++outstanding;
        ++sentSinceAsked;
    }
    askOutstanding();
    return length;
}

void Ax25Session::askOutstanding()
{
    if (askPending || state != State::Connected)
        return;
    if (link.send(linkFrame('Y'))) {
        askPending = true;
        sentSinceAsked = 0;
    }
}

void Ax25Session::outstandingAnswered(const AgwFrame& frame)
{
    askPending = false;
    if (frame.data.size() < 4)
        return;
    const quint32 count = qFromLittleEndian<quint32>(frame.data.constData());
    outstanding = int(qMin<quint32>(count, 1u << 20)) + sentSinceAsked;
    while (int(sentSizes.size()) > outstanding)
        sentSizes.pop_front();
    if (yapp.transferActive())
        yapp.resumeSend();
    watch->note();
    if (outstanding > 0)
        pollTimer->start();
    if (sentSinceAsked > 0)
        askOutstanding();
}

int Ax25Session::sendRoom() const
{
    const int carried = link.sendWindow(myCall, far.call);
    return outstanding < (carried > 0 ? carried : SendWindow) ? paclen() : 0;
}

qint64 Ax25Session::unsentBytes() const
{
    qint64 bytes = 0;
    for (int size : sentSizes)
        bytes += size;
    return bytes;
}

void Ax25Session::returnPressed(const QByteArray& text)
{
    if (holdWhileTransferring(text))
        return;
    if (state == State::Connecting) {
        inputHistory.file(text);
        waitForLink(text);
        return;
    }
    EnterTypedLine(text, inputHistory, isConnected(),
                   link.isUp() ? tr("Not sent: no station is connected (Connect calls "
                                                "one)\r")
                               : tr("Not sent: the AGWPE server is not connected\r"),
                   typedLineEnds());
}

void Ax25Session::transferStateChanged()
{
    followTransferInMonitor();
    view->stateChanged();
}

// ---- Transfers ----

void Ax25Session::fileChosen(const QByteArray& path)
{
    if (!path.isEmpty() && isConnected() && !yapp.transferActive())
        yapp.BeginYAPPSend(path);
    watch->note();
    followTransferInMonitor();
}

// ---- Monitor ----

void Ax25Session::refreshPorts()
{
    const QStringList names = link.ports();
    for (int i = 0; i < MonitorLimits::PortCount; ++i) {
        PortItem& item = ports[size_t(i)];
        // Item n stands for radio port n (bit n-1); item 0 is none.
        const int radio = i - 1;
        item.visible = radio >= 0 && radio < names.size();
        item.label = item.visible ? QStringLiteral("%1: %2").arg(i).arg(names[radio])
                                  : tr("Port");
        item.checked = item.visible && (flags.PortMask & PortBit(i)) != 0;
        view->portItem(i, item.label, item.visible, item.checked);
    }
}

void Ax25Session::monitorFlagsChanged()
{
    settings.Hosts[hostIndex].params.MonitorField = MonitorFieldFromCommand(MonitorCommand(flags));
    settings.SaveSettings();
    refreshPorts();
}

bool Ax25Session::monitorShows(const AgwFrame& frame) const
{
    if ((flags.PortMask & PortBit(frame.port + 1)) == 0)
        return false;
    if (frame.kind == 'T') {
        if (flags.MonitorTX == 0)
            return false;
        return flags.MonitorUIOnly == 0 || frame.data.contains("<UI");
    }
    if (flags.MonitorUIOnly != 0)
        return frame.kind == 'U';
    if (frame.kind == 'S')
        return flags.MonitorSupervisory != 0;
    return true;
}

bool Ax25Session::ofTheTransfer(const AgwFrame& frame) const
{
    if (!transferHidden || frame.port != far.radioPort)
        return false;
    const int headerEnd = frame.data.indexOf('\r');
    const QByteArray header = headerEnd < 0 ? frame.data : frame.data.left(headerEnd);
    // Own frames come as T, with the frame type in the header only.
    if (frame.kind != 'I' && !(frame.kind == 'T' && header.contains("<I ")))
        return false;
    const QByteArray from = Ax25Call::normalised(frame.from);
    const QByteArray to = Ax25Call::normalised(frame.to);
    return (from == myCall && to == far.call) || (from == far.call && to == myCall);
}

void Ax25Session::followTransferInMonitor()
{
    // Also the frames of a cancelled transfer still on their way.
    const bool hide = state == State::Connected && yapp.takesBytes();
    if (hide == transferHidden)
        return;
    transferHidden = hide;
    if (monitorOn)
        monitorLine(transferNotice(hide));
}

QString Ax25Session::transferNotice(bool hidden) const
{
    const QString callText = QString::fromUtf8(far.call);
    return hidden ? tr("Monitor: the frames of the transfer with %1 are not shown "
                                   "while it runs\r")
                        .arg(callText)
                  : tr("Monitor: the transfer with %1 has ended; its frames show "
                                   "again\r")
                        .arg(callText);
}

QString Ax25Session::logFolder() const
{
    // One folder per host entry and port, as a node's.
    const QString host = TerminalSession::logFolder();
    return inbound ? host + QStringLiteral("/") + SessionLog::safeName(QString::fromUtf8(far.call))
                   : host;
}

void Ax25Session::monitorLine(const QString& text)
{
    TextRuns runs;
    monitorDecoder.localText(text, Grey, monitorDecoder.lineOpen(), runs);
    reportMonitor(runs);
}

void Ax25Session::monitorFrame(const AgwFrame& frame)
{
    if (!monitorShows(frame))
        return;
    followTransferInMonitor();
    if (ofTheTransfer(frame))
        return;
    QByteArray text = frame.data;
    // The NUL that ends the frame; the info field's own bytes stay whole.
    while (!text.isEmpty() && text.endsWith('\0'))
        text.chop(1);
    const int headerEnd = text.indexOf('\r');
    QByteArray header = headerEnd < 0 ? text : text.left(headerEnd);
    QByteArray info = headerEnd < 0 ? QByteArray() : text.mid(headerEnd + 1);
    // Direwolf ends the info field with CR (and the frame with another).
    if (info.endsWith('\r'))
        info.chop(1);
    if (!info.isEmpty())
        info = MonitorInfo::shown(header, info);
    // Any NUL left would end what is shown of its line.
    header.replace('\0', ' ');
    info.replace('\0', ' ');
    QByteArray bytes;
    bytes.reserve(header.size() + info.size() + 5);
    bytes.append(Esc);
    bytes.append(frame.kind == 'T' ? SentCode : ReceivedCode);
    bytes.append(header);
    bytes.append('\r');
    bytes.append(info);
    if (!bytes.endsWith('\r'))
        bytes.append('\r');
    // Direwolf ends the info field with CR and the frame with another.
    while (bytes.endsWith("\r\r"))
        bytes.chop(1);
    TextRuns runs;
    monitorDecoder.decode(bytes.constData(), bytes.size(), runs);
    if (!runs.isEmpty())
        reportMonitor(runs);
}

// ---- Output ----

