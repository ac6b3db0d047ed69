#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The node is sending a help line in its colour, then its prompt, and the
// operator types PORTS with the node's text cut at `cut` bytes: where the
// echo may go and where it must end up. Both the in-process test and the one
// through the slow link type into this.
namespace TypingAcrossALine {

inline const QByteArray text = "\x1b\x22how to take the next file you send\rSIM} ";
inline const QString help = QStringLiteral("FF0000FF:how to take the next file you send");
inline const QString echo = QStringLiteral("FF000000:PORTS");
inline const QString prompt = QStringLiteral("FF4000C0:SIM} ");

// Bytes up to and with the help line's CR.
inline int lineEnd()
{
    return text.indexOf('\r') + 1;
}

// The echo waits: the node's line was still growing when Return came.
inline bool echoWaits(int cut)
{
    return cut > 0 && cut != lineEnd();
}

// The terminal pane once all of the text has come and fallen quiet.
inline QStringList shownAfter(int cut)
{
    if (cut == 0)
        return {echo, help, prompt};
    if (cut <= lineEnd())
        return {help, echo, prompt};
    return {help, prompt + " | " + echo, QString()};
}

} // namespace TypingAcrossALine
