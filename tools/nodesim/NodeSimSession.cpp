/*
 * Runs one client's dialogue over a socket. Input gathers in m_input, and processInput() passes it
 * to the line reader or to the file transfer according to m_phase, which goes from login to
 * commands, through a transfer and a resync back to commands, and at last to closing. Replies go
 * into m_queue, and pump() is the one place that writes to the socket; when the queue is empty it
 * also draws on the transfer station or the flood. The two directions meet in m_phase, m_station
 * and m_flood.
 */
#include "NodeSimSession.h"

#include "NodeCommands.h"
#include "NodeIdentity.h"
#include "SampleFile.h"

#include <QTcpSocket>

using NodeIdentity::ColourLine;
namespace Colour = NodeIdentity::Colour;

namespace {

QByteArray upper(const QByteArray& word)
{
    return word.toUpper();
}

// The login name as it may be shown back: printable ASCII, short.
QByteArray displayName(const QByteArray& raw)
{
    // Spaces, control bytes and bytes above 0x7e are dropped, so a name cannot bring escape codes
    // or line ends into later replies: "Jo hn" becomes "John". Characters past the length limit
    // are ignored.
    QByteArray out;
    for (char c : raw) {
        if (uchar(c) > 0x20 && uchar(c) < 0x7f && out.size() < NodeSimSession::MaxUserLength)
            out.append(c);
    }
    return out.isEmpty() ? QByteArray("GUEST") : out;
}

bool isPrintable(uchar b)
{
    return b >= 0x20 && b < 0x7f;
}

} // namespace

NodeSimSession::NodeSimSession(QTcpSocket* socket, const NodeSimOptions& options, QObject* parent)
    : QObject(parent), m_socket(socket), m_options(options), m_traffic(options.seed)
{
    // The session becomes the socket's parent, so the socket is destroyed with it.
    m_socket->setParent(this);
    // Turns off the delay that gathers small writes, which would work against the separate writes
    // made for sendAlone().
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &NodeSimSession::onReadyRead);
    // This keeps bulk output going: as the socket drains, pump() tops it up again.
    connect(m_socket, &QTcpSocket::bytesWritten, this, &NodeSimSession::pump);
    connect(m_socket, &QTcpSocket::disconnected, this, &NodeSimSession::closed);

    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        m_holding = false;
        pump();
    });
    // Single shot, because onMonitorTick() restarts it with a newly chosen interval.
    m_monitorTimer.setSingleShot(true);
    connect(&m_monitorTimer, &QTimer::timeout, this, &NodeSimSession::onMonitorTick);
    m_resyncTimer.setSingleShot(true);
    connect(&m_resyncTimer, &QTimer::timeout, this, &NodeSimSession::endResync);

    // Bytes may have arrived before this object existed.
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &NodeSimSession::onReadyRead);
}

NodeSimSession::~NodeSimSession() = default;

void NodeSimSession::onReadyRead()
{
    m_input += m_socket->readAll();
    processInput();
}

void NodeSimSession::processInput()
{
    int pos = 0;
    // The phase is looked up again on each pass because the item just handled may have changed it:
    // after a YSEND line, the following bytes of the same read already belong to the transfer.
    while (pos < m_input.size() && m_phase != Phase::Closing) {
        const int used = m_phase == Phase::Transfer ? takeTransferInput(pos) : takeNormalInput(pos);
        // Zero means that the item is still incomplete; its bytes stay in m_input until more
        // arrive.
        if (used == 0)
            break;
        pos += used;
    }
    // Whatever a client sent after BYE or after a wrong tag is thrown away unread.
    if (m_phase == Phase::Closing)
        m_input.clear();
    else
        m_input.remove(0, pos);
}

// Returns the number of bytes used, including the line end, or 0 if the line is not complete yet.
// "PORTS\r" gives the line "PORTS" and the result 6. Zero bytes inside the line are removed but
// still counted.
int NodeSimSession::takeLine(int pos, QByteArray* line)
{
    int end = pos;
    while (end < m_input.size() && m_input.at(end) != '\r' && m_input.at(end) != '\n')
        ++end;
    if (end == m_input.size()) {
        if (end - pos < MaxLineLength)
            return 0;
        *line = m_input.mid(pos, MaxLineLength); // an endless line is cut, not hoarded
        line->replace('\0', QByteArray());
        return MaxLineLength;
    }
    *line = m_input.mid(pos, end - pos);
    line->replace('\0', QByteArray());
    // The LF of a CR LF pair may come in a later read, so it is remembered here and skipped by the
    // next take call instead of being looked for now.
    m_skipLineFeed = m_input.at(end) == '\r';
    return end - pos + 1;
}

