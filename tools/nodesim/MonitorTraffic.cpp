/*
 * Invents radio frames and turns those that pass the client's filter into monitor text. nextTick()
 * draws candidates from nextFrame(), tests them with passes() and formats the survivors. Frame
 * contents, batch sizes and nextIntervalMs() all draw on the one generator through pick(), so
 * adding, removing or reordering a draw changes the traffic that follows for a given seed.
 */
#include "MonitorTraffic.h"

#include "NodeIdentity.h"

#include <iterator>

namespace {

constexpr int SecondsPerDay = 24 * 60 * 60;
constexpr int SequenceModulus = 8;

const char* const FarCalls[] = {"G4ABC", "G0XYZ", "M0KTE-2", "G8PQR-7", "2E0LMN", "GB7KNT-4"};

const char* const ChatTexts[] = {
    "Hello from Sevenoaks, 73",
    "Any news on the club meeting tonight?",
    "Signals here 5 and 9, thanks for the report",
    "Testing the new 9k6 modem, all good so far",
    "BBS forward complete, 3 messages sent",
    "QSL via the bureau please",
};

const char* const BeaconTexts[] = {
    "G4ABC BBS, Sevenoaks. Connect G4ABC-1 for mail",
    "GB7KNT-4 Kent node: KNT, BBS on GB7KNT-1",
    "M0KTE-2 APRS digi, JO01ch",
};

struct NodeEntry {
    const char* alias;
    const char* call;
};

const NodeEntry NodeEntries[] = {
    {"KENT", "GB7KNT-4"}, {"HILL", "G8XYZ-7"}, {"BBS1", "G4ABC-1"},
    {"SEA", "GB7SEA-3"},  {"MAIL", "M0KTE-5"},
};

const char* const SupervisoryNames[] = {"RR", "RNR", "REJ"};

} // namespace

// The made-up clock starts between 12:00:00 and 12:59:59, depending on the seed: seed 1 starts it
// at 12:00:01.
MonitorTraffic::MonitorTraffic(quint32 seed)
    : m_random(seed), m_clockSeconds(12 * 3600 + int(seed % 3600))
{
}

int MonitorTraffic::pick(int count)
{
    // Gives 0 to count - 1. The count must be positive, since the remainder is taken by it.
    return int(m_random() % quint32(count));
}

QByteArray MonitorTraffic::timeStamp(bool sent) const
{
    // m_clockSeconds keeps growing past midnight, and the wrap happens here: 86405 is shown as
    // 00:00:05.
    const int t = m_clockSeconds % SecondsPerDay;
    return NodeIdentity::Format("%02d:%02d:%02d%c", t / 3600, (t / 60) % 60, t % 60,
                                sent ? 'T' : 'R');
}

int MonitorTraffic::nextIntervalMs()
{
    // The + 1 makes the upper limit reachable: pick(1001) gives 0 to 1000, hence 1000 to 2000 ms.
    return MinIntervalMs + pick(MaxIntervalMs - MinIntervalMs + 1);
}

