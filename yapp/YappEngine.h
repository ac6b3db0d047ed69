#pragma once

#include "yapp/YappHost.h"

#include <QByteArray>
#include <QString>

// YAPP file transfer inside the node connection, both directions, with the
// YAPPC checksum variant and resume requests. Each incoming frame is handled by
// its type alone. The far station is untrusted: a received file only ever lands
// as a new file directly inside the receive directory, and no frame makes the
// engine read or write outside its buffers.
class YappEngine {
public:
    static constexpr int MaxRXSize = 100000;
    static constexpr int YAPPPacketSize = 128;
    static constexpr int Pause = 1000; // ms
    static constexpr int FileNameLimit = 199;
    static constexpr int PathLimit = 255;
    static constexpr int FrameBufferSize = 8192;

    explicit YappEngine(YappHost& host);

    bool transferActive() const { return TransferMode == 'Y'; }

    // The final piece of a read was 05 01 while no transfer ran.
    void StartYAPPReceive();
    // Received bytes while TransferMode is 'Y' (at most 4095 per call).
    void FeedYAPP(const char* data, int length);
    // Loads the file at `path` (UTF-8) and sends 05 01. Shows
    // "File %s not found\r" and returns false when it cannot be read.
    bool BeginYAPPSend(const QByteArray& path);

    // A new connection is established: no transfer, nothing buffered.
    void reset();

    // Where received files go: YAPPPath, or the user's download folder when
    // that is empty (made if missing).
    QString receiveDirectory() const;

    char TransferMode = 0;

private:
    YappHost& host;
    // The rest of the transfer state is the engine's own (see YappEngine.cpp).
};