int NodeSimSession::takeNormalInput(int pos)
{
    const char b = m_input.at(pos);
    if (m_skipLineFeed) {
        // Cleared whatever the byte is, so one LF directly after the CR is dropped and a second
        // one counts as an empty line.
        m_skipLineFeed = false;
        if (b == '\n')
            return 1;
    }
    if (b == '\0')
        return 1; // the terminal's keepalive
    // An upload starts with two bytes, so a lone first byte waits for its partner. If the second
    // is not 0x01, both are read as ordinary text. This also works during a resync, so one upload
    // can follow another without a line between them.
    if (m_phase != Phase::Login && b == FarStation::Enq) {
        if (pos + 1 >= m_input.size())
            return 0;
        if (m_input.at(pos + 1) == 0x01) {
            beginReceive();
            return 2;
        }
    }
    QByteArray line;
    const int used = takeLine(pos, &line);
    if (used > 0) {
        if (m_phase == Phase::Login)
            handleLoginLine(line);
        else
            handleLine(line);
    }
    return used;
}

int NodeSimSession::takeTransferInput(int pos)
{
    const uchar b = uchar(m_input.at(pos));
    if (m_skipLineFeed) {
        m_skipLineFeed = false;
        if (b == '\n')
            return 1;
    }
    if (b == 0)
        return 1;
    // YAPP frames start with a control byte, so text at a frame boundary is a
    // line from the terminal: its monitor-off command when the transfer
    // starts, a monitor command, or something typed meanwhile.
    if (isPrintable(b) || b == '\r' || b == '\n') {
        QByteArray line;
        const int used = takeLine(pos, &line);
        // parse() stores the flags as a side effect, so a monitor-off line takes effect although
        // nothing is sent for it. Other lines typed during a transfer are used up without an
        // answer.
        if (used > 0 && MonitorRequest::isMonitorLine(line) && m_monitor.parse(line) &&
            !m_monitor.isOff()) {
            // The terminal turns monitoring back on only once its transfer
            // is over; a real node would now resume its monitor stream too.
            m_station->abandon();
            handleLine(line);
        }
        return used;
    }
    // The station follows the same rule as the line readers: its result is the number of bytes
    // used, and 0 leaves them in place for the next read.
    return m_station->takeFrame(m_input.constData() + pos, m_input.size() - pos);
}

void NodeSimSession::handleLoginLine(const QByteArray& line)
{
    // The lines are told apart only by their order: name, password, application tag.
    ++m_loginLines;
    if (m_loginLines == 1) {
        m_user = displayName(line);
        return;
    }
    if (m_loginLines == 2)
        return; // any password will do
    // The tag must match exactly; neither case nor surrounding spaces are adjusted.
    if (line != NodeIdentity::ApplicationTag) {
        send(NodeCommands::wrongTag());
        closeAfterOutput();
        return;
    }
    m_phase = Phase::Command;
    answer(NodeCommands::welcome(m_user));
    // The timer runs from login to closing, even while monitoring is off; onMonitorTick() decides
    // whether a tick produces anything.
    m_monitorTimer.start(m_options.monitorIntervalMs > 0 ? m_options.monitorIntervalMs
                                                         : m_traffic.nextIntervalMs());
}

void NodeSimSession::handleLine(const QByteArray& line)
{
    // A complete line shows that the terminal has left its transfer, so the waiting report goes
    // out before the reply to this line.
    if (m_phase == Phase::Resync)
        endResync();
    if (MonitorRequest::isMonitorLine(line))
        handleMonitorLine(line);
    else
        runCommand(line);
}

void NodeSimSession::handleMonitorLine(const QByteArray& line)
{
    if (!m_monitor.parse(line)) {
        answer(ColourLine(Colour::Red, "Bad monitor command"));
        return;
    }
    // Turning monitoring off gets no reply. Otherwise the port list goes out in a write of its own
    // and without a prompt, because the terminal takes the rest of that read as part of the list.
    if (!m_monitor.isOff())
        sendAlone(NodeIdentity::PortListMessage());
}

