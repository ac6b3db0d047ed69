/*
 * Plays the receiving side of the demultiplexer: each callback is checked against the framing's
 * rules and then recorded in `pieces`, so that two runs can be compared by bytes and order.
 * `transfer` decides which callbacks are allowed; startYappReceive and setTransfer switch it on,
 * and yappBytes switches it off when an end frame or an unknown type arrives. yappBytes gathers
 * one frame at a time in `frame` and asks frameSize when it is complete. `lastWasSession` ties an
 * activity call to the text before it, and `portCallsInList` follows the resets that open a port
 * list.
 */
#include "CheckingReceiveSink.h"

#include "FuzzCheck.h"

#include "yapp/YappCodes.h"

#include <cstring>

namespace {
constexpr char MonitorStart = char(0xFF);
constexpr char MonitorEnd = char(0xFE);
constexpr int PortCount = 32;
} // namespace

void CheckingReceiveSink::setTransfer(bool on)
{
    transfer = on;
    // A half-gathered frame is dropped whichever way the switch goes, so the next transfer starts
    // at a type byte.
    frame.clear();
}

void CheckingReceiveSink::add(DemuxPiece::Kind kind, const char* data, int length)
{
    // Yapp, Session and Monitor bytes join a like neighbour. The three kinds excluded here mark
    // events, so two port lists in a row stay two pieces.
    if (!pieces.empty() && pieces.back().kind == kind && kind != DemuxPiece::Kind::StartYapp &&
        kind != DemuxPiece::Kind::PortList && kind != DemuxPiece::Kind::TransferEnded) {
        pieces.back().bytes.append(data, length);
        return;
    }
    pieces.push_back({kind, QByteArray(data, length)});
}

int CheckingReceiveSink::frameSize() const
{
    // The frame must not be empty here. yappBytes calls this just after appending a byte, and has
    // already turned away unknown types, so the default covers the two-byte frames.
    switch (frame.at(0)) {
    case YappCodes::SOH: // a length byte, then that many
    case YappCodes::NAK:
    case YappCodes::CAN:
        return frame.size() < 2 ? 0 : 2 + uchar(frame.at(1));
    case YappCodes::STX: // length 0 stands for 256
        // A length byte of 0 makes a frame of 258 bytes here, while for SOH, NAK and CAN it makes
        // one of 2.
        return frame.size() < 2 ? 0 : 2 + (uchar(frame.at(1)) == 0 ? 256 : uchar(frame.at(1)));
    default:
        return 2;
    }
}

int CheckingReceiveSink::yappBytes(const char* data, int length)
{
    FUZZ_CHECK(transfer, "bytes went to YAPP while no transfer ran");
    FUZZ_CHECK(length > 0, "an empty piece of YAPP bytes");
    FUZZ_CHECK(!(frame.isEmpty() && data[0] == MonitorStart),
               "a 0xFF between two frames went to YAPP");
    int taken = 0;
    // `transfer` is tested again for each byte because an end frame clears it inside the loop; the
    // bytes behind that frame are then not counted as taken.
    while (taken < length && transfer) {
        if (frame.isEmpty()) {
            const uchar type = uchar(data[taken]);
            // The check above rules this out for the first byte, so at least one byte has been
            // taken when the loop stops here. A two-byte ACK frame followed by 0xFF returns 2.
            if (type == uchar(MonitorStart))
                break;
            const bool known = (type >= uchar(YappCodes::SOH) && type <= uchar(YappCodes::ACK)) ||
                               type == uchar(YappCodes::NAK) || type == uchar(YappCodes::CAN);
            if (!known) {
                transfer = false; // not taken: framed again as received data
                add(DemuxPiece::Kind::TransferEnded, nullptr, 0);
                break;
            }
        }
        frame.append(data[taken]);
        add(DemuxPiece::Kind::Yapp, data + taken, 1);
        ++taken;
        const int size = frameSize();
        // A size of 0 means the length byte has yet to come. The frame grows by one byte per
        // round, so it cannot jump past its size and equality is enough.
        if (size != 0 && frame.size() == size) {
            if (frame.at(0) == YappCodes::EOT) {
                transfer = false;
                add(DemuxPiece::Kind::TransferEnded, nullptr, 0);
            }
            frame.clear();
        }
    }
    // An unfinished frame stays in `frame` for the next call, which carries on from it without
    // looking for a type byte.
    heldFrame = frame.size();
    return taken;
}

void CheckingReceiveSink::startYappReceive()
{
    FUZZ_CHECK(!transfer, "a YAPP receive was started during a transfer");
    add(DemuxPiece::Kind::StartYapp, nullptr, 0);
    setTransfer(true);
}

void CheckingReceiveSink::sessionText(const char* data, int length)
{
    // Only a 05 that came before the operator started a send may still show.
    FUZZ_CHECK(!transfer || (length == 1 && data[0] == 0x05),
               "session text was shown during a transfer");
    FUZZ_CHECK(length > 0, "an empty piece of session text");
    FUZZ_CHECK(std::memchr(data, MonitorStart, size_t(length)) == nullptr,
               "session text holds 0xFF, which always starts a section or the port list");
    FUZZ_CHECK(std::memchr(data, 0, size_t(length)) == nullptr, "a NUL filler was shown");
    add(DemuxPiece::Kind::Session, data, length);
    lastWasSession = true;
}

void CheckingReceiveSink::sessionActivity()
{
    // Clearing the flag afterwards makes a second activity call for the same text fail too.
    FUZZ_CHECK(lastWasSession, "activity without session text right before it");
    lastWasSession = false;
}

void CheckingReceiveSink::monitorText(const char* data, int length)
{
    FUZZ_CHECK(length >= 0, "a monitor piece of negative length");
    // An empty piece is allowed and leaves no record, but it still separates session text from a
    // later activity call.
    if (length > 0) {
        FUZZ_CHECK(std::memchr(data, MonitorEnd, size_t(length)) == nullptr,
                   "monitor text holds the 0xFE that ends its section");
        add(DemuxPiece::Kind::Monitor, data, length);
    }
    lastWasSession = false;
}

void CheckingReceiveSink::setPortAction(int index, const QByteArray& label, bool visible,
                                        bool checked)
{
    // Every list first hides all 32 items in order, then shows its ports.
    if (!visible) {
        FUZZ_CHECK(label.isEmpty() && !checked, "a hidden port item with a label or a tick");
        // Hiding item 0 opens a new list: the calls of the last one are forgotten, and a fresh
        // PortList piece is added for the shown items to write into.
        if (index == 0) {
            portCalls.clear();
            portCallsInList = 0;
            add(DemuxPiece::Kind::PortList, nullptr, 0);
        }
        // Resets of 0, 1, 3 fail at 3, because only two were counted before it.
        FUZZ_CHECK(index == portCallsInList && index < PortCount,
                   "a port list did not begin by hiding every item in order");
        ++portCallsInList;
    } else {
        FUZZ_CHECK(portCallsInList == PortCount, "a port item shown before its list was reset");
        // This relies on the list's PortList piece still being the last one. Item 3 with label
        // "Port 3:X" and a tick adds the line "3 Port 3:X ticked".
        pieces.back().bytes +=
            QByteArray::number(index) + ' ' + label + (checked ? " ticked" : "") + '\n';
    }
    portCalls.push_back({index, label, visible, checked});
    lastWasSession = false;
}
