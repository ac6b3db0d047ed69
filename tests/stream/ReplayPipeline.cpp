/*
 * Runs received bytes through the demultiplexer, which calls back into this object for text, port
 * items and the YAPP transfer. Terminal text is decoded into runs and written to its pane, and the
 * engine's messages take that same path, so both share one decoder and its state. What the engine
 * sends is collected instead of leaving.
 */
#include "ReplayPipeline.h"

#include "stream/PaneWriter.h"

#include <QDir>
#include <QFile>

ReplayPipeline::ReplayPipeline()
    : terminal(LineDecoder::Kind::Terminal, &bells, &colour, &idleBell),
      monitorDecoder(LineDecoder::Kind::Monitor, &bells, &colour), yapp(*this), demux(*this)
{
    terminalPane.setReadOnly(true);
    monitorPane.setReadOnly(true);
    // A fixed time keeps the idle bell from depending on how long a replay takes.
    idleBell.setClock([] { return qint64(1700000000); });
}

void ReplayPipeline::showTerminal(const char* data, int length)
{
    TextRuns runs;
    terminal.decode(data, length, runs);
    PaneWriter::write(&terminalPane, runs, [this] { ++beeps; });
}

void ReplayPipeline::feed(const QByteArray& read)
{
    demux.ProcessReceivedData(read.constData(), read.size());
}

void ReplayPipeline::sessionText(const char* data, int length)
{
    showTerminal(data, length);
}

void ReplayPipeline::monitorText(const char* data, int length)
{
    TextRuns runs;
    monitorDecoder.decode(data, length, runs);
    PaneWriter::write(&monitorPane, runs);
}

void ReplayPipeline::setPortAction(int index, const QByteArray& label, bool visible, bool checked)
{
    // Calls outside the 32 items are dropped without a trace.
    if (index >= 0 && index < 32)
        ports[index] = Port{label, visible, checked};
}

int ReplayPipeline::write(const char* data, int length)
{
    written.append(data, length);
    // Reports the whole length as written, so the engine never meets a short write.
    return length;
}

void ReplayPipeline::showMessage(const QByteArray& text)
{
    // Messages name the receive directory, which differs from run to run.
    QByteArray shown = text;
    shown.replace(receiveDir.path().toUtf8(), "RX");
    showTerminal(shown.constData(), shown.size());
}

QStringList ReplayPipeline::visiblePorts() const
{
    QStringList shown;
    for (int i = 0; i < 32; ++i) {
        if (ports[i].visible)
            shown << QStringLiteral("%1 %2%3").arg(i).arg(QString::fromUtf8(ports[i].label),
                                                          ports[i].checked ? " ticked" : "");
    }
    return shown;
}

QStringList ReplayPipeline::receivedFiles() const
{
    QStringList files;
    const QDir dir(receiveDir.path());
    // Sorted by name, so the result does not depend on the order in which the files were saved.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::ReadOnly);
        files << name + ": " + QString::fromLatin1(file.readAll().toHex());
    }
    return files;
}
