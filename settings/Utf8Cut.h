#pragma once

#include <QByteArray>

// Cuts UTF-8 text to at most `limit` bytes without splitting a character:
// a multi-byte sequence that would cross the limit is dropped whole.
QByteArray Utf8Cut(const QByteArray& text, int limit);
