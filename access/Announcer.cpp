#include "access/Announcer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <limits>

namespace {

qint64 monotonicMs()
{
    static QElapsedTimer started;
    if (!started.isValid())
        started.start();
    return started.elapsed();
}

// Due already: the batch it belonged to was said.
constexpr qint64 Past = std::numeric_limits<qint64>::min() / 2;

} // namespace

int Announcer::Lines::wordEnd() const
{
    const int from = line.startsWith(heard) ? int(heard.size()) : 0;
    for (int i = int(line.size()) - 1; i >= from; --i)
        if (line.at(i).isSpace())
            return i + 1;
    return from;
}

QString Announcer::Lines::words() const
{
    const int from = line.startsWith(heard) ? int(heard.size()) : 0;
    return line.mid(from, wordEnd() - from).trimmed();
}

Announcer::Announcer(QObject* parent) : QObject(parent), clock(monotonicMs)
{
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &Announcer::tick);
}

void Announcer::setClock(std::function<qint64()> msClock)
{
    clock = std::move(msClock);
    timer->stop();
    delete timer;
    timer = nullptr;
}

qint64 Announcer::now() const
{
    return clock();
}

bool Announcer::isHushed() const
{
    return hushed && hushed();
}

void Announcer::text(Source source, const TextRuns& runs, Speech speech, const QString& name)
{
    Lines& lines = sources[source];
    lines.name = name;
    const bool spoken = speech != Speech::Silent;
    if (spoken)
        lines.speech = speech;
    bool added = false;
    for (const TextRun& run : runs) {
        switch (run.kind) {
        case TextRun::Kind::Text:
            lines.line += run.text;
            if (!spoken)
                lines.heard = lines.line;
            break;
        case TextRun::Kind::ParagraphEnd: {
            const QString rest = lines.unsaid();
            if (!rest.isEmpty()) {
                lines.ended.append(rest);
                added = true;
            }
            lines.line.clear();
            lines.heard.clear();
            break;
        }
        case TextRun::Kind::RemoveShown:
            // A pending line taken away, to be shown again with what follows.
            lines.line.chop(qMin(run.count, int(lines.line.size())));
            break;
        case TextRun::Kind::Bell:
            break;
        }
    }
    if (spoken && !lines.unsaid().isEmpty())
        added = true;
    if (!added)
        return;
    lines.lastAt = now();
    bool queued = false;
    for (const Entry& entry : qAsConst(waiting))
        queued = queued || entry.source == source;
    if (!queued)
        waiting.append({source, QString()});
    arrived();
}

void Announcer::pace(Source source)
{
    sources[source].paced = true;
}

void Announcer::state(const QString& message)
{
    if (message.isEmpty())
        return;
    waiting.append({nullptr, message});
    arrived();
}

void Announcer::forget(Source source)
{
    sources.remove(source);
    for (int i = waiting.size() - 1; i >= 0; --i)
        if (waiting.at(i).source == source)
            waiting.removeAt(i);
    schedule();
}

void Announcer::arrived()
{
    const qint64 t = now();
    if (firstAt < 0)
        firstAt = t;
    lastAt = t;
    schedule();
}

qint64 Announcer::batchDue() const
{
    if (firstAt < 0)
        return Past;
    return qMin(lastAt + QuietMs, firstAt + MaxWaitMs);
}

qint64 Announcer::entryDue(const Entry& entry, qint64 t) const
{
    if (!entry.source)
        return batchDue();
    auto found = sources.constFind(entry.source);
    if (found == sources.constEnd())
        return -1;
    const Lines& lines = found.value();
    const bool wordsReady = !lines.ended.isEmpty() || !lines.words().isEmpty();
    qint64 due = -1;
    if (wordsReady)
        due = batchDue();
    else if (!lines.unsaid().isEmpty())
        due = lines.lastAt + HoldMs;
    if (due == -1)
        return -1;
    if (lines.slowed())
        due = qMax(due, lines.nextSayAt);
    if (lines.paced && isHushed())
        due = qMax(due, t + HushPollMs);
    return due;
}

