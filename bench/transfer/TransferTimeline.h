#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class YappEngine;

// The moments of one YAPP transfer as seen from the program's side of the
// socket, taken from the reads (before and after the window handles them)
// and from the engine's pauses. From them it works out the time of the
// transfer with the fixed pauses taken out.
//
// Receive: the send request 05 01 arrives (start); the engine asks for its
// 1000 ms pause and then sends 06 01; the header arrives (late: the simulator
// holds any output for 50 ms after a send request, so the request reaches
// the terminal in a read of its own); data; the file is saved and 06 03 sent;
// 04 01 arrives; the engine answers 06 04 and ends the transfer (end). The
// held gap between 06 01 and the header is replaced by the simulator's
// unheld answer time measured in the same transfer (06 03 out to 04 01 in).
//
// Send: BeginYAPPSend sends 05 01 (start) and the transfer ends when 06 04
// has been handled (end); the simulator holds nothing on this path.
class TransferTimeline {
public:
    enum class Direction { Receive, Send };

    // `savedPath` is where a received file lands; empty for a send.
    void arm(Direction direction, const QString& savedPath);
    // The engine asked for a pause of `ms` (it returns at once).
    void pauseAsked(int ms);
    // Called by the tap around every read.
    void beforeRead(const YappEngine& engine);
    void afterRead(const YappEngine& engine, qint64 consumed);
    // For a send: just before and just after BeginYAPPSend.
    void sendStarting();
    void sendStarted();

    bool finished() const { return end > 0; }
    bool armed() const { return isArmed; }

    // Nanoseconds from start to end, as the clock ran.
    qint64 wallNs() const { return end - start; }
    // The held gap taken out and the stand-in answer time put back.
    qint64 heldNs() const;
    qint64 standInNs() const;
    // The transfer without the pauses.
    qint64 netNs() const { return wallNs() - heldNs() + standInNs(); }
    // Time spent in the program itself: handling the reads of the transfer,
    // and for a send BeginYAPPSend. The rest of net is the wire and the node.
    qint64 ownNs() const;
    // From start to the file being saved (receive only).
    qint64 savedNs() const { return saved > 0 ? saved - start : -1; }

    QList<int> pauses() const { return askedPauses; }
    int reads() const { return readCount; }
    qint64 bytesRead() const { return byteCount; }

    // Each read of the transfer: when the window started on it and when it
    // had handled it, from the start, and the bytes it took.
    struct Read {
        qint64 arrivedNs;
        qint64 handledNs;
        qint64 bytes;
    };
    const QList<Read>& readSpans() const { return spans; }
    qint64 startNs() const { return start; }

private:
    Direction direction = Direction::Receive;
    QString savedPath;
    bool isArmed = false;
    bool wasActive = false;
    qint64 readArrived = 0;
    qint64 start = 0;
    qint64 ackReady = 0;      // 06 01 sent
    qint64 header = 0;        // first read after 06 01
    qint64 saved = 0;         // the read that saved the file was handled
    qint64 endOfTransfer = 0; // first read after the save
    qint64 end = 0;
    int readCount = 0;
    qint64 byteCount = 0;
    QList<int> askedPauses;
    qint64 beginSendNs = 0;
    QList<Read> spans;
};
