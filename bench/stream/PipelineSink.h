#pragma once

#include "BenchPane.h"
#include "stream/LineDecoder.h"
#include "stream/ReceiveSink.h"

// The main window's wiring of the received stream, without the window:
// session text through a terminal line decoder into the terminal pane,
// monitor text through a monitor line decoder into the monitor pane, as a
// session view puts them in.
class PipelineSink : public ReceiveSink {
public:
    PipelineSink(BenchPane* terminalPane, BenchPane* monitorPane);

    bool transferActive() const override { return false; }
    int yappBytes(const char*, int length) override { return length; }
    void startYappReceive() override {}
    void sessionText(const char* data, int length) override;
    void sessionActivity() override {}
    void monitorText(const char* data, int length) override;
    quint32 portMask() const override { return 0; }
    void setPortAction(int, const QByteArray&, bool, bool) override {}

private:
    int bells = 1;
    int noBells = 0;
    qint32 colour = 1;
    BenchPane* terminalPane;
    BenchPane* monitorPane;
    LineDecoder terminal;
    LineDecoder monitor;
};
