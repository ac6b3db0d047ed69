#include "yapp/YappEngine.h"

#include "stream/DecimalReader.h"
#include "yapp/YappCodes.h"

#include <QDir>
#include <initializer_list>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

using namespace YappCodes;
// Starts a monitor section of the node's, never a YAPP frame.
constexpr char MonitorStart = char(0xFF);

// A length byte counts at most this many bytes after it.
constexpr int LengthByteLimit = 255;
// Stations offer YAPPC by sending the file's DOS date and time as hex digits.
constexpr int DateFieldLength = 8;
// A data length byte of 0 stands for this many bytes.
constexpr int FullDataLength = 256;
// The longest frame the engine ever has to hold whole: a full YAPPC data frame.
constexpr int LongestFrame = 2 + FullDataLength + 1;
static_assert(YappEngine::FrameBufferSize > LongestFrame,
              "an incomplete frame must always leave room for more bytes");

QByteArray twoByteFrame(char type, char second)
{
    QByteArray frame;
    frame.append(type);
    frame.append(second);
    return frame;
}

QByteArray textFrame(char type, const QByteArray& text)
{
    const QByteArray body = text.left(LengthByteLimit);
    QByteArray frame;
    frame.append(type);
    frame.append(char(body.size()));
    frame.append(body);
    return frame;
}

