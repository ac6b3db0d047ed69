#include "MonitorHeaderParser.h"

#include <QRegularExpression>

namespace {

// "HH:MM:SS" then R (received) or T (sent), the calls, the port, the frame.
// The time is required: without it a line of text could pass for a header.
const QRegularExpression& nodeHeader()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\d\d:\d\d:\d\d([RT]) ([A-Za-z0-9-]+)>([A-Za-z0-9-]+)((?:,[A-Za-z0-9-]+\*?)*) Port=(\d{1,2}) <)"));
    return re;
}

// " 1:Fm FROM To TO [Via D1,D2*] <...>"
const QRegularExpression& agwHeader()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^ ?(\d{1,3}):Fm ([A-Za-z0-9-]+) To ([A-Za-z0-9-]+)(?: Via ([A-Za-z0-9*,-]+))? <)"));
    return re;
}

} // namespace

bool MonitorHeaderParser::isCall(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{1,6}(?:-(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    return m.captured(1).isEmpty() || m.captured(1).toInt() <= 15;
}

bool MonitorHeaderParser::readPath(const QStringList& digis, HeardFrame& frame)
{
    if (digis.size() > MaxDigipeaters)
        return false;
    for (QString digi : digis) {
        const bool repeated = digi.endsWith(QLatin1Char('*'));
        if (repeated) {
            digi.chop(1);
            frame.direct = false;
        }
        if (!isCall(digi))
            return false;
        frame.via << digi.toUpper();
    }
    return true;
}

std::optional<HeardFrame> MonitorHeaderParser::parseNodeLine(const QString& line)
{
    const QRegularExpressionMatch m = nodeHeader().match(line);
    if (!m.hasMatch() || !isCall(m.captured(2)) || !isCall(m.captured(3)))
        return std::nullopt;
    HeardFrame frame;
    frame.call = m.captured(2).toUpper();
    frame.own = m.captured(1) == QLatin1String("T");
    frame.port = m.captured(5).toInt();
    if (!readPath(m.captured(4).split(QLatin1Char(','), Qt::SkipEmptyParts), frame))
        return std::nullopt;
    return frame;
}

std::optional<HeardFrame> MonitorHeaderParser::parseAgwLine(const QString& line)
{
    const QRegularExpressionMatch m = agwHeader().match(line);
    if (!m.hasMatch() || !isCall(m.captured(2)) || !isCall(m.captured(3)))
        return std::nullopt;
    HeardFrame frame;
    frame.call = m.captured(2).toUpper();
    frame.port = m.captured(1).toInt();
    const QStringList digis = m.captured(4).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!m.captured(4).isEmpty() && digis.size() != m.captured(4).count(QLatin1Char(',')) + 1)
        return std::nullopt; // an empty entry: the path is damaged
    if (!readPath(digis, frame))
        return std::nullopt;
    return frame;
}

std::optional<HeardFrame> MonitorHeaderParser::parse(const QString& line, const QString& ownCall)
{
    std::optional<HeardFrame> frame = parseNodeLine(line);
    if (!frame)
        frame = parseAgwLine(line);
    if (frame && !ownCall.isEmpty() && frame->call.compare(ownCall, Qt::CaseInsensitive) == 0)
        frame->own = true;
    return frame;
}
