#pragma once

#include <QCoreApplication>
#include "agw/AgwFrame.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Cuts the byte stream from an AGWPE server into whole frames, however TCP
// cut and joined them: a header is read first, then its data once all of it
// is there. A length beyond DataLimit means the stream is not AGWPE or is
// broken; the reader stops there for good and says why.
class AgwFrameReader {
    Q_DECLARE_TR_FUNCTIONS(AgwFrameReader)

public:
    static constexpr quint32 DataLimit = 64 * 1024;

    // Hands every frame completed by these bytes to `frame`, in order.
    // Returns false once the stream is broken (then error() says how);
    // nothing is read after that. `frame` may call reset(): the rest of
    // these bytes is then dropped.
    bool feed(const char* data, int length, const std::function<void(const AgwFrame&)>& frame);

    bool broken() const { return state == State::Broken; }
    QString error() const { return problem; }
    // A new connection: nothing held, not broken.
    void reset();
    // Bytes held of a frame not complete yet.
    int heldBytes() const { return int(header.size() + pending.data.size()); }

private:
    enum class State { Header, Data, Broken };
    State state = State::Header;
    QByteArray header;  // the header so far
    AgwFrame pending;   // the frame whose data is being read
    quint32 wanted = 0; // data bytes the pending frame still needs
    QString problem;
    int generation = 0; // counts resets
};
