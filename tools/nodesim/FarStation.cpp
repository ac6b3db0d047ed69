/*
 * Runs one end of a YAPP transfer as a state machine driven by frames, a timer and the caller's
 * requests for data. takeFrame cuts the input into frames and passes them to a handler, which
 * checks the current state, moves to the next one and emits the answer. A sender goes from the
 * send request through header, data and end of file to end of transfer; a receiver mirrors these
 * steps. A frame that does not fit the state generally leads to a cancel, whose report is held
 * back until the other side acknowledges it or a timeout passes. finish is the single way out and
 * emits the report once.
 */
#include "FarStation.h"

#include <QCryptographicHash>

namespace {

constexpr int TwoByteFrame = 2;
constexpr int DateFieldDigits = 8;
constexpr char ResumeMark = 'R';
constexpr char ChecksumMark = 'C';

// Adds the bytes modulo 256, so FF 02 gives 01. The casts to uchar matter because plain char may
// be signed.
char sum(const char* data, int length)
{
    uchar total = 0;
    for (int i = 0; i < length; ++i)
        total = uchar(total + uchar(data[i]));
    return char(total);
}

// The decimal number at the start of a text, after any spaces, the way far
// stations write sizes and offsets. Returns -1 when there are no digits.
qint64 readDecimal(const QByteArray& text)
{
    // The value is capped inside the loop, so a very long run of digits can't overflow. The cap is
    // 16 times the largest size accepted, which the size check in handleHeader still refuses.
    int i = 0;
    while (i < text.size() && text.at(i) == ' ')
        ++i;
    qint64 value = 0;
    int digits = 0;
    for (; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i, ++digits) {
        value = value * 10 + (text.at(i) - '0');
        if (value > FarStation::MaxReceiveSize * 16)
            return FarStation::MaxReceiveSize * 16; // big enough to refuse, no overflow
    }
    return digits > 0 ? value : -1;
}

QByteArray ack(char code)
{
    return QByteArray(1, FarStation::Ack) + code;
}

} // namespace

FarStation::FarStation(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FarStation::onTimeout);
}

// The length travels in one byte, so text is cut to 255 bytes to keep that byte and the text after
// it in agreement. Empty text gives a two-byte frame with length 0.
QByteArray FarStation::frameWithText(char type, const QByteArray& text)
{
    const QByteArray cut = text.left(255);
    return QByteArray(1, type) + char(cut.size()) + cut;
}

// Keeps a report to one line whatever the other side sent: control bytes, CR and NUL among them,
// become '?', while bytes from 0x80 up pass unchanged. It is for reports; frames carry the
// original bytes.
QByteArray FarStation::printable(const QByteArray& text)
{
    QByteArray out = text.left(MaxReasonLength);
    for (char& c : out) {
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            c = '?';
    }
    return out;
}

// The length byte holds the low eight bits, so 250 goes out as FA and 256 as 00, which takeFrame
// reads back as 256. The checksum covers the data alone, not the type and length bytes.
QByteArray FarStation::dataFrame(const char* data, int length, bool checksum)
{
    QByteArray frame;
    frame.reserve(length + 3);
    frame.append(Stx).append(char(length & 0xff)).append(data, length);
    if (checksum)
        frame.append(sum(data, length));
    return frame;
}

// Each field ends with a NUL, the last one too, because the reader finds the fields by searching
// for it. With padding, size 1234 becomes three spaces and "1234", seven characters wide. An empty
// date leaves its field out altogether.
QByteArray FarStation::header(const QByteArray& name, qint64 size, bool padSize,
                              const QByteArray& dateField)
{
    QByteArray sizeText = QByteArray::number(size);
    if (padSize)
        sizeText = sizeText.rightJustified(PaddedSizeWidth, ' ');
    QByteArray payload = name + '\0' + sizeText + '\0';
    if (!dateField.isEmpty())
        payload += dateField + '\0';
    return frameWithText(Soh, payload);
}

void FarStation::restartTimer(int ms)
{
    m_timer.start(ms);
}

void FarStation::startSending(const SendOptions& options)
{
    m_sender = true;
    m_send = options;
    // takeData relies on this range: a block size of 0 would never advance the offset and its loop
    // would not end, and more than 256 does not fit the length byte. So 0 becomes 1 and 300
    // becomes 256.
    m_send.blockSize = qBound(1, m_send.blockSize, MaxBlockSize);
    m_offset = 0;
    m_state = State::WaitReady;
    // The request sent below counts as the first try, so onTimeout repeats it twice at most.
    m_sendInitTries = 1;
    restartTimer(SendInitRetryMs);
    emit frameOut(QByteArray(1, Enq) + YappCodes::One, true);
}

