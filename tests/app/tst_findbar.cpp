#include "TestSettings.h"
#include "access/Announcer.h"
#include "app/Morvane.h"
#include "app/SessionView.h"
#include "find/FindBar.h"
#include "settings/SettingsStore.h"
#include "stream/PaneAppender.h"
#include "stream/PaneFollow.h"
#include "stream/PaneWriter.h"
#include "stream/ReadableColour.h"
#include "stream/TerminalPalette.h"
#include "stream/TextRun.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Lines from the node through the session view, as the session gives them,
// laid out at once instead of at the end of the settle interval.
void Receive(SessionView& view, const QStringList& lines, bool monitor = false)
{
    TextRuns runs;
    for (const QString& line : lines) {
        runs.append(TextRun::textRun(line, TextRun::NoColour));
        runs.append(TextRun::paragraphEnd());
    }
    if (monitor)
        view.monitorRuns(runs);
    else
        view.terminalRuns(runs);
    PaneAppender::settle(monitor ? view.monitorPane() : view.terminalPane());
}

QStringList Lines(int count, int from, const QString& marked, int every)
{
    QStringList lines;
    for (int i = from; i < from + count; ++i)
        lines << (every > 0 && i % every == 0 ? QStringLiteral("%1 %2 heard").arg(i).arg(marked)
                                              : QStringLiteral("%1 nothing here").arg(i));
    return lines;
}

QString CountText(const FindBar* bar)
{
    return bar->findChild<QLabel*>(QStringLiteral("findCount"))->text();
}

QLineEdit* FindText(const FindBar* bar)
{
    return bar->findChild<QLineEdit*>(QStringLiteral("findText"));
}

// A pane of `scheme` holding "word" in each of `colours`, one line each,
// with a find bar searching it for "word".
struct FoundInPane {
    FoundInPane(PaneWriter::Scheme scheme, const QList<quint32>& colours)
    {
        PaneWriter::setScheme(&pane, scheme);
        TextRuns runs;
        for (const quint32 colour : colours) {
            runs.append(TextRun::textRun(QStringLiteral("word"), colour));
            runs.append(TextRun::paragraphEnd());
        }
        PaneWriter::write(&pane, runs);
        PaneAppender::settle(&pane);
        bar.setPane(&pane);
        bar.open();
        FindText(&bar)->setText(QStringLiteral("word"));
    }
    // Where the text of each highlight is drawn, and on what: the
    // highlight's own text colour where it has one, else the text's.
    struct Drawn {
        quint32 text;
        quint32 highlight;
        bool current;
    };
    QList<Drawn> drawn() const
    {
        QList<Drawn> found;
        const QTextCursor current = bar.currentCursor();
        for (const QTextEdit::ExtraSelection& selection : pane.extraSelections()) {
            QTextCursor inside(pane.document());
            inside.setPosition(selection.cursor.selectionStart() + 1);
            const QBrush text = selection.format.hasProperty(QTextFormat::ForegroundBrush)
                                    ? selection.format.foreground()
                                    : inside.charFormat().foreground();
            found.append({text.color().rgba(), selection.format.background().color().rgba(),
                          selection.cursor.selectionStart() == current.selectionStart()});
        }
        return found;
    }
    QPlainTextEdit pane;
    FindBar bar;
};

QRect InWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace

// The find bar in a shown main window: opening it, typing, stepping through
// matches by key, closing it, and text arriving while it is open.
class TestFindBar : public QObject {
    Q_OBJECT
private slots:
    void init() { TestSettings::clear(); }
    void controlFOpensTheBarOnTheTerminalPane();
    void typingFindsAndCounts();
    void matchCaseNarrowsTheMatches();
    void keysMoveTheCurrentMatch_data();
    void keysMoveTheCurrentMatch();
    void escapeClosesAndRestoresTheLayout();
    void searchStartsAtTheNewestMatch_data();
    void searchStartsAtTheNewestMatch();
    void escapeLeavesThePaneFollowingAsBefore_data();
    void escapeLeavesThePaneFollowingAsBefore();
    void theBarSearchesThePaneLastUsed();
    void aSearchClosedWithEscapeOpensAgainOnItsPane();
    void highlightedTextStaysReadable_data();
    void highlightedTextStaysReadable();
    void highlightsDifferFromEachOtherAndThePane_data();
    void highlightsDifferFromEachOtherAndThePane();
    void newTextMovesNeitherViewNorMatch_data();
    void newTextMovesNeitherViewNorMatch();
    void openingSaysWhichPaneIsSearched_data();
    void openingSaysWhichPaneIsSearched();
    void theCountIsSaidOnceTypingPauses_data();
    void theCountIsSaidOnceTypingPauses();
    void escapeLeavesThePanesCaretOnTheMatch_data();
    void escapeLeavesThePanesCaretOnTheMatch();
    void aMatchAtTheViewsEdgeIsBroughtIntoView_data();
    void aMatchAtTheViewsEdgeIsBroughtIntoView();

private:
    void showWindow(Morvane& window);
};

