#include "PaneProbe.h"
#include "ReplayPipeline.h"

#include <QtTest>
#include <memory>

namespace {

// What the node sent in a short session, as it might arrive: a greeting in
// colour, a prompt without CR and an answer in colour after it, a bell,
// monitor frames, the port list, a send request right after a prompt, a
// monitor frame still on its way after the transfer started, a file of 20
// bytes with another frame between two YAPP frames, and the node's text
// after the transfer.
QByteArray recordedSession()
{
    const QByteArray file = "twenty bytes of data";
    return QByteArray("Connected to SIMNODE\r\x1b\x22"
                      "Welcome\r"
                      "SIMNODE:G0SIM-1} ") +
           "\x1b\x63"
           "Ding!\x07 rings\r" +
           "\xFF\x1b\x11" + "1:Fm G8ABC To G8XYZ <I C>\r" + "\x1b\x10" + "hello\r" + "\xFE" +
           "\xFF\xFF" + "3|1 2m 1200|2 70cm 9k6|3 AXIP|" + "G0SIM} " + "\x05\x01" + "\xFF\x1b\x11" +
           "2:Fm G4XYZ To CQ <UI>\r" + "\xFE" +
           QByteArray("\x01\x09"
                      "A.TXT\0"
                      "20\0",
                      11) +
           "\x02\x14" + file + "\xFF\x1b\x10" + "3:Fm late\r" + "\xFE" + "\x03\x01" + "\x04\x01" +
           "Back at the node\r";
}

struct Outcome {
    QStringList terminal;
    QStringList monitor;
    QStringList ports;
    QStringList files;
    QByteArray written;
    int beeps;

    bool operator==(const Outcome& o) const
    {
        return terminal == o.terminal && monitor == o.monitor && ports == o.ports &&
               files == o.files && written == o.written && beeps == o.beeps;
    }
};

Outcome replay(const QList<QByteArray>& reads)
{
    auto pipeline = std::make_unique<ReplayPipeline>();
    for (const QByteArray& read : reads)
        pipeline->feed(read);
    return {PaneProbe::colouredLines(&pipeline->terminalPane),
            PaneProbe::colouredLines(&pipeline->monitorPane),
            pipeline->visiblePorts(),
            pipeline->receivedFiles(),
            pipeline->written,
            pipeline->beeps};
}

} // namespace

class TestStreamReplay : public QObject {
    Q_OBJECT
private slots:
    void oneReadShowsTheSession();
    void everyCutGivesTheSameResult();
};

void TestStreamReplay::oneReadShowsTheSession()
{
    const Outcome whole = replay({recordedSession()});
    const QString terminal = whole.terminal.join('\n');
    // Neither the port list's tail nor a colour code shows as text.
    QVERIFY2(!terminal.contains("70cm") && !terminal.contains("AXIP"), qPrintable(terminal));
    QVERIFY2(!terminal.contains(QChar(0x1b)), qPrintable(terminal));
    QVERIFY2(terminal.contains("SIMNODE:G0SIM-1}  | FFBA5D00:Ding!  rings"), qPrintable(terminal));
    QVERIFY2(terminal.contains("YAPP Receving File A.TXT size 20"), qPrintable(terminal));
    QVERIFY2(terminal.contains("Reception of file RX/A.TXT complete"), qPrintable(terminal));
    QVERIFY2(!terminal.contains("Unexpected"), qPrintable(terminal));
    // The node's text after the transfer is shown, not taken as YAPP data.
    QVERIFY2(whole.terminal.contains("FF4000C0:Back at the node"), qPrintable(terminal));

    const QString monitor = whole.monitor.join('\n');
    QVERIFY2(monitor.contains("1:Fm G8ABC To G8XYZ"), qPrintable(monitor));
    QVERIFY2(monitor.contains("2:Fm G4XYZ To CQ"), qPrintable(monitor));
    QVERIFY2(monitor.contains("3:Fm late"), qPrintable(monitor));

    QCOMPARE(whole.ports,
             (QStringList{"1 Port 1 2m 1200", "2 Port 2 70cm 9k6", "3 Port 3 AXIP ticked"}));
    QCOMPARE(whole.files, QStringList{"A.TXT: " + QString::fromLatin1(
                                                      QByteArray("twenty bytes of data").toHex())});
    QCOMPARE(whole.written,
             QByteArray("<monitor off>\x06\x01\x06\x02\x06\x03\x06\x04<monitor on>"));
    QCOMPARE(whole.beeps, 1);
}

void TestStreamReplay::everyCutGivesTheSameResult()
{
    const QByteArray stream = recordedSession();
    const Outcome whole = replay({stream});

    for (int cut = 1; cut < stream.size(); ++cut) {
        const Outcome split = replay({stream.left(cut), stream.mid(cut)});
        if (!(split == whole)) {
            qWarning().noquote() << "terminal:" << split.terminal.join(" / ");
            qWarning().noquote() << "monitor:" << split.monitor.join(" / ");
            QFAIL(qPrintable(QStringLiteral("cut at %1 differs from one read").arg(cut)));
        }
    }

    QList<QByteArray> bytewise;
    for (const char c : stream)
        bytewise << QByteArray(1, c);
    QVERIFY2(replay(bytewise) == whole, "one byte per read differs from one read");
}

QTEST_MAIN(TestStreamReplay)
#include "tst_streamreplay.moc"
