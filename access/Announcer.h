#pragma once

#include "stream/TextRun.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QTimer;

// Gathers what a screen reader should say of text the operator is not
// looking at (a node's answer while typing in the input line, an inbound
// caller's lines) and of changes of state, and hands it on as one message
// per batch: text that arrives close together is said together, and a long
// batch is cut ("… and 180 more lines").
//
// The clock is milliseconds and may be set by tests, which then move the
// announcer on with tick(); otherwise a timer does.
class Announcer : public QObject {
    Q_OBJECT
public:
    using Source = const void*;

    // A batch is said once no text came for QuietMs, or MaxWaitMs after its
    // first text while text goes on arriving.
    static constexpr int QuietMs = 250;
    static constexpr int MaxWaitMs = 900;
    // A message says at most this many lines and characters of text.
    static constexpr int MaxLines = 20;
    static constexpr int MaxChars = 1500;
    static constexpr int MaxLineChars = 400;

    explicit Announcer(QObject* parent = nullptr);

    // Where messages go: the speaker.
    std::function<void(const QString&)> speak;

    // Milliseconds; unset: the monotonic clock, with a timer that flushes.
    void setClock(std::function<qint64()> msClock);

    // Runs of a pane, from `source` (the pane). With `spoken` false they
    // are only taken into account (the operator's echo, or a pane not
    // spoken): what they show is never said. `name` goes before the
    // source's text in a message, when not empty.
    void text(Source source, const TextRuns& runs, bool spoken, const QString& name = QString());
    // A change of state, said in the next message in its turn.
    void state(const QString& message);
    // `source` is gone: nothing more of it is said.
    void forget(Source source);

    // Says the batch when it is due; tests call it after moving the clock.
    void tick();
    // When the batch is due; -1: nothing is waiting.
    qint64 dueAt() const;
    // Says what waits now, due or not.
    void flush();

private:
    struct Lines {
        QString name;
        QString line;      // the line being shown, not yet ended
        QString heard;     // the start of it that was said or is not to be said
        QStringList ended; // ended lines not said yet
        // What of the line is still to be said. A pending line is taken away
        // and shown again with its rest: its start is not said again.
        QString unsaid() const
        {
            return (line.startsWith(heard) ? line.mid(heard.size()) : line).trimmed();
        }
    };
    struct Entry {
        Source source = nullptr; // null: a change of state
        QString message;
    };

    qint64 now() const;
    void arrived();
    void schedule();
    QString compose();

    std::function<qint64()> clock;
    QTimer* timer = nullptr;
    QHash<Source, Lines> sources;
    QList<Entry> waiting;
    qint64 firstAt = -1;
    qint64 lastAt = -1;
};
