#include "PipelineSink.h"

PipelineSink::PipelineSink(QPlainTextEdit* terminalPane, QPlainTextEdit* monitorPane)
    : terminalPane(terminalPane), output(&bells, &colour), monitor(monitorPane, &colour)
{
    output.setBeep([] {});
}

void PipelineSink::sessionText(const char* data, int length)
{
    output.WriteTerminalText(data, length, terminalPane, &pending);
}

void PipelineSink::monitorText(const char* data, int length)
{
    monitor.WriteMonitorText(data, length);
}
