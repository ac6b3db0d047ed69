#include "access/Announcer.h"

#include <QtTest>

namespace {

// Lines as the line decoder gives them: text, then a paragraph end each.
TextRuns Lines(const QStringList& lines, bool lastEnds = true)
{
    TextRuns runs;
    for (int i = 0; i < lines.size(); ++i) {
        runs.append(TextRun::textRun(lines.at(i), TextRun::NoColour));
        if (i + 1 < lines.size() || lastEnds)
            runs.append(TextRun::paragraphEnd());
    }
    return runs;
}

} // namespace

class TestAnnouncer : public QObject {
    Q_OBJECT

    qint64 now = 0;
    QStringList said;
    std::unique_ptr<Announcer> announcer;
    const int terminal = 0; // the sources' addresses stand for panes
    const int monitor = 0;

    // Moves the clock on and lets the announcer act on it.
    void advance(qint64 ms)
    {
        now += ms;
        announcer->tick();
    }

private slots:
    void init()
    {
        now = 1000;
        said.clear();
        announcer = std::make_unique<Announcer>();
        announcer->setClock([this] { return now; });
        announcer->speak = [this](const QString& message) { said.append(message); };
    }

    void aLineIsSaidOnceTheBatchIsQuiet()
    {
        announcer->text(&terminal, Lines({"Welcome to the node"}), true);
        advance(Announcer::QuietMs - 1);
        QVERIFY(said.isEmpty());
        advance(1);
        QCOMPARE(said, QStringList{"Welcome to the node"});
        advance(10000);
        QCOMPARE(said.size(), 1);
    }

    void textThatKeepsComingIsSaidByTheLongestWait()
    {
        for (int i = 0; i < 10; ++i) {
            announcer->text(&terminal, Lines({QStringLiteral("line %1").arg(i)}), true);
            advance(100);
        }
        // The batch is due MaxWaitMs after its first text, though text came 100 ms ago.
        QCOMPARE(said.size(), 1);
        QVERIFY(said.first().startsWith(QStringLiteral("line 0\nline 1")));
    }

    void aFloodIsOneMessageCutWithTheNumberLeft()
    {
        QStringList flood;
        for (int i = 0; i < 200; ++i)
            flood << QStringLiteral("Flood line %1 of the node's answer").arg(i);
        // It comes in three reads.
        announcer->text(&terminal, Lines(flood.mid(0, 70)), true);
        announcer->text(&terminal, Lines(flood.mid(70, 70)), true);
        announcer->text(&terminal, Lines(flood.mid(140)), true);
        advance(Announcer::QuietMs);
        QCOMPARE(said.size(), 1);
        const QStringList lines = said.first().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), Announcer::MaxLines + 1);
        QCOMPARE(lines.first(), flood.first());
        QCOMPARE(lines.last(), QStringLiteral("… and 180 more lines"));

        // One line past the limit is one line, said so.
        announcer->text(&terminal, Lines(flood.mid(0, Announcer::MaxLines + 1)), true);
        advance(Announcer::QuietMs);
        QCOMPARE(said.size(), 2);
        QCOMPARE(said.last().split(QLatin1Char('\n')).last(), QStringLiteral("… and 1 more line"));
    }

    void theOperatorsEchoIsNotSaid()
    {
        // The prompt is said, the operator's line after it is not; the answer is.
        TextRuns prompt{TextRun::textRun(QStringLiteral("NODE} "), TextRun::NoColour)};
        announcer->text(&terminal, prompt, true);
        advance(Announcer::QuietMs);
        QCOMPARE(said, QStringList{"NODE}"});
        announcer->text(&terminal, Lines({"nodes"}), false);
        advance(Announcer::QuietMs);
        QCOMPARE(said.size(), 1);
        announcer->text(&terminal, Lines({"GB7ABC  GB7DEF"}), true);
        advance(Announcer::QuietMs);
        QCOMPARE(said.last(), QStringLiteral("GB7ABC  GB7DEF"));
    }

    void aPendingLineShownAgainIsNotSaidTwice()
    {
        // The decoder takes a pending line away and shows it again with its rest.
        announcer->text(&terminal, {TextRun::textRun(QStringLiteral("Connected to "), 0)}, true);
        advance(Announcer::QuietMs);
        announcer->text(&terminal,
                        {TextRun::removeShown(13),
                         TextRun::textRun(QStringLiteral("Connected to GB7XYZ"), 0),
                         TextRun::paragraphEnd()},
                        true);
        advance(Announcer::QuietMs);
        QCOMPARE(said, (QStringList{"Connected to", "GB7XYZ"}));
    }

    void statesAndSourcesGoInTheirOrderWithTheirNames()
    {
        announcer->state(QStringLiteral("Incoming call from G4XYZ-3"));
        announcer->text(&monitor, Lines({"hello there"}), true, QStringLiteral("G4XYZ-3"));
        announcer->text(&terminal, Lines({"node text"}), true);
        advance(Announcer::QuietMs);
        QCOMPARE(said, QStringList{"Incoming call from G4XYZ-3\nG4XYZ-3: hello there\nnode text"});
    }

    void aForgottenSourceIsNotSaid()
    {
        announcer->text(&terminal, Lines({"going"}), true);
        announcer->forget(&terminal);
        advance(Announcer::MaxWaitMs);
        QVERIFY(said.isEmpty());
        QCOMPARE(announcer->dueAt(), qint64(-1));
    }

    void aVeryLongLineIsCut()
    {
        announcer->text(&terminal, Lines({QString(5000, QLatin1Char('x'))}), true);
        advance(Announcer::QuietMs);
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first(),
                 QString(Announcer::MaxLineChars, QLatin1Char('x')) + QStringLiteral(" …"));
    }
};

QTEST_GUILESS_MAIN(TestAnnouncer)
#include "tst_announcer.moc"