void NodeSimSession::runCommand(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    if (text.isEmpty()) {
        send(NodeIdentity::PromptText());
        return;
    }
    const QList<QByteArray> words = text.simplified().split(' ');
    const QByteArray command = upper(words.first());
    // value() on this list gives an empty array past the end, so the command handlers can ask for
    // a missing argument without checking the count.
    const QList<QByteArray> args = words.mid(1);
    // Taken from the text before its spaces were collapsed, so that a reason given to YRECV REFUSE
    // keeps its spacing.
    const QByteArray rest = text.mid(words.first().size()).trimmed();

    if (command == "?" || command == "HELP")
        answer(NodeCommands::help());
    else if (command == "PORTS")
        answer(NodeCommands::ports());
    else if (command == "MHEARD")
        answer(NodeCommands::mheard(args.value(0)));
    else if (command == "NODES")
        answer(NodeCommands::nodes());
    else if (command == "USERS")
        answer(NodeCommands::users(m_user));
    else if (command == "INFO")
        answer(NodeCommands::info());
    else if (command == "BELL")
        answer(NodeCommands::bell());
    else if (command == "FLOOD")
        runFlood(args);
    else if (command == "YSEND")
        runYsend(args);
    else if (command == "YRECV")
        runYrecv(rest);
    else if (command == "BYE") {
        // Sent without a prompt, since no further command will be read.
        send(NodeCommands::bye());
        closeAfterOutput();
    } else
        answer(NodeCommands::unknown());
}

void NodeSimSession::runFlood(const QList<QByteArray>& args)
{
    static const QByteArray syntax = "FLOOD n [SESSION|MONITOR|MIXED]";
    if (m_flood) {
        answer(ColourLine(Colour::Red, "A flood is already running."));
        return;
    }
    bool ok = false;
    const qint64 count = args.value(0).toLongLong(&ok);
    // A bare FLOOD also ends here, because an empty argument does not convert. Zero is allowed and
    // gives just the closing line.
    if (!ok || count < 0 || count > FloodSource::MaxLines || args.size() > 2) {
        answer(NodeCommands::usage(syntax + " (n from 0 to " +
                                   QByteArray::number(FloodSource::MaxLines) + ")"));
        return;
    }
    FloodSource::Mode mode = FloodSource::Mode::Session;
    const QByteArray modeWord = upper(args.value(1));
    if (modeWord == "MONITOR")
        mode = FloodSource::Mode::Monitor;
    else if (modeWord == "MIXED")
        mode = FloodSource::Mode::Mixed;
    else if (!modeWord.isEmpty() && modeWord != "SESSION") {
        answer(NodeCommands::usage(syntax));
        return;
    }
    // No prompt is sent now; pump() adds it once the flood has ended. Commands typed meanwhile are
    // still answered, between batches.
    m_flood = std::make_unique<FloodSource>(count, mode);
    pump();
}

void NodeSimSession::runYsend(const QList<QByteArray>& args)
{
    static const QByteArray syntax =
        "YSEND [name] [PLAIN|YAPPC] [BLOCK n] [PADDED] [SIZE n] [BINARY]";
    if (m_flood) {
        answer(ColourLine(Colour::Red, "Busy: wait for FLOOD DONE."));
        return;
    }
    FarStation::SendOptions options;
    QByteArray name;
    // -1 marks SIZE as not given, since the option itself accepts only 0 and above.
    qint64 size = -1;
    bool binary = false;
    for (int i = 0; i < args.size(); ++i) {
        const QByteArray word = upper(args.at(i));
        bool ok = true;
        if (word == "PLAIN") {
            options.offerChecksums = false;
        } else if (word == "YAPPC") {
            options.offerChecksums = true;
        } else if (word == "PADDED") {
            options.padSize = true;
        } else if (word == "BINARY") {
            binary = true;
        } else if (word == "BLOCK") {
            // Moves on to the option's value. If BLOCK is the last word, the value is empty, the
            // conversion fails and the usage text is sent.
            options.blockSize = args.value(++i).toInt(&ok);
            ok = ok && options.blockSize >= 1 && options.blockSize <= FarStation::MaxBlockSize;
        } else if (word == "SIZE") {
            size = args.value(++i).toLongLong(&ok);
            ok = ok && size >= 0 && size <= SampleFile::MaxSize;
        } else if (name.isEmpty()) {
            // The first word that is no option is the name, kept in its original case; a second
            // one is an error.
            name = args.at(i);
        } else {
            ok = false;
        }
        if (!ok) {
            answer(NodeCommands::usage(syntax + " (BLOCK 1 to 256)"));
            return;
        }
    }
    QString error;
    // Done before the phase changes, so a file that cannot be provided leaves the session taking
    // commands.
    if (!SampleFile::resolve(m_options.filesDir, name, size, binary, m_options.seed, &options.file,
                             &error)) {
        answer(ColourLine(Colour::Red, "YSEND: " + error.toUtf8()));
        return;
    }
    // The station must exist and be connected before it starts, or its first frames would have no
    // receiver.
    beginTransfer();
    m_station->startSending(options);
}

