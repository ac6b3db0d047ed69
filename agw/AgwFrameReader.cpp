#include "agw/AgwFrameReader.h"

#include <QtEndian>

void AgwFrameReader::reset()
{
    state = State::Header;
    header.clear();
    pending = AgwFrame();
    wanted = 0;
    problem.clear();
    ++generation;
}

bool AgwFrameReader::feed(const char* data, int length,
                          const std::function<void(const AgwFrame&)>& frame)
{
    int at = 0;
    const int started = generation;
    while (at < length && state != State::Broken) {
        if (state == State::Header) {
            const int take = qMin(length - at, AgwFrame::HeaderSize - int(header.size()));
            header.append(data + at, take);
            at += take;
            if (header.size() < AgwFrame::HeaderSize)
                break;
            const char* h = header.constData();
            const quint32 size = qFromLittleEndian<quint32>(h + 28);
            if (size > DataLimit) {
                state = State::Broken;
                problem = tr("The AGWPE server sent a frame of %1 bytes, more than "
                                         "any real frame: the stream is not AGWPE or is broken")
                              .arg(size);
                header.clear();
                break;
            }
            pending = AgwFrame();
            pending.port = quint8(h[0]);
            pending.kind = h[4];
            pending.pid = quint8(h[6]);
            pending.from = AgwFrame::callField(h + 8);
            pending.to = AgwFrame::callField(h + 18);
            pending.data.reserve(int(size));
            wanted = size;
            header.clear();
            state = State::Data;
        }
        const int take = int(qMin<quint32>(quint32(length - at), wanted));
        pending.data.append(data + at, take);
        at += take;
        wanted -= quint32(take);
        if (wanted == 0) {
            state = State::Header;
            const AgwFrame done = std::move(pending);
            pending = AgwFrame();
            frame(done);
            if (generation != started)
                return true;
        }
    }
    return state != State::Broken;
}