void FarStation::startReceiving(const ReceiveOptions& options)
{
    m_sender = false;
    m_receive = options;
    m_state = State::WaitHeader;
    restartTimer(AnswerTimeoutMs);
    emit frameOut(ack(YappCodes::ReceiveReady), false);
}

int FarStation::takeFrame(const char* data, int length)
{
    // A lone byte of a known type waits for its second byte. An unknown one can't begin a frame,
    // so it is consumed at once; returning 0 would leave the caller waiting for bytes that change
    // nothing.
    if (length < TwoByteFrame) {
        const char type = length > 0 ? data[0] : 0;
        const bool known = type == Soh || type == Stx || type == Etx || type == Eot ||
                           type == Enq || type == Ack || type == Nak || type == Can;
        if (length == 0 || known)
            return 0;
        handleUnexpected(type);
        return 1;
    }
    const char type = data[0];
    const uchar second = uchar(data[1]);
    switch (type) {
    case Soh:
    case Nak:
    case Can: {
        const int need = TwoByteFrame + second;
        if (length < need)
            return 0;
        handleFrame(type, second, QByteArray(data + TwoByteFrame, second));
        return need;
    }
    case Stx: {
        // Length byte 0 means 256 data bytes, so with a checksum the whole frame is 2 + 256 + 1 =
        // 259 bytes. Only a receiver counts the checksum byte, as on the sending side m_checksums
        // describes the frames this station builds. A wrong count here would shift the start of
        // every later frame.
        const int dataLength = second == 0 ? MaxBlockSize : second;
        const bool withChecksum = !m_sender && m_checksums;
        const int need = TwoByteFrame + dataLength + (withChecksum ? 1 : 0);
        if (length < need)
            return 0;
        if (m_state == State::WaitCancelAck || m_state == State::Finished)
            return need; // still in flight when the cancel went out
        // The checksum is judged only while data is expected; in other states handleData rejects
        // the frame for its type. m_dataFrames counts frames already accepted, hence the + 1 to
        // name the bad one.
        if (withChecksum && m_state == State::ReceivingData &&
            sum(data + TwoByteFrame, dataLength) != data[need - 1]) {
            cancel("Checksum error", "YAPP receive failed: checksum error in data frame " +
                                         QByteArray::number(m_dataFrames + 1) + " of " +
                                         printable(m_name));
            return need;
        }
        handleData(QByteArray(data + TwoByteFrame, dataLength), dataLength);
        return need;
    }
    case Etx:
    case Eot:
    case Enq:
    case Ack:
        handleFrame(type, second, QByteArray());
        return TwoByteFrame;
    default:
        handleUnexpected(type);
        return 1;
    }
}

void FarStation::handleFrame(char type, uchar second, const QByteArray& payload)
{
    if (m_state == State::Finished || m_state == State::Idle)
        return;
    if (m_state == State::WaitCancelAck) {
        // Only the cancel acknowledgement (or a crossing cancel) matters now;
        // frames still in flight are dropped.
        if ((type == Ack && second == YappCodes::CancelAck) || type == Can) {
            // When both sides cancel at once, the other one's cancel ends the wait here too, and
            // it is still acknowledged. The transfer then finishes with this side's own report.
            if (type == Can)
                emit frameOut(ack(YappCodes::CancelAck), false);
            finish(m_cancelReport, false);
        }
        return;
    }
    // While the send request is unanswered the timer keeps its retry schedule, so frames that
    // don't settle the request can't postpone the next try.
    if (m_state != State::WaitReady)
        restartTimer(AnswerTimeoutMs);
    switch (type) {
    case Ack:
        handleAck(second);
        break;
    case Soh:
        handleHeader(payload);
        break;
    case Etx:
        handleEndOfFile();
        break;
    case Eot:
        if (m_state == State::WaitEnd) {
            emit frameOut(ack(YappCodes::AckEndOfTransfer), false);
            // The end of transfer is acknowledged even when bytes are missing; the shortfall shows
            // only in the report and the success flag.
            finish(receivedSummary(), m_received.size() == expectedBytes());
        } else {
            handleUnexpected(type);
        }
        break;
    case Enq:
        if (m_state == State::WaitHeader)
            emit frameOut(ack(YappCodes::ReceiveReady), false); // the sender asked again
        else
            handleUnexpected(type);
        break;
    case Nak:
        handleNak(payload);
        break;
    case Can:
        handleCancel(payload);
        break;
    default:
        handleUnexpected(type);
        break;
    }
}

