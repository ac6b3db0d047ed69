#include "PaneProbe.h"
#include "stream/PaneAppender.h"
#include "stream/PaneBatch.h"
#include "stream/PaneFollow.h"
#include "stream/PaneScrollMark.h"
#include "stream/TerminalOutput.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QScrollBar>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// What happens to a shown pane's geometry: as the window is resized, the
// font is changed or the split between the panes is moved.
using Change = std::function<void(QWidget* window, QPlainTextEdit* pane)>;

// What the operator does to the pane's view.
using Scroll = std::function<void(QPlainTextEdit* pane)>;

QByteArray lines(int first, int count)
{
    QByteArray text;
    for (int i = first; i < first + count; ++i)
        text +=
            "line " + QByteArray::number(i) +
            (i % 7 == 0 ? " that is long enough to wrap when the pane is narrow enough\r" : "\r");
    return text;
}

void wheel(QPlainTextEdit* pane, int steps)
{
    const QPoint at = pane->viewport()->rect().center();
    QWheelEvent event(at, pane->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane->viewport(), &event);
}

void drag(QPlainTextEdit* pane, int to)
{
    QScrollBar* bar = pane->verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(to);
    bar->setSliderDown(false);
}

QFont fontLargerBy(const QWidget* widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(qMax(4, font.pointSize() + points));
    return font;
}

// The same change made a step at a time, the events of each step handled
// before the next, as when a window's edge or a split is dragged.
Change inSteps(const QRect& to, int steps)
{
    return [to, steps](QWidget*, QPlainTextEdit* p) {
        const QRect from = p->geometry();
        for (int i = 1; i <= steps; ++i) {
            p->setGeometry(from.x(), from.y(), from.width() + (to.width() - from.width()) * i / steps,
                           from.height() + (to.height() - from.height()) * i / steps);
            QCoreApplication::processEvents();
        }
    };
}

// The change made while the pane is hidden, as the panes of a tab that is
// not the current one are, and the pane shown again after it.
Change whileHidden(const Change& change)
{
    return [change](QWidget* w, QPlainTextEdit* p) {
        p->hide();
        QCoreApplication::processEvents();
        change(w, p);
        QCoreApplication::processEvents();
        p->show();
    };
}

// The paragraph the pane's caret is in, placed at its start: a short one in
// the middle of the view, where a reader's caret is.
QTextBlock placeCaretInView(QPlainTextEdit* pane)
{
    QTextCursor caret = pane->cursorForPosition(QPoint(0, pane->viewport()->height() / 2));
    if (caret.block().text().size() > 10) // a long line, one that can wrap
        caret = QTextCursor(caret.block().next());
    caret.movePosition(QTextCursor::StartOfBlock);
    pane->setTextCursor(caret);
    return caret.block();
}

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Scroll)

class TestPaneFollow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void followingPaneShowsItsNewestLineAfter_data();
    void followingPaneShowsItsNewestLineAfter();
    void scrolledBackPaneKeepsItsPlaceAfter_data() { addChanges(); }
    void scrolledBackPaneKeepsItsPlaceAfter();
    void operatorScrolling_data();
    void operatorScrolling();
    void batchSettlesByItselfSoon();
    void aNewLineRepaintsOnlyTheEndOfTheView_data();
    void aNewLineRepaintsOnlyTheEndOfTheView();
    void scrollBarIsRepaintedOnlyWhenItLooksDifferent_data();
    void scrollBarIsRepaintedOnlyWhenItLooksDifferent();
    void endIsThePanesOwnWhileTheMarkIsHidden_data();
    void endIsThePanesOwnWhileTheMarkIsHidden();
    void endFollowsAgainWhileTheMarkShows();
    void followingPaneEndsAtItsFootAfter_data();
    void followingPaneEndsAtItsFootAfter();

private:
    // The changes of a shown pane's size and font that a following pane
    // and a scrolled-back one are both held through.
    static void addChanges();
    void write(const QByteArray& text);
    void settle();
    bool atEnd() const;
    bool atFoot() const;
    QString whereTheViewIs() const;

    std::unique_ptr<QWidget> window;
    QPlainTextEdit* pane = nullptr;
    int bells = 0;
    qint32 colour = 1;
    std::unique_ptr<TerminalOutput> output;
    PendingLine pending;
};

