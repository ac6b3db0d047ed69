// Fuzz target: the monitor field reader on arbitrary bytes, and the command
// built from whatever it read, read back.

#include "FuzzCheck.h"

#include "monitor/MonitorFlags.h"

#include <QByteArray>
#include <array>
#include <cstdint>

namespace {

constexpr int FlagCount = 6;
constexpr int CommandLimit = 76;
constexpr int FieldLimit = 79;
constexpr int Separators = 7;
constexpr int Backslashes = 4;

// Values no field can be mistaken for, so that an untouched flag shows.
MonitorFlags sentinel()
{
    MonitorFlags f;
    f.PortMask = 0xA5A5A5A5u;
    f.MonitorTX = 0x11111111;
    f.MonitorSupervisory = 0x22222222;
    f.MonitorNodes = 0x33333333;
    f.EnableColour = 0x44444444;
    f.MonitorUIOnly = 0x55555555;
    return f;
}

std::array<quint32, FlagCount> numbers(const MonitorFlags& f)
{
    return {f.PortMask,
            quint32(f.MonitorTX),
            quint32(f.MonitorSupervisory),
            quint32(f.MonitorNodes),
            quint32(f.EnableColour),
            quint32(f.MonitorUIOnly)};
}

bool isCommandByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ' ';
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray field(reinterpret_cast<const char*>(data), int(size));
    MonitorFlags flags = sentinel();
    const int read = LoadMonitorField(field, flags);
    FUZZ_CHECK(read >= 0 && read <= FlagCount, "the reader claims an impossible count");
    const auto before = numbers(sentinel());
    const auto after = numbers(flags);
    for (int i = read; i < FlagCount; ++i)
        FUZZ_CHECK(after[size_t(i)] == before[size_t(i)], "a flag after the last number changed");

    const QByteArray command = MonitorCommand(flags);
    FUZZ_CHECK(command.size() <= CommandLimit, "the monitor command is longer than 76 bytes");
    FUZZ_CHECK(command.startsWith(QByteArray(Backslashes, '\\')) && command.endsWith('\r'),
               "the monitor command is not four backslashes ... carriage return");
    const QByteArray body = command.mid(Backslashes, command.size() - Backslashes - 1);
    FUZZ_CHECK(body.count(' ') == Separators, "the monitor command does not hold eight numbers");
    for (const char c : body)
        FUZZ_CHECK(isCommandByte(c), "the monitor command holds a byte that is not lowercase hex");

    const QByteArray stored = MonitorFieldFromCommand(command);
    FUZZ_CHECK(stored.size() <= FieldLimit, "the monitor field does not fit its 79 bytes");
    MonitorFlags back;
    FUZZ_CHECK(LoadMonitorField(stored, back) == FlagCount,
               "the stored monitor field does not read back six flags");
    FUZZ_CHECK(numbers(back) == after, "the stored monitor field reads back other flags");
    return 0;
}
