#include "ax25/Ax25DataLink.h"

#include <QCoreApplication>

namespace {

using Role = Ax25Frame::Role;

bool sameStation(const Ax25Address& a, const Ax25Address& b)
{
    return a.call == b.call && a.ssid == b.ssid;
}

Ax25Address plain(Ax25Address a)
{
    a.commandOrRepeated = false;
    a.endMark = false;
    return a;
}

} // namespace

QString Ax25DataLink::reasonText(Reason reason)
{
    switch (reason) {
    case Reason::LocalRequest:
        return QCoreApplication::translate("Ax25DataLink", "disconnected");
    case Reason::FarEndDisconnected:
        return QCoreApplication::translate("Ax25DataLink", "the far end disconnected");
    case Reason::NoAnswer:
        return QCoreApplication::translate("Ax25DataLink", "no answer after all retries");
    case Reason::RefusedWithDm:
        return QCoreApplication::translate("Ax25DataLink", "refused: the far end answered DM");
    case Reason::DmWhileConnected:
        return QCoreApplication::translate("Ax25DataLink", "the far end sent DM: it has no link with us");
    case Reason::LinkReset:
        return QCoreApplication::translate("Ax25DataLink", "link reset: data in flight was lost");
    case Reason::FrameReject:
        return QCoreApplication::translate("Ax25DataLink", "frame reject (FRMR) from the far end");
    }
    return QString();
}

Ax25DataLink::Ax25DataLink(const Ax25Address& local, const Ax25Address& far,
                           const QVector<Ax25Address>& path, const Ax25LinkParameters& parameters,
                           Clock clock)
    : m_local(plain(local)), m_far(plain(far)), m_params(parameters), m_clock(std::move(clock))
{
    for (const Ax25Address& d : path)
        m_path.append(plain(d));
    m_t1v = qMax<qint64>(1, m_params.initialT1Ms());
    m_srt = m_t1v / 2;
    m_srejAsked.fill(false, int(Ax25Modulo::OneTwentyEight));
    resetNegotiation();
}

void Ax25DataLink::setFrameSink(std::function<void(const Ax25Frame&, Ax25Modulo)> sink)
{
    m_sink = std::move(sink);
}
void Ax25DataLink::onConnected(std::function<void(Version)> handler)
{
    m_connected = std::move(handler);
}
void Ax25DataLink::onDisconnected(std::function<void(Reason)> handler)
{
    m_disconnected = std::move(handler);
}
void Ax25DataLink::onDataReceived(std::function<void(const QByteArray&)> handler)
{
    m_data = std::move(handler);
}
void Ax25DataLink::onUnacknowledgedChanged(std::function<void(int)> handler)
{
    m_unacked = std::move(handler);
}
void Ax25DataLink::setIncomingPolicy(std::function<bool(Version)> decide)
{
    m_policy = std::move(decide);
}
void Ax25DataLink::setAcceptIncoming(bool accept)
{
    m_acceptIncoming = accept;
}
void Ax25DataLink::onNegotiated(std::function<void(const Ax25Xid&)> handler)
{
    m_negotiatedHandler = std::move(handler);
}

int Ax25DataLink::seqDiff(int a, int b) const
{
    const int m = modValue();
    return ((a - b) % m + m) % m;
}

// ---- frames out ----------------------------------------------------------

Ax25Frame Ax25DataLink::makeFrame(Kind kind, Role role, bool pollFinal) const
{
    Ax25Frame f;
    f.destination = m_far;
    f.source = m_local;
    f.digipeaters = m_path;
    f.kind = kind;
    f.pollFinal = pollFinal;
    f.setRole(role);
    return f;
}

void Ax25DataLink::emitFrame(const Ax25Frame& frame)
{
    if (m_sink)
        m_sink(frame, m_modulo);
}

void Ax25DataLink::sendUnnumbered(Kind kind, Role role, bool pollFinal)
{
    emitFrame(makeFrame(kind, role, pollFinal));
}

void Ax25DataLink::sendSupervisory(Kind kind, Role role, bool pollFinal)
{
    Ax25Frame f = makeFrame(kind, role, pollFinal);
    f.nr = m_vr;
    m_ackPending = false;
    m_ackDeadline = -1;
    emitFrame(f);
}

void Ax25DataLink::sendEnquiry()
{
    sendSupervisory(m_ownBusy ? Kind::RNR : Kind::RR, Role::Command, true);
}