qint64 Announcer::dueAt() const
{
    const qint64 t = now();
    qint64 due = -1;
    for (const Entry& entry : waiting) {
        const qint64 d = entryDue(entry, t);
        if (d != -1 && (due == -1 || d < due))
            due = d;
    }
    // Due since a batch already said: now.
    return due == -1 ? -1 : qMax(due, qint64(0));
}

void Announcer::schedule()
{
    if (!timer)
        return;
    const qint64 due = dueAt();
    if (due < 0) {
        timer->stop();
        return;
    }
    timer->start(int(qBound(qint64(0), due - now(), qint64(std::numeric_limits<int>::max()))));
}

void Announcer::tick()
{
    const qint64 due = dueAt();
    if (due == -1)
        return;
    const qint64 t = now();
    if (t < due) {
        schedule();
        return;
    }
    const QString message = compose(t, false);
    if (!message.isEmpty() && speak)
        speak(message);
    schedule();
}

void Announcer::flush()
{
    const QString message = compose(now(), true);
    if (!message.isEmpty() && speak)
        speak(message);
    schedule();
}

QString Announcer::shorten(const QString& line)
{
    if (line.size() <= MaxLineChars)
        return line;
    // At the last word that fits, unless that leaves little of the line.
    int cut = MaxLineChars;
    for (int i = MaxLineChars; i > MaxLineChars / 2; --i) {
        if (line.at(i).isSpace()) {
            cut = i;
            break;
        }
    }
    return line.left(cut).trimmed() + QStringLiteral(" …");
}

QString Announcer::compose(qint64 t, bool all)
{
    const bool batchReady = all || t >= batchDue();
    // Every line that is due, in order, each source's together.
    QList<std::pair<QString, bool>> lines; // a line, and whether it tells a state
    QList<Entry> kept;
    for (const Entry& entry : qAsConst(waiting)) {
        if (!entry.source) {
            if (batchReady)
                lines.append({entry.message, true});
            else
                kept.append(entry);
            continue;
        }
        auto found = sources.find(entry.source);
        if (found == sources.end())
            continue;
        Lines& source = found.value();
        if (source.paced && isHushed()) {
            kept.append(entry);
            continue;
        }
        if (source.slowed() && !all && t < source.nextSayAt) {
            kept.append(entry);
            continue;
        }
        QStringList said;
        if (batchReady) {
            said = source.ended;
            source.ended.clear();
        }
        if (all || t - source.lastAt >= HoldMs) {
            // Quiet long enough: the line as it stands, a prompt that waits.
            const QString rest = source.unsaid();
            if (!rest.isEmpty())
                said.append(rest);
            source.heard = source.line;
        } else if (batchReady) {
            const QString words = source.words();
            if (!words.isEmpty())
                said.append(words);
            source.heard = source.line.left(source.wordEnd());
        }
        if (!source.unsaid().isEmpty() || !source.ended.isEmpty())
            kept.append(entry);
        if (said.isEmpty())
            continue;
        if (source.slowed())
            source.nextSayAt = t + PaceMs;
        if (source.speech == Speech::Counted) {
            const int count = int(said.size());
            //: Spoken by the screen reader for a pane that had many lines at once
            said = QStringList{tr("%n new line(s)", "", count)};
        }
        if (!source.name.isEmpty())
            said.first() = source.name + QStringLiteral(": ") + said.first();
        for (const QString& line : qAsConst(said))
            lines.append({line, false});
    }
    waiting = kept;
    if (batchReady)
        firstAt = lastAt = -1;

    // A change of state is always said; text is cut to its first lines.
    QStringList spoken;
    int chars = 0;
    int more = 0;
    int textLines = 0;
    for (const auto& [line, isState] : qAsConst(lines)) {
        if (isState) {
            spoken.append(line);
            continue;
        }
        if (more > 0 || textLines == MaxLines || (chars > 0 && chars + line.size() > MaxChars)) {
            ++more;
            continue;
        }
        const QString cut = shorten(line);
        chars += cut.size();
        ++textLines;
        spoken.append(cut);
    }
    if (more == 1)
        spoken.append(tr("… and 1 more line"));
    else if (more > 1)
        spoken.append(tr("… and %1 more lines").arg(more));
    return spoken.join(QLatin1Char('\n'));
}
