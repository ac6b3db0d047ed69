#pragma once

#include <QByteArray>
#include <QList>

// The lines a Return sends: the typed text (a pasted block may hold line
// feeds) cut at each LF or CR LF, every piece ended by a CR instead. "a"
// gives "a\r"; an empty text gives one lone CR; "a\nb" and "a\r\nb\n" give
// "a\r" and "b\r": a line end at the very end sends no empty line.
QList<QByteArray> TypedLines(const QByteArray& typed);
