/*
 * Turns a pane's runs into dated log lines. Runs given to add() edit an unfinished line in memory;
 * a paragraph end stamps that line and hands it to writeLine(), which opens the day's file when
 * needed and appends to it. Lines are kept only once setPlace() has given a folder, which
 * addUnder() does on the way. Failures come back as text for the caller to show, and a remembered
 * date keeps them from being repeated.
 */
#include "session/SessionLog.h"

#include <QDir>
#include <QStandardPaths>

SessionLog::SessionLog(Clock c)
{
    setClock(std::move(c));
}

void SessionLog::setClock(Clock c)
{
    // An empty std::function would throw when called, so the system's local time takes its place.
    clock = c ? std::move(c) : Clock([] { return QDateTime::currentDateTime(); });
}

void SessionLog::setPlace(const QString& folder, const QString& name)
{
    // addUnder() comes through here for each piece of text: without this return the file would be
    // reopened for each line, and a failure, its date forgotten, reported again and again.
    if (folder == logFolder && name == logName)
        return;
    file.close();
    fileDate = QDate();
    failedDate = QDate();
    logFolder = folder;
    logName = name;
}

QString SessionLog::pathFor(const QDate& date) const
{
    return logFolder + QLatin1Char('/') + date.toString(QStringLiteral("yyyy-MM-dd")) +
           QLatin1Char('-') + logName + QStringLiteral(".log");
}

QString SessionLog::addUnder(const QString& folder, const QString& name, const TextRuns& runs,
                             bool keep, const QString& mark)
{
    if (keep)
        setPlace(logsRoot() + QLatin1Char('/') + folder, name);
    return add(runs, keep, mark);
}

QString SessionLog::add(const TextRuns& runs, bool keep, const QString& mark)
{
    if (!keep) {
        // Every piece of text comes here: with logging off nothing is kept.
        line.clear();
        lineMarks.clear();
        if (file.isOpen())
            file.close(); // nothing holds a file open while logging is off
        return QString();
    }
    QString error;
    for (const TextRun& run : runs) {
        switch (run.kind) {
        case TextRun::Kind::Text:
            line += run.text;
            if (!mark.isEmpty() && !run.text.isEmpty() && !lineMarks.contains(mark))
                lineMarks.append(mark);
            break;
        // Takes back the last `count` characters: "abc" with a count of 2 leaves "a". The marks
        // stay.
        case TextRun::Kind::RemoveShown:
            line.chop(run.count);
            break;
        case TextRun::Kind::ParagraphEnd:
            if (!logFolder.isEmpty()) {
                const QString marks = lineMarks.isEmpty()
                                          ? QString()
                                          : QLatin1Char('[') + lineMarks.join(QLatin1Char('+')) +
                                                QStringLiteral("] ");
                // The clock is read as the line ends, so its time and its file are those of
                // completion, not of the first character.
                const QString failed = writeLine(clock(), marks + line);
                // One call may complete several lines; the first failure is the one returned.
                if (error.isEmpty())
                    error = failed;
            }
            line.clear();
            lineMarks.clear();
            break;
        case TextRun::Kind::Bell:
            break;
        }
    }
    return error;
}

QString SessionLog::writeLine(const QDateTime& when, const QString& text)
{
    const QDate date = when.date();
    if (date == failedDate)
        return QString();
    // Switching logging off closes the file but leaves fileDate as it was, so the date alone
    // cannot tell whether an open is needed.
    if (date != fileDate || !file.isOpen()) {
        file.close();
        fileDate = date;
        file.setFileName(pathFor(date));
        QDir().mkpath(logFolder); // if it fails, the open below says why
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            failedDate = date;
            return tr("Log file %1 cannot be written: %2\r")
                .arg(file.fileName(), file.errorString());
        }
    }
    const QByteArray bytes =
        (when.toString(QStringLiteral("HH:mm:ss ")) + text + QLatin1Char('\n')).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Read before close(), which resets the error string.
        const QString reason = file.errorString();
        file.close();
        failedDate = date;
        return tr("Log file %1 cannot be written: %2\r").arg(file.fileName(), reason);
    }
    return QString();
}

QString SessionLog::logsRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/logs");
}

QString SessionLog::hostFolder(const QString& host, quint16 port)
{
    return safeName(QStringLiteral("%1-%2").arg(host).arg(port));
}

QString SessionLog::safeName(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const bool control =
            c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
        safe += (c == QLatin1Char('/') || c == QLatin1Char('\\') || control) ? QLatin1Char('_') : c;
    }
    // Separators are gone by now: "a/../b" is "a_.._b" here and becomes "a___b", while "..."
    // becomes "_.".
    safe.replace(QStringLiteral(".."), QStringLiteral("_"));
    if (safe.isEmpty() || safe == QLatin1String("."))
        safe = QStringLiteral("_");
    return safe;
}
