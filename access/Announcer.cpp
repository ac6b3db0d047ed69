#include "access/Announcer.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

qint64 monotonicMs()
{
    static QElapsedTimer started;
    if (!started.isValid())
        started.start();
    return started.elapsed();
}

} // namespace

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

void Announcer::text(Source source, const TextRuns& runs, bool spoken, const QString& name)
{
    Lines& lines = sources[source];
    lines.name = name;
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
    bool queued = false;
    for (const Entry& entry : qAsConst(waiting))
        queued = queued || entry.source == source;
    if (!queued)
        waiting.append({source, QString()});
    arrived();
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
}

void Announcer::arrived()
{
    const qint64 t = now();
    if (firstAt < 0)
        firstAt = t;
    lastAt = t;
    schedule();
}

qint64 Announcer::dueAt() const
{
    if (waiting.isEmpty())
        return -1;
    return qMin(lastAt + QuietMs, firstAt + MaxWaitMs);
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
    timer->start(int(qMax<qint64>(0, due - now())));
}

void Announcer::tick()
{
    const qint64 due = dueAt();
    if (due < 0)
        return;
    if (now() < due) {
        schedule();
        return;
    }
    flush();
}

void Announcer::flush()
{
    const QString message = compose();
    waiting.clear();
    firstAt = lastAt = -1;
    if (message.isEmpty())
        return;
    if (speak)
        speak(message);
    schedule();
}

QString Announcer::compose()
{
    // Every line of the batch in order, each source's together.
    QStringList all;
    for (const Entry& entry : qAsConst(waiting)) {
        if (!entry.source) {
            all.append(entry.message);
            continue;
        }
        auto found = sources.find(entry.source);
        if (found == sources.end())
            continue;
        Lines& lines = found.value();
        QStringList said = lines.ended;
        const QString shownPart = lines.unsaid();
        if (!shownPart.isEmpty())
            said.append(shownPart);
        lines.ended.clear();
        lines.heard = lines.line;
        if (said.isEmpty())
            continue;
        if (!lines.name.isEmpty())
            said.first() = lines.name + QStringLiteral(": ") + said.first();
        all += said;
    }
    QStringList kept;
    int chars = 0;
    for (const QString& line : qAsConst(all)) {
        if (kept.size() == MaxLines || (chars > 0 && chars + line.size() > MaxChars))
            break;
        QString cut = line;
        if (cut.size() > MaxLineChars)
            cut = cut.left(MaxLineChars) + QStringLiteral(" …");
        chars += cut.size();
        kept.append(cut);
    }
    const int more = all.size() - kept.size();
    if (more == 1)
        kept.append(tr("… and 1 more line"));
    else if (more > 1)
        kept.append(tr("… and %1 more lines").arg(more));
    return kept.join(QLatin1Char('\n'));
}