void TestPaneFollow::init()
{
    // Placed by hand inside its window, as the main window places its panes.
    window = std::make_unique<QWidget>();
    window->resize(600, 500);
    pane = new QPlainTextEdit(window.get());
    pane->setReadOnly(true);
    pane->setGeometry(5, 5, 590, 300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    pending = PendingLine();
    output = std::make_unique<TerminalOutput>(&bells, &colour);
    output->setBeep([] {});
    write(lines(0, 300));
    settle();
    QVERIFY(pane->verticalScrollBar()->maximum() > 200); // lines
    QVERIFY(atEnd());
}

void TestPaneFollow::cleanup()
{
    output.reset();
    window.reset();
}

void TestPaneFollow::write(const QByteArray& text)
{
    output->WriteTerminalText(text.constData(), text.size(), pane, &pending);
}

void TestPaneFollow::settle()
{
    PaneAppender::settle(pane);
    QCoreApplication::processEvents();
}

bool TestPaneFollow::atEnd() const
{
    const QScrollBar* bar = pane->verticalScrollBar();
    return bar->value() == bar->maximum();
}

bool TestPaneFollow::atFoot() const
{
    // The newest paragraph is on the view's bottom row of pixels, and the
    // lines before it above it: a view that shows the newest paragraph alone
    // at its top, the rest blank, has it on its bottom row too.
    const QTextBlock last = pane->document()->lastBlock();
    return atEnd() &&
           pane->cursorForPosition(QPoint(0, pane->viewport()->height() - 2)).block() == last &&
           (pane->verticalScrollBar()->maximum() == 0 ||
            pane->cursorForPosition(QPoint(0, 0)).block() != last);
}

void TestPaneFollow::addChanges()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("the window made narrower, so that lines wrap")
        << Change([](QWidget*, QPlainTextEdit* p) { p->setGeometry(5, 5, 250, 300); });
    QTest::newRow("the window made wider") << Change([](QWidget* w, QPlainTextEdit* p) {
        w->resize(900, 500);
        p->setGeometry(5, 5, 890, 300);
    });
    QTest::newRow("the split moved down, so the pane is taller")
        << Change([](QWidget*, QPlainTextEdit* p) { p->setGeometry(5, 5, 590, 450); });
    QTest::newRow("the split moved up, so the pane is shorter")
        << Change([](QWidget*, QPlainTextEdit* p) { p->setGeometry(5, 5, 590, 120); });
    QTest::newRow("a larger font") << Change([](QWidget*, QPlainTextEdit* p) {
        QFont font = p->font();
        font.setPointSize(font.pointSize() + 6);
        p->setFont(font);
    });
    QTest::newRow("a smaller font") << Change([](QWidget*, QPlainTextEdit* p) {
        QFont font = p->font();
        font.setPointSize(qMax(4, font.pointSize() - 3));
        p->setFont(font);
    });
}

void TestPaneFollow::followingPaneShowsItsNewestLineAfter_data()
{
    addChanges();
    QTest::newRow("the window's edge dragged in, so that lines wrap")
        << inSteps(QRect(5, 5, 230, 300), 18);
    QTest::newRow("the split dragged down") << inSteps(QRect(5, 5, 590, 470), 20);
    QTest::newRow("the split dragged up until a few lines show")
        << inSteps(QRect(5, 5, 590, 60), 20);
    QTest::newRow("a larger font, then larger again")
        << Change([](QWidget*, QPlainTextEdit* p) {
               for (int i = 0; i < 4; ++i) {
                   p->setFont(fontLargerBy(p, 2));
                   QCoreApplication::processEvents();
               }
           });
    QTest::newRow("a larger font for the whole window")
        << Change([](QWidget* w, QPlainTextEdit*) { w->setFont(fontLargerBy(w, 5)); });
    QTest::newRow("lines no longer wrap: the horizontal scroll bar takes a line of the view")
        << Change([](QWidget*, QPlainTextEdit* p) {
               p->setGeometry(5, 5, 250, 300);
               QCoreApplication::processEvents();
               p->setLineWrapMode(QPlainTextEdit::NoWrap);
           });
    QTest::newRow("the window made narrower while the pane's tab is not shown")
        << whileHidden([](QWidget*, QPlainTextEdit* p) { p->setGeometry(5, 5, 250, 300); });
    QTest::newRow("the split moved down while the pane's tab is not shown")
        << whileHidden([](QWidget*, QPlainTextEdit* p) { p->setGeometry(5, 5, 590, 450); });
}

