#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <functional>

class RecordingYappHost;
class YappEngine;

// One fuzz input played to a YAPP engine as the far station's reads (cut by
// InputCutter), checking after each read what must always hold: the frame
// buffer within bounds, and every end of a transfer switching monitoring
// back on, after a cancel once its frames still on their way are dropped
// (and, with `emptyAfterEnd`, leaving nothing buffered). `start`
// begins the transfer, and again when a read asks for a restart.
void RunYappInput(const uint8_t* data, size_t size, const QByteArray& receiveDirectory,
                  const std::function<void(YappEngine&, RecordingYappHost&)>& start,
                  bool emptyAfterEnd);
