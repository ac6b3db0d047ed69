#pragma once

#include "SampleFile.h"
#include "yapp/YappCodes.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

// The far station at the other end of a YAPP transfer, as published YAPP
// stations behave: as sender it offers a file (plain or with checksums, in
// blocks of up to 256 bytes) and waits for each answer; as receiver it answers
// a send request, accepts, resumes, refuses or cancels as asked, collects the
// data and checks the checksums. It speaks only frames: the session gives it
// the bytes of each frame and sends what it emits.
class FarStation : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultBlockSize = 250;
    static constexpr int MaxBlockSize = 256; // sent with length byte 0
    static constexpr qint64 MaxReceiveSize = 16 * 1024 * 1024;
    static constexpr int SendInitRetryMs = 5000;
    static constexpr int SendInitTries = 3;
    static constexpr int AnswerTimeoutMs = 30000;
    static constexpr int CancelAckTimeoutMs = 5000;
    static constexpr int PaddedSizeWidth = 7;
    static constexpr int MaxReasonLength = 200;

    // Frame type bytes.
    static constexpr char Soh = YappCodes::SOH;
    static constexpr char Stx = YappCodes::STX;
    static constexpr char Etx = YappCodes::ETX;
    static constexpr char Eot = YappCodes::EOT;
    static constexpr char Enq = YappCodes::ENQ;
    static constexpr char Ack = YappCodes::ACK;
    static constexpr char Nak = YappCodes::NAK;
    static constexpr char Can = YappCodes::CAN;

    struct SendOptions {
        SampleFile file;
        bool offerChecksums = false; // a DOS date field in the header
        int blockSize = DefaultBlockSize;
        bool padSize = false; // size field right-justified with spaces
    };

    enum class ReceiveMode { Plain, Checksums, Resume, Refuse, Cancel };

    struct ReceiveOptions {
        ReceiveMode mode = ReceiveMode::Plain;
        qint64 resumeOffset = 0;
        bool resumeChecksums = false;
        QByteArray reason; // for Refuse
    };

    explicit FarStation(QObject* parent = nullptr);

    // Sends the send request and waits for the receiver to be ready.
    void startSending(const SendOptions& options);
    // A send request has arrived: answers that it is ready.
    void startReceiving(const ReceiveOptions& options);

    // Takes one frame from the front of the bytes: returns how many bytes it
    // took, or 0 while the frame is not complete. Any split of the input works.
    int takeFrame(const char* data, int length);

    // Data frames waiting to go out (the session takes them as the socket
    // drains; the end-of-file frame follows the last).
    bool hasData() const { return m_state == State::SendingData; }
    QByteArray takeData(int maxBytes);

    bool isFinished() const { return m_state == State::Finished; }

    // The terminal has left the transfer without a last frame (it turned
    // monitoring back on): ends it with a report.
    void abandon();

    // The data frame the sender builds, with its checksum byte when asked.
    static QByteArray dataFrame(const char* data, int length, bool checksum);
    static QByteArray header(const QByteArray& name, qint64 size, bool padSize,
                             const QByteArray& dateField);

signals:
    // A frame to send; "alone" ones must end the read they arrive in.
    void frameOut(const QByteArray& frame, bool alone);
    void dataPending();
    // The transfer is over; the report is one line of text without CR.
    void finished(const QByteArray& report, bool success);

private:
    enum class State {
        Idle,
        WaitReady,
        WaitHeaderAnswer,
        SendingData,
        WaitEofAck,
        WaitEndAck,
        WaitHeader,
        ReceivingData,
        WaitEnd,
        WaitCancelAck,
        Finished,
    };

    void handleFrame(char type, uchar second, const QByteArray& payload);
    void handleAck(uchar code);
    void handleHeader(const QByteArray& payload);
    void handleData(const QByteArray& payload, int dataLength);
    void handleEndOfFile();
    void handleNak(const QByteArray& payload);
    void handleCancel(const QByteArray& payload);
    void handleUnexpected(char type);
    void onTimeout();
    void cancel(const QByteArray& reason, const QByteArray& report);
    void finish(const QByteArray& report, bool success);
    void startData(bool checksums);
    void restartTimer(int ms);
    QByteArray receivedSummary() const;
    qint64 expectedBytes() const;
    static QByteArray frameWithText(char type, const QByteArray& text);
    static QByteArray printable(const QByteArray& text);

    State m_state = State::Idle;
    bool m_sender = false;
    bool m_checksums = false;
    QTimer m_timer;
    int m_sendInitTries = 0;

    // Sending.
    SendOptions m_send;
    qint64 m_offset = 0;
    qint64 m_resumedAt = -1;

    // Receiving.
    ReceiveOptions m_receive;
    QByteArray m_name;
    qint64 m_announced = 0;
    QByteArray m_received;
    int m_dataFrames = 0;
    QByteArray m_cancelReport;
};