void Ax25DataLink::sendStatusResponse(bool final)
{
    // An answer to a poll tells the far end V(R), and it goes back there:
    // if what follows is out of sequence again, the first frame of that
    // go-back was lost too, and deserves a REJ of its own rather than a
    // wait for T1 (otherwise a loss that falls at the same place of each
    // go-back stops the link for good).
    if (final) {
        m_rejectSent = false;
        m_srejAsked.fill(false);
    }
    sendSupervisory(m_ownBusy ? Kind::RNR : Kind::RR, Role::Response, final);
}

void Ax25DataLink::sendConnectRequest()
{
    sendUnnumbered(m_tryingSabme ? Kind::SABME : Kind::SABM, Role::Command, true);
}

void Ax25DataLink::sendIFrame(int index, bool poll)
{
    Ax25Frame f = makeFrame(Kind::I, Role::Command, poll);
    f.ns = m_vs;
    f.nr = m_vr;
    f.pid = Ax25Frame::PidNoLayer3;
    f.info = m_queue.at(index);
    if (index < m_everSent)
        m_retransmitted = true;
    else
        m_everSent = index + 1;
    m_vs = (m_vs + 1) % modValue();
    m_ackPending = false;
    m_ackDeadline = -1;
    emitFrame(f);
}

void Ax25DataLink::sendSelectiveReject(int ns)
{
    // Erratum: SREJ goes only as a response. Its N(R) names the frame asked
    // for and acknowledges nothing, so an acknowledgement still due stays
    // due.
    Ax25Frame f = makeFrame(Kind::SREJ, Role::Response, false);
    f.nr = ns;
    emitFrame(f);
}

void Ax25DataLink::sendRecoveryPoll()
{
    // A poll answered while the go-back that follows it is lost at the same
    // place each time would go round for ever. After a recovery that
    // brought no acknowledgement, the poll is the oldest frame itself (as
    // v2.0 stations poll): it carries data and moves the frames that follow
    // to other places on the channel.
    if (m_fruitlessRecoveries > 0 && !m_peerBusy && !m_ownBusy && m_everSent > 0 &&
        !m_queue.isEmpty()) {
        m_vs = m_va;
        sendIFrame(0, true);
        return;
    }
    sendEnquiry();
}

void Ax25DataLink::trySend()
{
    if (m_state != State::Connected)
        return;
    if (m_peerBusy) {
        // Nothing goes to a busy far end; T1 polls it until it is ready.
        if (!m_queue.isEmpty() && m_t1Deadline < 0)
            startT1();
        return;
    }
    const int k = m_k;
    bool sent = false;
    for (;;) {
        const int index = seqDiff(m_vs, m_va);
        if (index >= m_queue.size() || index >= k)
            break;
        sendIFrame(index);
        sent = true;
    }
    if (sent) {
        // Erratum: the v2.2 text starts T1 only when it is not running;
        // stations on the air restart it after each I frame sent, so that a
        // long burst is not polled before its last frame is out.
        startT1();
    }
}

// ---- timers --------------------------------------------------------------

qint64 Ax25DataLink::t1WithBackOff() const
{
    // Timer recovery doubles T1 at each retry, up to the bound; calling and
    // releasing keep T1 as it is, as TNCs keep FRACK.
    qint64 t = m_t1v;
    if (m_state == State::TimerRecovery) {
        for (int i = 0; i < m_rc && t < m_params.t1MaxMs; ++i)
            t *= 2;
        t = qMin(t, qMax(m_params.t1MaxMs, m_t1v));
    }
    return t;
}

void Ax25DataLink::startT1()
{
    m_t1Started = now();
    m_t1Deadline = m_t1Started + t1WithBackOff();
    stopT3();
}

void Ax25DataLink::measureRoundTrip()
{
    // Karn: a round trip is measured only on frames sent once.
    if (m_t1Deadline < 0 || m_retransmitted || m_rc != 0)
        return;
    const qint64 rtt = qMax<qint64>(0, now() - m_t1Started);
    m_srt = (7 * m_srt + rtt) / 8;
    m_t1v = qBound(m_params.t1MinMs, 2 * m_srt, qMax(m_params.t1MinMs, m_params.t1MaxMs));
}

qint64 Ax25DataLink::nextDeadlineMs() const
{
    qint64 next = -1;
    for (qint64 d : {m_t1Deadline, m_t3Deadline, m_ackDeadline, m_xidDeadline})
        if (d >= 0 && (next < 0 || d < next))
            next = d;
    return next;
}