void NodeSimSession::runYrecv(const QByteArray& rest)
{
    static const QByteArray syntax = "YRECV [PLAIN|YAPPC|RESUME n [C]|REFUSE reason|CANCEL]";
    const QList<QByteArray> args =
        rest.isEmpty() ? QList<QByteArray>() : rest.simplified().split(' ');
    const QByteArray mode = upper(args.value(0));
    FarStation::ReceiveOptions options;
    QByteArray description;
    // YRECV without arguments gives the default options, which also undoes an earlier choice.
    if (mode.isEmpty() || mode == "PLAIN") {
        description = "accepted plain";
    } else if (mode == "YAPPC") {
        options.mode = FarStation::ReceiveMode::Checksums;
        description = "accepted with checksums";
    } else if (mode == "RESUME") {
        bool ok = false;
        options.mode = FarStation::ReceiveMode::Resume;
        options.resumeOffset = args.value(1).toLongLong(&ok);
        const QByteArray flag = upper(args.value(2));
        // "RESUME 4096 C" resumes at 4096 with checksums. A third word other than C, a negative
        // offset or a fourth word gives the usage text.
        options.resumeChecksums = flag == "C";
        if (!ok || options.resumeOffset < 0 || args.size() > 3 ||
            (!flag.isEmpty() && flag != "C")) {
            answer(NodeCommands::usage(syntax));
            return;
        }
        description = "resumed at " + QByteArray::number(options.resumeOffset) +
                      (options.resumeChecksums ? " with checksums" : "");
    } else if (mode == "REFUSE") {
        options.mode = FarStation::ReceiveMode::Refuse;
        // Cut from the raw text after the keyword, which keeps case and inner spaces, and then
        // limited in length.
        options.reason = rest.mid(args.value(0).size()).trimmed().left(FarStation::MaxReasonLength);
        description =
            "refused" + (options.reason.isEmpty() ? QByteArray() : " (" + options.reason + ")");
    } else if (mode == "CANCEL" && args.size() == 1) {
        options.mode = FarStation::ReceiveMode::Cancel;
        description = "cancelled after its first data frame";
    } else {
        answer(NodeCommands::usage(syntax));
        return;
    }
    // Replaces an earlier choice that has not been used yet.
    m_armedReceive = options;
    answer(ColourLine(Colour::Teal, "The next file you send by YAPP will be " + description + "."));
}

void NodeSimSession::beginTransfer()
{
    m_resyncTimer.stop();
    // An upload can begin in the middle of a flood; the rest of that flood, its closing line
    // included, is then dropped. YSEND has already refused in that case.
    m_flood.reset();
    m_phase = Phase::Transfer;
    m_station = new FarStation(this);
    // Frames marked alone must not share a read with other bytes, so they take the slower path
    // through sendAlone().
    connect(m_station, &FarStation::frameOut, this, [this](const QByteArray& frame, bool alone) {
        alone ? sendAlone(frame) : send(frame);
    });
    connect(m_station, &FarStation::dataPending, this, &NodeSimSession::pump);
    connect(m_station, &FarStation::finished, this, &NodeSimSession::onTransferFinished);
}

void NodeSimSession::beginReceive()
{
    const FarStation::ReceiveOptions options =
        m_armedReceive.value_or(FarStation::ReceiveOptions());
    // The choice holds for one transfer; the next upload gets the defaults again.
    m_armedReceive.reset();
    beginTransfer();
    m_station->startReceiving(options);
}

void NodeSimSession::onTransferFinished(const QByteArray& report, bool success)
{
    // This runs inside a signal of the station, so it cannot be deleted at once. Clearing the
    // pointer stops pump() from asking it for data.
    m_station->deleteLater();
    m_station = nullptr;
    // Appended, because a second transfer may finish before the first report has been shown; both
    // then go out together.
    m_pendingReport += ColourLine(success ? Colour::Green : Colour::Red, report);
    if (m_phase == Phase::Closing)
        return;
    // The terminal may still be in its transfer: it would take any text now
    // as YAPP bytes. Wait for its next line.
    m_phase = Phase::Resync;
    // Covers a terminal that sends nothing after its transfer, which would otherwise not get the
    // report or a prompt.
    m_resyncTimer.start(ResyncFallbackMs);
}

