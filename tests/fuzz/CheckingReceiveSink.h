#pragma once

#include "DemuxPiece.h"

#include "stream/ReceiveSink.h"

#include <vector>

// A sink that writes down what the demultiplexer delivers as the bytes of each
// kind of piece, with neighbouring pieces of one kind joined (their split
// follows the reads, their bytes and order must not), and fails at once on a
// piece the framing can never produce. While a transfer runs it plays a YAPP
// engine with the frames' lengths of the real one: type and length byte, a
// two-byte frame for the short ones, 04 ending the transfer, an unknown type
// ending it without being taken, and a 0xFF between frames left to the
// demultiplexer.
class CheckingReceiveSink : public ReceiveSink {
public:
    bool transfer = false;
    quint32 mask = 4;
    std::vector<DemuxPiece> pieces;
    std::vector<PortCall> portCalls; // of the last port list
    // Bytes of an incomplete frame held by the engine.
    int heldFrame = 0;

    // The operator started a send, or the transfer was ended from outside.
    void setTransfer(bool on);

    bool transferActive() const override { return transfer; }
    int yappBytes(const char* data, int length) override;
    bool yappFrameBoundary() const override { return frame.isEmpty(); }
    void startYappReceive() override;
    void sessionText(const char* data, int length) override;
    void sessionActivity() override;
    void monitorText(const char* data, int length) override;
    quint32 portMask() const override { return mask; }
    void setPortAction(int index, const QByteArray& label, bool visible, bool checked) override;

private:
    void add(DemuxPiece::Kind kind, const char* data, int length);
    // Bytes the frame at the front of `frame` needs; 0 while that is not known.
    int frameSize() const;

    QByteArray frame;
    bool lastWasSession = false;
    int portCallsInList = 0; // reset calls of the list being given
};
