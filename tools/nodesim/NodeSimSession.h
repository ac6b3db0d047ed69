#pragma once

#include "FarStation.h"
#include "FloodSource.h"
#include "MonitorRequest.h"
#include "MonitorTraffic.h"
#include "NodeSimOptions.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

class QTcpSocket;

// One client of the simulated node: its login, its typed commands, its
// monitor flags and monitor stream, a flood in progress, and a YAPP transfer
// with the far station. Output goes through one queue so that the pieces the
// terminal must see at the end of a read (the port list, the send request)
// get a write of their own, and so that large outputs are written only as the
// socket drains.
class NodeSimSession : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxLineLength = 1024;
    static constexpr int MaxUserLength = 20;
    // The pause before and after a write that must arrive as a read of its
    // own. TCP may still merge writes when the reader is slow.
    static constexpr int SeparateWriteGapMs = 50;
    static constexpr qint64 HighWaterBytes = 256 * 1024;
    static constexpr int RefillBytes = 64 * 1024;
    // After a transfer the terminal's next line (it sends its monitor command
    // when its transfer ends) shows that it reads session text again; without
    // one, the report goes out after this long.
    static constexpr int ResyncFallbackMs = 3000;

    NodeSimSession(QTcpSocket* socket, const NodeSimOptions& options, QObject* parent = nullptr);
    ~NodeSimSession() override;

signals:
    void closed();

private:
    enum class Phase { Login, Command, Transfer, Resync, Closing };

    void onReadyRead();
    void processInput();
    int takeNormalInput(int pos);
    int takeTransferInput(int pos);
    int takeLine(int pos, QByteArray* line);

    void handleLoginLine(const QByteArray& line);
    void handleLine(const QByteArray& line);
    void handleMonitorLine(const QByteArray& line);
    void runCommand(const QByteArray& line);
    void runFlood(const QList<QByteArray>& args);
    void runYsend(const QList<QByteArray>& args);
    void runYrecv(const QByteArray& rest);

    void beginTransfer();
    void beginReceive();
    void onTransferFinished(const QByteArray& report, bool success);
    void endResync();

    void send(const QByteArray& data);
    void sendAlone(const QByteArray& data);
    void answer(const QByteArray& text);
    void closeAfterOutput();
    void pump();
    void writeNow(const QByteArray& data);
    void hold(int ms);

    void onMonitorTick();
    bool monitorFlowing() const;

    struct Chunk {
        QByteArray data;
        bool alone;
    };

    QTcpSocket* m_socket;
    NodeSimOptions m_options;
    Phase m_phase = Phase::Login;
    int m_loginLines = 0;
    QByteArray m_user;
    QByteArray m_input;
    bool m_skipLineFeed = false;

    MonitorRequest m_monitor;
    MonitorTraffic m_traffic;
    QTimer m_monitorTimer;

    std::unique_ptr<FloodSource> m_flood;
    FarStation* m_station = nullptr;
    std::optional<FarStation::ReceiveOptions> m_armedReceive;
    QByteArray m_pendingReport;
    QTimer m_resyncTimer;

    QList<Chunk> m_queue;
    QTimer m_holdTimer;
    bool m_holding = false;
    QElapsedTimer m_sinceWrite;
    bool m_closeWhenDrained = false;
};
