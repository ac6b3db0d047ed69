#pragma once

#include "RecordingSink.h"
#include "stream/LineDecoder.h"
#include "stream/PendingLine.h"
#include "stream/TerminalOutput.h"

#include <QPlainTextEdit>

// The main window's wiring of the stream in small: session text to a terminal
// pane, monitor text to a monitor pane, everything also recorded.
class PaneSink : public RecordingSink {
public:
    PaneSink();

    void sessionText(const char* data, int length) override;
    void monitorText(const char* data, int length) override;

    int bells = 1;
    qint32 colour = 1;
    QPlainTextEdit terminalPane;
    QPlainTextEdit monitorPane;
    PendingLine pending;
    TerminalOutput terminal;
    LineDecoder monitorDecoder;
    int beeps = 0;
};
