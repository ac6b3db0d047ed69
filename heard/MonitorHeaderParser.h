#pragma once

#include "heard/HeardFrame.h"

#include <QString>
#include <optional>

// Reads the header line of a monitored frame, in either of the two forms the
// monitor pane shows:
//   a node's   "12:00:01R G4ABC>G8PQR,G4DIG* Port=1 <I C P S3 R2>:"
//   an AGWPE   " 1:Fm G4ABC To G8PQR Via G4DIG* <I S0 R0 pid=F0 Len=13 P=0 >[20:57:59]"
// Anything else (the frame's text, a damaged line, the program's own notices)
// is no header and gives nothing, so that text can never be taken for a call.
class MonitorHeaderParser {
public:
    // `ownCall`: the operator's call; frames from it count as own.
    static std::optional<HeardFrame> parse(const QString& line, const QString& ownCall = QString());

    // 1 to 6 letters or digits, at least one digit in real calls but not
    // required here (node aliases such as "KENT" name stations too), and an
    // optional -SSID of 0 to 15.
    static bool isCall(const QString& text);
    static constexpr int MaxDigipeaters = 8;

private:
    static std::optional<HeardFrame> parseNodeLine(const QString& line);
    static std::optional<HeardFrame> parseAgwLine(const QString& line);
    static bool readPath(const QStringList& digis, HeardFrame& frame);
};