void FarStation::handleAck(uchar code)
{
    if (code == YappCodes::CancelAck)
        return; // a cancel acknowledgement nobody waits for
    switch (m_state) {
    case State::WaitReady:
        if (code == YappCodes::ReceiveReady) {
            QByteArray date;
            // The date field is what offers checksums, so it stays empty without the offer. It is
            // written as eight upper-case hex digits: 0x5a3 becomes "000005A3".
            if (m_send.offerChecksums)
                date = QByteArray::number(m_send.file.dosDateTime(), 16)
                           .toUpper()
                           .rightJustified(DateFieldDigits, '0');
            // The state and timer are set before the frame is emitted, because a directly
            // connected slot runs inside the emit and may bring the answer back at once. The other
            // steps keep the same order.
            m_state = State::WaitHeaderAnswer;
            restartTimer(AnswerTimeoutMs);
            emit frameOut(header(m_send.file.name, m_send.file.data.size(), m_send.padSize, date),
                          false);
            return;
        }
        break;
    case State::WaitHeaderAnswer:
        if (code == YappCodes::ReceiveFile || code == YappCodes::ReceiveChecksums) {
            startData(code == YappCodes::ReceiveChecksums);
            return;
        }
        if (code == YappCodes::ReceiveReady)
            return; // a second ready frame after a repeated send request
        break;
    case State::WaitEofAck:
        if (code == YappCodes::AckEndOfFile) {
            m_state = State::WaitEndAck;
            emit frameOut(QByteArray(1, Eot) + YappCodes::One, false);
            return;
        }
        break;
    case State::WaitEndAck:
        if (code == YappCodes::AckEndOfTransfer) {
            QByteArray report = "YAPP send complete: " + printable(m_send.file.name) + ", " +
                                QByteArray::number(m_send.file.data.size()) + " bytes, " +
                                (m_checksums ? "with checksums" : "plain") + ", blocks of " +
                                QByteArray::number(m_send.blockSize);
            if (m_resumedAt >= 0)
                report += ", resumed at " + QByteArray::number(m_resumedAt);
            if (m_send.file.generated)
                report += ", generated";
            finish(report, true);
            return;
        }
        break;
    default:
        break;
    }
    handleUnexpected(Ack);
}

// Reached from a plain acceptance, with the offset at 0, or from a resume request, which sets the
// offset first. No data leaves here: the signal tells the session to call takeData.
void FarStation::startData(bool checksums)
{
    m_checksums = checksums;
    m_state = State::SendingData;
    emit dataPending();
}

QByteArray FarStation::takeData(int maxBytes)
{
    QByteArray out;
    if (m_state != State::SendingData)
        return out;
    restartTimer(AnswerTimeoutMs);
    const QByteArray& data = m_send.file.data;
    // maxBytes is tested before each frame, so the result can pass it by part of one. With
    // 250-byte blocks, no checksum and a limit of 500, the first frame makes 252 bytes and a
    // second brings 504.
    while (m_offset < data.size() && out.size() < maxBytes) {
        const int k = int(qMin<qint64>(m_send.blockSize, data.size() - m_offset));
        out += dataFrame(data.constData() + m_offset, k, m_checksums);
        m_offset += k;
    }
    // The end-of-file frame goes out right behind the last data frame, and the state change makes
    // hasData false. An empty file, or a resume at its very end, yields this frame alone.
    if (m_offset >= data.size()) {
        out += QByteArray(1, Etx) + YappCodes::One;
        m_state = State::WaitEofAck;
    }
    return out;
}