void Ax25DataLink::tick(qint64 nowMs)
{
    if (m_ackDeadline >= 0 && m_ackDeadline <= nowMs) {
        m_ackDeadline = -1;
        if (m_ackPending && isUp())
            sendStatusResponse(false);
        m_ackPending = false;
    }
    if (m_t1Deadline >= 0 && m_t1Deadline <= nowMs) {
        m_t1Deadline = -1;
        t1Expired();
    }
    if (m_t3Deadline >= 0 && m_t3Deadline <= nowMs) {
        m_t3Deadline = -1;
        t3Expired();
    }
    if (m_xidDeadline >= 0 && m_xidDeadline <= nowMs) {
        m_xidDeadline = -1;
        if (m_xidPending && isUp()) {
            if (m_xidTriesLeft > 0) {
                --m_xidTriesLeft;
                sendXidCommand();
            } else {
                // No answer to any of the tries: a station that ignores XID.
                // The link goes on with the defaults.
                endXidWait();
            }
        }
    }
}

void Ax25DataLink::t1Expired()
{
    const int n2 = qMax(0, m_n2);
    switch (m_state) {
    case State::Disconnected:
        return;
    case State::AwaitingConnection:
        // Erratum: the v2.2 text is one off here; stations on the air send
        // the original and then N2 retries (N2 = 10: eleven frames).
        if (m_rc >= n2) {
            goDisconnected(Reason::NoAnswer);
            return;
        }
        ++m_rc;
        // Old TNCs that do not know SABME stay silent to it: after half the
        // retries, the rest go as SABM.
        if (m_tryingSabme && m_rc >= n2 / 2)
            m_tryingSabme = false;
        sendConnectRequest();
        startT1();
        return;
    case State::AwaitingRelease:
        if (m_rc >= n2) {
            goDisconnected(Reason::NoAnswer);
            return;
        }
        ++m_rc;
        sendUnnumbered(Kind::DISC, Role::Command, true);
        startT1();
        return;
    case State::Connected:
        // The v2.2 text counts retries afresh at each answer to a poll; an
        // answer that acknowledges nothing, time after time, is a link that
        // moves no data, and it ends after N2 such recoveries as it would
        // after N2 polls unanswered.
        if (!m_queue.isEmpty() && !m_peerBusy && m_acknowledgedTotal == m_acknowledgedAtRecovery)
            ++m_fruitlessRecoveries;
        else
            m_fruitlessRecoveries = 0;
        m_acknowledgedAtRecovery = m_acknowledgedTotal;
        if (m_fruitlessRecoveries > n2) {
            goDisconnected(Reason::NoAnswer);
            return;
        }
        m_rc = 1;
        m_state = State::TimerRecovery;
        sendRecoveryPoll();
        startT1();
        return;
    case State::TimerRecovery:
        if (m_rc >= n2) {
            goDisconnected(Reason::NoAnswer);
            return;
        }
        ++m_rc;
        sendRecoveryPoll();
        startT1();
        return;
    }
}

void Ax25DataLink::t3Expired()
{
    if (m_state != State::Connected)
        return;
    m_rc = 0;
    m_state = State::TimerRecovery;
    sendEnquiry();
    startT1();
}

// ---- requests from above -------------------------------------------------

void Ax25DataLink::connectToFar()
{
    if (m_state != State::Disconnected)
        return;
    dropQueue();
    resetVariables();
    m_tryingSabme = !m_params.version20Only && m_params.modulo == Ax25Modulo::OneTwentyEight;
    m_modulo = Ax25Modulo::Eight;
    resetNegotiation();
    m_farXidBeforeLink.reset();
    m_rc = 0;
    m_state = State::AwaitingConnection;
    sendConnectRequest();
    startT1();
}

void Ax25DataLink::disconnectFromFar()
{
    switch (m_state) {
    case State::Disconnected:
        return;
    case State::AwaitingConnection:
        // A cancelled call stops at once: one DISC, in case the far end took
        // the call and its UA is still on the way, and nothing more is sent.
        // Should it be connected after all, its next frame to us meets DM.
        sendUnnumbered(Kind::DISC, Role::Command, true);
        goDisconnected(Reason::LocalRequest);
        return;
    case State::AwaitingRelease:
        goDisconnected(Reason::LocalRequest);
        return;
    case State::Connected:
    case State::TimerRecovery:
        if (!m_queue.isEmpty() && !m_releaseWhenAcknowledged) {
            m_releaseWhenAcknowledged = true;
            return;
        }
        startRelease();
        return;
    }
}

void Ax25DataLink::startRelease()
{
    dropQueue();
    m_releaseWhenAcknowledged = false;
    m_rc = 0;
    m_state = State::AwaitingRelease;
    stopT3();
    m_ackDeadline = -1;
    m_ackPending = false;
    sendUnnumbered(Kind::DISC, Role::Command, true);
    startT1();
}