void TestPaneFollow::followingPaneShowsItsNewestLineAfter()
{
    QFETCH(Change, change);
    change(window.get(), pane);
    // The layout after a width or font change goes on in steps from the
    // event loop; every step moves the scroll bar's range.
    QTRY_VERIFY(atFoot());
    // The steps that lay out more of the document, and the pane's own batch,
    // leave it there: everything queued is done before it is looked at again.
    for (int turn = 0; turn < 10; ++turn) {
        settle();
        QCoreApplication::sendPostedEvents();
    }
    QVERIFY(atFoot());
    QVERIFY(PaneFollow::of(pane)->following());

    // And it goes on following what comes next.
    write(lines(300, 5));
    write("prompt");
    settle();
    QVERIFY(atFoot());
    QCOMPARE(pane->document()->lastBlock().text(), QString("prompt"));
}

void TestPaneFollow::scrolledBackPaneKeepsItsPlaceAfter()
{
    QFETCH(Change, change);
    QScrollBar* bar = pane->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    for (int i = 0; i < 3; ++i)
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QTextCursor selection(pane->document()->findBlockByNumber(40));
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    pane->setTextCursor(selection);
    const QString top = PaneProbe::topLine(pane);

    change(window.get(), pane);
    QCoreApplication::processEvents();
    QVERIFY(bar->value() < bar->maximum() - PaneFollow::BottomSlack);
    const int value = bar->value();
    const QString topAfter = PaneProbe::topLine(pane);
    write(lines(300, 50));
    settle();
    QCOMPARE(bar->value(), value);
    QCOMPARE(PaneProbe::topLine(pane), topAfter);
    QCOMPARE(pane->textCursor().selectedText(), QString("line 40"));
    // A change of height alone keeps the same line at the top.
    if (pane->width() == 590 && pane->font() == window->font())
        QCOMPARE(topAfter, top);
}

void TestPaneFollow::operatorScrolling_data()
{
    QTest::addColumn<Scroll>("scroll");
    QTest::addColumn<bool>("follows");
    QTest::newRow("the wheel turned up stops following")
        << Scroll([](QPlainTextEdit* p) { wheel(p, 3); }) << false;
    QTest::newRow("Page Up stops following")
        << Scroll([](QPlainTextEdit* p) { QTest::keyClick(p, Qt::Key_PageUp); }) << false;
    QTest::newRow("the slider dragged up stops following")
        << Scroll([](QPlainTextEdit* p) { drag(p, p->verticalScrollBar()->maximum() / 2); }) << false;
    QTest::newRow("the wheel turned back down to the end follows again")
        << Scroll([](QPlainTextEdit* p) {
               wheel(p, 3);
               wheel(p, -30);
           })
        << true;
    QTest::newRow("the slider dragged back to within the slack of the end follows again")
        << Scroll([](QPlainTextEdit* p) {
               drag(p, 0);
               // The paragraphs that come into view are laid out as the
               // slider moves, and the range grows with the lines they
               // wrap into: the operator drags on to the end as it grows.
               QScrollBar* bar = p->verticalScrollBar();
               for (int i = 0; i < 5 && bar->value() < bar->maximum(); ++i)
                   drag(p, bar->maximum() - PaneFollow::BottomSlack);
           })
        << true;
}

