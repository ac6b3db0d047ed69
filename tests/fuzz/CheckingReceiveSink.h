#pragma once

#include "DemuxEvent.h"

#include "stream/ReceiveSink.h"

#include <vector>

// A sink that records what the demultiplexer delivers for one read, as
// offsets into that read, and fails at once on a piece that lies outside it
// or that the framing can never produce. TransferMode is `transfer`, switched
// on by the YAPP start as in the program.
class CheckingReceiveSink : public ReceiveSink {
public:
    // The read about to be handed over; clears what was recorded.
    void beginRead(const char* data, int length);

    bool transfer = false;
    quint32 mask = 4;
    std::vector<DemuxEvent> events;
    std::vector<PortCall> portCalls;

    bool transferActive() const override { return transfer; }
    void yappBytes(const char* data, int length) override;
    void startYappReceive() override;
    void sessionText(const char* data, int length) override;
    void sessionActivity() override;
    void monitorText(const char* data, int length) override;
    quint32 portMask() const override { return mask; }
    void setPortAction(int index, const QByteArray& label, bool visible, bool checked) override;

private:
    int offsetOf(const char* data, int length) const;

    const char* readData = nullptr;
    int readLength = 0;
};
