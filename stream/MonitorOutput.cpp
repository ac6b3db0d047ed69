/*
 * Decodes monitor bytes into runs and writes each call's runs to the pane.
 */
#include "stream/MonitorOutput.h"

#include "stream/PaneWriter.h"

MonitorOutput::MonitorOutput(QPlainTextEdit* pane, const qint32* enableColour)
    : pane(pane), decoder(LineDecoder::Kind::Monitor)
{
    // Static because the decoder keeps its address after the constructor returns.
    static const int bellsOff = 0; // the monitor pane rings no bells
    decoder.setFlags(&bellsOff, enableColour, nullptr);
}

void MonitorOutput::WriteMonitorText(const char* data, int length)
{
    TextRuns runs;
    decoder.decode(data, length, runs);
    PaneWriter::write(pane, runs);
}