bool Ax25DataLink::sendData(const QByteArray& bytes)
{
    if (!(isUp() || m_state == State::AwaitingConnection) || m_releaseWhenAcknowledged)
        return false;
    if (bytes.isEmpty())
        return true;
    // Cut at N1 into plain I frames. This is not the v2.2 segmenter (PID
    // 08), which is never used: a v2.0 far end would not take it.
    const int n1 = qMax(1, m_n1);
    for (int at = 0; at < bytes.size(); at += n1)
        m_queue.append(bytes.mid(at, n1));
    emitUnacknowledged();
    trySend();
    return true;
}

void Ax25DataLink::setLocalBusy(bool busy)
{
    if (busy == m_ownBusy)
        return;
    m_ownBusy = busy;
    if (!isUp())
        return;
    if (busy) {
        sendSupervisory(Kind::RNR, Role::Response, false);
    } else if (m_discardedWhileBusy) {
        // I frames were thrown away while busy: ask for them again now
        // rather than wait for the far end's T1.
        m_rejectSent = true;
        sendSupervisory(Kind::REJ, Role::Response, false);
    } else {
        sendSupervisory(Kind::RR, Role::Response, false);
    }
    m_discardedWhileBusy = false;
}

// ---- frames in -----------------------------------------------------------

void Ax25DataLink::receive(const Ax25Frame& frame)
{
    if (!sameStation(frame.source, m_far) || !sameStation(frame.destination, m_local))
        return;
    // A v1 station marks neither command nor response: take its frames as
    // commands.
    const bool command = frame.role() != Role::Response;
    switch (frame.kind) {
    case Kind::SABM:
    case Kind::SABME:
        if (command)
            handleConnectRequest(frame);
        return;
    case Kind::DISC:
        if (command)
            handleDisc(frame);
        return;
    case Kind::UA:
        handleUa(frame);
        return;
    case Kind::DM:
        handleRefusal(frame.kind);
        return;
    case Kind::FRMR:
        // Older stacks answer an XID they do not know with FRMR, and some
        // stations then end the link. Ours goes on with its defaults.
        if (frmrRejectsOurXid(frame)) {
            endXidWait();
            return;
        }
        handleRefusal(frame.kind);
        return;
    case Kind::I:
    case Kind::RR:
    case Kind::RNR:
    case Kind::REJ:
    case Kind::SREJ:
        if (isUp()) {
            m_heardSinceUp = true;
            if (frame.kind == Kind::I)
                handleInformation(frame, command);
            else
                handleSupervisory(frame, command);
            // A disconnect asked for while data was queued goes once all of
            // it is acknowledged.
            if (isUp() && m_releaseWhenAcknowledged && m_queue.isEmpty())
                startRelease();
        } else if ((m_state == State::Disconnected || m_state == State::AwaitingRelease) &&
                   command && frame.pollFinal) {
            sendUnnumbered(Kind::DM, Role::Response, true);
        }
        return;
    case Kind::XID:
        handleXid(frame, command);
        return;
    case Kind::UI:
    case Kind::TEST:
        return; // not the link's: UI is the owner's, TEST is not taken
    }
}

void Ax25DataLink::handleConnectRequest(const Ax25Frame& frame)
{
    const bool extended = frame.kind == Kind::SABME;
    const Ax25Modulo modulo = extended ? Ax25Modulo::OneTwentyEight : Ax25Modulo::Eight;
    const Version version = extended ? Version::V22 : Version::V20;
    switch (m_state) {
    case State::Disconnected: {
        bool accept = false;
        // A v2.0-only station answers SABME with DM; the caller then falls
        // back to SABM.
        if (!(extended && m_params.version20Only))
            accept = m_policy ? m_policy(version) : m_acceptIncoming;
        if (!accept) {
            sendUnnumbered(Kind::DM, Role::Response, frame.pollFinal);
            return;
        }
        dropQueue();
        m_modulo = modulo;
        sendUnnumbered(Kind::UA, Role::Response, frame.pollFinal);
        m_answeredCall = true;
        becomeConnected(modulo, false);
        return;
    }
    case State::AwaitingConnection:
        // Both ends called at once: answer, and the link is up at the
        // modulo the far end asked for. Its UA to our call, arriving later,
        // is taken as the late UA it is.
        m_modulo = modulo;
        sendUnnumbered(Kind::UA, Role::Response, frame.pollFinal);
        m_answeredCall = true;
        becomeConnected(modulo, true);
        return;
    case State::AwaitingRelease:
        sendUnnumbered(Kind::DM, Role::Response, frame.pollFinal);
        return;
    case State::Connected:
    case State::TimerRecovery:
        if (m_answeredCall && !m_heardSinceUp && modulo == m_modulo) {
            // We answered a call and nothing but this has come from the far
            // end since our UA: it is the caller that missed the UA and
            // called again. Answer it and start our sending over; the far
            // end took nothing of it while it was still calling.
            sendUnnumbered(Kind::UA, Role::Response, frame.pollFinal);
            const QList<QByteArray> queue = m_queue;
            resetVariables();
            m_queue = queue;
            m_state = State::Connected;
            startT3();
            trySend();
            return;
        }
        // The far end set the link up afresh: what was in flight is gone.
        m_modulo = modulo;
        sendUnnumbered(Kind::UA, Role::Response, frame.pollFinal);
        dropQueue();
        m_releaseWhenAcknowledged = false;
        if (m_disconnected)
            m_disconnected(Reason::LinkReset);
        becomeConnected(modulo, false);
        return;
    }
}

