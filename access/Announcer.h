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
// batch is cut to its first lines ("… and 180 more lines").
//
// An unfinished line is said up to its last word; the last word waits for
// the line's end or for HoldMs without new text, so that a slow link does
// not cut a call or a word in two. A pane the operator is reading is not
// read over: its batch is said as a count ("3 new lines"), at most once
// every PaceMs. A paced source (the monitor) is said at most once every
// PaceMs too, and not at all while `hushed` says so (a menu or a dialog is
// open); what it showed meanwhile is said after, cut as any batch.
//
// The clock is milliseconds and may be set by tests, which then move the
// announcer on with tick(); otherwise a timer does.
class Announcer : public QObject {
    Q_OBJECT
public:
    using Source = const void*;

    // How a source's text is taken.
    enum class Speech {
        Silent,  // shown but never said (the operator's echo, a pane not spoken)
        Said,    // said
        Counted, // the pane is being read: only how many lines came is said
    };

    // A batch is said once no text came for QuietMs, or MaxWaitMs after its
    // first text while text goes on arriving.
    static constexpr int QuietMs = 250;
    static constexpr int MaxWaitMs = 900;
    // The last word of an unfinished line waits this long without new text.
    static constexpr int HoldMs = 2000;
    // A message says at most this many lines and characters of text, and
    // then how many lines it left out.
    static constexpr int MaxLines = 5;
    static constexpr int MaxChars = 300;
    static constexpr int MaxLineChars = 160;
    // A paced source is said at most once in this time.
    static constexpr int PaceMs = 5000;
    // While hushed, how often the timer looks again.
    static constexpr int HushPollMs = 500;

    explicit Announcer(QObject* parent = nullptr);

    // Where messages go: the speaker.
    std::function<void(const QString&)> speak;
    // While it says true, paced sources wait. Unset: never.
    std::function<bool()> hushed;

    // Milliseconds; unset: the monotonic clock, with a timer that flushes.
    void setClock(std::function<qint64()> msClock);

    // Runs of a pane, from `source` (the pane), taken as `speech` says.
    // `name` goes before the source's text in a message, when not empty.
    void text(Source source, const TextRuns& runs, Speech speech, const QString& name = QString());
    void text(Source source, const TextRuns& runs, bool spoken, const QString& name = QString())
    {
        text(source, runs, spoken ? Speech::Said : Speech::Silent, name);
    }
    // `source` is said at most once every PaceMs, and waits while hushed.
    void pace(Source source);
    // A change of state, said in the next message in its turn.
    void state(const QString& message);
    // `source` is gone: nothing more of it is said.
    void forget(Source source);

    // Says what is due; tests call it after moving the clock.
    void tick();
    // When something is due; -1: nothing is waiting.
    qint64 dueAt() const;
    // Says what waits now, due or not, but a hushed source.
    void flush();

private:
    struct Lines {
        QString name;
        QString line;      // the line being shown, not yet ended
        QString heard;     // the start of it that was said or is not to be said
        QStringList ended; // ended lines not said yet
        Speech speech = Speech::Said;
        bool paced = false;
        qint64 lastAt = -1;    // when its last text came
        qint64 nextSayAt = -1; // paced: not said before this
        // Said at most once every PaceMs: the monitor, and a count, which
        // should not keep breaking into the operator's reading.
        bool slowed() const { return paced || speech == Speech::Counted; }
        // What of the line is still to be said. A pending line is taken away
        // and shown again with its rest: its start is not said again.
        QString unsaid() const
        {
            return (line.startsWith(heard) ? line.mid(heard.size()) : line).trimmed();
        }
        // How much of the line may be said before it ends: up to its last
        // space. Nothing new when its last word is all there is.
        int wordEnd() const;
        // The unsaid words up to there.
        QString words() const;
    };
    struct Entry {
        Source source = nullptr; // null: a change of state
        QString message;
    };

    qint64 now() const;
    void arrived();
    void schedule();
    bool isHushed() const;
    qint64 batchDue() const;
    qint64 entryDue(const Entry& entry, qint64 t) const;
    QString compose(qint64 t, bool all);
    static QString shorten(const QString& line);

    std::function<qint64()> clock;
    QTimer* timer = nullptr;
    QHash<Source, Lines> sources;
    QList<Entry> waiting;
    qint64 firstAt = -1;
    qint64 lastAt = -1;
};
