#pragma once

#include "yapp/YappHost.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>
#include <array>

// YAPP file transfer inside the node connection, both directions, with the
// YAPPC checksum variant and resume requests. Each incoming frame is handled by
// its type alone. The far station is untrusted: a received file only ever lands
// as a new file directly inside the receive directory, and no frame makes the
// engine read or write outside its buffers.
class YappEngine {
    Q_DECLARE_TR_FUNCTIONS(YappEngine)

public:
    static constexpr int MaxRXSize = int(YappHost::DefaultReceiveLimit); // unless the host says
    static constexpr int YAPPPacketSize = 128;
    static constexpr int Pause = 1000; // ms
    static constexpr int FileNameLimit = 199;
    static constexpr int PathLimit = 255;
    static constexpr int FrameBufferSize = 8192;
    // Data bytes in each frame the engine sends: the type, length and checksum
    // bytes are counted out of the packet whether or not a checksum is sent.
    static constexpr int SendChunk = YAPPPacketSize - 3;
    // Sent files are read whole into memory; beyond this the send is refused
    // with a message instead of risking an allocation the machine cannot give.
    static constexpr qint64 MaxTXSize = 64 * 1024 * 1024;

    explicit YappEngine(YappHost& host);

    bool transferActive() const { return TransferRunning; }
    // The received bytes belong to the engine: a transfer runs, or one was
    // cancelled and its frames still on their way are being dropped.
    bool takesBytes() const { return TransferRunning || Draining; }

    // After a cancel, from either side, the far station's frames that were
    // on their way are taken and dropped, never shown, until its answer (its
    // 06 05, or a cancel of its own, acknowledged) or the first byte that
    // starts no frame; monitoring comes back on when that wait ends, so that
    // no monitor section is mixed into those frames. The host ends the wait
    // after a quiet spell with endDrain().
    bool draining() const { return Draining; }
    // Ends the wait: what is held is dropped, the pane is told how many
    // bytes were dropped (when any were), monitoring comes back on.
    void endDrain();

    // How far the running transfer is: the file's name, the data bytes
    // received or handed to the node so far, and the file's size (0 until a
    // received header gives it).
    // Sending, `arrived` tells that the far station has confirmed the end
    // of the file: until then `done` counts what was handed on, not what
    // reached it.
    struct Progress {
        bool sending = false;
        QByteArray fileName;
        qint64 done = 0;
        qint64 total = 0;
        bool arrived = false;
    };
    Progress progress() const;
    // The progress of the running transfer, or of the last one once it has
    // ended: how far it came.
    Progress lastProgress() const { return Last; }

    // The operator (or the program, for a far station that went quiet) ends
    // the running transfer: the cancel frame with `reason` goes out, `message`
    // is shown, no file is kept, and the frames still on their way are
    // dropped (see draining()). Nothing while no transfer runs.
    void cancelTransfer(const QByteArray& reason, const QByteArray& message);
    // The link to the far station is gone: the running transfer ends where
    // it stands, `message` is shown, no file is kept, nothing is sent (there
    // is no one to send it to) and no answer is waited for. Nothing while
    // no transfer runs.
    void abandonTransfer(const QByteArray& message);

    // The node took what was sent: the next data frames go out, as far as
    // the host's sendRoom() allows.
    void resumeSend();

    // The final piece of a read was 05 01 while no transfer ran.
    void StartYAPPReceive();
    // Received bytes while a transfer runs. Returns how many it took:
    // fewer than `length` when the transfer ended before the rest, or when a
    // 0xFF stands where the next frame would begin (no frame starts with it;
    // it is the node's monitor section). The rest is not YAPP data. Takes
    // nothing while no transfer runs.
    int FeedYAPP(const char* data, int length);

    // No incomplete frame is held: the next byte received starts a frame.
    bool atFrameBoundary() const { return YAPPFrameLength == 0; }
    // Loads the file at `path` (UTF-8) and sends 05 01. Shows
    // "File %s not found\r" and returns false when it cannot be read; a file
    // too large to hold or whose name does not fit a header is refused with a
    // message and false as well. Nothing is sent and no transfer starts
    // on failure.
    bool BeginYAPPSend(const QByteArray& path);

    // A new connection is established: no transfer, nothing buffered, partial
    // data dropped, nothing written.
    void reset();

    static constexpr const char* OperatorCancelReason = "Cancelled by operator";

    // Where received files go: YAPPPath, or the user's download folder when
    // that is empty (made if missing).
    QString receiveDirectory() const;

    // Bytes held in YAPPFrameBuffer, never more than FrameBufferSize.
    int frameBufferLength() const { return YAPPFrameLength; }

private:
    // Returns the bytes taken from the front of the buffer: the frame's size
    // (also when the frame ended the transfer), or 0 while the frame at the
    // front is not complete yet or when it was not a frame at all. The
    // handlers' last argument is the count to take when they end the transfer.
    int HandleYAPPFrame(const char* buffer, int n);
    void SendYAPPData();
    int drain(const char* data, int length);
    // Ends the transfer after a cancel; `answered`: the far station will
    // send no answer to wait for (its own cancel ended it).
    void beginDrain(bool answered);
    // Bytes of the frame at the front of `frame` (n bytes held): 0 while not
    // known yet, -1 when no frame starts with its first byte.
    int frameSize(const char* frame, int n) const;
    void noteProgress();

    int handleHeader(const char* frame, int size, int n);
    int handleData(const char* buffer, int n);
    int handleEndOfFile(int n);
    int handleAck(char kind, int n);
    int handleRefusal(const char* frame, int size, int n);
    int handleCancel(const char* frame, int size, int n);

    // Pauses, sends the refusal frame with `reason`, shows `message`, ends.
    int refuse(const QByteArray& reason, const QByteArray& message, int n);
    // Sends the cancel frame with `reason`, shows `message`, ends.
    int cancel(const QByteArray& reason, const QByteArray& message, int n);
    int endTransfer(int n);
    void releaseData();
    void send(const QByteArray& frame);

    YappHost& host;

    // A transfer runs: every received byte is the engine's.
    bool TransferRunning = false;

    QByteArray YAPPFileName;
    qint32 YAPPChecksum = 0;
    qint32 YAPPOffset = 0;
    qint32 YAPPLength = 0;
    QByteArray YAPPData;
    std::array<char, FrameBufferSize> YAPPFrameBuffer{};
    int YAPPFrameLength = 0;

    // True from an accepted header until its file is saved or dropped: only
    // then do data and end-of-file frames belong to a file being received.
    bool Receiving = false;
    // Data frames of a file being sent remain to go out.
    bool SendingData = false;
    // The running transfer sends a file (else it receives one).
    bool SendingFile = false;
    // The far station confirmed the end of the file being sent.
    bool SendArrived = false;
    // A cancelled transfer's frames are being dropped (see draining()).
    bool Draining = false;
    // This side sent the cancel and waits for the far station's answer.
    bool AwaitAnswer = false;
    qint64 DroppedBytes = 0;
    Progress Last;
    // The path checked when the header was accepted; the file is created there.
    QString ReceivePath;
};