// The far station's bytes as they may safely appear in the terminal pane:
// control bytes would otherwise act as colour codes, bells or line ends.
QByteArray printable(const QByteArray& bytes)
{
    QByteArray out;
    for (const char c : bytes) {
        const uchar u = uchar(c);
        if (u < 0x20 || u == 0x7F) {
            out.append("\\x");
            out.append(QByteArray::number(u, 16).rightJustified(2, '0').toUpper());
        } else {
            out.append(c);
        }
    }
    return out;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int checksum(const char* data, int length)
{
    int sum = 0;
    for (int i = 0; i < length; ++i)
        sum += uchar(data[i]);
    return sum & 0xFF;
}

// Index of the first 00 in [from, end), or end.
int findNul(const char* frame, int from, int end)
{
    for (int i = from; i < end; ++i) {
        if (frame[i] == 0)
            return i;
    }
    return end;
}

// The part after the last '/' or '\': a far station may put a path of its
// own in the header, and neither separator may reach the file system.
QByteArray lastComponent(const QByteArray& name)
{
    const int cut = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    return name.mid(cut + 1);
}

bool isAcceptableName(const QByteArray& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const uchar u = uchar(c);
        if (u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

// A name already taken in the receive directory, including a link that
// points nowhere: the new file must neither replace nor follow it.
bool pathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A text for the operator, in their language, with its values put in as
// bytes: a file name from the far station stays the bytes it sent.
QByteArray filled(const QString& text, std::initializer_list<QByteArray> values = {})
{
    const QByteArray form = text.toUtf8();
    QByteArray out;
    for (int i = 0; i < form.size(); ++i) {
        const int which = i + 1 < form.size() && form[i] == '%' ? form[i + 1] - '1' : -1;
        if (which >= 0 && which < int(values.size())) {
            out += values.begin()[which];
            ++i;
        } else {
            out += form[i];
        }
    }
    return out;
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// Names tried for a file whose name is taken: "NAME (2).EXT" and on.
constexpr int MaxCopyNumber = 9999;

// The first of "NAME (2).EXT", "NAME (3).EXT" ... not taken in `dir` and
// within `limit` bytes; empty when there is none. The extension is what
// follows the last dot, unless the name starts with it.
QByteArray freeName(const QString& dir, const QByteArray& name, int limit)
{
    const int dot = name.lastIndexOf('.');
    const QByteArray base = dot > 0 ? name.left(dot) : name;
    const QByteArray extension = dot > 0 ? name.mid(dot) : QByteArray();
    for (int n = 2; n <= MaxCopyNumber; ++n) {
        const QByteArray candidate = base + " (" + QByteArray::number(n) + ")" + extension;
        if (candidate.size() > limit)
            return QByteArray();
        if (!pathTaken(dir + '/' + QString::fromUtf8(candidate)))
            return candidate;
    }
    return QByteArray();
}

} // namespace

YappEngine::YappEngine(YappHost& host) : host(host) {}

void YappEngine::StartYAPPReceive()
{
    releaseData();
    // Nameless until the far station's header names it.
    YAPPFileName.clear();
    SendingFile = false;
    Draining = false;
    Last = Progress();
    YAPPFrameLength = 0;
    host.sendMonitorOff();
    TransferRunning = true;
    host.flush();
    host.pause(Pause);
    send(twoByteFrame(ACK, ReceiveReady));
}

int YappEngine::FeedYAPP(const char* data, int length)
{
    if (data == nullptr || length <= 0)
        return 0;
    if (!TransferRunning)
        return Draining ? drain(data, length) : 0;
    int consumed = 0;
    while (consumed < length && TransferRunning) {
        // After the frames are taken at most an incomplete frame is left, so
        // there is always room; a run longer than the buffer goes in pieces.
        const int room = FrameBufferSize - YAPPFrameLength;
        Q_ASSERT(room > 0);
        const int take = std::min(room, length - consumed);
        std::memcpy(YAPPFrameBuffer.data() + YAPPFrameLength, data + consumed, size_t(take));
        YAPPFrameLength += take;
        consumed += take;
        while (YAPPFrameLength != 0 && TransferRunning && YAPPFrameBuffer[0] != MonitorStart) {
            const int taken = HandleYAPPFrame(YAPPFrameBuffer.data(), YAPPFrameLength);
            noteProgress();
            if (taken == 0)
                break;
            std::memmove(YAPPFrameBuffer.data(), YAPPFrameBuffer.data() + taken,
                         size_t(YAPPFrameLength - taken));
            YAPPFrameLength -= taken;
        }
        if (YAPPFrameLength != 0 && (!TransferRunning || YAPPFrameBuffer[0] == MonitorStart))
            break;
    }
    // What is left after the end of the transfer, or from a 0xFF between two
    // frames on, is not YAPP data: it goes back to be framed as received
    // data. It always comes from this call, since every frame taken began
    // with the bytes held before it.
    const int left =
        (!TransferRunning || (YAPPFrameLength != 0 && YAPPFrameBuffer[0] == MonitorStart))
            ? YAPPFrameLength
            : 0;
    YAPPFrameLength -= left;
    return consumed - left;
}

int YappEngine::HandleYAPPFrame(const char* buffer, int n)
{
    const char type = buffer[0];
    switch (type) {
    case SOH:
    case NAK:
    case CAN: {
        if (n < 2)
            return 0;
        const int size = 2 + uchar(buffer[1]);
        if (n < size)
            return 0;
        if (type == SOH)
            return handleHeader(buffer, size, size);
        if (type == NAK)
            return handleRefusal(buffer, size, size);
        return handleCancel(buffer, size, size);
    }
    case STX:
        if (n < 2)
            return 0;
        return handleData(buffer, n);
    case ETX:
        if (n < 2)
            return 0;
        return handleEndOfFile(2);
    case EOT:
        if (n < 2)
            return 0;
        send(twoByteFrame(ACK, AckEndOfTransfer));
        host.flush();
        return endTransfer(2);
    case ENQ:
        if (n < 2)
            return 0;
        releaseData();
        YAPPFileName.clear();
        Last = Progress();
        TransferRunning = true;
        SendingFile = false;
        SendingData = false;
        send(twoByteFrame(ACK, ReceiveReady));
        host.pause(Pause);
        host.sendMonitorOff();
        return 2;
    case ACK:
        if (n < 2)
            return 0;
        return handleAck(buffer[1], 2);
    default:
        host.showMessage(filled(tr("Unexpected message during YAPP Transfer. Transfer canncelled\r")));
        // Nothing of it is taken: from this byte on the stream is framed
        // again, so the node's own text after a lost link is shown.
        endTransfer(0);
        return 0;
    }
}

int YappEngine::handleHeader(const char* frame, int size, int n)
{
    releaseData();
    const int nameEnd = findNul(frame, 2, size);
    const QByteArray received(frame + 2, nameEnd - 2);
    const int sizeStart = std::min(nameEnd + 1, size);
    const int sizeEnd = findNul(frame, sizeStart, size);
    const QByteArray sizeField(frame + sizeStart, sizeEnd - sizeStart);

    YAPPChecksum = 0;
    const int dateStart = sizeEnd + 1;
    if (sizeEnd < size && size - dateStart >= DateFieldLength) {
        for (int i = dateStart; i < size && isHexDigit(frame[i]); ++i) {
            if (frame[i] != '0') {
                YAPPChecksum = 1;
                break;
            }
        }
    }

    const QByteArray name = lastComponent(received);
    if (!isAcceptableName(name)) {
        return refuse("Invalid File Name",
                      filled(tr("YAPP File Receive Failed - file name \"%1\" not accepted\r"),
                             {printable(received)}),
                      n);
    }
    if (name.size() > FileNameLimit) {
        return refuse("File Name Too Long",
                      filled(tr("YAPP File Receive Failed - file name %1 too long (%2 bytes, "
                                "limit %3)\r"),
                             {name, number(name.size()), number(FileNameLimit)}),
                      n);
    }
    YAPPFileName = name;
    const QString directory = receiveDirectory();
    QString path = directory + '/' + QString::fromUtf8(name);
    QByteArray pathText = path.toUtf8();
    if (pathText.size() > PathLimit) {
        return refuse("File Name Too Long",
                      filled(tr("YAPP File Receive Failed - path %1 too long (%2 bytes, limit "
                                "%3)\r"),
                             {pathText, number(pathText.size()), number(PathLimit)}),
                      n);
    }

    qint64 announced = 0;
    if (!DecimalReader::wholeField(sizeField, &announced) || announced < 0) {
        // The reason goes to the far station as it is; the operator reads it
        // in their language.
        const QByteArray text = "File " + name + " size " + printable(sizeField) + " not valid\r";
        return refuse(text, filled(tr("YAPP File %1 size %2 not valid\r"), {name, printable(sizeField)}),
                      n);
    }
    const qint64 limit = host.receiveLimit();
    if (announced > limit) {
        const QByteArray text = "File " + name + " size " + number(announced) +
                                " larger than limit " + number(limit) + "\r";
        return refuse(text,
                      filled(tr("YAPP File %1 size %2 larger than limit %3\r"),
                             {name, number(announced), number(limit)}),
                      n);
    }
    if (pathTaken(path)) {
        // Never over what is there: the file is saved under the next free
        // name beside it, which stays inside the receive directory.
        const int room =
            std::min<int>(FileNameLimit, PathLimit - int(directory.toUtf8().size()) - 1);
        const QByteArray copy = freeName(directory, name, room);
        if (copy.isEmpty()) {
            return refuse("File Already Exists",
                          filled(tr("YAPP File Receive Failed - %1 already exists\r"), {pathText}),
                          n);
        }
        host.showMessage(
            filled(tr("YAPP File %1 already exists, saving as %2\r"), {pathText, copy}));
        path = directory + '/' + QString::fromUtf8(copy);
        pathText = path.toUtf8();
    }

    YAPPLength = qint32(announced);
    YAPPData = QByteArray(YAPPLength, '\0');
    YAPPOffset = 0;
    Receiving = true;
    ReceivePath = path;
    send(twoByteFrame(ACK, YAPPChecksum != 0 ? ReceiveChecksums : ReceiveFile));
    host.showMessage(filled(tr("YAPP Receiving File %1 size %2\r"), {name, number(announced)}));
    noteProgress();
    return size;
}

int YappEngine::handleData(const char* buffer, int n)
{
    const int len = uchar(buffer[1]) == 0 ? FullDataLength : uchar(buffer[1]);
    const int frameSize = 2 + len + (YAPPChecksum != 0 ? 1 : 0);
    if (n < frameSize)
        return 0;
    if (YAPPChecksum != 0 && checksum(buffer + 2, len) != uchar(buffer[2 + len])) {
        return cancel("YAPPC Checksum Error", filled(tr("YAPPC Checksum Error on file %1\r"), {YAPPFileName}),
                      frameSize);
    }
    // Without an accepted header no bytes are expected; the block bound keeps
    // a confused exchange from writing past the data held.
    const qint64 end = qint64(YAPPOffset) + len;
    if (!Receiving || YAPPOffset < 0 || end > YAPPLength || end > YAPPData.size()) {
        return cancel("YAPP Too much data received",
                      filled(tr("YAPP Too much data received on file %1\r"), {YAPPFileName}),
                      frameSize);
    }
    std::memcpy(YAPPData.data() + YAPPOffset, buffer + 2, size_t(len));
    YAPPOffset += len;
    return frameSize;
}

int YappEngine::handleEndOfFile(int n)
{
    if (!Receiving) {
        return cancel("No YAPP Header received",
                      filled(tr("YAPP End of file received without a header - nothing saved\r")), n);
    }
    if (YAPPOffset != YAPPLength) {
        return cancel("YAPP File incomplete",
                      filled(tr("YAPP File %1 incomplete - %2 of %3 bytes received, not saved\r"),
                             {YAPPFileName, number(YAPPOffset), number(YAPPLength)}),
                      n);
    }
    const QByteArray pathText = ReceivePath.toUtf8();
    QFile file(ReceivePath);
    // NewOnly: the file is created here or not at all, never replacing or
    // following anything that appeared since the header was accepted.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (pathTaken(ReceivePath)) {
            return refuse("File Already Exists",
                          filled(tr("YAPP File Receive Failed - %1 already exists\r"), {pathText}),
                          n);
        }
        return cancel("Failed to save YAPP File", "Failed to save YAPP File " + pathText + "\r", n);
    }
    const qint64 written = file.write(YAPPData.constData(), YAPPOffset);
    const bool flushed = file.flush();
    file.close();
    if (written != YAPPOffset || !flushed || file.error() != QFileDevice::NoError) {
        file.remove();
        return cancel("Failed to save YAPP File", "Failed to save YAPP File " + pathText + "\r", n);
    }
    noteProgress();
    releaseData();
    send(twoByteFrame(ACK, AckEndOfFile));
    host.showMessage(filled(tr("Reception of file %1 complete\r"), {pathText}));
    return 2;
}

int YappEngine::handleAck(char kind, int n)
{
    switch (kind) {
    case ReceiveReady: {
        const QByteArray sent = YAPPFileName.mid(YAPPFileName.lastIndexOf('/') + 1);
        const QByteArray digits = number(YAPPLength);
        QByteArray body = sent.left(LengthByteLimit - digits.size() - 2);
        body.append('\0');
        body.append(digits);
        body.append('\0');
        send(textFrame(SOH, body));
        return 2;
    }
    case ReceiveFile:
        YAPPChecksum = 0;
        SendYAPPData();
        return 2;
    case ReceiveChecksums:
        YAPPChecksum = 1;
        SendYAPPData();
        return 2;
    case AckEndOfFile:
        if (SendingFile) {
            SendArrived = true;
            noteProgress();
        }
        send(twoByteFrame(EOT, One));
        return 2;
    case AckEndOfTransfer: {
        const QByteArray sent = YAPPFileName.mid(YAPPFileName.lastIndexOf('/') + 1);
        endTransfer(n);
        host.showMessage(filled(tr("File transfer complete: %1 sent\r"), {sent}));
        return n;
    }
    default:
        return 2;
    }
}

int YappEngine::handleRefusal(const char* frame, int size, int n)
{
    const int len = size - 2;
    if (len >= 2 && frame[2] == 'R' && frame[3] == 0) {
        const int countEnd = findNul(frame, 4, size);
        const QByteArray countField(frame + 4, countEnd - 4);
        // A trailing 'C' 00 asks for checksums; without it the frames go plain,
        // whatever an earlier transfer left behind.
        YAPPChecksum = (countEnd + 1 < size && frame[countEnd + 1] == 'C') ? 1 : 0;
        qint64 count = 0;
        if (!DecimalReader::wholeField(countField, &count) || count < 0 || count > YAPPLength) {
            const QByteArray sent = YAPPFileName.mid(YAPPFileName.lastIndexOf('/') + 1);
            return cancel("Invalid resume position",
                          filled(tr("YAPP Invalid resume request %1 for file %2 (%3 bytes to "
                                    "send) - transfer cancelled\r"),
                                 {printable(countField), sent, number(YAPPLength)}),
                          n);
        }
        YAPPOffset += qint32(count);
        YAPPLength -= qint32(count);
        SendYAPPData();
        return size;
    }
    if (len != 0)
        //: %1: the far station's reason, as it sent it
        host.showMessage(filled(tr("File rejected - %1\r"), {QByteArray(frame + 2, len)}));
    else
        host.showMessage(filled(tr("File rejected\r")));
    return endTransfer(n);
}

int YappEngine::handleCancel(const char* frame, int size, int n)
{
    const int len = size - 2;
    send(twoByteFrame(ACK, CancelAck));
    releaseData();
    if (len != 0)
        //: %1: the far station's reason, as it sent it
        host.showMessage(filled(tr("YAPP Transfer cancelled - %1\r"), {QByteArray(frame + 2, len)}));
    else
        host.showMessage(filled(tr("YAPP Transfer cancelled\r")));
    beginDrain(true);
    return n;
}

void YappEngine::SendYAPPData()
{
    SendingData = true;
    resumeSend();
}

void YappEngine::resumeSend()
{
    if (!SendingData || !TransferRunning)
        return;
    while (YAPPLength > 0) {
        // Never read outside the file: a confused exchange can leave counters
        // that no longer describe the data held.
        const qint64 available = qint64(YAPPData.size()) - YAPPOffset;
        if (YAPPOffset < 0 || available <= 0)
            break;
        // What the node has not taken yet stays small, so that a cancel goes
        // out at once and the progress says what really left.
        if (host.sendRoom() <= 0)
            return;
        const int k = int(std::min<qint64>({SendChunk, YAPPLength, available}));
        const char* bytes = YAPPData.constData() + YAPPOffset;
        QByteArray frame;
        frame.reserve(k + 3);
        frame.append(STX);
        frame.append(char(k));
        frame.append(bytes, k);
        if (YAPPChecksum != 0)
            frame.append(char(checksum(bytes, k)));
        YAPPOffset += k;
        YAPPLength -= k;
        send(frame);
        noteProgress();
    }
    SendingData = false;
    send(twoByteFrame(ETX, One));
}

int YappEngine::frameSize(const char* frame, int n) const
{
    switch (frame[0]) {
    case SOH:
    case NAK:
    case CAN:
        return n < 2 ? 0 : 2 + uchar(frame[1]);
    case STX:
        if (n < 2)
            return 0;
        return 2 + (uchar(frame[1]) == 0 ? FullDataLength : uchar(frame[1])) +
               (YAPPChecksum != 0 ? 1 : 0);
    case ETX:
    case EOT:
    case ENQ:
    case ACK:
        return 2;
    default:
        return -1; // no YAPP frame starts with it
    }
}

int YappEngine::drain(const char* data, int length)
{
    // Frames the far station sent before it saw the cancel are still on
    // their way: they are taken whole and dropped. Its answer ends the wait,
    // as does the first byte that starts no frame or a new send request,
    // which are ordinary data again.
    int taken = 0;
    while (taken < length && Draining) {
        if (YAPPFrameLength == 0 &&
            (data[taken] == MonitorStart || data[taken] == ENQ || frameSize(data + taken, 1) < 0)) {
            if (data[taken] != MonitorStart)
                endDrain();
            break;
        }
        YAPPFrameBuffer[size_t(YAPPFrameLength++)] = data[taken++];
        const int size = frameSize(YAPPFrameBuffer.data(), YAPPFrameLength);
        if (size == 0 || YAPPFrameLength < size)
            continue;
        const char type = YAPPFrameBuffer[0];
        const bool answer = (type == ACK && YAPPFrameBuffer[1] == CancelAck) || type == CAN;
        YAPPFrameLength = 0;
        if (!answer) {
            DroppedBytes += size;
            continue;
        }
        // Cancels that crossed: the far station waits for our 06 05 too.
        if (type == CAN && AwaitAnswer) {
            send(twoByteFrame(ACK, CancelAck));
            host.flush();
        }
        endDrain();
    }
    return taken;
}

void YappEngine::beginDrain(bool answered)
{
    // The frame held is kept: the rest of it is on its way, and the frames
    // after it are found only from its end.
    TransferRunning = false;
    SendingData = false;
    releaseData();
    Draining = true;
    AwaitAnswer = !answered;
    DroppedBytes = 0;
}

void YappEngine::endDrain()
{
    if (!Draining)
        return;
    Draining = false;
    AwaitAnswer = false;
    YAPPFrameLength = 0;
    if (DroppedBytes > 0) {
        const QByteArray count = QLocale(QLocale::English).toString(DroppedBytes).toUtf8();
        host.showMessage(
            filled(tr("Dropped %1 bytes of the cancelled transfer that were still on their way\r"),
                   {count}));
    }
    DroppedBytes = 0;
    host.sendMonitorCommand();
}

void YappEngine::noteProgress()
{
    const Progress now = progress();
    if (now.total > 0 || now.done > 0)
        Last = now;
}

YappEngine::Progress YappEngine::progress() const
{
    Progress p;
    if (!TransferRunning)
        return p;
    p.sending = SendingFile;
    p.arrived = SendingFile && SendArrived;
    p.fileName = YAPPFileName.mid(YAPPFileName.lastIndexOf('/') + 1);
    if (p.sending) {
        p.done = YAPPOffset;
        p.total = YAPPData.size();
    } else if (Receiving) {
        p.done = YAPPOffset;
        p.total = YAPPLength;
    }
    return p;
}

void YappEngine::cancelTransfer(const QByteArray& reason, const QByteArray& message)
{
    if (!TransferRunning)
        return;
    send(textFrame(CAN, reason));
    host.flush();
    host.showMessage(message);
    beginDrain(false);
}

void YappEngine::abandonTransfer(const QByteArray& message)
{
    Draining = false;
    AwaitAnswer = false;
    DroppedBytes = 0;
    YAPPFrameLength = 0;
    if (!TransferRunning)
        return;
    noteProgress();
    SendingData = false;
    TransferRunning = false;
    releaseData();
    host.showMessage(message);
}

bool YappEngine::BeginYAPPSend(const QByteArray& path)
{
    const QString fileName = QString::fromUtf8(path);
    const QFileInfo info(fileName);
    QFile file(fileName);
    // Only a regular file: opening a FIFO would block the program until some
    // other process wrote to it.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        host.showMessage(filled(tr("File %1 not found\r"), {path}));
        return false;
    }
    const qint64 size = file.size();
    if (size > MaxTXSize) {
        host.showMessage(filled(tr("File %1 too large to send (%2 bytes, limit %3)\r"),
                                {path, number(size), number(MaxTXSize)}));
        return false;
    }
    const QByteArray sent = path.mid(path.lastIndexOf('/') + 1);
    if (sent.size() > FileNameLimit) {
        host.showMessage(filled(tr("File name %1 too long to send (%2 bytes, limit %3)\r"),
                                {sent, number(sent.size()), number(FileNameLimit)}));
        return false;
    }
    QByteArray data;
    try {
        data.resize(int(size));
    } catch (const std::bad_alloc&) {
        host.showMessage(filled(tr("Not enough memory to send file %1\r"), {path}));
        return false;
    }
    const qint64 got = file.read(data.data(), size);
    file.close();
    if (got < 0) {
        host.showMessage(filled(tr("File %1 not found\r"), {path}));
        return false;
    }
    data.truncate(int(got));

    YAPPFileName = path;
    Last = Progress();
    SendingFile = true;
    SendArrived = false;
    Draining = false;
    YAPPData = data;
    YAPPLength = data.size();
    YAPPOffset = 0;
    Receiving = false;
    send(twoByteFrame(ENQ, One));
    TransferRunning = true;
    return true;
}

