/*
 * Decodes each piece of text with its pane's own decoder, which lives on between calls, and passes
 * the resulting runs to PaneWriter.
 */
#include "PipelineSink.h"

#include "stream/PaneWriter.h"

// Both decoders point at the same `colour`, but at separate bell settings.
PipelineSink::PipelineSink(BenchPane* terminalPane, BenchPane* monitorPane)
    : terminalPane(terminalPane), monitorPane(monitorPane),
      terminal(LineDecoder::Kind::Terminal, &bells, &colour),
      monitor(LineDecoder::Kind::Monitor, &noBells, &colour)
{
}

void PipelineSink::sessionText(const char* data, int length)
{
    TextRuns runs;
    terminal.decode(data, length, runs);
    PaneWriter::write(terminalPane, runs, [] {});
}

void PipelineSink::monitorText(const char* data, int length)
{
    TextRuns runs;
    monitor.decode(data, length, runs);
    PaneWriter::write(monitorPane, runs, [] {});
}
