/*
 * Drives a QLineEdit through the accessible interface that a screen reader would query, after
 * LineEditAccessible::install() has run once for the whole class. One table test asks the
 * interface for pieces of text at each offset and checks that the returned range and string agree.
 * Another calls TextBoundaries::piece() directly, without a widget, and compares exact words,
 * sentences, characters and lines. The remaining tests write through the interface and read the
 * result back from the widget, or the other way round, so both sides must share one state. A
 * password line is checked for what it must hold back.
 */
#include "access/LineEditAccessible.h"
#include "access/TextBoundaries.h"

#include <QAccessible>
#include <QLineEdit>
#include <QtTest>

// QTest keeps column values as QVariant, so the enum must be a known meta type before addColumn
// and QFETCH can carry it.
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class TestLineEditAccess : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test function, so no line below is queried before the install.
    void initTestCase() { LineEditAccessible::install(); }

    void everyPieceAtEveryOffsetIsInsideTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a command with blanks at its end") << QStringLiteral("c gb7abc   ");
        QTest::newRow("two sentences") << QStringLiteral("Hello there. How are you? Fine!");
        QTest::newRow("one word") << QStringLiteral("nodes");
        QTest::newRow("blanks only") << QStringLiteral("   ");
        // The character outside the BMP takes two UTF-16 units, here at 14 and 15. Offset 15
        // therefore falls between its halves, and sizes count both units.
        QTest::newRow("punctuation and a character outside the BMP")
            << QStringLiteral("73 de G4XYZ-3 \U0001F4E1 ...");
        // With no text the offsets still run from -2 to 1. An answer that isn't empty must fail
        // here, because start < end can't hold when end may be at most 0.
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
        QCOMPARE(textIface->characterCount(), text.size());
        const QAccessible::TextBoundaryType types[] = {
            QAccessible::CharBoundary,     QAccessible::WordBoundary,
            QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
            QAccessible::LineBoundary,     QAccessible::NoBoundary};
        for (const QAccessible::TextBoundaryType type : types) {
            // For "nodes" this runs from -2 to 6: -2 stands for the caret, -1 for the end of the
            // text, 5 is the end itself and 6 lies one past it.
            for (int offset = -2; offset <= text.size() + 1; ++offset) {
                int start = 0;
                int end = 0;
                for (int where = 0; where < 3; ++where) {
                    const QString piece =
                        where == 0   ? textIface->textBeforeOffset(offset, type, &start, &end)
                        : where == 1 ? textIface->textAtOffset(offset, type, &start, &end)
                                     : textIface->textAfterOffset(offset, type, &start, &end);
                    // Names the failing case by boundary type, offset and way, where way 0 is
                    // before, 1 is at and 2 is after.
                    const QByteArray what = QByteArray::number(int(type)) + " at " +
                                            QByteArray::number(offset) + " way " +
                                            QByteArray::number(where);
                    // An empty answer means there is no such piece, and its start and end are then
                    // left unchecked.
                    if (piece.isEmpty())
                        continue;
                    QVERIFY2(start >= 0 && end <= text.size() && start < end, what);
                    // The range is half open: end is the offset after the last character of the
                    // piece.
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
        // The text is 21 units long, so offset 21 lies behind the "2" at 20. It still counts as
        // that last word, and the word before it is "port " from 15 to 20.
        QTest::newRow("the word at the end of the line is its last word")
            << command << int(command.size()) << QAccessible::WordBoundary
            << QStringLiteral("port ") << QStringLiteral("2") << QString();
        // Offset 3 lies in "connect ", which runs from 0 to 8 with its blank. The next word
        // therefore starts at 8, and nothing comes before.
        QTest::newRow("a word takes the blanks after it")
            << command << 3 << QAccessible::WordBoundary << QString() << QStringLiteral("connect ")
            << QStringLiteral("gb7abc ");
        // Expects the same answers as offset 21 above.
        QTest::newRow("the end marker is the end of the line")
            << command << -1 << QAccessible::WordBoundary << QStringLiteral("port ")
            << QStringLiteral("2") << QString();
        const QString talk = QStringLiteral("Good evening. Name is Ann.");
        QTest::newRow("the sentence at the end of the line is the last one")
            << talk << int(talk.size()) << QAccessible::SentenceBoundary
            << QStringLiteral("Good evening. ") << QStringLiteral("Name is Ann.") << QString();
        // Unlike words and sentences, a character isn't taken from before the end: at offset 26
        // there is none, and the one before is the full stop at 25.
        QTest::newRow("no character at the end of the line")
            << talk << int(talk.size()) << QAccessible::CharBoundary << QStringLiteral(".")
            << QString() << QString();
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
        const int caret = text.size();
        // Turns the range into text. An empty or reversed range becomes a null string, which
        // QCOMPARE takes as equal to an empty one.
        auto piece = [&](TextBoundaries::Where where) {
            const TextBoundaries::Piece p = TextBoundaries::piece(text, offset, caret, type, where);
            return p.end > p.start ? text.mid(p.start, p.end - p.start) : QString();
        };
        Q_UNUSED(start);
        Q_UNUSED(end);
        QCOMPARE(piece(TextBoundaries::Where::Before), before);
        QCOMPARE(piece(TextBoundaries::Where::At), at);
        QCOMPARE(piece(TextBoundaries::Where::After), after);
    }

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
        // The first argument is the index of the selection. From 1 up to 3 in "bye" gives "ye".
        iface->textInterface()->setSelection(0, 1, 3);
        QCOMPARE(edit.selectedText(), QStringLiteral("ye"));
        iface->editableTextInterface()->replaceText(0, 3, QStringLiteral("nodes"));
        QCOMPARE(edit.text(), QStringLiteral("nodes"));
        // The same interface pointer is used on, so its state must follow the widget and not be
        // kept from the time of the query.
        edit.setReadOnly(true);
        QVERIFY(iface->state().readOnly);
        // An edit through the interface must respect read only as typing does, leaving the text as
        // it was.
        iface->editableTextInterface()->insertText(0, QStringLiteral("x"));
        QCOMPARE(edit.text(), QStringLiteral("nodes"));
    }

    void aPasswordIsNeverGivenOut()
    {
        QLineEdit edit;
        edit.setEchoMode(QLineEdit::Password);
        edit.setText(QStringLiteral("secret"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&edit);
        QVERIFY(iface->state().passwordEdit);
        QVERIFY(!iface->text(QAccessible::Value).contains(QStringLiteral("secret")));
        // Looks for a part of the word, so that giving out just some of the characters fails too.
        QVERIFY(!iface->textInterface()->text(0, 6).contains(QStringLiteral("sec")));
        // The length stays the real one, so a reader can still tell how much was typed.
        QCOMPARE(iface->textInterface()->characterCount(), 6);
    }
};

// QLineEdit is a widget and needs the application object that this macro creates.
QTEST_MAIN(TestLineEditAccess)
#include "tst_lineeditaccess.moc"
