// Fuzz target: the YAPP engine as receiver. A send request has been seen, so
// the engine answered it; then arbitrary bytes from the far station arrive in
// arbitrary reads. Nothing may appear outside the receive directory, and only
// plain files inside it.

#include "FuzzCheck.h"
#include "RecordingYappHost.h"
#include "ScratchDirectory.h"
#include "YappFuzzRun.h"

#include "yapp/YappEngine.h"

#include <cstdint>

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
    RunYappInput(data, size, scratch().receiveDirectory(), start, true);
    scratch().checkAndClean(YappEngine::MaxRXSize);
    return 0;
}
