#pragma once

#include <QByteArray>
#include <QList>

// The lines a Return sends: the typed text (a pasted block may hold line
// feeds) cut at each LF, every piece ended by a CR instead. "a" gives "a\r";
// an empty text gives one lone CR; "a\nb" gives "a\r" and "b\r".
QList<QByteArray> TypedLines(const QByteArray& typed);