void Ax25DataLink::handleDisc(const Ax25Frame& frame)
{
    switch (m_state) {
    case State::Disconnected:
    case State::AwaitingConnection:
        sendUnnumbered(Kind::DM, Role::Response, frame.pollFinal);
        return;
    case State::AwaitingRelease:
        sendUnnumbered(Kind::UA, Role::Response, frame.pollFinal);
        return;
    case State::Connected:
    case State::TimerRecovery:
        sendUnnumbered(Kind::UA, Role::Response, frame.pollFinal);
        goDisconnected(Reason::FarEndDisconnected);
        return;
    }
}

void Ax25DataLink::handleUa(const Ax25Frame& /*frame*/)
{
    switch (m_state) {
    case State::AwaitingConnection:
        // The v2.2 text takes only a UA with F = 1 here; any UA from the far
        // call to ours can only be the answer to our call, and is taken.
        m_answeredCall = false;
        becomeConnected(m_tryingSabme ? Ax25Modulo::OneTwentyEight : Ax25Modulo::Eight, true,
                        m_tryingSabme && m_params.sendXid);
        return;
    case State::AwaitingRelease:
        goDisconnected(Reason::LocalRequest);
        return;
    case State::Connected:
    case State::TimerRecovery:
        // The v2.2 text sets the link up again on a UA here; it is most often
        // the answer to a repeated SABM, and resetting over it would lose
        // the link for nothing.
    case State::Disconnected:
        return;
    }
}

void Ax25DataLink::handleRefusalOfSabme()
{
    // Erratum: the v2.2 text makes a DM to SABME the end of the call;
    // stations on the air that answer DM (or FRMR) to SABME are v2.0 ones:
    // call again with SABM, with the retries counted afresh.
    m_tryingSabme = false;
    m_rc = 0;
    sendConnectRequest();
    startT1();
}

void Ax25DataLink::handleRefusal(Kind kind)
{
    const bool frmr = kind == Kind::FRMR;
    switch (m_state) {
    case State::Disconnected:
        return;
    case State::AwaitingConnection:
        if (m_tryingSabme)
            handleRefusalOfSabme();
        else
            goDisconnected(frmr ? Reason::FrameReject : Reason::RefusedWithDm);
        return;
    case State::AwaitingRelease:
        goDisconnected(frmr ? Reason::FrameReject : Reason::LocalRequest);
        return;
    case State::Connected:
    case State::TimerRecovery:
        // v2.2 no longer sends FRMR; a v2.0 station that does cannot go on
        // with this link. Say so with DM and end it.
        if (frmr)
            sendUnnumbered(Kind::DM, Role::Response, false);
        goDisconnected(frmr ? Reason::FrameReject : Reason::DmWhileConnected);
        return;
    }
}

bool Ax25DataLink::validNr(int nr) const
{
    if (nr < 0 || nr >= modValue())
        return false;
    // After a go-back V(S) is behind frames already sent once: an
    // acknowledgement of those is still good.
    const int reach = qMax(seqDiff(m_vs, m_va), qMin(m_everSent, modValue() - 1));
    return seqDiff(nr, m_va) <= reach;
}

void Ax25DataLink::acknowledgeUpTo(int nr)
{
    const int n = seqDiff(nr, m_va);
    if (n == 0)
        return;
    const int outstanding = seqDiff(m_vs, m_va);
    for (int i = 0; i < n && !m_queue.isEmpty(); ++i)
        m_queue.removeFirst();
    m_everSent = qMax(0, m_everSent - n);
    m_acknowledgedTotal += n;
    m_va = nr;
    if (n > outstanding)
        m_vs = nr;
    emitUnacknowledged();
}

void Ax25DataLink::checkIFrameAcknowledged(int nr)
{
    if (m_peerBusy) {
        acknowledgeUpTo(nr);
        // Keep polling a busy far end while there is something for it.
        if (!m_queue.isEmpty()) {
            if (m_t1Deadline < 0)
                startT1();
        } else {
            stopT1();
            startT3();
        }
        return;
    }
    if (nr == m_vs) {
        measureRoundTrip();
        acknowledgeUpTo(nr);
        m_retransmitted = false;
        stopT1();
        startT3();
    } else if (nr != m_va) {
        acknowledgeUpTo(nr);
        startT1();
    }
}

