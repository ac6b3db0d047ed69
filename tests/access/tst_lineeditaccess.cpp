/*
 * Checks what a screen reader is told about a QLineEdit: the pieces of text round an offset, the
 * caret, the selection, the role and state, and how a password is masked. LineEditAccessible is
 * installed once, before the first edit is asked about, and the tests then reach it through Qt's
 * accessibility query. One test calls TextBoundaries::piece() directly, without a widget.
 * Positions are QChar indexes and ranges leave out their end, so a character outside the BMP takes
 * two positions, and the one between its halves may not start or end an answer.
 */
#include "access/LineEditAccessible.h"
#include "access/TextBoundaries.h"

#include <QAccessible>
#include <QLineEdit>
#include <QtTest>

// Test data columns are stored by Qt's meta type system, which has to know these two types before
// addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(TextBoundaries::Where)

namespace {

// Characters outside the Basic Multilingual Plane, each two QChars in a
// QString: a high half (surrogate) and then a low half.
const QString grin = QStringLiteral("\U0001F600");  // GRINNING FACE
// Each of the two strings has size() 2, so putting one into a text moves what follows by two
// positions.
const QString kichi = QStringLiteral("\U00020BB7"); // a rare CJK character

// Whether `position` falls between the two halves of a pair, where no
// answer may start or end.
bool insidePair(const QString& text, int position)
{
    // The bounds are checked first because at() needs a valid index. Both neighbours are looked
    // at, so a lone low half does not count. In "a", a pair and "b", position 2 alone is inside.
    return position > 0 && position < text.size() && text.at(position).isLowSurrogate() &&
           text.at(position - 1).isHighSurrogate();
}

// Picks the interface call that belongs to `where`, so that a data row can name the direction as a
// value.
QString ask(QAccessibleTextInterface* text, TextBoundaries::Where where, int offset,
            QAccessible::TextBoundaryType type, int* start, int* end)
{
    switch (where) {
    case TextBoundaries::Where::Before:
        return text->textBeforeOffset(offset, type, start, end);
    case TextBoundaries::Where::At:
        return text->textAtOffset(offset, type, start, end);
    case TextBoundaries::Where::After:
        return text->textAfterOffset(offset, type, start, end);
    }
    // Reached only with a value outside the three cases.
    return QString();
}

} // namespace

