#pragma once

#include "session/TransferMeter.h"
#include "yapp/YappEngine.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;

// What a session does around its YAPP engine's transfers, whatever carries
// them: notices a transfer start and end, measures its rate, cancels one
// that hears nothing for the timeout, counts what the far end has not taken
// yet out of the progress, holds the lines typed meanwhile and sends (or
// drops) them at the end, and adds the summary line.
class TransferWatch : public QObject {
    Q_OBJECT

public:
    // What the watch needs from its session. All are set.
    struct Ends {
        std::function<qint64()> clock;  // steady milliseconds
        std::function<int()> timeout;   // seconds without data that end it; 0: never
        std::function<qint64()> unsent; // bytes written but not yet taken
        // A line of the program's own for the terminal pane (CR-ended);
        // with `ownLine` never glued onto a line still open.
        std::function<void(const QString& text, quint32 colour, bool ownLine)> line;
        // The echo of what the operator typed (held lines).
        std::function<void(const QString& text, quint32 colour)> echo;
        // Sends and echoes these lines, and empties the list.
        std::function<void(QList<QByteArray>& lines)> sendLines;
        // The link is up: held lines never go out on another one.
        std::function<bool()> connected;
        std::function<void(const QString& fileName, bool ended)> finished;
        std::function<void()> stateChanged;
        // Who took the bytes a send counts, for the status and the summary.
        std::function<QString()> receiver = [] { return QStringLiteral("the node"); };
    };
    static constexpr int TickMs = 250;
    // After a cancel, this long without frames ends the wait for the far
    // station's frames still on their way.
    static constexpr int DrainQuietMs = 3000;

    TransferWatch(YappEngine& yapp, Ends ends, QObject* parent = nullptr);

    // After anything that may have started or ended a transfer.
    void note();
    // Transfer data arrived from the far station. False when it comes after
    // a cancelled transfer's quiet spell: it is not the transfer's, and the
    // wait for its frames is over.
    bool dataArrived();
    // One turn of the timer: the next data frames, the stall check, the rate.
    void tick();
    YappEngine::Progress progress() const;
    QString statusText() const;
    // The operator's cancel.
    void cancel();
    // A line typed while the transfer runs, CR-ended pieces: echoed as held.
    void hold(const QList<QByteArray>& lines);
    // The link ends: a running transfer ends with it, `reason` shown, and
    // its held lines are dropped.
    void endWithLink(const QByteArray& reason);

private:
    void started();
    void ended();

    YappEngine& yapp;
    Ends ends;
    QTimer* timer;
    TransferMeter meter;
    YappEngine::Progress lastProgress; // as last measured, for the summary at its end
    qint64 lastData = 0;
    bool cancelledHere = false; // the running transfer was ended by this side
    bool running = false;
    QByteArray namedAs; // the running transfer's file name as last reported
    QList<QByteArray> heldLines; // typed during a transfer, sent after it
    QString heldLinesDropped;    // why held lines are not sent when it ends so
};