void TestFindBar::showWindow(Morvane& window)
{
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void TestFindBar::controlFOpensTheBarOnTheTerminalPane()
{
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    FindBar* bar = view.findBar();
    QVERIFY(bar->isHidden());
    QTest::keyClick(window.inputLineWidget(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->pane(), view.terminalPane());
    QTRY_VERIFY(FindText(bar)->hasFocus());
    // Below the panes and above the input line, inside the window.
    QVERIFY(InWindow(bar).top() >= InWindow(view.terminalPane()).bottom());
    QVERIFY(InWindow(bar).bottom() < InWindow(view.inputLine()).top());
}

void TestFindBar::typingFindsAndCounts()
{
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    Receive(view, Lines(100, 0, QStringLiteral("G0ABC"), 10));
    view.openFind();
    FindBar* bar = view.findBar();
    QTest::keyClicks(FindText(bar), QStringLiteral("g0a"));
    QCOMPARE(bar->matchCount(), 10);
    QCOMPARE(CountText(bar), QStringLiteral("%1 of 10").arg(bar->currentIndex() + 1));
    QCOMPARE(view.terminalPane()->extraSelections().size(), 10);
    QCOMPARE(bar->currentCursor().selectedText(), QStringLiteral("G0A"));
    QTest::keyClicks(FindText(bar), QStringLiteral("X"));
    QCOMPARE(CountText(bar), QStringLiteral("No match"));
    QCOMPARE(bar->currentIndex(), -1);
    QVERIFY(view.terminalPane()->extraSelections().isEmpty());
}

void TestFindBar::matchCaseNarrowsTheMatches()
{
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    Receive(view, {QStringLiteral("CQ cq Cq"), QStringLiteral("cq")});
    view.openFind();
    FindBar* bar = view.findBar();
    QTest::keyClicks(FindText(bar), QStringLiteral("cq"));
    QCOMPARE(CountText(bar), QStringLiteral("4 of 4"));
    bar->findChild<QCheckBox*>(QStringLiteral("findMatchCase"))->setChecked(true);
    QCOMPARE(bar->matchCount(), 2);
    QCOMPARE(bar->currentCursor().selectedText(), QStringLiteral("cq"));
}

void TestFindBar::keysMoveTheCurrentMatch_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("label");

    QTest::newRow("Enter goes to the next match") << int(Qt::Key_Return) << 0 << 1 << "2 of 5";
    QTest::newRow("F3 goes to the next match") << int(Qt::Key_F3) << 0 << 2 << "3 of 5";
    QTest::newRow("Enter past the last match wraps to the first")
        << int(Qt::Key_Return) << 0 << 5 << "1 of 5";
    QTest::newRow("Shift+Enter before the first match wraps to the last")
        << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 1 << "5 of 5";
    QTest::newRow("Shift+F3 goes back one match each time")
        << int(Qt::Key_F3) << int(Qt::ShiftModifier) << 3 << "3 of 5";
}

void TestFindBar::keysMoveTheCurrentMatch()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    QFETCH(QString, label);
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    // Far more lines than a screen, so that stepping has to scroll.
    Receive(view, Lines(500, 0, QStringLiteral("MARK"), 100));
    // From the top of the view: the first match is the current one.
    view.terminalPane()->verticalScrollBar()->setValue(0);
    view.openFind();
    FindBar* bar = view.findBar();
    QTest::keyClicks(FindText(bar), QStringLiteral("mark"));
    QCOMPARE(CountText(bar), QStringLiteral("1 of 5"));
    QSignalSpy said(bar, &FindBar::said);
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(FindText(bar), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(CountText(bar), label);
    const int index = label.section(QLatin1Char(' '), 0, 0).toInt() - 1;
    // Each step is said at once, with the line it found.
    QCOMPARE(said.count(), presses);
    QCOMPARE(said.last().at(0).toString(),
             QStringLiteral("%1: %2 MARK heard").arg(label).arg(index * 100));
    QCOMPARE(bar->currentIndex(), index);
    // The current match is in view.
    QPlainTextEdit* pane = view.terminalPane();
    const QRect shown = pane->cursorRect(bar->currentCursor());
    QVERIFY2(pane->viewport()->rect().contains(shown), qPrintable(QString::number(shown.y())));
    QCOMPARE(bar->currentCursor().selectedText(), QStringLiteral("MARK"));
    QCOMPARE(bar->currentCursor().block().text(), QStringLiteral("%1 MARK heard").arg(index * 100));
}

void TestFindBar::escapeClosesAndRestoresTheLayout()
{
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    const QRect monitor = InWindow(view.monitorPane());
    const QRect terminal = InWindow(view.terminalPane());
    const QRect input = InWindow(view.inputLine());
    Receive(view, {QStringLiteral("CQ CQ")});
    view.openFind();
    FindBar* bar = view.findBar();
    QTest::keyClicks(FindText(bar), QStringLiteral("cq"));
    QVERIFY(InWindow(view.terminalPane()).height() < terminal.height());
    QTest::keyClick(FindText(bar), Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    QTRY_VERIFY(view.inputLine()->hasFocus());
    QVERIFY(view.terminalPane()->extraSelections().isEmpty());
    QCOMPARE(InWindow(view.monitorPane()), monitor);
    QCOMPARE(InWindow(view.terminalPane()), terminal);
    QCOMPARE(InWindow(view.inputLine()), input);
}

void TestFindBar::searchStartsAtTheNewestMatch_data()
{
    QTest::addColumn<bool>("monitorPane");
    QTest::newRow("in the monitor pane") << true;
    QTest::newRow("in the terminal pane") << false;
}

void TestFindBar::searchStartsAtTheNewestMatch()
{
    QFETCH(bool, monitorPane);
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    QPlainTextEdit* pane = monitorPane ? view.monitorPane() : view.terminalPane();
    const QStringList lines = Lines(500, 0, QStringLiteral("MARK"), 100);
    Receive(view, lines, monitorPane);
    view.openFind(pane);
    FindBar* bar = view.findBar();
    QTest::keyClicks(FindText(bar), QStringLiteral("mark"));
    QCOMPARE(CountText(bar), QStringLiteral("5 of 5"));
    QCOMPARE(bar->currentCursor().block().text(), QStringLiteral("400 MARK heard"));
}

void TestFindBar::escapeLeavesThePaneFollowingAsBefore_data()
{
    QTest::addColumn<bool>("following");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("followsAfter");
    QTest::newRow("a pane that followed its end follows it again when nothing was found")
        << true << "zzz" << true;
    QTest::newRow("a pane that followed its end stays on the match found")
        << true << "mark" << false;
    QTest::newRow("a pane scrolled back stays where the search left it")
        << false << "mark" << false;
}

void TestFindBar::escapeLeavesThePaneFollowingAsBefore()
{
    QFETCH(bool, following);
    QFETCH(QString, word);
    QFETCH(bool, followsAfter);
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    QPlainTextEdit* pane = view.terminalPane();
    Receive(view, Lines(500, 0, QStringLiteral("MARK"), 100));
    QScrollBar* bar = pane->verticalScrollBar();
    if (!following)
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(PaneFollow::of(pane)->following(), following);
    view.openFind(pane);
    FindBar* find = view.findBar();
    QTest::keyClicks(FindText(find), word);
    // Back to the oldest match, far from the end.
    QTest::keyClick(FindText(find), Qt::Key_Return);
    QCOMPARE(PaneFollow::of(pane)->following(), following && find->matchCount() == 0);
    const int held = bar->value();
    QTest::keyClick(FindText(find), Qt::Key_Escape);
    QCOMPARE(PaneFollow::of(pane)->following(), followsAfter);
    Receive(view, Lines(20, 500, QStringLiteral("MARK"), 100));
    if (followsAfter) {
        QCOMPARE(bar->value(), bar->maximum());
    } else {
        QCOMPARE(bar->value(), held);
    }
}

void TestFindBar::theBarSearchesThePaneLastUsed()
{
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    view.monitorPane()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(view.monitorPane()->hasFocus());
    // The focus has gone back to the input line since.
    view.inputLine()->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(view.inputLine()->hasFocus());
    QTest::keyClick(window.inputLineWidget(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(view.findBar()->pane(), view.monitorPane());
}

void TestFindBar::aSearchClosedWithEscapeOpensAgainOnItsPane()
{
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    view.terminalPane()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(view.terminalPane()->hasFocus());
    QTest::keyClick(view.terminalPane(), Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = view.findBar();
    QCOMPARE(bar->pane(), view.terminalPane());
    QTRY_VERIFY(FindText(bar)->hasFocus());
    // Closing the bar hands the focus back without passing it to another
    // pane on the way: the next search is in the same pane.
    QTest::keyClick(FindText(bar), Qt::Key_Escape);
    QTRY_VERIFY(view.inputLine()->hasFocus());
    QTest::keyClick(window.inputLineWidget(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(bar->pane(), view.terminalPane());
}

void TestFindBar::newTextMovesNeitherViewNorMatch_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("markedLine");
    QTest::addColumn<bool>("heldAtOnce");

    QTest::newRow("a match far back in the scrollback") << 1000 << 200 << true;
    QTest::newRow("a match on the last screen") << 1000 << 998 << true;
    // The follower scrolls such a pane to its end once the edit is over;
    // the view is put back right after.
    QTest::newRow("a match in a pane not yet full") << 3 << 1 << false;
}

void TestFindBar::newTextMovesNeitherViewNorMatch()
{
    QFETCH(int, lineCount);
    QFETCH(int, markedLine);
    QFETCH(bool, heldAtOnce);
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    QPlainTextEdit* pane = view.terminalPane();
    QStringList lines = Lines(lineCount, 0, QString(), 0);
    lines[markedLine] = QStringLiteral("%1 G0XYZ de here").arg(markedLine);
    Receive(view, lines);
    QScrollBar* scroll = pane->verticalScrollBar();
    QCOMPARE(scroll->value(), scroll->maximum()); // following its end
    view.openFind();
    FindBar* bar = view.findBar();
    QTest::keyClicks(FindText(bar), QStringLiteral("G0XYZ"));
    QCOMPARE(CountText(bar), QStringLiteral("1 of 1"));
    const int value = scroll->value();
    const int start = bar->currentCursor().selectionStart();

    Receive(view, Lines(300, 1000, QStringLiteral("G0XYZ"), 50));
    QVERIFY(scroll->maximum() > value);
    if (heldAtOnce)
        QCOMPARE(scroll->value(), value);
    else
        QTRY_COMPARE(scroll->value(), value);
    QCOMPARE(bar->currentCursor().selectionStart(), start);
    // The count catches up; the current match stays the first.
    QTRY_COMPARE(CountText(bar), QStringLiteral("1 of 7"));
    QCOMPARE(bar->currentCursor().selectionStart(), start);
    // Released from its end, the pane keeps its view for all later text.
    Receive(view, Lines(50, 1300, QString(), 0));
    QCOMPARE(scroll->value(), value);
}

void TestFindBar::openingSaysWhichPaneIsSearched_data()
{
    QTest::addColumn<bool>("monitorPane");
    QTest::addColumn<QString>("said");
    QTest::newRow("Ctrl+F from the input line searches the terminal pane")
        << false << "Find in terminal";
    QTest::newRow("Ctrl+F in the monitor pane searches it") << true << "Find in monitor";
}

void TestFindBar::openingSaysWhichPaneIsSearched()
{
    QFETCH(bool, monitorPane);
    QFETCH(QString, said);
    Morvane window;
    window.settingsStore().SpeakNewText = 1;
    QStringList spoken;
    Announcer& announcer = *window.findChild<Announcer*>();
    announcer.setClock([] { return qint64(0); });
    announcer.speak = [&spoken](const QString& message) { spoken << message; };
    showWindow(window);
    SessionView& view = window.view(0);
    QWidget* from = window.inputLineWidget();
    if (monitorPane) {
        view.monitorPane()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(view.monitorPane()->hasFocus());
        from = view.monitorPane();
    }
    announcer.flush();
    spoken.clear();
    // Said every time, the first opening in the tab too.
    for (int opening = 0; opening < 2; ++opening) {
        QTest::keyClick(from, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(FindText(view.findBar())->hasFocus());
        announcer.flush();
        QCOMPARE(spoken, QStringList{said});
        spoken.clear();
        QTest::keyClick(FindText(view.findBar()), Qt::Key_Escape);
        if (monitorPane) {
            view.monitorPane()->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(view.monitorPane()->hasFocus());
        }
    }
}

void TestFindBar::theCountIsSaidOnceTypingPauses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("erased");
    QTest::addColumn<QString>("said");
    QTest::newRow("a word typed says its latest count and the matching line once")
        << "mark" << 0 << "5 of 5: 400 MARK heard";
    QTest::newRow("a word that matches nothing says so once") << "marx" << 0 << "No match";
    QTest::newRow("a search erased to nothing says nothing") << "ma" << 2 << "";
}

void TestFindBar::theCountIsSaidOnceTypingPauses()
{
    QFETCH(QString, typed);
    QFETCH(int, erased);
    QFETCH(QString, said);
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    Receive(view, Lines(500, 0, QStringLiteral("MARK"), 100));
    FindBar* bar = view.findBar();
    qint64 clockMs = 1000;
    bar->setClock([&clockMs] { return clockMs; });
    view.openFind();
    QSignalSpy spoken(bar, &FindBar::said);
    // A key at a time, each well within the pause of the one before.
    for (const QChar c : typed) {
        QTest::keyClicks(FindText(bar), QString(c));
        clockMs += FindBar::CountPauseMs - 1;
        bar->tick();
    }
    for (int i = 0; i < erased; ++i) {
        QTest::keyClick(FindText(bar), Qt::Key_Backspace);
        clockMs += FindBar::CountPauseMs - 1;
        bar->tick();
    }
    QCOMPARE(spoken.count(), 0);
    QCOMPARE(bar->countDueAt(), clockMs + 1);
    clockMs += 1;
    bar->tick();
    QStringList messages;
    for (const QList<QVariant>& signal : qAsConst(spoken))
        messages << signal.at(0).toString();
    QCOMPARE(messages, said.isEmpty() ? QStringList() : QStringList{said});
    QCOMPARE(bar->countDueAt(), qint64(-1));
}

void TestFindBar::escapeLeavesThePanesCaretOnTheMatch_data()
{
    QTest::addColumn<bool>("monitorPane");
    QTest::addColumn<int>("stepsBack");
    QTest::newRow("the newest match in the terminal pane") << false << 0;
    QTest::newRow("a match far back in the terminal pane's scrollback") << false << 3;
    QTest::newRow("a match in the monitor pane") << true << 2;
}

void TestFindBar::escapeLeavesThePanesCaretOnTheMatch()
{
    QFETCH(bool, monitorPane);
    QFETCH(int, stepsBack);
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    QPlainTextEdit* pane = monitorPane ? view.monitorPane() : view.terminalPane();
    Receive(view, Lines(500, 0, QStringLiteral("MARK"), 100), monitorPane);
    view.openFind(pane);
    FindBar* bar = view.findBar();
    QTest::keyClicks(FindText(bar), QStringLiteral("mark"));
    for (int i = 0; i < stepsBack; ++i)
        QTest::keyClick(FindText(bar), Qt::Key_Return, Qt::ShiftModifier);
    const int match = bar->currentCursor().selectionStart();
    const QString line = bar->currentCursor().block().text();
    QTest::keyClick(FindText(bar), Qt::Key_Escape);
    QTRY_VERIFY(view.inputLine()->hasFocus());
    // The caret is on the match, in view, and new text leaves both so.
    QCOMPARE(pane->textCursor().position(), match);
    QVERIFY(!pane->textCursor().hasSelection());
    QVERIFY(pane->viewport()->rect().contains(pane->cursorRect()));
    Receive(view, Lines(50, 500, QString(), 0), monitorPane);
    QVERIFY(pane->viewport()->rect().contains(pane->cursorRect()));
    // Reading the pane starts there.
    QTest::keyClick(view.inputLine(), monitorPane ? Qt::Key_2 : Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(pane->hasFocus());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(pane->textCursor().position(), match);
    QCOMPARE(pane->textCursor().block().text(), line);
}

void TestFindBar::aMatchAtTheViewsEdgeIsBroughtIntoView_data()
{
    QTest::addColumn<int>("fromCut");
    QTest::newRow("a match on the last line wholly in view") << -1;
    QTest::newRow("a match on the line the view's edge cuts") << 0;
    QTest::newRow("a match on the line below the view") << 1;
}

void TestFindBar::aMatchAtTheViewsEdgeIsBroughtIntoView()
{
    QFETCH(int, fromCut);
    Morvane window;
    showWindow(window);
    SessionView& view = window.view(0);
    QPlainTextEdit* pane = view.terminalPane();
    // The bar open first: the pane has the height it searches in.
    view.openFind(pane);
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("L%1 nothing here").arg(i, 3, 10, QLatin1Char('0'));
    Receive(view, lines);
    pane->verticalScrollBar()->setValue(0);
    // The first line the view does not show whole.
    int cut = 0;
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
        if (pane->cursorRect(QTextCursor(block)).bottom() >= pane->viewport()->height())
            break;
        ++cut;
    }
    const int marked = cut + fromCut;
    FindBar* bar = view.findBar();
    QTest::keyClicks(FindText(bar), QStringLiteral("L%1 ").arg(marked, 3, 10, QLatin1Char('0')));
    QTest::keyClick(FindText(bar), Qt::Key_Return);
    QCOMPARE(bar->currentCursor().block().blockNumber(), marked);
    QVERIFY2(pane->viewport()->rect().contains(pane->cursorRect(bar->currentCursor())),
             qPrintable(QStringLiteral("line %1, the view cut at %2").arg(marked).arg(cut)));
}

namespace {
const std::pair<const char*, PaneWriter::Scheme> FindSchemes[] = {
    {"light", PaneWriter::Scheme::Light}, {"dark", PaneWriter::Scheme::Dark}};
// Colours a match can be in: the node's black, a line without a code, pure
// blue (code 34, the darkest of the node's colours on a dark pane made
// readable), yellow and a sent line.
const std::pair<const char*, quint32> MatchedColours[] = {
    {"the node's black", TerminalPalette::colour(11)},
    {"the default colour", TerminalPalette::DefaultColour},
    {"pure blue", TerminalPalette::colour(34)},
    {"yellow", TerminalPalette::colour(107)},
    {"a sent line", ReadableColour::SentLine},
};
// Delta E*ab: told apart at a glance (see tst_readablecolour).
constexpr double GlanceDifference = 20.0;
} // namespace

void TestFindBar::highlightedTextStaysReadable_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<quint32>("colour");
    for (const auto& [schemeName, scheme] : FindSchemes)
        for (const auto& [colourName, colour] : MatchedColours)
            QTest::newRow(qPrintable(QStringLiteral("%1 on a %2 pane")
                                         .arg(QLatin1String(colourName), QLatin1String(schemeName))))
                << int(scheme) << colour;
}

void TestFindBar::highlightedTextStaysReadable()
{
    QFETCH(int, scheme);
    QFETCH(quint32, colour);
    // Two matches: one current, one other.
    FoundInPane found(PaneWriter::Scheme(scheme), {colour, colour});
    const QList<FoundInPane::Drawn> drawn = found.drawn();
    QCOMPARE(drawn.size(), 2);
    QCOMPARE(drawn.at(0).current != drawn.at(1).current, true);
    for (const FoundInPane::Drawn& d : drawn) {
        const double ratio = ReadableColour::contrast(d.text, d.highlight);
        QVERIFY2(ratio >= ReadableColour::MinContrast,
                 qPrintable(QStringLiteral("%1 match: #%2 on #%3 is %4 : 1")
                                .arg(d.current ? "current" : "other")
                                .arg(d.text & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                .arg(d.highlight & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                .arg(ratio)));
    }
}

void TestFindBar::highlightsDifferFromEachOtherAndThePane_data()
{
    QTest::addColumn<int>("scheme");
    for (const auto& [schemeName, scheme] : FindSchemes)
        QTest::newRow(schemeName) << int(scheme);
}

void TestFindBar::highlightsDifferFromEachOtherAndThePane()
{
    QFETCH(int, scheme);
    FoundInPane found(PaneWriter::Scheme(scheme), {TerminalPalette::DefaultColour,
                                                   TerminalPalette::DefaultColour});
    const QList<FoundInPane::Drawn> drawn = found.drawn();
    QCOMPARE(drawn.size(), 2);
    const quint32 base = found.pane.palette().color(QPalette::Base).rgba();
    const double between = ReadableColour::difference(drawn.at(0).highlight, drawn.at(1).highlight);
    QVERIFY2(between >= GlanceDifference, qPrintable(QString::number(between)));
    for (const FoundInPane::Drawn& d : drawn) {
        const double fromPane = ReadableColour::difference(d.highlight, base);
        QVERIFY2(fromPane >= GlanceDifference, qPrintable(QString::number(fromPane)));
    }
}

QTEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