void FarStation::handleHeader(const QByteArray& payload)
{
    if (m_state != State::WaitHeader) {
        handleUnexpected(Soh);
        return;
    }
    // For "a.txt", NUL, " 1234", NUL the terminators are at 5 and 11, and the five bytes between
    // them read as 1234. An empty name or a missing second NUL is refused. Any later field, such
    // as the date, is ignored.
    const int nameEnd = payload.indexOf('\0');
    const int sizeEnd = nameEnd < 0 ? -1 : payload.indexOf('\0', nameEnd + 1);
    if (nameEnd <= 0 || sizeEnd < 0) {
        emit frameOut(frameWithText(Nak, "Bad header"), false);
        finish("YAPP receive refused: the header carries no name and size", false);
        return;
    }
    m_name = payload.left(nameEnd);
    m_announced = readDecimal(payload.mid(nameEnd + 1, sizeEnd - nameEnd - 1));
    if (m_announced < 0 || m_announced > MaxReceiveSize) {
        emit frameOut(frameWithText(Nak, m_announced < 0 ? "Bad size" : "File too large"), false);
        finish("YAPP receive refused: " + printable(m_name) + " announces " +
                   (m_announced < 0 ? QByteArray("no size")
                                    : QByteArray::number(m_announced) + " bytes"),
               false);
        return;
    }
    m_received.clear();
    m_resumedAt = 0;
    m_dataFrames = 0;
    switch (m_receive.mode) {
    case ReceiveMode::Refuse: {
        const QByteArray reason = m_receive.reason.isEmpty() ? "Not wanted" : m_receive.reason;
        emit frameOut(frameWithText(Nak, reason), false);
        finish("YAPP receive refused as asked: " + printable(m_name) + " (" + printable(reason) +
                   ")",
               true);
        return;
    }
    case ReceiveMode::Resume: {
        // A resume is answered with a Nak whose text starts with R, NUL, the offset and NUL; C and
        // NUL follow to ask for checksums. Data comes next with no further acknowledgement, so the
        // state is already ReceivingData.
        m_resumedAt = m_receive.resumeOffset;
        m_checksums = m_receive.resumeChecksums;
        QByteArray text =
            QByteArray(1, ResumeMark) + '\0' + QByteArray::number(m_receive.resumeOffset) + '\0';
        if (m_receive.resumeChecksums)
            text += QByteArray(1, ChecksumMark) + '\0';
        m_state = State::ReceivingData;
        emit frameOut(frameWithText(Nak, text), false);
        return;
    }
    case ReceiveMode::Checksums:
        m_checksums = true;
        break;
    case ReceiveMode::Plain:
    // Cancel mode accepts the file as a plain one first; the cancel follows at the first data
    // frame, or at the end of file if no data came.
    case ReceiveMode::Cancel:
        m_checksums = false;
        break;
    }
    // The answer is what the operator asked for, whether the header offered
    // checksums or not: a terminal that never offers them can still be asked.
    m_state = State::ReceivingData;
    emit frameOut(ack(m_checksums ? YappCodes::ReceiveChecksums : YappCodes::ReceiveFile), false);
}

void FarStation::handleData(const QByteArray& payload, int dataLength)
{
    if (m_state != State::ReceivingData) {
        handleUnexpected(Stx);
        return;
    }
    restartTimer(AnswerTimeoutMs);
    // Checked before appending, so the buffer never outgrows the announced size. After a resume
    // the limit is just the remaining part.
    if (m_received.size() + dataLength > expectedBytes()) {
        cancel("Too much data", "YAPP receive failed: more data than the " +
                                    QByteArray::number(m_announced) + " bytes announced for " +
                                    printable(m_name));
        return;
    }
    m_received += payload;
    ++m_dataFrames;
    if (m_receive.mode == ReceiveMode::Cancel)
        cancel("Cancelled by far station",
               "YAPP receive cancelled as asked after " + QByteArray::number(m_received.size()) +
                   " of " + QByteArray::number(m_announced) + " bytes of " + printable(m_name));
}

void FarStation::handleEndOfFile()
{
    if (m_state != State::ReceivingData) {
        handleUnexpected(Etx);
        return;
    }
    if (m_receive.mode == ReceiveMode::Cancel) {
        cancel("Cancelled by far station",
               "YAPP receive cancelled as asked at the end of " + printable(m_name));
        return;
    }
    m_state = State::WaitEnd;
    emit frameOut(ack(YappCodes::AckEndOfFile), false);
}

// What should arrive after a resume: 1000 announced and resumed at 400 leaves 600. An offset past
// the announced size gives 0, so any data frame is then too much.
qint64 FarStation::expectedBytes() const
{
    return qMax<qint64>(0, m_announced - qMax<qint64>(0, m_resumedAt));
}

QByteArray FarStation::receivedSummary() const
{
    const qint64 expected = expectedBytes();
    QByteArray report =
        m_received.size() == expected ? "YAPP receive complete: " : "YAPP receive incomplete: ";
    report += printable(m_name) + ", " + QByteArray::number(m_received.size()) + " bytes";
    if (m_received.size() != expected)
        report += " of " + QByteArray::number(expected) + " expected";
    report += m_checksums ? ", with checksums" : ", plain";
    if (m_resumedAt > 0)
        report += ", resumed at " + QByteArray::number(m_resumedAt);
    // The hash covers the bytes received in this transfer, so after a resume it is that of the
    // tail and not of the whole file.
    report += ", sha1 " + QCryptographicHash::hash(m_received, QCryptographicHash::Sha1).toHex();
    return report;
}