void YappEngine::reset()
{
    TransferRunning = false;
    SendingData = false;
    SendingFile = false;
    Draining = false;
    YAPPFrameLength = 0;
    YAPPChecksum = 0;
    releaseData();
}

QString YappEngine::receiveDirectory() const
{
    const QByteArray configured = host.yappPath();
    if (!configured.isEmpty())
        return QString::fromUtf8(configured);
    // An empty YAPPPath would otherwise put files at the root of the file system.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    QDir().mkpath(dir);
    return dir;
}

int YappEngine::refuse(const QByteArray& reason, const QByteArray& message, int n)
{
    host.pause(Pause);
    send(textFrame(NAK, reason));
    host.showMessage(message);
    return endTransfer(n);
}

int YappEngine::cancel(const QByteArray& reason, const QByteArray& message, int n)
{
    send(textFrame(CAN, reason));
    host.showMessage(message);
    // The frame that made the cancel is taken whole: the next byte starts
    // a frame, or is not the transfer's at all.
    beginDrain(false);
    return n;
}

int YappEngine::endTransfer(int n)
{
    TransferRunning = false;
    releaseData();
    host.sendMonitorCommand();
    return n;
}

void YappEngine::releaseData()
{
    YAPPData = QByteArray();
    YAPPOffset = 0;
    YAPPLength = 0;
    Receiving = false;
    ReceivePath.clear();
}

void YappEngine::send(const QByteArray& frame)
{
    host.write(frame.constData(), frame.size());
}
