#pragma once

#include "stream/CharsetFallback.h"
#include "stream/TextRun.h"

#include <QByteArray>

class IdleBell;

// Turns the bytes of one pane (session text, or monitor text) into runs:
// lines end with CR, ESC and a code byte colour the text after them wherever
// they fall in a line, a NUL ends what is shown of its line, and no paragraph
// grows past MaxParagraph characters (longer text goes on in a new one).
//
// Terminal panes show an incomplete last line at once and replace it when the
// rest arrives (the pending line), turn BEL into a space and a bell once its
// line is complete, and ring the idle bell. Monitor panes show complete lines
// only: an incomplete one waits (MonitorCarry) until its CR arrives.
//
// Text is read by character, not by line (CharsetFallback): valid UTF-8 as
// UTF-8, bytes that are not valid UTF-8 in the fallback character set
// (stations that still send Latin-1 or IBM PC text). A UTF-8 character cut off at the end
// of the pending line waits for the rest, which replaces it. A line too long
// to wait whole is shown in heads cut at the same bytes however it arrived,
// never inside a character.
//
// A pending line that grows by plain text (no CR, colour code, NUL or bell)
// is extended where it stands: only its last bytes that may still be read
// otherwise are taken away and shown again, so that a line arriving a few
// bytes at a time costs what its bytes cost, not its length at every read.
//
// The runs depend only on the bytes, never on how they were cut into calls.
// One decoder per pane; no widgets.
class LineDecoder {
public:
    enum class Kind { Terminal, Monitor };

    static constexpr int MaxParagraph = TextRun::MaxParagraph;
    static constexpr int PendingKeep = 8000;   // bytes of an incomplete line that can be replaced
    static constexpr int CarryLimit = 2000;    // bytes an incomplete monitor line waits with
    static constexpr quint32 MonitorBlue = 0xFF0000C0; // code 0x11
    static constexpr quint32 MonitorRed = 0xFFC00000;  // every other code
    static constexpr quint32 Black = 0xFF000000;

    // `bells` and `enableColour` are the live flags (Bells, EnableColour);
    // `idleBell` is shared by every terminal pane, may be null. None is owned.
    LineDecoder(Kind kind, const int* bells, const qint32* enableColour,
                IdleBell* idleBell = nullptr);
    // Bells and colour on, no idle bell, until setFlags() says otherwise.
    explicit LineDecoder(Kind kind);
    void setFlags(const int* bells, const qint32* enableColour, IdleBell* idleBell);

    // The character set of bytes that are not valid UTF-8, one of
    // CharsetFallback's names. A UTF-8 name means none (invalid bytes show as replacement
    // marks); an unknown name gives the default. Text decoded from now on
    // uses it, the pending line too when it is replaced.
    static constexpr char DefaultCharset[] = "windows-1252";
    void setFallbackCharset(const QByteArray& name);
    // The fallback's name, "UTF-8" when there is none.
    QByteArray fallbackCharset() const;

    // Adds the runs for `length` bytes to `out`.
    void decode(const char* data, int length, TextRuns& out);

    // The program's own text (an echo, a message) in `colour`, CRs ending
    // paragraphs; with `newParagraph` it starts one of its own unless the
    // pane is empty. A pending line ends here: what it showed stays, and the
    // text completes it on screen.
    void localText(const QString& text, quint32 colour, bool newParagraph, TextRuns& out);

    // A new connection: the pending line stays shown as it is and is no
    // longer replaced.
    void dropPending();

    // The pane's last line has text and no end yet (a prompt, a line still
    // arriving): a message of the program's own starts a new line after it.
    bool lineOpen() const { return line.paragraphLength > 0; }

    // Bytes of the incomplete last line: shown and pending (terminal), or
    // waiting (monitor).
    int PendingLength() const { return int(pending.size()); }
    const QByteArray& pendingBytes() const { return pending; }

private:
    // Where a line stands: its colour, whether its start has been shown,
    // whether a NUL hid its rest, and how long the pane's last paragraph is.
    struct LineState {
        quint32 colour = TextRun::NoColour;
        bool continued = false;
        bool hidden = false;
        int paragraphLength = 0;
    };

    void decodeTerminal(const char* data, int length, TextRuns& out);
    void decodeMonitor(const char* data, int length, TextRuns& out);
    // Shows bytes that go on the pending line without changing how its
    // text so far is read; false: the line must be read again whole.
    bool extendPending(const char* data, int length, TextRuns& out);
    // Where the pending line's text may still be read otherwise.
    void notePendingTail();
    // Shows bytes of one line (its CR, if any, last) and returns the
    // characters added to the pane. `complete`: no more bytes of this part
    // will come (a complete line, a head); false for the pending line.
    int showLine(const char* data, int length, TextRuns& out, bool complete = true);
    QString toText(const char* data, int length, bool complete) const;
    // Shows one complete line of `length` bytes, its CR last; the start of
    // one with more than `headLimit` bytes before its CR in heads.
    void showComplete(const char* data, int length, int headLimit, TextRuns& out);
    // Shows the start of one line's `length` bytes in fixed heads while more
    // than `limit` remain; `beforeShow(offset, length)` sees each head first.
    // Returns the bytes shown.
    template <typename BeforeShow>
    int showHeads(const char* data, int length, int limit, TextRuns& out, BeforeShow beforeShow);
    void endLine();
    int showText(const QString& text, TextRuns& out);
    int endParagraph(TextRuns& out);
    void ringBells(char* data, int length, TextRuns& out);
    void setCode(unsigned char code);

    Kind kind;
    const int* bells;
    const qint32* enableColour;
    IdleBell* idleBell;
    CharsetFallback fallback;

    LineState line;
    QByteArray pending;
    // Terminal: the line state before the pending bytes were shown, and the
    // characters they showed.
    LineState beforePending;
    int shownLength = 0;
    // Terminal: where the pending line's tail starts (-1: the line cannot be
    // extended, it is read again whole), the characters the tail showed, and
    // the colour flag the line was shown with.
    int pendingTail = -1;
    int pendingTailChars = 0;
    qint32 pendingColour = 0;
    bool paneEmpty = true;
    QByteArray work;
};
