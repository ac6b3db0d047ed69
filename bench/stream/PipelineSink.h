#pragma once

#include "stream/MonitorOutput.h"
#include "stream/PendingLine.h"
#include "stream/ReceiveSink.h"
#include "stream/TerminalOutput.h"

class QPlainTextEdit;

// The main window's wiring of the received stream, without the window:
// session text to the terminal pane, monitor text to the monitor pane.
class PipelineSink : public ReceiveSink {
public:
    PipelineSink(QPlainTextEdit* terminalPane, QPlainTextEdit* monitorPane);

    bool transferActive() const override { return false; }
    int yappBytes(const char*, int length) override { return length; }
    void startYappReceive() override {}
    void sessionText(const char* data, int length) override;
    void sessionActivity() override {}
    void monitorText(const char* data, int length) override;
    quint32 portMask() const override { return 0; }
    void setPortAction(int, const QByteArray&, bool, bool) override {}

    TerminalOutput& terminal() { return output; }
    PendingLine pending;

private:
    int bells = 1;
    qint32 colour = 1;
    QPlainTextEdit* terminalPane;
    TerminalOutput output;
    MonitorOutput monitor;
};
