// libFuzzer target: any bytes from a far station, in any split, against a
// receiving or a sending engine. The buffer bound and the receive directory
// must hold; the sanitizers catch any read or write outside a buffer.
#include "RecordingYappHost.h"
#include "yapp/YappEngine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {
struct Folders {
    QTemporaryDir tmp;
    QString rx = tmp.filePath("rx");
    QString source = tmp.filePath("SEND.BIN");
    Folders()
    {
        QDir().mkpath(rx);
        QFile f(source);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(1000, 'y'));
    }
};

bool onlyInside(const QString& base, const QString& rx)
{
    QDirIterator it(base, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        if (entry.endsWith("/SEND.BIN") || entry == rx)
            continue;
        if (QFileInfo(entry).path() != rx)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folders folders;
    if (size < 2)
        return 0;
    RecordingYappHost host;
    host.path = folders.rx.toUtf8();
    YappEngine engine(host);
    if (data[0] & 1)
        engine.BeginYAPPSend(folders.source.toUtf8());
    else
        engine.StartYAPPReceive();
    const int chunk = 1 + data[1] * 16;
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    const int length = int(size - 2);
    for (int at = 0; at < length && engine.transferActive(); at += chunk) {
        engine.FeedYAPP(bytes + at, std::min(chunk, length - at));
        if (engine.frameBufferLength() >= 259)
            std::abort();
    }
    if (!onlyInside(folders.tmp.path(), folders.rx))
        std::abort();
    QDir(folders.rx).removeRecursively();
    QDir().mkpath(folders.rx);
    return 0;
}
