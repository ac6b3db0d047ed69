// Fuzz target: the YAPP engine as receiver. A send request has been seen, so
// the engine answered it; then arbitrary bytes from the far station arrive in
// arbitrary reads. Nothing may appear outside the receive directory, and only
// plain files inside it.

#include "FuzzCheck.h"
#include "InputCutter.h"
#include "RecordingYappHost.h"
#include "ScratchDirectory.h"
#include "YappFuzzFlags.h"

#include "yapp/YappEngine.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

ScratchDirectory& scratch()
{
    static ScratchDirectory directory;
    return directory;
}

void start(YappEngine& engine, RecordingYappHost& host)
{
    const int off = host.monitorOff;
    engine.StartYAPPReceive();
    FUZZ_CHECK(engine.transferActive(), "a YAPP receive did not start");
    FUZZ_CHECK(host.lastFrame == QByteArray("\x06\x01", 2),
               "a YAPP receive was not answered 06 01");
    FUZZ_CHECK(host.monitorOff == off + 1, "a YAPP receive left the monitor stream on");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        RecordingYappHost host(scratch().receiveDirectory());
        YappEngine engine(host);
        start(engine, host);
        InputCutter cutter(data, size);
        InputCutter::Read read;
        while (cutter.next(&read)) {
            if (read.flags & YappFuzzFlags::NewConnection)
                engine.reset();
            if ((read.flags & YappFuzzFlags::Restart) && !engine.transferActive())
                start(engine, host);
            // Exactly the read: any look beyond it is a heap overflow.
            std::unique_ptr<char[]> buffer(new char[size_t(read.length)]);
            std::memcpy(buffer.get(), read.data, size_t(read.length));
            const bool wasActive = engine.transferActive();
            const int on = host.monitorOn;
            engine.FeedYAPP(buffer.get(), read.length);
            FUZZ_CHECK(engine.frameBufferLength() >= 0 &&
                           engine.frameBufferLength() <= YappEngine::FrameBufferSize,
                       "the frame buffer holds more than it can");
            if (wasActive && !engine.transferActive()) {
                FUZZ_CHECK(host.monitorOn > on, "a transfer ended without the monitor command");
                FUZZ_CHECK(engine.frameBufferLength() == 0,
                           "bytes are left buffered after a transfer ended");
            }
        }
    }
    scratch().checkAndClean(YappEngine::MaxRXSize);
    return 0;
}