MonitorTraffic::Frame MonitorTraffic::nextFrame()
{
    // Time moves on 1 to 3 seconds for a candidate even if the filter then drops it, so the stamps
    // a client sees can have larger gaps.
    m_clockSeconds += 1 + pick(3);
    Frame frame;
    const auto& port = NodeIdentity::Ports[size_t(pick(int(NodeIdentity::Ports.size())))];
    frame.port = port.number;
    // About one frame in three is sent by this node; the flag also decides which call is the
    // source and which the destination.
    frame.sent = pick(3) == 0;
    const QByteArray far = FarCalls[pick(int(std::size(FarCalls)))];
    const QByteArray us = NodeIdentity::Call;
    const QByteArray source = frame.sent ? us : far;
    const QByteArray dest = frame.sent ? far : us;
    const QByteArray portText = " Port=" + QByteArray::number(frame.port) + ' ';
    const QByteArray stamp = timeStamp(frame.sent);

    // The thresholds are cumulative: 35% information, 25% supervisory, 18% beacons, 12% NODES
    // broadcasts and the remaining 10% link control.
    const int roll = pick(100);
    if (roll < 35) {
        frame.kind = Kind::Information;
        frame.lines << stamp + ' ' + source + '>' + dest + portText +
                           NodeIdentity::Format("<I C P S%d R%d>:", pick(SequenceModulus),
                                                pick(SequenceModulus));
        frame.lines << ChatTexts[pick(int(std::size(ChatTexts)))];
    } else if (roll < 60) {
        frame.kind = Kind::Supervisory;
        frame.lines << stamp + ' ' + source + '>' + dest + portText + '<' +
                           SupervisoryNames[pick(int(std::size(SupervisoryNames)))] +
                           NodeIdentity::Format(" R F R%d>", pick(SequenceModulus));
    } else if (roll < 78) {
        frame.kind = Kind::Beacon;
        if (frame.sent) {
            frame.lines << stamp + ' ' + us + ">ID" + portText + "<UI C>:";
            frame.lines << QByteArray(NodeIdentity::Alias) + ':' + us + " node simulator";
        } else {
            frame.lines << stamp + ' ' + far + ">BEACON" + portText + "<UI C>:";
            frame.lines << BeaconTexts[pick(int(std::size(BeaconTexts)))];
        }
    } else if (roll < 90) {
        frame.kind = Kind::NodesBroadcast;
        const QByteArray from = frame.sent ? us : far;
        frame.lines << stamp + ' ' + from + ">NODES" + portText + "<UI C>:";
        frame.lines << "FF " + QByteArray(frame.sent ? NodeIdentity::Alias : "KNTNOD");
        // One to three entries follow the header. They are drawn independently, so the same node
        // can appear twice in one broadcast; the quality runs from 100 to 254.
        const int entries = 1 + pick(3);
        for (int i = 0; i < entries; ++i) {
            const NodeEntry& entry = NodeEntries[pick(int(std::size(NodeEntries)))];
            frame.lines << QByteArray("  ") + entry.alias + ':' + entry.call + " via " + from +
                               " qlty=" + QByteArray::number(100 + pick(155));
        }
    } else {
        frame.kind = Kind::LinkControl;
        static const char* const controls[] = {"<C C P>", "<UA R F>", "<D C P>", "<DM R F>"};
        frame.lines << stamp + ' ' + source + '>' + dest + portText +
                           controls[pick(int(std::size(controls)))];
    }
    return frame;
}

bool MonitorTraffic::passes(const Frame& frame, const MonitorRequest& request)
{
    if (!request.allowsPort(frame.port))
        return false;
    if (frame.sent && !request.tx)
        return false;
    // Both broadcast kinds count as UI frames. With uiOnly set, supervisory frames are dropped
    // here whatever their own flag says, while NODES frames still need the nodes flag below.
    const bool ui = frame.kind == Kind::Beacon || frame.kind == Kind::NodesBroadcast;
    if (request.uiOnly && !ui)
        return false;
    if (frame.kind == Kind::Supervisory && !request.supervisory)
        return false;
    if (frame.kind == Kind::NodesBroadcast && !request.nodes)
        return false;
    return true;
}

QByteArray MonitorTraffic::nextTick(const MonitorRequest& request)
{
    QByteArray out;
    // Returning before the first draw leaves the generator and the clock where they were while
    // monitoring is off.
    if (request.isOff())
        return out;
    // The tick aims for one to three frames but may end with fewer, or none, once the attempts are
    // used up.
    const int wanted = 1 + pick(MaxFramesPerTick);
    int found = 0;
    for (int attempt = 0; attempt < MaxAttemptsPerTick && found < wanted; ++attempt) {
        const Frame frame = nextFrame();
        if (!passes(frame, request))
            continue;
        ++found;
        const char code = frame.sent ? NodeIdentity::MonitorSent : NodeIdentity::MonitorReceived;
        for (const QByteArray& line : frame.lines) {
            // A frame's info lines get the code as well as its header, so every line carries its
            // own colour.
            if (request.colour)
                out.append(NodeIdentity::Esc).append(code);
            out.append(line).append(NodeIdentity::Cr);
        }
    }
    return out;
}
