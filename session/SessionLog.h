#pragma once

#include <QCoreApplication>
#include "stream/TextRun.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

// The plain-text log of one pane: builds each line from the pane's runs as
// it is shown (colours dropped, a replaced pending line taken back) and
// appends it, once complete, with its local time to FOLDER/YYYY-MM-DD-NAME.log
// (a new file each day, by the date of the line), flushing at once so a
// crash loses at most the incomplete line.
//
// A file that cannot be opened or written is reported once (add() returns
// the message); the rest of that day's lines for it are dropped and the next
// day's file is tried again. No widgets.
class SessionLog {
    Q_DECLARE_TR_FUNCTIONS(SessionLog)

public:
    using Clock = std::function<QDateTime()>;
    // The mark of the program's own side: its notices and the operator's lines.
    static constexpr char OursMark[] = "ours";

    // Local time now unless a clock is given (tests).
    explicit SessionLog(Clock clock = Clock());

    void setClock(Clock clock);
    // Where the lines go from now on; a new place closes the old file and
    // forgets its failure.
    void setPlace(const QString& folder, const QString& name);
    QString folder() const { return logFolder; }

    // Takes the runs a pane was given. Complete lines are written when
    // `keep` (the KeepLogs switch), dropped otherwise. Returns a message for
    // a file that has just failed, else an empty text. With a `mark` (who
    // wrote the text: a caller's call, or our side) each line written starts
    // with the marks of everyone who wrote part of it, as "[G4XYZ] " or
    // "[G4XYZ+ours] ".
    QString add(const TextRuns& runs, bool keep, const QString& mark = QString());
    // The same, placed first (only while kept, as this runs for every piece
    // of text) in logsRoot()/`folder`, a path of safeName() parts.
    QString addUnder(const QString& folder, const QString& name, const TextRuns& runs, bool keep,
                     const QString& mark = QString());
    // Forgets the incomplete line (a new connection in a reused window).
    void dropLine()
    {
        line.clear();
        lineMarks.clear();
    }

    // The file lines of `date` go to.
    QString pathFor(const QDate& date) const;

    // The folder of every log: AppDataLocation/logs.
    static QString logsRoot();
    // A host name or call as a single folder or file name part: '/', '\' and
    // control characters become '_', so does each "..", and a name that is
    // then empty or "." is "_".
    static QString safeName(const QString& name);
    // The folder of a node's logs under logsRoot(): one per host entry and
    // port, "HOST-PORT", so that nodes on one host keep apart.
    static QString hostFolder(const QString& host, quint16 port);

private:
    QString writeLine(const QDateTime& when, const QString& text);

    Clock clock;
    QString logFolder;
    QString logName;
    QString line;
    QStringList lineMarks; // who wrote the line so far, in order
    QFile file;
    QDate fileDate;   // the day `file` is open for
    QDate failedDate; // the day whose file failed; its lines are dropped
};