void TestPaneFollow::operatorScrolling()
{
    QFETCH(Scroll, scroll);
    QFETCH(bool, follows);
    QScrollBar* bar = pane->verticalScrollBar();
    scroll(pane);
    const int value = bar->value();
    QCOMPARE(PaneFollow::of(pane)->following(), follows);
    write(lines(300, 40));
    settle();
    if (follows)
        QVERIFY(atEnd());
    else
        QCOMPARE(bar->value(), value);
}

void TestPaneFollow::batchSettlesByItselfSoon()
{
    QScrollBar* bar = pane->verticalScrollBar();
    const int maximum = bar->maximum();
    write(lines(300, 40));
    // The text is in the document at once; the layout and the scroll bar
    // follow when the batch settles, from the event loop.
    QVERIFY(pane->toPlainText().endsWith("line 339\n"));
    QCOMPARE(bar->maximum(), maximum);
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > maximum, 20 * PaneBatch::SettleInterval);
    QVERIFY(atEnd());
}

namespace {

// The region the pane's viewport paints, from the moment it is made.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* viewport) { viewport->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

} // namespace

void TestPaneFollow::aNewLineRepaintsOnlyTheEndOfTheView_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("a line") << QByteArray("\x1b\x22line 300 in its colour\r")
                            << "line 300 in its colour";
    QTest::newRow("a prompt without its line end") << QByteArray("SIM} ") << "SIM} ";
    QTest::newRow("three lines settled at once")
        << QByteArray("line 300\rline 301\r\x1b\x22line 302\r") << "line 302";
}

void TestPaneFollow::aNewLineRepaintsOnlyTheEndOfTheView()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, lastLine);
    QWidget* viewport = pane->viewport();
    viewport->repaint(); // nothing left to paint from before
    PaintRecorder recorder(viewport);
    write(text);
    settle();
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QVERIFY(atEnd());
    QVERIFY(pane->toPlainText().endsWith(lastLine + (text.endsWith('\r') ? "\n" : "")));
    // The view scrolled its old lines and painted the new one and its
    // neighbours: a strip at the bottom, not all it shows.
    const QRect strip = recorder.painted.boundingRect();
    QVERIFY2(strip.height() <= viewport->height() / 2,
             qPrintable(QStringLiteral("painted %1 of %2 pixels in height")
                            .arg(strip.height())
                            .arg(viewport->height())));
    QVERIFY(strip.bottom() >= viewport->height() - pane->fontMetrics().lineSpacing() * 3);
    // What the window holds now is what painting the view afresh gives.
    auto* held = dynamic_cast<QImage*>(window->backingStore()->paintDevice());
    QVERIFY(held);
    const QRect place(viewport->mapTo(window.get(), QPoint(0, 0)), viewport->size());
    const QImage shown = held->copy(place).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, viewport->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

namespace {

// Where the scroll bar's style draws its slider.
QRect sliderOf(const QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                        QStyle::SC_ScrollBarSlider, bar);
}

} // namespace

void TestPaneFollow::scrollBarIsRepaintedOnlyWhenItLooksDifferent_data()
{
    QTest::addColumn<int>("paragraphs"); // in the pane before the batch
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("looksDifferent");
    // Far from the first line, the slider is as short as the style draws it
    // and held at the bottom while the pane follows.
    QTest::newRow("a line into a long following pane leaves the slider where it was")
        << 3000 << 1 << false;
    QTest::newRow("a short pane made twice as long draws a shorter slider") << 20 << 20 << true;
    QTest::newRow("the first lines past the view bring the scroll bar in") << 3 << 30 << true;
}

