// Timestamps at the heads of a pane's lines: decoded pieces as the node cuts
// them, each stamped with the time it arrived, read back as the pane shows
// them.
#include "stream/IdleBell.h"
#include "stream/LineDecoder.h"
#include "stream/PaneStamper.h"

#include <QtTest>
#include <ctime>

namespace {

struct Piece {
    QByteArray bytes;
    int second; // of 10:00 local time, when it arrives
};

QDateTime at(int second)
{
    return QDateTime(QDate(2026, 12, 21), QTime(10, 0).addSecs(second), Qt::LocalTime);
}

// `switchOn`: the format the stamper takes, mid-line, after the first piece.
QStringList shown(PaneStamper& stamper, const QList<Piece>& pieces,
                  PaneStamper::Format switchOn = PaneStamper::Format::Off)
{
    const int bells = 1;
    const qint32 colour = 1;
    IdleBell idle;
    idle.setClock([] { return qint64(1700000000); });
    LineDecoder decoder(LineDecoder::Kind::Terminal, &bells, &colour, &idle);
    // The pane's plain text: its colours are not what is tested here.
    QString pane;
    for (const Piece& piece : pieces) {
        if (&piece != &pieces.first() && switchOn != PaneStamper::Format::Off) {
            stamper.setFormat(switchOn, false);
            switchOn = PaneStamper::Format::Off;
        }
        TextRuns runs;
        decoder.decode(piece.bytes.constData(), piece.bytes.size(), runs);
        for (const TextRun& run : stamper.stamp(runs, at(piece.second))) {
            if (run.kind == TextRun::Kind::Text)
                pane += run.text;
            else if (run.kind == TextRun::Kind::ParagraphEnd)
                pane += QLatin1Char('\n');
            else if (run.kind == TextRun::Kind::RemoveShown)
                pane.chop(run.count);
        }
    }
    return pane.split(QLatin1Char('\n'));
}

} // namespace

Q_DECLARE_METATYPE(Piece)

Q_DECLARE_METATYPE(PaneStamper::Format)

class TestPaneStamper : public QObject {
    Q_OBJECT
private slots:
    void stamps_data();
    void stamps();
    void aLineBegunBeforeStampsWereOnGetsNone();
    void aLineShownAgainFromItsStartGetsTheStampItLacked();
    void theStampIsTheLocalTime();
    void aClearedPaneStartsALine();
    void theStampIsInThePanesOwnColour();
    void storedNames();
};

void TestPaneStamper::stamps_data()
{
    QTest::addColumn<PaneStamper::Format>("format");
    QTest::addColumn<QList<Piece>>("pieces");
    QTest::addColumn<QStringList>("lines");
    using F = PaneStamper::Format;
    QTest::newRow("off, the lines are as they came")
        << F::Off << QList<Piece>{{"a\rb\r", 5}} << QStringList{"a", "b", ""};
    QTest::newRow("each line begins with its time HH:MM")
        << F::Minutes << QList<Piece>{{"a\rb\r", 5}, {"c\r", 65}}
        << QStringList{"10:00 a", "10:00 b", "10:01 c", ""};
    QTest::newRow("or HH:MM:SS") << F::Seconds << QList<Piece>{{"a\r", 5}, {"b\r", 7}}
                                 << QStringList{"10:00:05 a", "10:00:07 b", ""};
    QTest::newRow("a line that comes in pieces keeps its first piece's time")
        << F::Seconds << QList<Piece>{{"BBS>", 1}, {" more", 9}, {" end\r", 30}}
        << QStringList{"10:00:01 BBS> more end", ""};
    QTest::newRow("an empty line is stamped too")
        << F::Seconds << QList<Piece>{{"a\r\rb\r", 2}}
        << QStringList{"10:00:02 a", "10:00:02 ", "10:00:02 b", ""};
    QTest::newRow("a colour code does not move the stamp")
        << F::Minutes << QList<Piece>{{"\x1b\x15red\r", 3}} << QStringList{"10:00 red", ""};
    QTest::newRow("the time of the next line is the time of its first piece")
        << F::Seconds << QList<Piece>{{"a\rb", 3}, {"c\r", 4}}
        << QStringList{"10:00:03 a", "10:00:03 bc", ""};
}

void TestPaneStamper::stamps()
{
    QFETCH(PaneStamper::Format, format);
    QFETCH(QList<Piece>, pieces);
    QFETCH(QStringList, lines);
    PaneStamper stamper;
    stamper.setFormat(format, true);
    QCOMPARE(shown(stamper, pieces), lines);
}

void TestPaneStamper::aLineBegunBeforeStampsWereOnGetsNone()
{
    PaneStamper stamper;
    stamper.setFormat(PaneStamper::Format::Minutes, false);
    QCOMPARE(shown(stamper, {{"rest\rnext\r", 0}}), (QStringList{"rest", "10:00 next", ""}));
}

void TestPaneStamper::aLineShownAgainFromItsStartGetsTheStampItLacked()
{
    // A prompt shown before stamps were on; then a colour code: the decoder
    // takes the prompt back and shows the whole line again from its start.
    PaneStamper stamper;
    QCOMPARE(shown(stamper, {{"BBS>", 0}, {"\x1b\x15 more\r", 60}}, PaneStamper::Format::Minutes),
             (QStringList{"10:01 BBS> more", ""}));
}

void TestPaneStamper::theStampIsTheLocalTime()
{
    // Paris is an hour ahead of UTC in December.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Paris");
    tzset();
    PaneStamper stamper;
    stamper.setFormat(PaneStamper::Format::Minutes, true);
    const TextRuns runs = stamper.stamp({TextRun::textRun("x", TextRun::NoColour)},
                                        QDateTime(QDate(2026, 12, 21), QTime(9, 0), Qt::UTC));
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    QCOMPARE(runs.first().text, QStringLiteral("10:00 "));
}

void TestPaneStamper::aClearedPaneStartsALine()
{
    PaneStamper stamper;
    stamper.setFormat(PaneStamper::Format::Minutes, true);
    TextRuns first = stamper.stamp({TextRun::textRun("half", TextRun::NoColour)}, at(0));
    QCOMPARE(first.size(), 2);
    stamper.reset();
    TextRuns again = stamper.stamp({TextRun::textRun("more", TextRun::NoColour)}, at(60));
    QCOMPARE(again.size(), 2);
    QCOMPARE(again.first().text, QStringLiteral("10:01 "));
}

void TestPaneStamper::theStampIsInThePanesOwnColour()
{
    PaneStamper stamper;
    stamper.setFormat(PaneStamper::Format::Minutes, true);
    const TextRuns runs = stamper.stamp({TextRun::textRun("x", 0xFFFF0000)}, at(0));
    QCOMPARE(runs.first().colour, TextRun::NoColour);
    QCOMPARE(runs.last().colour, 0xFFFF0000u);
}

void TestPaneStamper::storedNames()
{
    using F = PaneStamper::Format;
    for (F format : {F::Off, F::Minutes, F::Seconds})
        QCOMPARE(PaneStamper::formatNamed(PaneStamper::formatName(format)), format);
    QCOMPARE(PaneStamper::formatNamed(QStringLiteral("hourly")), F::Off);
}

QTEST_APPLESS_MAIN(TestPaneStamper)
#include "tst_panestamper.moc"