void Ax25DataLink::recoverFromNrError()
{
    // An N(R) that acknowledges what was never sent: the two ends no longer
    // agree on the numbers. Set the link up afresh (v2.2 does the same).
    const Ax25Modulo modulo = m_modulo;
    dropQueue();
    m_releaseWhenAcknowledged = false;
    if (m_disconnected)
        m_disconnected(Reason::LinkReset);
    resetVariables();
    m_tryingSabme = modulo == Ax25Modulo::OneTwentyEight;
    m_rc = 0;
    m_state = State::AwaitingConnection;
    stopT3();
    sendConnectRequest();
    startT1();
}

void Ax25DataLink::handleInformation(const Ax25Frame& frame, bool command)
{
    if (!command)
        return; // I frames are commands
    if (!validNr(frame.nr)) {
        recoverFromNrError();
        return;
    }
    if (m_state == State::Connected)
        checkIFrameAcknowledged(frame.nr);
    else
        acknowledgeUpTo(frame.nr);

    if (m_ownBusy) {
        m_discardedWhileBusy = true;
        if (frame.pollFinal)
            sendSupervisory(Kind::RNR, Role::Response, true);
        return;
    }
    if (frame.ns == m_vr) {
        takeInSequence(frame);
        return;
    }
    if (m_srej) {
        takeOutOfSequenceSelectively(frame);
        return;
    }
    // Out of sequence: ask once for a go-back from V(R). Erratum: modulo 8
    // links use REJ, never SREJ; so does any link whose XID did not agree on
    // SREJ.
    if (m_rejectSent) {
        if (frame.pollFinal)
            sendStatusResponse(true);
        return;
    }
    m_rejectSent = true;
    sendSupervisory(Kind::REJ, Role::Response, frame.pollFinal);
}

void Ax25DataLink::takeInSequence(const Ax25Frame& frame)
{
    QList<QByteArray> taken{frame.info};
    m_srejAsked[m_vr] = false;
    m_vr = (m_vr + 1) % modValue();
    // The gap this frame filled frees what was held after it.
    while (!m_held.isEmpty() && m_held.contains(m_vr)) {
        taken << m_held.take(m_vr);
        m_srejAsked[m_vr] = false;
        m_vr = (m_vr + 1) % modValue();
    }
    m_rejectSent = false;
    if (frame.pollFinal) {
        sendStatusResponse(true);
    } else if (!m_ackPending) {
        m_ackPending = true;
        m_ackDeadline = now() + qMax<qint64>(0, m_params.ackDelayMs);
    }
    for (const QByteArray& info : taken) {
        if (m_data)
            m_data(info);
        if (!isUp())
            return; // the owner ended the link: nothing more of it goes up
    }
    if (m_state == State::Connected)
        trySend(); // carries the acknowledgement when it sends
}

void Ax25DataLink::takeOutOfSequenceSelectively(const Ax25Frame& frame)
{
    // Frames ahead of V(R) within the window we offered are kept; anything
    // else is one taken already, sent again after a go-back.
    const int ahead = seqDiff(frame.ns, m_vr);
    if (ahead < m_params.windowFor(Ax25Modulo::OneTwentyEight)) {
        if (!m_held.contains(frame.ns))
            m_held.insert(frame.ns, frame.info);
        // Each missing frame before it is asked for once; an answer to a
        // poll (which tells V(R) and brings a go-back) lets them be asked
        // for again.
        for (int i = 0; i < ahead; ++i) {
            const int ns = (m_vr + i) % modValue();
            if (!m_held.contains(ns) && !m_srejAsked.at(ns)) {
                m_srejAsked[ns] = true;
                sendSelectiveReject(ns);
            }
        }
    }
    if (frame.pollFinal)
        sendStatusResponse(true);
}

