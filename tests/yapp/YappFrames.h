#pragma once

#include <QByteArray>
#include <QString>

// The frames a far station sends, built byte by byte as the published YAPP
// protocol lays them out, for tests that play the other end.
namespace YappFrames {
QByteArray sendRequest();
QByteArray ack(char kind);
// 01 len name 00 size 00, then date 00 when `date` is given.
QByteArray header(const QByteArray& name, const QByteArray& size, const QByteArray& date = {});
// 02 len bytes [sum]; 256 bytes go out with length byte 00.
QByteArray data(const QByteArray& bytes, bool checksum = false);
// The whole file as data frames of `blockSize` bytes.
QByteArray blocks(const QByteArray& file, int blockSize, bool checksum = false);
QByteArray endOfFile();
QByteArray endOfTransfer();
QByteArray refusal(const QByteArray& reason);
QByteArray resume(const QByteArray& count, bool checksum);
QByteArray cancel(const QByteArray& reason);
// A 15 or 18 frame with a length byte that counts `text`.
QByteArray textFrame(char type, const QByteArray& text);
// Deterministic file contents that are not all alike.
QByteArray pattern(int size, int seed = 1);

// How RecordingYappHost lists a write and a message, for comparing logs.
QString writeLine(const QByteArray& bytes);
QString messageLine(const QByteArray& text);
// A file's bytes, or "<missing>" when it cannot be read.
QByteArray readFile(const QString& path);
} // namespace YappFrames