void FarStation::handleNak(const QByteArray& payload)
{
    if (!m_sender || (m_state != State::WaitHeaderAnswer && m_state != State::WaitReady)) {
        handleUnexpected(Nak);
        return;
    }
    // A Nak answering the header may be a resume request rather than a refusal. In "R", NUL,
    // "400", NUL, "C", NUL the number ends at index 5, and the C at index 6 asks for checksums.
    // Without a closing NUL the rest is read as the offset and data goes plain. An offset equal to
    // the file size is accepted.
    if (m_state == State::WaitHeaderAnswer && payload.size() > 2 && payload.at(0) == ResumeMark &&
        payload.at(1) == '\0') {
        const int end = payload.indexOf('\0', 2);
        const qint64 offset = readDecimal(payload.mid(2, end < 0 ? -1 : end - 2));
        if (offset < 0 || offset > m_send.file.data.size()) {
            cancel("Bad resume offset", "YAPP send cancelled: the receiver asked to resume at " +
                                            printable(payload.mid(2, end < 0 ? -1 : end - 2)) +
                                            " of " + QByteArray::number(m_send.file.data.size()) +
                                            " bytes");
            return;
        }
        const bool checksums =
            end >= 0 && payload.size() > end + 1 && payload.at(end + 1) == ChecksumMark;
        m_offset = offset;
        m_resumedAt = offset;
        startData(checksums);
        return;
    }
    finish("YAPP send refused: " + printable(m_send.file.name) +
               (payload.isEmpty() ? QByteArray() : " (" + printable(payload) + ")"),
           false);
}

void FarStation::handleCancel(const QByteArray& payload)
{
    emit frameOut(ack(YappCodes::CancelAck), false);
    const QByteArray what =
        m_sender ? "YAPP send cancelled by the terminal" : "YAPP receive cancelled by the terminal";
    finish(what + (payload.isEmpty() ? QByteArray() : ": " + printable(payload)), false);
}

// Stays quiet once a cancel is out, so stray frames can't trigger a second one or replace the
// first report.
void FarStation::handleUnexpected(char type)
{
    if (m_state == State::Finished || m_state == State::WaitCancelAck)
        return;
    cancel("Unexpected frame", QByteArray(m_sender ? "YAPP send" : "YAPP receive") +
                                   " cancelled: unexpected frame type 0x" +
                                   QByteArray::number(uchar(type), 16).rightJustified(2, '0'));
}

// Only starts the ending: the report is kept until the acknowledgement, a crossing cancel, a
// timeout or abandon passes it to finish.
void FarStation::cancel(const QByteArray& reason, const QByteArray& report)
{
    m_cancelReport = report;
    m_state = State::WaitCancelAck;
    restartTimer(CancelAckTimeoutMs);
    emit frameOut(frameWithText(Can, reason), false);
}

// The guard and the stopped timer ensure that one transfer reports once, even if a late frame or
// abandon comes after its end.
void FarStation::finish(const QByteArray& report, bool success)
{
    if (m_state == State::Finished)
        return;
    m_state = State::Finished;
    m_timer.stop();
    emit finished(report, success);
}

// If a cancel was already waiting for its answer, its stored report is used, as it tells the real
// cause.
void FarStation::abandon()
{
    if (m_state == State::WaitCancelAck) {
        finish(m_cancelReport, false);
        return;
    }
    finish(QByteArray(m_sender ? "YAPP send" : "YAPP receive") +
               " abandoned: the terminal left the transfer before its end",
           false);
}

void FarStation::onTimeout()
{
    switch (m_state) {
    case State::WaitReady:
        // Requests go out at 0, 5 and 10 seconds, and the transfer fails at 15 if none is
        // answered.
        if (m_sendInitTries < SendInitTries) {
            ++m_sendInitTries;
            restartTimer(SendInitRetryMs);
            emit frameOut(QByteArray(1, Enq) + YappCodes::One, true);
        } else {
            finish("YAPP send failed: no answer to the send request", false);
        }
        return;
    case State::WaitCancelAck:
        finish(m_cancelReport + " (no cancel acknowledgement)", false);
        return;
    case State::Finished:
    case State::Idle:
        return;
    default:
        // Here the cancel is sent without waiting for its acknowledgement, since the other side
        // has already been silent for the full answer time.
        emit frameOut(frameWithText(Can, "Timed out"), false);
        finish(QByteArray(m_sender ? "YAPP send" : "YAPP receive") +
                   " failed: timed out waiting for the terminal",
               false);
        return;
    }
}
