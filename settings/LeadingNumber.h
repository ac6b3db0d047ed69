#pragma once

#include <QByteArray>

// The decimal number at the start of `text`, read the way the port field of
// a host entry has always been read: optional leading white space and sign,
// then digits up to the first other character; no digits give 0. A number
// beyond the range of int gives INT_MAX or INT_MIN.
int LeadingNumber(const QByteArray& text);
