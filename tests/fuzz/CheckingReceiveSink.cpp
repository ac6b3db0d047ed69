#include "CheckingReceiveSink.h"

#include "FuzzCheck.h"

#include <cstdint>
#include <cstring>

namespace {
constexpr char MonitorStart = char(0xFF);
constexpr char MonitorEnd = char(0xFE);
} // namespace

void CheckingReceiveSink::beginRead(const char* data, int length)
{
    readData = data;
    readLength = length;
    events.clear();
    portCalls.clear();
}

int CheckingReceiveSink::offsetOf(const char* data, int length) const
{
    FUZZ_CHECK(length >= 0, "a piece has a negative length");
    FUZZ_CHECK(readData != nullptr, "a piece was delivered outside a read");
    // Compared as addresses: a piece from anywhere else is the fault to catch.
    const auto begin = reinterpret_cast<std::uintptr_t>(readData);
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    FUZZ_CHECK(at >= begin && at + std::uintptr_t(length) <= begin + std::uintptr_t(readLength),
               "a piece lies outside the read it came from");
    return int(at - begin);
}

void CheckingReceiveSink::yappBytes(const char* data, int length)
{
    FUZZ_CHECK(transfer, "bytes went to YAPP while no transfer ran");
    events.push_back({DemuxEvent::Kind::Yapp, offsetOf(data, length), length});
}

void CheckingReceiveSink::startYappReceive()
{
    FUZZ_CHECK(!transfer, "a YAPP receive was started during a transfer");
    events.push_back({DemuxEvent::Kind::StartYapp, -1, 0});
    transfer = true;
}

void CheckingReceiveSink::sessionText(const char* data, int length)
{
    FUZZ_CHECK(!transfer, "session text was shown during a transfer");
    FUZZ_CHECK(length > 0, "an empty piece of session text");
    FUZZ_CHECK(std::memchr(data, MonitorStart, size_t(length)) == nullptr,
               "session text holds 0xFF, which always starts a section or the port list");
    FUZZ_CHECK(!(length == 1 && data[0] == 0), "a lone NUL filler was shown");
    events.push_back({DemuxEvent::Kind::Session, offsetOf(data, length), length});
}

void CheckingReceiveSink::sessionActivity()
{
    FUZZ_CHECK(!events.empty() && events.back().kind == DemuxEvent::Kind::Session,
               "activity without session text right before it");
    events.push_back({DemuxEvent::Kind::Activity, -1, 0});
}

void CheckingReceiveSink::monitorText(const char* data, int length)
{
    FUZZ_CHECK(!transfer, "monitor text was shown during a transfer");
    if (length > 0) {
        FUZZ_CHECK(std::memchr(data, MonitorEnd, size_t(length)) == nullptr,
                   "monitor text holds the 0xFE that ends its section");
    }
    events.push_back({DemuxEvent::Kind::Monitor, offsetOf(data, length), length});
}

void CheckingReceiveSink::setPortAction(int index, const QByteArray& label, bool visible,
                                        bool checked)
{
    if (portCalls.empty())
        events.push_back({DemuxEvent::Kind::PortList, -1, -1});
    portCalls.push_back({index, label, visible, checked});
}