void Ax25DataLink::handleSupervisory(const Ax25Frame& frame, bool command)
{
    // Erratum: SREJ is only ever a response (the v2.2 text has it
    // otherwise in places); a command SREJ is taken as no frame.
    if (frame.kind == Kind::SREJ && command)
        return;
    m_peerBusy = frame.kind == Kind::RNR;
    if (!validNr(frame.nr)) {
        recoverFromNrError();
        return;
    }
    if (frame.kind == Kind::SREJ) {
        // A response asking for the one frame N(R) again; it acknowledges
        // nothing, in timer recovery as well.
        const int index = seqDiff(frame.nr, m_va);
        if (index < m_queue.size() && index < qMax(m_everSent, seqDiff(m_vs, m_va))) {
            const int vs = m_vs;
            m_vs = frame.nr;
            sendIFrame(index);
            m_vs = vs;
            if (m_state == State::Connected)
                startT1();
        }
        return;
    }
    if (command && frame.pollFinal)
        sendStatusResponse(true);

    if (m_state == State::TimerRecovery) {
        if (!command && frame.pollFinal) {
            // The answer to our poll: go on from what the far end has.
            acknowledgeUpTo(frame.nr);
            stopT1();
            m_rc = 0;
            m_retransmitted = m_retransmitted || m_vs != m_va;
            m_vs = m_va;
            m_state = State::Connected;
            if (m_queue.isEmpty()) {
                m_retransmitted = false;
                startT3();
            } else if (m_peerBusy) {
                startT1();
            }
            trySend();
            return;
        }
        // Anything else only moves V(A); the poll's answer decides the rest.
        acknowledgeUpTo(frame.nr);
        return;
    }

    switch (frame.kind) {
    case Kind::REJ:
        acknowledgeUpTo(frame.nr);
        m_retransmitted = m_retransmitted || m_vs != m_va;
        m_vs = m_va;
        stopT1();
        if (m_queue.isEmpty())
            startT3();
        trySend();
        break;
    default:
        checkIFrameAcknowledged(frame.nr);
        trySend();
        break;
    }
}

// ---- state changes -------------------------------------------------------

void Ax25DataLink::resetVariables()
{
    m_vs = m_vr = m_va = 0;
    m_rc = 0;
    m_everSent = 0;
    m_retransmitted = false;
    m_peerBusy = false;
    m_rejectSent = false;
    m_ackPending = false;
    m_discardedWhileBusy = false;
    m_heardSinceUp = false;
    m_t1Deadline = m_t3Deadline = m_ackDeadline = -1;
    m_held.clear();
    m_srejAsked.fill(false);
    m_acknowledgedTotal = 0;
    m_acknowledgedAtRecovery = -1;
    m_fruitlessRecoveries = 0;
    endXidWait();
}

void Ax25DataLink::becomeConnected(Ax25Modulo modulo, bool keepQueue, bool callXid)
{
    if (!keepQueue)
        dropQueue();
    resetVariables();
    m_modulo = modulo;
    resetNegotiation();
    m_state = State::Connected;
    startT3();
    const std::optional<Ax25Xid> before = m_farXidBeforeLink;
    m_farXidBeforeLink.reset();
    if (modulo == Ax25Modulo::OneTwentyEight) {
        if (before)
            applyXid(Ax25Xid::negotiate(ourXid(), *before));
        // Before the owner hears of the link, so that the XID goes ahead of
        // the first I frame.
        if (callXid) {
            m_xidTriesLeft = qMax(0, m_params.xidRetries);
            sendXidCommand();
        }
    }
    if (m_connected)
        m_connected(version());
    if (m_state == State::Connected) {
        if (m_ownBusy)
            sendSupervisory(Kind::RNR, Role::Response, false);
        trySend();
    }
}

void Ax25DataLink::dropQueue()
{
    m_queue.clear();
    m_everSent = 0;
    m_vs = m_va; // nothing left in flight either
    emitUnacknowledged();
}

void Ax25DataLink::goDisconnected(Reason reason)
{
    dropQueue();
    resetVariables();
    resetNegotiation();
    m_farXidBeforeLink.reset();
    m_releaseWhenAcknowledged = false;
    m_state = State::Disconnected;
    if (m_disconnected)
        m_disconnected(reason);
}

void Ax25DataLink::emitUnacknowledged()
{
    const int count = int(m_queue.size());
    if (count == m_lastUnacked)
        return;
    m_lastUnacked = count;
    if (m_unacked)
        m_unacked(count);
}

// ---- XID -----------------------------------------------------------------

Ax25Xid Ax25DataLink::ourXid() const
{
    // Before a link is up, what a v2.2 link of ours would offer.
    const bool extended = isUp() ? m_modulo == Ax25Modulo::OneTwentyEight
                                 : !m_params.version20Only &&
                                       m_params.modulo == Ax25Modulo::OneTwentyEight;
    const Ax25Modulo modulo = extended ? Ax25Modulo::OneTwentyEight : Ax25Modulo::Eight;
    Ax25Xid x;
    x.duplex = Ax25Xid::Duplex::Half;
    Ax25Xid::Functions f;
    f.modulo = modulo;
    f.rej = true;
    f.srej = extended && m_params.selectiveReject;
    x.functions = f;
    x.rxInfoBits = qBound(1, m_params.maxInfoBytes, 0xFFFF / 8) * 8;
    x.rxWindow = m_params.windowFor(modulo);
    x.ackTimerMs = int(qBound(qint64(1), m_params.initialT1Ms(), qint64(0xFFFF)));
    x.retries = qBound(0, m_params.retries, 0xFF);
    return x;
}

