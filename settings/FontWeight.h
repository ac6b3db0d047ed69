#pragma once

// Font weights between the two scales in use: the stored one, Qt 5's 0 to 99
// (50 normal, 75 bold), which settings files have always held, and the
// OpenType scale of 1 to 1000 (400 normal, 700 bold) that Qt 6 fonts use.
// Each named weight of one scale is the same named weight of the other;
// weights between two named ones are placed in proportion.
namespace FontWeight {

constexpr int StoredMin = 0;
constexpr int StoredMax = 99;
constexpr int OpenTypeMin = 1;
constexpr int OpenTypeMax = 1000;

// The OpenType weight of a stored one (taken into 0 to 99 first).
int toOpenType(int stored);
// The stored weight of an OpenType one (taken into 1 to 1000 first).
int toStored(int openType);

} // namespace FontWeight
