#pragma once

#include "stream/TextRun.h"

#include <QDateTime>

// Puts the time of arrival at the head of each line a pane shows: "HH:MM "
// or "HH:MM:SS ", in the pane's own text colour. A line shown while still
// incomplete keeps the stamp of its first piece when the decoder takes it
// away and shows it again whole. The runs a log reads are not touched: the
// stamps are the pane's alone.
class PaneStamper {
public:
    enum class Format { Off, Minutes, Seconds };

    // The stored names "off", "minutes", "seconds"; anything else is Off.
    static Format formatNamed(const QString& name);
    static QString formatName(Format format);

    Format format() const { return shown; }
    // From now on; `atLineStart` says whether the pane's last line is empty
    // (a stamp then goes before its first text), else the line already
    // shown is left without one.
    void setFormat(Format format, bool atLineStart);
    // The pane was emptied: the next text starts a line.
    void reset();

    // `runs` with the stamps put in, as of `now`.
    TextRuns stamp(const TextRuns& runs, const QDateTime& now);

private:
    Format shown = Format::Off;
    bool stamped = false; // the current line has its stamp
    int shownInLine = 0;  // characters of text shown in it after the stamp
};