void Ax25DataLink::resetNegotiation()
{
    m_n1 = qMax(1, m_params.maxInfoBytes);
    m_k = m_params.windowFor(m_modulo);
    m_n2 = qMax(0, m_params.retries);
    m_srej = false;
    m_negotiated = false;
    endXidWait();
}

void Ax25DataLink::endXidWait()
{
    m_xidPending = false;
    m_xidDeadline = -1;
}

void Ax25DataLink::sendXidCommand()
{
    Ax25Frame f = makeFrame(Kind::XID, Role::Command, true);
    f.info = ourXid().encode();
    m_xidPending = true;
    m_xidDeadline = now() + m_t1v;
    emitFrame(f);
}

bool Ax25DataLink::frmrRejectsOurXid(const Ax25Frame& frame) const
{
    if (!m_xidPending || !isUp())
        return false;
    // The first info byte of an FRMR is the control field it rejects; one
    // with no info field can only be taken as about the XID just sent.
    constexpr quint8 XidControl = 0xAF, PollFinalBit = 0x10;
    return frame.info.isEmpty() ||
           (quint8(frame.info.at(0)) & quint8(~PollFinalBit)) == XidControl;
}

void Ax25DataLink::handleXid(const Ax25Frame& frame, bool command)
{
    const std::optional<Ax25Xid> theirs = Ax25Xid::decode(frame.info);
    if (command) {
        // The v2.2 management procedures take XID whatever the state of the
        // link: before SABME its values are kept for the link that follows.
        if (m_state == State::AwaitingRelease)
            return;
        Ax25Xid answer = ourXid();
        if (theirs) {
            answer = Ax25Xid::negotiate(answer, *theirs);
            if (isUp())
                applyXid(answer);
            else
                m_farXidBeforeLink = *theirs;
        }
        Ax25Frame f = makeFrame(Kind::XID, Role::Response, frame.pollFinal);
        f.info = answer.encode();
        emitFrame(f);
        return;
    }
    if (!m_xidPending || !isUp())
        return; // an answer to nothing we asked
    endXidWait();
    // An answer we cannot read leaves the defaults.
    if (theirs)
        applyXid(Ax25Xid::negotiate(ourXid(), *theirs));
}

void Ax25DataLink::applyXid(const Ax25Xid& agreed)
{
    m_negotiated = true;
    // Values no station means (an I field under a byte, a window of none)
    // leave ours.
    if (agreed.rxInfoBits && *agreed.rxInfoBits >= 8)
        m_n1 = qBound(1, *agreed.rxInfoBits / 8, qMax(1, m_params.maxInfoBytes));
    if (agreed.rxWindow && *agreed.rxWindow >= 1)
        m_k = qBound(1, *agreed.rxWindow, m_params.windowFor(m_modulo));
    if (agreed.retries && *agreed.retries >= 0)
        m_n2 = qMin(*agreed.retries, 0xFF);
    if (agreed.ackTimerMs && *agreed.ackTimerMs > 0) {
        // The agreed T1 is where the round trip estimate starts when it
        // stands lower; it follows the round trips measured from there.
        const qint64 t1 = qBound(m_params.t1MinMs, qint64(*agreed.ackTimerMs),
                                 qMax(m_params.t1MinMs, m_params.t1MaxMs));
        if (t1 > m_t1v) {
            m_t1v = t1;
            m_srt = t1 / 2;
        }
    }
    m_srej = m_modulo == Ax25Modulo::OneTwentyEight && m_params.selectiveReject &&
             agreed.functions && agreed.functions->srej;
    recutUnsent();
    if (m_negotiatedHandler)
        m_negotiatedHandler(agreed);
}

void Ax25DataLink::recutUnsent()
{
    // What never went out is cut again when the agreed N1 is smaller.
    const int from = qMax(m_everSent, seqDiff(m_vs, m_va));
    bool tooLong = false;
    for (int i = from; i < m_queue.size(); ++i)
        tooLong = tooLong || m_queue.at(i).size() > m_n1;
    if (!tooLong)
        return;
    QByteArray rest;
    while (m_queue.size() > from)
        rest.prepend(m_queue.takeLast());
    for (int at = 0; at < rest.size(); at += m_n1)
        m_queue.append(rest.mid(at, m_n1));
    emitUnacknowledged();
}