void NodeSimSession::endResync()
{
    m_resyncTimer.stop();
    // Both the timer and handleLine() lead here; the check keeps a late call from sending an empty
    // answer or leaving another phase.
    if (m_phase != Phase::Resync)
        return;
    m_phase = Phase::Command;
    answer(m_pendingReport);
    m_pendingReport.clear();
}

void NodeSimSession::onMonitorTick()
{
    // A tick is skipped while earlier output is still waiting, so monitor text does not pile up
    // for a slow client. The timer is restarted either way.
    if (monitorFlowing() && m_queue.isEmpty() && m_socket->bytesToWrite() < HighWaterBytes) {
        const QByteArray lines = m_traffic.nextTick(m_monitor);
        if (!lines.isEmpty())
            send(NodeIdentity::MonitorStart + lines + NodeIdentity::MonitorEnd);
    }
    m_monitorTimer.start(m_options.monitorIntervalMs > 0 ? m_options.monitorIntervalMs
                                                         : m_traffic.nextIntervalMs());
}

bool NodeSimSession::monitorFlowing() const
{
    // Monitor text pauses during a transfer, where it would be taken for YAPP bytes, and during a
    // resync or a flood.
    return m_phase == Phase::Command && !m_monitor.isOff() && !m_flood;
}

void NodeSimSession::send(const QByteArray& data)
{
    m_queue.append({data, false});
    pump();
}

void NodeSimSession::sendAlone(const QByteArray& data)
{
    m_queue.append({data, true});
    pump();
}

// Ends a reply with the prompt; both go into one queue entry, so nothing can come between them.
void NodeSimSession::answer(const QByteArray& text)
{
    send(text + NodeIdentity::PromptText());
}

void NodeSimSession::closeAfterOutput()
{
    // The rest of a flood would only delay the closing. The phase and the flag must be set before
    // pump(), which may empty the queue and disconnect within this call.
    m_flood.reset();
    m_phase = Phase::Closing;
    m_monitorTimer.stop();
    m_closeWhenDrained = true;
    pump();
}

void NodeSimSession::writeNow(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    m_socket->write(data);
    // The time of the last write is what the gap before a separate write is measured from.
    m_sinceWrite.restart();
}

void NodeSimSession::hold(int ms)
{
    // While this is set, pump() returns at once; the timer clears it and calls pump() again.
    m_holding = true;
    m_holdTimer.start(qMax(1, ms));
}

void NodeSimSession::pump()
{
    if (m_socket->state() != QAbstractSocket::ConnectedState || m_holding)
        return;
    while (!m_queue.isEmpty()) {
        if (m_queue.first().alone) {
            // Earlier bytes still in the socket's buffer could leave together with this entry, so
            // it waits until they have gone.
            if (m_socket->bytesToWrite() > 0)
                return; // bytesWritten brings us back
            // Before the first write there is nothing to keep apart from, so the gap counts as
            // already over.
            const qint64 since =
                m_sinceWrite.isValid() ? m_sinceWrite.elapsed() : SeparateWriteGapMs;
            if (since < SeparateWriteGapMs) {
                // Waits only for what is left of the gap: if 30 ms have passed, the hold is the
                // gap less 30.
                hold(int(SeparateWriteGapMs - since));
                return;
            }
            writeNow(m_queue.takeFirst().data);
            // Hands the bytes to the system now, and the hold after it keeps the next write from
            // arriving in the same read.
            m_socket->flush();
            hold(SeparateWriteGapMs);
            return;
        }
        writeNow(m_queue.takeFirst().data);
    }
    // Reached only with an empty queue, so replies go ahead of bulk data. Stopping at the
    // high-water mark keeps the buffered amount bounded however long the flood or file is.
    while (m_socket->bytesToWrite() < HighWaterBytes) {
        if (m_station && m_station->hasData()) {
            writeNow(m_station->takeData(RefillBytes));
        } else if (m_flood) {
            QByteArray chunk = m_flood->take(RefillBytes);
            // The prompt follows the closing line in the same chunk. With the flood gone, the next
            // pass leaves the loop unless the station has data.
            if (m_flood->atEnd()) {
                chunk += NodeIdentity::PromptText();
                m_flood.reset();
            }
            writeNow(chunk);
        } else {
            break;
        }
    }
    // An early return above, for a hold or a separate write, puts this off until a later call
    // finds the queue empty.
    if (m_closeWhenDrained) {
        m_closeWhenDrained = false;
        m_socket->disconnectFromHost(); // after what is still buffered
    }
}