void TestPaneFollow::scrollBarIsRepaintedOnlyWhenItLooksDifferent()
{
    QFETCH(int, paragraphs);
    QFETCH(int, added);
    QFETCH(bool, looksDifferent);
    pane->clear();
    PaneFollow::of(pane)->follow();
    pending = PendingLine();
    write(lines(0, paragraphs));
    settle();
    QScrollBar* bar = pane->verticalScrollBar();
    QTRY_VERIFY(atFoot());
    const bool shownBefore = bar->isVisible();
    const QRect sliderBefore = sliderOf(bar);
    pane->repaint(); // nothing left to paint from before
    bar->repaint();
    PaintRecorder viewportPaints(pane->viewport());
    PaintRecorder barPaints(bar);

    write(lines(paragraphs, added));
    settle();
    // The bar is painted, when it is, in the same pass of the window as the
    // new lines.
    QTRY_VERIFY(!viewportPaints.painted.isEmpty());
    QVERIFY(atEnd());
    QCOMPARE(bar->isVisible() != shownBefore || sliderOf(bar) != sliderBefore, looksDifferent);
    QCOMPARE(!barPaints.painted.isEmpty(), looksDifferent);
    // What the window holds of the bar is what painting it afresh gives.
    auto* held = dynamic_cast<QImage*>(window->backingStore()->paintDevice());
    QVERIFY(held);
    const QRect place(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
    const QImage shown = held->copy(place).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, bar->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void TestPaneFollow::endIsThePanesOwnWhileTheMarkIsHidden_data()
{
    QTest::addColumn<bool>("readersCaret");
    QTest::addColumn<bool>("scrolledBack");
    QTest::newRow("a reader's caret, the pane following") << true << false;
    QTest::newRow("a reader's caret, the pane scrolled back with nothing new below")
        << true << true;
    QTest::newRow("no caret, the pane scrolled back with nothing new below") << false << true;
}

void TestPaneFollow::endIsThePanesOwnWhileTheMarkIsHidden()
{
    QFETCH(bool, readersCaret);
    QFETCH(bool, scrolledBack);
    // As the program's panes are (ReviewPane): a caret that keys move.
    if (readersCaret)
        pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* mark = new PaneScrollMark(pane);
    QScrollBar* bar = pane->verticalScrollBar();
    if (scrolledBack) {
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QVERIFY(!PaneFollow::of(pane)->following());
    }
    const QTextBlock line = placeCaretInView(pane);
    QVERIFY(line != pane->document()->lastBlock());
    const int value = bar->value();
    QVERIFY(mark->isHidden());

    QTest::keyClick(pane, Qt::Key_End);
    if (readersCaret) {
        // The caret goes to the end of its line; the view stays where it is.
        QCOMPARE(pane->textCursor().position(), line.position() + line.length() - 1);
        QCOMPARE(bar->value(), value);
        QCOMPARE(PaneFollow::of(pane)->following(), !scrolledBack);
    } else {
        // A read-only view without a caret goes to its end, the operator's
        // own move there: it follows again.
        QVERIFY(atFoot());
        QVERIFY(PaneFollow::of(pane)->following());
    }
    QVERIFY(mark->isHidden());

    // What comes next shows only in a pane that followed.
    write(lines(300, 10));
    settle();
    mark->linesAdded(10);
    if (PaneFollow::of(pane)->following()) {
        QVERIFY(atFoot());
        QVERIFY(mark->isHidden());
    } else {
        QCOMPARE(bar->value(), value);
        QCOMPARE(mark->count(), 10);
        QVERIFY(mark->isVisible());
    }
}

void TestPaneFollow::endFollowsAgainWhileTheMarkShows()
{
    pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* mark = new PaneScrollMark(pane);
    QScrollBar* bar = pane->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const QTextBlock line = placeCaretInView(pane);
    const int caret = pane->textCursor().position();
    const int value = bar->value();
    write(lines(300, 3));
    settle();
    mark->linesAdded(3);
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->findChild<QPushButton*>()->text(),
             QStringLiteral("3 new lines below \u2014 End to follow"));

    // Shift+End is still the pane's: it selects to the end of the line.
    QTest::keyClick(pane, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(pane->textCursor().selectedText(), line.text());
    QCOMPARE(bar->value(), value);
    QVERIFY(!PaneFollow::of(pane)->following());
    QVERIFY(mark->isVisible());
    pane->setTextCursor(QTextCursor(line));
    QCOMPARE(pane->textCursor().position(), caret);

    // End goes back to the end and to following; the caret stays.
    QTest::keyClick(pane, Qt::Key_End);
    QVERIFY(atFoot());
    QVERIFY(PaneFollow::of(pane)->following());
    QVERIFY(mark->isHidden());
    QCOMPARE(mark->count(), 0);
    QCOMPARE(pane->textCursor().position(), caret);
    write(lines(303, 20));
    settle();
    mark->linesAdded(20);
    QVERIFY(atFoot());
    QVERIFY(mark->isHidden());

    // Hidden again, End is the pane's own again: a caret in view goes to
    // the end of its line, and the pane goes on following.
    const QTextBlock shown = placeCaretInView(pane);
    QTest::keyClick(pane, Qt::Key_End);
    QCOMPARE(pane->textCursor().position(), shown.position() + shown.length() - 1);
    QVERIFY(atFoot());
    QVERIFY(PaneFollow::of(pane)->following());
}

QString TestPaneFollow::whereTheViewIs() const
{
    const QScrollBar* bar = pane->verticalScrollBar();
    const int height = pane->viewport()->height();
    return QStringLiteral("bar %1 of %2; paragraph %3 at the top, %4 at the foot, %5 the last")
        .arg(bar->value())
        .arg(bar->maximum())
        .arg(pane->cursorForPosition(QPoint(0, 0)).block().blockNumber())
        .arg(pane->cursorForPosition(QPoint(0, height - 2)).block().blockNumber())
        .arg(pane->document()->lastBlock().blockNumber());
}

void TestPaneFollow::followingPaneEndsAtItsFootAfter_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("paragraphs"); // the pane holds these many lines before the change
    QTest::addColumn<int>("burst");      // lines written at once after it
    // A font change reaches the panes of every tab. The range a hidden pane
    // works out ends with its last line at the top of the view: shown, the
    // view would hold the last, empty paragraph alone, the rest blank.
    QTest::newRow("a larger font while the pane's tab is not shown")
        << whileHidden([](QWidget*, QPlainTextEdit* p) { p->setFont(fontLargerBy(p, 5)); }) << 300
        << 0;
    // The move to the end lays out the lines that wrap now, which the range
    // counted as one each; then the scroll bar that shows makes the viewport
    // narrower, which lays the document out afresh and moves the bar to the
    // top paragraph's first line, off its end, without a signal.
    QTest::newRow("a larger font makes a short pane scrollable")
        << Change([](QWidget*, QPlainTextEdit* p) { p->setFont(fontLargerBy(p, 14)); }) << 12 << 0;
    // Bringing the end of the burst into view lays out paragraphs that the
    // range counted as one line each, while the pane holds its range back.
    QTest::newRow("the split moved down, then a burst of 40 lines")
        << Change([](QWidget*, QPlainTextEdit* p) { p->setGeometry(5, 5, 590, 450); }) << 300 << 40;
    QTest::newRow("the window made narrower, then a burst of 40 lines")
        << Change([](QWidget*, QPlainTextEdit* p) { p->setGeometry(5, 5, 250, 300); }) << 300 << 40;
}

void TestPaneFollow::followingPaneEndsAtItsFootAfter()
{
    QFETCH(Change, change);
    QFETCH(int, paragraphs);
    QFETCH(int, burst);
    if (paragraphs != 300) { // as init() leaves it
        pane->setGeometry(5, 5, 590, 400);
        pane->clear();
        PaneFollow::of(pane)->follow();
        pending = PendingLine();
        write(lines(0, paragraphs));
        settle();
        QTRY_VERIFY(atFoot());
    }
    // Everything the change queued is done, the view painted, before the
    // next text comes.
    change(window.get(), pane);
    for (int turn = 0; turn < 10; ++turn) {
        settle();
        QCoreApplication::sendPostedEvents();
    }
    if (burst > 0) {
        // A prompt, answered, and what the answer brings.
        write("prompt");
        settle();
        write("\r");
        write(lines(paragraphs, burst));
        settle();
    }
    QTRY_VERIFY2(atFoot(), qPrintable(whereTheViewIs()));
    for (int turn = 0; turn < 10; ++turn) {
        settle();
        QCoreApplication::sendPostedEvents();
    }
    QVERIFY2(atFoot(), qPrintable(whereTheViewIs()));
    QVERIFY(PaneFollow::of(pane)->following());
}

QTEST_MAIN(TestPaneFollow)
#include "tst_panefollow.moc"
