// Fuzz target: the YAPP engine as sender. A small file is being sent; then
// arbitrary bytes from the far station arrive in arbitrary reads. The engine
// answers each frame by its type, so the far station may also make it
// receive: nothing may appear outside the receive directory, and the file
// being sent stays as it is.

#include "FuzzCheck.h"
#include "RecordingYappHost.h"
#include "ScratchDirectory.h"
#include "YappFuzzRun.h"

#include "yapp/YappEngine.h"

#include <cstdint>

namespace {

// Two and a half data frames, so that a resume lands inside, between or
// beyond them.
constexpr int SendSize = 300;

ScratchDirectory& scratch()
{
    static ScratchDirectory directory;
    return directory;
}

QByteArray& sendPath()
{
    static QByteArray path;
    return path;
}

void start(YappEngine& engine, RecordingYappHost& host)
{
    FUZZ_CHECK(engine.BeginYAPPSend(sendPath()), "the file to send was not taken");
    FUZZ_CHECK(engine.transferActive(), "a YAPP send did not start");
    FUZZ_CHECK(host.lastFrame == QByteArray("\x05\x01", 2), "a YAPP send did not send 05 01");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QByteArray contents;
    for (int i = 0; i < SendSize; ++i)
        contents.append(char(i * 7 + 3));
    sendPath() = scratch().sendFile("SEND.TXT", contents);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunYappInput(data, size, scratch().receiveDirectory(), start, false);
    scratch().checkAndClean(YappEngine::MaxRXSize);
    return 0;
}
