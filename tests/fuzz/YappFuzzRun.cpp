#include "YappFuzzRun.h"

#include "FuzzCheck.h"
#include "InputCutter.h"
#include "RecordingYappHost.h"
#include "YappFuzzFlags.h"

#include "yapp/YappEngine.h"

#include <cstring>
#include <memory>

void RunYappInput(const uint8_t* data, size_t size, const QByteArray& receiveDirectory,
                  const std::function<void(YappEngine&, RecordingYappHost&)>& start,
                  bool emptyAfterEnd)
{
    RecordingYappHost host(receiveDirectory);
    YappEngine engine(host);
    start(engine, host);
    InputCutter cutter(data, size);
    InputCutter::Read read;
    // Monitor commands sent before the engine last took the stream.
    int onBefore = host.monitorOn;
    while (cutter.next(&read)) {
        if (read.flags & YappFuzzFlags::NewConnection)
            engine.reset();
        if ((read.flags & YappFuzzFlags::Restart) && !engine.transferActive())
            start(engine, host);
        // Exactly the read: any look beyond it is a heap overflow.
        std::unique_ptr<char[]> buffer(new char[size_t(read.length)]);
        std::memcpy(buffer.get(), read.data, size_t(read.length));
        const bool wasTaking = engine.takesBytes();
        if (!wasTaking)
            onBefore = host.monitorOn;
        engine.FeedYAPP(buffer.get(), read.length);
        FUZZ_CHECK(engine.frameBufferLength() >= 0 &&
                       engine.frameBufferLength() <= YappEngine::FrameBufferSize,
                   "the frame buffer holds more than it can");
        // A cancelled transfer switches monitoring back on once the frames
        // still on their way are dropped.
        if (wasTaking && !engine.takesBytes()) {
            FUZZ_CHECK(host.monitorOn > onBefore, "a transfer ended without the monitor command");
            if (emptyAfterEnd)
                FUZZ_CHECK(engine.frameBufferLength() == 0,
                           "bytes are left buffered after a transfer ended");
        }
    }
}