// Each test that needs a widget makes its own edit on the stack and does not show it. The
// interfaces belong to Qt's accessibility cache, so no test deletes them.
class TestLineEditAccess : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other tests. An edit asked about earlier would get Qt's
    // own interface, and the casts to LineEditAccessible would fail.
    void initTestCase() { LineEditAccessible::install(); }

    void everyPieceAtEveryOffsetIsInsideTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a command with blanks at its end") << QStringLiteral("c gb7abc   ");
        QTest::newRow("two sentences") << QStringLiteral("Hello there. How are you? Fine!");
        QTest::newRow("one word") << QStringLiteral("nodes");
        QTest::newRow("blanks only") << QStringLiteral("   ");
        // The pair is at 14 and 15, so 15 is the position where no piece may start or end.
        QTest::newRow("punctuation and a character outside the BMP")
            << QStringLiteral("73 de G4XYZ-3 \U0001F4E1 ...");
        // Here the offsets run from -2 to 1, and the range check below leaves an empty piece as
        // the one possible answer.
        QTest::newRow("empty") << QString();
    }

    void everyPieceAtEveryOffsetIsInsideTheText()
    {
        // Every kind of piece, before, at and after every offset (and the
        // caret and end markers): each answer is a piece of the text.
        QFETCH(QString, text);
        QLineEdit edit;
        edit.setText(text);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&edit);
        QVERIFY(iface);
        QAccessibleTextInterface* textIface = iface->textInterface();
        QVERIFY(textIface);
        // The count is in QChars: the character outside the BMP counts as two.
        QCOMPARE(textIface->characterCount(), text.size());
        const QAccessible::TextBoundaryType types[] = {
            QAccessible::CharBoundary,     QAccessible::WordBoundary,
            QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
            QAccessible::LineBoundary,     QAccessible::NoBoundary};
        for (const QAccessible::TextBoundaryType type : types) {
            // -2 stands for the caret and -1 for the end. The last round asks at size() + 1, past
            // the end, where an answer must still keep to the text.
            for (int offset = -2; offset <= text.size() + 1; ++offset) {
                int start = 0;
                int end = 0;
                // 0, 1 and 2 are before, at and after, the number shown as "way" when a check
                // fails.
                for (int where = 0; where < 3; ++where) {
                    const QString piece =
                        where == 0   ? textIface->textBeforeOffset(offset, type, &start, &end)
                        : where == 1 ? textIface->textAtOffset(offset, type, &start, &end)
                                     : textIface->textAfterOffset(offset, type, &start, &end);
                    // The checks run in three nested loops, so the message has to name the type,
                    // offset and direction that failed.
                    const QByteArray what = QByteArray::number(int(type)) + " at " +
                                            QByteArray::number(offset) + " way " +
                                            QByteArray::number(where);
                    // Checked before empty pieces are skipped: an empty answer must not point
                    // between two halves either.
                    QVERIFY2(!insidePair(text, start) && !insidePair(text, end), what);
                    // An empty piece is a proper answer, for example before the first word, and
                    // has no range with start < end.
                    if (piece.isEmpty())
                        continue;
                    // The range comes first because mid() clips a range that leaves the text, so
                    // the comparison after it could match in spite of wrong offsets.
                    QVERIFY2(start >= 0 && end <= text.size() && start < end, what);
                    QCOMPARE(piece, text.mid(start, end - start));
                }
            }
        }
    }

    void wordsAndSentencesAreWhatAReaderExpects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QAccessible::TextBoundaryType>("type");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("after");
        const QString command = QStringLiteral("connect gb7abc port 2");
        // The text has 21 characters and the "2" is at 20. Offset 21 is past it, yet the word
        // there is still the last one and not an empty piece.
        QTest::newRow("the word at the end of the line is its last word")
            << command << int(command.size()) << QAccessible::WordBoundary
            << QStringLiteral("port ") << QStringLiteral("2") << QString();
        // Offset 3 is inside "connect", whose piece runs from 0 to 8 with its blank; the next
        // piece, "gb7abc ", starts at 8, so no blank is left between them.
        QTest::newRow("a word takes the blanks after it")
            << command << 3 << QAccessible::WordBoundary << QString() << QStringLiteral("connect ")
            << QStringLiteral("gb7abc ");
        // -1 has to give the same three answers as offset 21 in the first row.
        QTest::newRow("the end marker is the end of the line")
            << command << -1 << QAccessible::WordBoundary << QStringLiteral("port ")
            << QStringLiteral("2") << QString();
        const QString talk = QStringLiteral("Good evening. Name is Ann.");
        // "Good evening. " takes 0 to 14, with its blank. Offset 26 is the size of the text and
        // belongs to the sentence from 14 to 26.
        QTest::newRow("the sentence at the end of the line is the last one")
            << talk << int(talk.size()) << QAccessible::SentenceBoundary
            << QStringLiteral("Good evening. ") << QStringLiteral("Name is Ann.") << QString();
        // Characters differ from words and sentences here: nothing is at offset 26, and the full
        // stop at 25 is the character before it.
        QTest::newRow("no character at the end of the line")
            << talk << int(talk.size()) << QAccessible::CharBoundary << QStringLiteral(".")
            << QString() << QString();
        // The edit holds a single line, so nothing lies before or after it, whatever the offset.
        QTest::newRow("the line is the whole text")
            << talk << 5 << QAccessible::LineBoundary << QString() << talk << QString();
    }

    void wordsAndSentencesAreWhatAReaderExpects()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(QAccessible::TextBoundaryType, type);
        QFETCH(QString, before);
        QFETCH(QString, at);
        QFETCH(QString, after);
        int start = 0;
        int end = 0;
        // There is no edit here to take a caret from, so it is passed by hand. No row of this test
        // asks at -2, the caret's marker.
        const int caret = text.size();
        auto piece = [&](TextBoundaries::Where where) {
            const TextBoundaries::Piece p = TextBoundaries::piece(text, offset, caret, type, where);
            // An empty piece is one whose end is not above its start; it becomes an empty string,
            // as the rows expect.
            return p.end > p.start ? text.mid(p.start, p.end - p.start) : QString();
        };
        Q_UNUSED(start);
        Q_UNUSED(end);
        QCOMPARE(piece(TextBoundaries::Where::Before), before);
        QCOMPARE(piece(TextBoundaries::Where::At), at);
        QCOMPARE(piece(TextBoundaries::Where::After), after);
    }

    void aCharacterOutsideTheBmpIsNeverCutInTwo_data()
    {
        // A screen reader asks for the character, word or sentence before, at
        // or after an offset, and that offset may land on either half of a
        // surrogate pair. Whichever half it lands on, the answer is the same
        // and holds the whole character: it is spoken as one emoji, not as
        // two halves that mean nothing. Each expectation below is asked on
        // the high half and then on the low half.
        QTest::addColumn<QString>("text");
        // The offset is what goes to the interface. For a marker the position comes from the caret
        // column or from the size of the text.
        QTest::addColumn<int>("offset"); // -2: the caret's, -1: the end of the line
        QTest::addColumn<int>("caret");  // where the caret is put first, or -1
        QTest::addColumn<QAccessible::TextBoundaryType>("type");
        QTest::addColumn<TextBoundaries::Where>("where");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        using W = TextBoundaries::Where;
        const auto Char = QAccessible::CharBoundary;
        const auto Word = QAccessible::WordBoundary;
        const auto Sentence = QAccessible::SentenceBoundary;
        // `pair`: where the pair starts; the row is asked on both of its halves.
        auto onBothHalves = [](const char* sentence, const QString& text, int pair,
                               QAccessible::TextBoundaryType type, W where, const QString& expected,
                               int start, int end) {
            // The end of the row's name matters: the test function reads "high half" or "low half"
            // from it and checks that the offset is on that half. The caret is -1, so it is left
            // where setText() put it.
            QTest::newRow(QByteArray(sentence).append(", asked on its high half").constData())
                << text << pair << -1 << type << where << expected << start << end;
            // One position further on, with the same expected text and range: asking on the low
            // half must not shift the answer.
            QTest::newRow(QByteArray(sentence).append(", asked on its low half").constData())
                << text << pair + 1 << -1 << type << where << expected << start << end;
        };

        // At the start of the line: the emoji at 0-1.
        const QString opens = grin + QStringLiteral(" Hello there. Bye.");
        // On the low half, offset 1, the high half at 0 must not be given as the character before.
        // The empty answer is 0 to 0.
        onBothHalves("no character comes before an emoji that opens the line", opens, 0, Char,
                     W::Before, QString(), 0, 0);
        onBothHalves("the character at an emoji that opens the line is the whole emoji", opens, 0,
                     Char, W::At, grin, 0, 2);
        // The character after is counted from the end of the pair, so it is at 2 for both halves.
        // Adding one to offset 0 would land inside the emoji.
        onBothHalves("the character after an emoji that opens the line is the blank after it",
                     opens, 0, Char, W::After, QStringLiteral(" "), 2, 3);
        onBothHalves("no word comes before an emoji that opens the line", opens, 0, Word, W::Before,
                     QString(), 0, 0);
        // The emoji counts as a word of its own and takes the blank at 2 with it, so the range is
        // 0 to 3.
        onBothHalves("the word at an emoji that opens the line is the emoji and its blank", opens,
                     0, Word, W::At, grin + QStringLiteral(" "), 0, 3);
        onBothHalves("the word after an emoji that opens the line is the first word", opens, 0,
                     Word, W::After, QStringLiteral("Hello "), 3, 9);
        onBothHalves("no sentence comes before an emoji that opens the line", opens, 0, Sentence,
                     W::Before, QString(), 0, 0);
        // "there." ends at 15 and its blank at 16, where "Bye." begins.
        onBothHalves("the sentence at an emoji that opens the line begins with the whole emoji",
                     opens, 0, Sentence, W::At, grin + QStringLiteral(" Hello there. "), 0, 16);
        onBothHalves("the sentence after an emoji that opens the line is the next one", opens, 0,
                     Sentence, W::After, QStringLiteral("Bye."), 16, 20);

        // In the middle: a CJK character at 8-9 and an emoji at 10-11, side by
        // side, that end a word and open a sentence.
        const QString middle =
            QStringLiteral("Go. Hi. ") + kichi + grin + QStringLiteral("here. Bye.");
        onBothHalves("the character before a CJK character in the middle is the blank before it",
                     middle, 8, Char, W::Before, QStringLiteral(" "), 7, 8);
        onBothHalves("the character at a CJK character in the middle is the whole character",
                     middle, 8, Char, W::At, kichi, 8, 10);
        onBothHalves("the character after a CJK character in the middle is the whole emoji next "
                     "to it",
                     middle, 8, Char, W::After, grin, 10, 12);
        // Two pairs stand side by side. Going back from 10 or 11 has to pass the whole pair at 8
        // and 9 and stop at 8, not at 9.
        onBothHalves("the character before an emoji in the middle is the whole CJK character "
                     "next to it",
                     middle, 10, Char, W::Before, kichi, 8, 10);
        onBothHalves("the character at an emoji in the middle is the whole emoji", middle, 10, Char,
                     W::At, grin, 10, 12);
        onBothHalves("the character after an emoji in the middle is the letter after it", middle,
                     10, Char, W::After, QStringLiteral("h"), 12, 13);
        // In this text "Hi. " and the two wide characters are one word, 4 to 12, so the word
        // before it is "Go. " and not "Hi. ".
        onBothHalves("the word before a CJK character in the middle is the word before its own",
                     middle, 8, Word, W::Before, QStringLiteral("Go. "), 0, 4);
        onBothHalves("the word at a CJK character in the middle ends after the emoji beside it",
                     middle, 8, Word, W::At, QStringLiteral("Hi. ") + kichi + grin, 4, 12);
        onBothHalves("the word after a CJK character in the middle starts after the emoji", middle,
                     8, Word, W::After, QStringLiteral("here. "), 12, 18);
        onBothHalves("the word before an emoji in the middle is the word before its own", middle,
                     10, Word, W::Before, QStringLiteral("Go. "), 0, 4);
        onBothHalves("the word at an emoji in the middle ends with the whole emoji", middle, 10,
                     Word, W::At, QStringLiteral("Hi. ") + kichi + grin, 4, 12);
        onBothHalves("the word after an emoji in the middle starts right after the emoji", middle,
                     10, Word, W::After, QStringLiteral("here. "), 12, 18);
        // Words and sentences are divided separately: a sentence starts at 8, in the middle of the
        // word that runs from 4 to 12. So "Hi. " is the sentence before, though it is part of the
        // word asked at.
        onBothHalves("the sentence before a CJK character that opens a sentence is the one "
                     "before",
                     middle, 8, Sentence, W::Before, QStringLiteral("Hi. "), 4, 8);
        onBothHalves("the sentence at a CJK character that opens a sentence starts with the "
                     "whole character",
                     middle, 8, Sentence, W::At, kichi + grin + QStringLiteral("here. "), 8, 18);
        onBothHalves("the sentence after a CJK character that opens a sentence is the next one",
                     middle, 8, Sentence, W::After, QStringLiteral("Bye."), 18, 22);
        onBothHalves("the sentence before an emoji in the middle of a sentence is the one "
                     "before",
                     middle, 10, Sentence, W::Before, QStringLiteral("Hi. "), 4, 8);
        // Offset 10 is where the second pair of the sentence starts, and the answer still goes
        // back to the sentence's start at 8.
        onBothHalves("the sentence at an emoji in the middle of a sentence holds the whole "
                     "emoji",
                     middle, 10, Sentence, W::At, kichi + grin + QStringLiteral("here. "), 8, 18);
        onBothHalves("the sentence after an emoji in the middle of a sentence is the next one",
                     middle, 10, Sentence, W::After, QStringLiteral("Bye."), 18, 22);

        // At the end of the line: the emoji at 8-9.
        const QString closes = QStringLiteral("Hi. Bye ") + grin;
        onBothHalves("the character before an emoji that closes the line is the blank before it",
                     closes, 8, Char, W::Before, QStringLiteral(" "), 7, 8);
        onBothHalves("the character at an emoji that closes the line is the whole emoji", closes, 8,
                     Char, W::At, grin, 8, 10);
        // An empty answer gives the start of the character asked at as both start and end. This is
        // 8 even when the offset is 9, so no position inside the pair is reported.
        onBothHalves("no character comes after an emoji that closes the line, nor inside it",
                     closes, 8, Char, W::After, QString(), 8, 8);
        onBothHalves("the word before an emoji that closes the line is the word before", closes, 8,
                     Word, W::Before, QStringLiteral("Hi. "), 0, 4);
        // The emoji joins the word before it, so the word is 4 to 10 and ends with the text.
        onBothHalves("the word at an emoji that closes the line ends with the whole emoji", closes,
                     8, Word, W::At, QStringLiteral("Bye ") + grin, 4, 10);
        // The empty answer is again 8 to 8, the start of the emoji, and not the word's start at 4
        // or its end at 10.
        onBothHalves("no word comes after an emoji that closes the line, nor inside it", closes, 8,
                     Word, W::After, QString(), 8, 8);
        onBothHalves("the sentence before an emoji that closes the line is the one before", closes,
                     8, Sentence, W::Before, QStringLiteral("Hi. "), 0, 4);
        onBothHalves("the sentence at an emoji that closes the line ends with the whole emoji",
                     closes, 8, Sentence, W::At, QStringLiteral("Bye ") + grin, 4, 10);
        onBothHalves("no sentence comes after an emoji that closes the line, nor inside it", closes,
                     8, Sentence, W::After, QString(), 8, 8);

        // The end of the line and the caret, which a reader asks by marker.
        const int length = closes.size();
        // -1 stands for 10, the size of the text. One step back from there is a whole pair, 8 to
        // 10, and not the low half at 9.
        QTest::newRow("the character before the end of the line is the whole emoji ending it")
            << closes << -1 << -1 << Char << W::Before << grin << 8 << 10;
        QTest::newRow("the character before the last offset is the whole emoji ending the line")
            << closes << length << -1 << Char << W::Before << grin << 8 << 10;
        // The caret is at 10 and the offset is the marker -2, so the answer depends on the caret
        // being read from the edit.
        QTest::newRow("the character before a caret after an emoji is the whole emoji")
            << closes << -2 << length << Char << W::Before << grin << 8 << 10;
        QTest::newRow("the character at a caret on an emoji's high half is the whole emoji")
            << closes << -2 << 8 << Char << W::At << grin << 8 << 10;
        // An edit accepts a caret at 9, between the halves, and the test function checks that it
        // stays there. The answer has to go back to 8 by itself.
        QTest::newRow("the character at a caret put on an emoji's low half is the whole emoji")
            << closes << -2 << 9 << Char << W::At << grin << 8 << 10;
        QTest::newRow("nothing comes after a caret put on the low half of the last emoji")
            << closes << -2 << 9 << Char << W::After << QString() << 8 << 8;
        QTest::newRow("the word at a caret put on an emoji's low half is the whole last word")
            << closes << -2 << 9 << Word << W::At << QStringLiteral("Bye ") + grin << 4 << 10;

        // A half without its other half, as broken text may hold, is no pair:
        // it is a character of its own and is not joined to its neighbour.
        const QString loneLow = QStringLiteral("a") + QChar(0xDE00) + QStringLiteral("b");
        // The halves are added as single QChars to make text that is not valid UTF-16.
        const QString loneHigh = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
        // The low half at 1 follows a letter, so the letter's piece ends at 1 and does not take it
        // along.
        QTest::newRow("a letter before a lone low half is a character of its own")
            << loneLow << 0 << -1 << Char << W::At << QStringLiteral("a") << 0 << 1;
        // The expected half is cut from the text itself and compared as one QChar.
        QTest::newRow("a lone low half after a letter is a character of its own")
            << loneLow << 1 << -1 << Char << W::At << loneLow.mid(1, 1) << 1 << 2;
        QTest::newRow("a lone high half before a letter is a character of its own")
            << loneHigh << 1 << -1 << Char << W::At << loneHigh.mid(1, 1) << 1 << 2;
        // The letter at 2 follows a high half but is no low half, so its piece starts at 2 and not
        // at 1.
        QTest::newRow("a letter after a lone high half is a character of its own")
            << loneHigh << 2 << -1 << Char << W::At << QStringLiteral("b") << 2 << 3;
    }

    // Puts the row's text and caret into a real edit, asks one question through the interface and
    // compares the piece and its range.
    void aCharacterOutsideTheBmpIsNeverCutInTwo()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(int, caret);
        QFETCH(QAccessible::TextBoundaryType, type);
        QFETCH(TextBoundaries::Where, where);
        QFETCH(QString, expected);
        QFETCH(int, start);
        QFETCH(int, end);
        QLineEdit edit;
        edit.setText(text);
        // The offsets in the rows are for this exact text, so the edit must have kept it
        // unchanged, lone halves included.
        QCOMPARE(edit.text(), text);
        if (caret >= 0) {
            // -1 in the caret column leaves the caret alone. Where it is set, reading it back
            // shows that the edit did not move it off a low half, or such a row would test
            // something else.
            edit.setCursorPosition(caret);
            QCOMPARE(edit.cursorPosition(), caret);
        }
        // The row asks where it means to: on a half when it says so.
        const int on = offset == -2 ? caret : offset;
        const QByteArray tag = QTest::currentDataTag();
        // These two endings come from onBothHalves, whose offsets are inside the text, so at()
        // gets a valid index. Rows that ask by the end marker have other names and skip both
        // checks.
        if (tag.endsWith("high half"))
            QVERIFY(text.at(on).isHighSurrogate());
        if (tag.endsWith("low half"))
            QVERIFY(text.at(on).isLowSurrogate() && insidePair(text, on));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&edit);
        QVERIFY(dynamic_cast<LineEditAccessible*>(iface)); // ours, not Qt's
        // -3 is neither an offset nor a marker and no row expects it, so an answer that leaves
        // start or end unset fails below.
        int gotStart = -3;
        int gotEnd = -3;
        const QString got = ask(iface->textInterface(), where, offset, type, &gotStart, &gotEnd);
        // Checked before the exact values, so that a cut pair is reported as such, with the
        // position where it was cut.
        QVERIFY2(!insidePair(text, gotStart), QByteArray::number(gotStart));
        QVERIFY2(!insidePair(text, gotEnd), QByteArray::number(gotEnd));
        QCOMPARE(got, expected);
        QCOMPARE(gotStart, start);
        QCOMPARE(gotEnd, end);
    }

    void theCaretAndSelectionStepOverAPairWhole_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::newRow("an emoji between two letters") << grin;
        QTest::newRow("a rare CJK character between two letters") << kichi;
    }

    void theCaretAndSelectionStepOverAPairWhole()
    {
        // The caret and the selection a reader is told of, made by the keys
        // or set by the reader, go round the whole character.
        QFETCH(QString, pair);
        // The letter "a" is at 0, the pair at 1 and 2, and "b" at 3, so 2 is the one position
        // where the caret and the selection must not stop.
        const QString text = QStringLiteral("a") + pair + QStringLiteral("b");
        QLineEdit edit;
        edit.setText(text);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&edit);
        QVERIFY(dynamic_cast<LineEditAccessible*>(iface));
        QAccessibleTextInterface* textIface = iface->textInterface();
        int start = -3;
        int end = -3;

        textIface->setCursorPosition(1);
        // False moves the caret without selecting. One step goes from 1 to 3, over both halves.
        edit.cursorForward(false);
        QCOMPARE(textIface->cursorPosition(), 3);
        // -2 asks at the caret, now 3, and the character before it is the whole pair. After the
        // step back the same pair is the character at the caret.
        QCOMPARE(textIface->textBeforeOffset(-2, QAccessible::CharBoundary, &start, &end), pair);
        QCOMPARE(start, 1);
        QCOMPARE(end, 3);
        edit.cursorBackward(false);
        QCOMPARE(textIface->cursorPosition(), 1);
        QCOMPARE(textIface->textAtOffset(-2, QAccessible::CharBoundary, &start, &end), pair);
        QCOMPARE(start, 1);
        QCOMPARE(end, 3);

        // Shift+Right over the character, then Shift+Left back from after it.
        edit.cursorForward(true);
        // The step with true kept the start at 1 as the selection's fixed end, so moving over one
        // character selects both halves.
        QCOMPARE(textIface->selectionCount(), 1);
        textIface->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 3);
        QCOMPARE(textIface->text(start, end), pair);
        // Starts the second selection from after the pair. It is made backwards, from 3 to 1, and
        // must still be told with its lower position as start.
        textIface->setCursorPosition(3);
        edit.cursorBackward(true);
        textIface->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 3);

        // A selection the reader sets round the character.
        textIface->removeSelection(0);
        QCOMPARE(textIface->selectionCount(), 0);
        // The last two numbers are start and end, while QLineEdit::setSelection takes a start and
        // a length. Passing 1 and 3 on unchanged would select the "b" as well.
        textIface->setSelection(0, 1, 3);
        QCOMPARE(edit.selectedText(), pair);
        textIface->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 3);
    }

    // One interface is kept through the whole test, so each check after a change also shows that
    // it reads the edit's present state and not a copy.
    void theLineIsNamedEditableAndFollowsItsCaret()
    {
        QLineEdit edit;
        edit.setAccessibleName(QStringLiteral("Command line"));
        edit.setText(QStringLiteral("bye"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&edit);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Command line"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("bye"));
        QVERIFY(iface->state().editable);
        iface->textInterface()->setCursorPosition(1);
        QCOMPARE(edit.cursorPosition(), 1);
        // Start 1 and end 3 in "bye" select "ye".
        iface->textInterface()->setSelection(0, 1, 3);
        QCOMPARE(edit.selectedText(), QStringLiteral("ye"));
        // The range 0 to 3 is all of "bye". The change is read back from the edit, so it has to
        // reach the widget itself.
        iface->editableTextInterface()->replaceText(0, 3, QStringLiteral("nodes"));
        QCOMPARE(edit.text(), QStringLiteral("nodes"));
        edit.setReadOnly(true);
        QVERIFY(iface->state().readOnly);
        // The interface writes by program, so it has to respect the read-only state itself: the
        // insertion must leave the text as it was.
        iface->editableTextInterface()->insertText(0, QStringLiteral("x"));
        QCOMPARE(edit.text(), QStringLiteral("nodes"));
    }

    void aPasswordIsNeverGivenOut()
    {
        QLineEdit edit;
        // The same interface calls that give out plain text elsewhere must hold back the typed
        // characters in this echo mode.
        edit.setEchoMode(QLineEdit::Password);
        edit.setText(QStringLiteral("secret"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&edit);
        QVERIFY(iface->state().passwordEdit);
        // Looks for the typed text instead of comparing with a fixed mask, so the style's choice
        // of mask character does not matter.
        QVERIFY(!iface->text(QAccessible::Value).contains(QStringLiteral("secret")));
        // The range takes in all 6 characters, and a part of the text is searched for, so an
        // answer that hides just some of the letters fails too.
        QVERIFY(!iface->textInterface()->text(0, 6).contains(QStringLiteral("sec")));
        // The length is still told: a reader can say how many characters were typed without saying
        // which.
        QCOMPARE(iface->textInterface()->characterCount(), 6);
    }
};

// QLineEdit is a widget and needs a QApplication, which this macro makes when the test is built
// with Qt Widgets.
QTEST_MAIN(TestLineEditAccess)
#include "tst_lineeditaccess.moc"
