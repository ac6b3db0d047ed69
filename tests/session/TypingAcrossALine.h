#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtTest>

// The node is sending a help line in its colour, then a last line (a prompt
// of some kind, or a plain line with its CR), and the operator types PORTS
// with the node's text cut at `cut` bytes; the rest then comes a byte at a
// time. Where the echo goes and what the pane shows in the end. Both the
// in-process test and the one through the slow link type into this.
namespace TypingAcrossALine {

inline const QByteArray help = "\x1b\x22how to take the next file you send\r";
inline const QString echo = QStringLiteral("FF000000:PORTS");
inline const QString helpColour = QStringLiteral("FF0000FF");
inline const QString nodeColour = QStringLiteral("FF4000C0");

// Bytes up to and with the help line's CR.
inline int lineEnd()
{
    return help.size();
}

// A prompt, as the operator reads one: after any trailing spaces, one of
// > } : # ?. Text cut at a word's end is not one.
inline bool promptLike(const QByteArray& line)
{
    int end = line.size();
    while (end > 0 && line.at(end - 1) == ' ')
        --end;
    return end > 0 && QByteArray(">}:#?").contains(line.at(end - 1));
}

// The node's line still open after its first `length` bytes.
inline QByteArray openLine(const QByteArray& text, int length)
{
    const QByteArray came = text.left(length);
    return came.mid(came.lastIndexOf('\r') + 1);
}

// After how many of the node's bytes the echo of a line typed at `cut`
// shows: at once when nothing is open or the open line ends like a prompt,
// else at the first byte that ends the line or makes it a prompt; -1: only
// once the line has been quiet long enough.
inline int echoAt(const QByteArray& text, int cut)
{
    for (int at = cut; at <= text.size(); ++at) {
        const QByteArray open = openLine(text, at);
        if (open.isEmpty() || promptLike(open))
            return at;
    }
    return -1;
}

inline bool echoWaits(const QByteArray& text, int cut)
{
    return echoAt(text, cut) != cut;
}

// The session's pending bytes once `length` bytes came and the echo shown
// after `echoAfter` (which ended the node's open line there).
inline int pendingAfter(const QByteArray& text, int length, int echoAfter)
{
    int start = text.left(length).lastIndexOf('\r') + 1;
    if (echoAfter >= start && echoAfter <= length)
        start = echoAfter;
    return length - start;
}

// The terminal pane once all of the text has come: the node's text in its
// colours, one entry per paragraph, the echo ending the paragraph it joins.
inline QStringList shownAfter(const QByteArray& text, int cut)
{
    const int echoAfter = echoAt(text, cut);
    QStringList lines;
    QStringList runs;
    QString run;
    QString colour = nodeColour;
    const auto endRun = [&] {
        if (!run.isEmpty())
            runs << colour + ':' + run;
        run.clear();
    };
    const auto endParagraph = [&] {
        endRun();
        lines << runs.join(QStringLiteral(" | "));
        runs.clear();
        colour = nodeColour;
    };
    for (int at = 0; at <= text.size(); ++at) {
        if (at == echoAfter) {
            endRun();
            runs << echo;
            endParagraph();
        }
        if (at == text.size())
            break;
        const char c = text.at(at);
        if (c == '\x1b') {
            endRun();
            colour = helpColour;
            ++at; // its code byte
        } else if (c == '\r') {
            endParagraph();
        } else {
            run += QLatin1Char(c);
        }
    }
    endRun();
    lines << runs.join(QStringLiteral(" | "));
    return lines;
}

// The rows: the text and where it is cut. The help line, plain text, is
// cut at every byte once; each kind of last line at every byte of its own.
inline void addRows()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("cut");
    const QList<QPair<const char*, QByteArray>> lastLines{
        {"brace and space", "SIM} "},  {"angle", "BBS>"},
        {"colon and space", "Name: "}, {"hash", "#"},
        {"question", "More? "},        {"plain line", "Type HELP for more\r"},
    };
    for (const auto& last : lastLines) {
        const QByteArray text = help + last.second;
        const int from = last == lastLines.first() ? 0 : lineEnd();
        for (int cut = from; cut <= text.size(); ++cut)
            QTest::addRow("%s, cut at %d", last.first, cut) << text << cut;
    }
}

} // namespace TypingAcrossALine
