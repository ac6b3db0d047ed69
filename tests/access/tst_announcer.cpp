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
        QCOMPARE(lines.last(), QStringLiteral("… and %1 more lines").arg(200 - Announcer::MaxLines));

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

    void aLongAnswerIsItsFirstLinesAndTheCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("keptLines");
        QTest::addColumn<QString>("tail");
        QTest::newRow("a short answer is said whole") << 3 << 30 << 3 << QString();
        QTest::newRow("a 200-line answer is its first lines and how many more")
            << 200 << 30 << int(Announcer::MaxLines)
            << QStringLiteral("… and %1 more lines").arg(200 - Announcer::MaxLines);
        QTest::newRow("wide lines stop at the character limit before the line limit")
            << 10 << 120 << 2 << QStringLiteral("… and 8 more lines");
        QTest::newRow("one line too many is said as one")
            << Announcer::MaxLines + 1 << 20 << int(Announcer::MaxLines)
            << QStringLiteral("… and 1 more line");
    }

    void aLongAnswerIsItsFirstLinesAndTheCount()
    {
        QFETCH(int, count);
        QFETCH(int, length);
        QFETCH(int, keptLines);
        QFETCH(QString, tail);
        QStringList answer;
        for (int i = 0; i < count; ++i)
            answer << QStringLiteral("line %1 ").arg(i).leftJustified(length, QLatin1Char('w'));
        announcer->text(&terminal, Lines(answer), true);
        advance(Announcer::QuietMs);
        QCOMPARE(said.size(), 1);
        QStringList lines = said.first().split(QLatin1Char('\n'));
        if (!tail.isEmpty())
            QCOMPARE(lines.takeLast(), tail);
        QCOMPARE(lines, answer.mid(0, keptLines));
        // A few seconds of speech, not a minute.
        QVERIFY(said.first().size() <= Announcer::MaxChars + 30);
    }

    void aChangeOfStateIsNeverCutByText()
    {
        QStringList flood;
        for (int i = 0; i < 50; ++i)
            flood << QStringLiteral("line %1").arg(i);
        announcer->text(&terminal, Lines(flood), true);
        announcer->state(QStringLiteral("Transfer finished: notes.txt"));
        advance(Announcer::QuietMs);
        QCOMPARE(said.size(), 1);
        QVERIFY(said.first().contains(QStringLiteral("Transfer finished: notes.txt")));
    }

    void anUnfinishedLineIsSaidToItsLastWord_data()
    {
        QTest::addColumn<QStringList>("pieces"); // arriving 100 ms apart, none ending the line
        QTest::addColumn<QString>("first");      // said at the longest wait
        QTest::addColumn<QString>("rest");       // said after the line's end or the hold
        QTest::addColumn<bool>("ended");         // the line ends after the pieces
        QTest::newRow("a call cut by the link is not said in two")
            << QStringList{"Welcome to SIMNODE:G0S", "IM-1 packet ", "node simu", "lator"}
            << QStringLiteral("Welcome to SIMNODE:G0SIM-1 packet node")
            << QStringLiteral("simulator") << true;
        QTest::newRow("a prompt with no space after it is said once the link is quiet")
            << QStringList{"Welcome to SIMNODE:G0S", "IM-1 packet node", " Password:"}
            << QStringLiteral("Welcome to SIMNODE:G0SIM-1 packet node")
            << QStringLiteral("Password:") << false;
        QTest::newRow("a line whose last word has come is said whole")
            << QStringList{"Welcome to ", "the node ", "and its ", "prompt} "}
            << QStringLiteral("Welcome to the node and its prompt}") << QString() << false;
    }

    void anUnfinishedLineIsSaidToItsLastWord()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, first);
        QFETCH(QString, rest);
        QFETCH(bool, ended);
        const qint64 start = now;
        for (const QString& piece : pieces) {
            announcer->text(&terminal, {TextRun::textRun(piece, TextRun::NoColour)}, true);
            advance(100);
        }
        // Due: what is there is said, to its last word.
        now = start + Announcer::MaxWaitMs;
        announcer->tick();
        QCOMPARE(said, QStringList{first});
        if (ended) {
            announcer->text(&terminal, {TextRun::paragraphEnd()}, true);
            advance(Announcer::QuietMs);
        } else {
            // The last word is held until nothing came for HoldMs.
            now = start + 100 * (pieces.size() - 1) + Announcer::HoldMs - 1;
            announcer->tick();
            QCOMPARE(said.size(), 1);
            advance(1);
        }
        QCOMPARE(said.mid(1), rest.isEmpty() ? QStringList() : QStringList{rest});
        QCOMPARE(announcer->dueAt(), qint64(-1));
    }

    void aPaneBeingReadIsToldHowManyLinesCame_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("lastEnds");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("three lines are three new lines")
            << QStringList{"one", "two", "three"} << true << QString() << "3 new lines";
        QTest::newRow("one line is one new line") << QStringList{"one"} << true << QString()
                                                  << "1 new line";
        QTest::newRow("a prompt after lines counts as a line")
            << QStringList{"one", "two", "NODE} "} << false << QString() << "3 new lines";
        QTest::newRow("another window's pane is named")
            << QStringList{"one", "two"} << true << "GB7XYZ" << "GB7XYZ: 2 new lines";
    }

    void aPaneBeingReadIsToldHowManyLinesCame()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, lastEnds);
        QFETCH(QString, name);
        QFETCH(QString, message);
        announcer->text(&terminal, Lines(lines, lastEnds), Announcer::Speech::Counted, name);
        advance(Announcer::QuietMs);
        QCOMPARE(said, QStringList{message});

        // More lines soon after are counted together, once the pace allows:
        // the reading is not broken into every second.
        for (int i = 0; i < 4; ++i) {
            announcer->text(&terminal, Lines({"more"}), Announcer::Speech::Counted, name);
            advance(1000);
        }
        QCOMPARE(said.size(), 1);
        advance(Announcer::PaceMs - 4000);
        const QString prefix = name.isEmpty() ? QString() : name + QStringLiteral(": ");
        QCOMPARE(said.mid(1), QStringList{prefix + QStringLiteral("4 new lines")});
    }

    void monitorFramesAreSaidAtAPaceAndNotOverAMenu_data()
    {
        QTest::addColumn<bool>("menuOpen");
        QTest::newRow("frames are said at most once a pace apart") << false;
        QTest::newRow("frames wait while a menu or a dialog is open") << true;
    }

    void monitorFramesAreSaidAtAPaceAndNotOverAMenu()
    {
        QFETCH(bool, menuOpen);
        bool hushed = false;
        announcer->hushed = [&hushed] { return hushed; };
        announcer->pace(&monitor);
        announcer->text(&monitor, Lines({"G4ABC>ID: first frame"}), true);
        advance(Announcer::QuietMs);
        QCOMPARE(said, QStringList{"G4ABC>ID: first frame"});
        hushed = menuOpen;
        // A frame a second, for 20 seconds.
        for (int i = 0; i < 20; ++i) {
            announcer->text(&monitor, Lines({QStringLiteral("G4ABC>ID: frame %1").arg(i)}), true);
            advance(1000);
        }
        if (menuOpen) {
            QCOMPARE(said.size(), 1);
            hushed = false;
            advance(Announcer::QuietMs);
            // What came meanwhile: its first lines and how many more.
            QCOMPARE(said.size(), 2);
            QVERIFY(said.last().startsWith(QStringLiteral("G4ABC>ID: frame 0\n")));
            QVERIFY(said.last().endsWith(
                QStringLiteral("… and %1 more lines").arg(20 - Announcer::MaxLines)));
        } else {
            QCOMPARE(said.size(), 1 + 20000 / Announcer::PaceMs);
            QVERIFY(said.at(1).startsWith(QStringLiteral("G4ABC>ID: frame 0\nG4ABC>ID: frame 1")));
        }
        // Session text is not held back by the monitor's pace, nor said with
        // a frame that must wait for it.
        announcer->text(&monitor, Lines({"G4ABC>ID: late frame"}), true);
        announcer->text(&terminal, Lines({"node text"}), true);
        advance(Announcer::QuietMs);
        QCOMPARE(said.last(), QStringLiteral("node text"));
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
