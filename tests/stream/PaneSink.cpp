/*
 * Passes each piece of session or monitor text first to the recorder, then through a decoder into
 * its own read-only pane.
 */
#include "PaneSink.h"

#include "stream/PaneWriter.h"

PaneSink::PaneSink() : terminal(&bells, &colour), monitorDecoder(LineDecoder::Kind::Monitor, &bells, &colour)
{
    terminalPane.setReadOnly(true);
    monitorPane.setReadOnly(true);
    terminal.setBeep([this] { ++beeps; });
    // The clock stands still, so its reading is the same in every run.
    terminal.setClock([] { return qint64(1700000000); });
}

void PaneSink::sessionText(const char* data, int length)
{
    RecordingSink::sessionText(data, length);
    terminal.WriteTerminalText(data, length, &terminalPane, &pending);
}

void PaneSink::monitorText(const char* data, int length)
{
    RecordingSink::monitorText(data, length);
    TextRuns runs;
    monitorDecoder.decode(data, length, runs);
    PaneWriter::write(&monitorPane, runs);
}
