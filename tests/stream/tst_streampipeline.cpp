/*
 * Checks that a stream of session text, monitor sections and colour codes fills both panes alike
 * however reads divide it. ReceiveDemux writes into the PaneSink it is given, so each run takes a
 * fresh pair; one uncut read gives the reference panes and beep count. The last test instead lets
 * text pile up in a local TCP socket and takes it out with a single drain() call.
 */
#include "PaneProbe.h"
#include "PaneSink.h"
#include "stream/ReceiveDemux.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

void feed(ReceiveDemux& demux, const QByteArray& read)
{
    // The NUL lies just past the counted bytes: the size passed on is that of the read without it.
    QByteArray buffer = read;
    buffer.append('\0');
    demux.ProcessReceivedData(buffer.constData(), read.size());
}

// Session lines with colour codes (one after a prompt in the same line), a
// BEL, a NUL and a split UTF-8 character, monitor sections with both codes
// (one within a line), a section left open over a line end, and
// a prompt at the end.
QByteArray sampleStream()
{
    // Literals are split where a hex digit follows a code, since \x22 and the B of Blue would be
    // read as one escape. The piece holding a NUL gives its length, 6, because a plain literal
    // would end there.
    return QByteArray("Welcome to the node\r\x1b\x22"
                      "Blue news\r") +
           "\xFF\x1b\x11" + "G8ABC>G8XYZ <I C>:\r" + "hello there\r\x1b\x10" +
           "G8XYZ>G8ABC <RR>\r" + "\xFE" + "bell\x07 here\r" + "caf\xc3\xa9 ok\r" + "SIMNODE} " +
           "\x1b\x23"
           "Ding!\r" +
           "\xFF\x1b\x11"
           "G8ABC> \x1b\x10"
           "reply\r\xFE" +
           QByteArray("ab\0cd\r", 6) + "\xFF" +
           "\x1b\x11"
           "part" +
           "\xFE" + "plain \xFE text\r" + "\xFF" + "ial\r\xFE" +
           "\x1b\x6e"
           "G8ABC} ";
}

} // namespace

class TestStreamPipeline : public QObject {
    Q_OBJECT
private slots:
    void cutAtEveryOffsetShowsTheSamePanes();
    void everythingWaitingInTheSocketShowsInOneSignal();
};

void TestStreamPipeline::cutAtEveryOffsetShowsTheSamePanes()
{
    const QByteArray stream = sampleStream();
    PaneSink whole;
    ReceiveDemux wholeDemux(whole);
    feed(wholeDemux, stream);
    const QStringList terminal = PaneProbe::colouredLines(&whole.terminalPane);
    const QStringList monitor = PaneProbe::colouredLines(&whole.monitorPane);
    // Checking the uncut run first keeps the loop from passing on panes that are equally wrong.
    QCOMPARE(whole.beeps, 1);
    QVERIFY(terminal.contains("FF0000FF:Blue news"));
    QVERIFY(monitor.contains("FFC00000:G8XYZ>G8ABC <RR>"));
    QVERIFY(terminal.contains("FF4000C0:SIMNODE}  | FF404000:Ding!"));
    QVERIFY(monitor.contains("FF0000C0:G8ABC>  | FFC00000:reply"));

    // From 1 to size - 1, so neither half is empty.
    for (int cut = 1; cut < stream.size(); ++cut) {
        PaneSink split;
        ReceiveDemux demux(split);
        feed(demux, stream.left(cut));
        feed(demux, stream.mid(cut));
        const QByteArray where = "cut at " + QByteArray::number(cut);
        QVERIFY2(PaneProbe::colouredLines(&split.terminalPane) == terminal, where);
        QVERIFY2(PaneProbe::colouredLines(&split.monitorPane) == monitor, where);
        QVERIFY2(split.beeps == whole.beeps, where);
    }
}

void TestStreamPipeline::everythingWaitingInTheSocketShowsInOneSignal()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket* node = server.nextPendingConnection();
    QTRY_COMPARE(client.state(), QAbstractSocket::ConnectedState);

    // Lines, then an incomplete one, 20000 bytes in all.
    QByteArray text;
    for (int i = 0; text.size() < 20000 - 20; ++i)
        text += "line " + QByteArray::number(i) + '\r';
    text += QByteArray(20000 - text.size(), 'x');
    node->write(text);
    // Nothing reads from client yet, so the text gathers in its buffer.
    QTRY_COMPARE(client.bytesAvailable(), qint64(text.size()));

    PaneSink sink;
    ReceiveDemux demux(sink);
    // What one readyRead of the program does.
    QCOMPARE(demux.drain(client), qint64(text.size()));
    QCOMPARE(sink.terminalPane.toPlainText().toLatin1(), QByteArray(text).replace('\r', '\n'));
}

QTEST_MAIN(TestStreamPipeline)
#include "tst_streampipeline.moc"
