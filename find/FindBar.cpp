#include "find/FindBar.h"

#include "stream/PaneAppender.h"
#include "stream/PaneFollow.h"
#include "stream/ReadableColour.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>

QTextCharFormat FindBar::matchFormat(bool current)
{
    const quint32 highlight = current ? CurrentHighlight : MatchHighlight;
    constexpr quint32 Black = 0xFF000000;
    constexpr quint32 White = 0xFFFFFFFF;
    const quint32 text =
        ReadableColour::contrast(Black, highlight) >= ReadableColour::contrast(White, highlight)
            ? Black
            : White;
    QTextCharFormat format;
    format.setBackground(QColor::fromRgba(highlight));
    format.setForeground(QColor::fromRgba(text));
    return format;
}

FindBar::FindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    paneLabel = new QLabel(tr("Find:"), this);
    paneLabel->setObjectName(QStringLiteral("findPaneLabel"));
    text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("findText"));
    paneLabel->setBuddy(text);
    // No clear button: its fade animation outlives a window closed while it runs.
    matchCase = new QCheckBox(tr("Match case"), this);
    matchCase->setObjectName(QStringLiteral("findMatchCase"));
    previousButton = new QPushButton(tr("Previous"), this);
    previousButton->setObjectName(QStringLiteral("findPrevious"));
    nextButton = new QPushButton(tr("Next"), this);
    nextButton->setObjectName(QStringLiteral("findNext"));
    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("findCount"));
    countLabel->setMinimumWidth(
        countLabel->fontMetrics().horizontalAdvance(QStringLiteral("99999 of 99999")));
    closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("findClose"));
    closeButton->setText(QStringLiteral("\u2715"));
    closeButton->setToolTip(tr("Close (Escape)"));
    closeButton->setAccessibleName(tr("Close"));
    for (QWidget* w : {static_cast<QWidget*>(previousButton), static_cast<QWidget*>(nextButton),
                       static_cast<QWidget*>(matchCase), static_cast<QWidget*>(closeButton)})
        w->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(paneLabel);
    layout->addWidget(text, 1);
    layout->addWidget(matchCase);
    layout->addWidget(previousButton);
    layout->addWidget(nextButton);
    layout->addWidget(countLabel);
    layout->addWidget(closeButton);

    text->installEventFilter(this);
    connect(text, &QLineEdit::textChanged, this, &FindBar::search);
    connect(matchCase, &QCheckBox::toggled, this, &FindBar::search);
    connect(nextButton, &QPushButton::clicked, this, &FindBar::findNext);
    connect(previousButton, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::dismiss);
    refreshTimer.setSingleShot(true);
    refreshTimer.setInterval(RefreshInterval);
    connect(&refreshTimer, &QTimer::timeout, this, &FindBar::refresh);
    countTimer.setSingleShot(true);
    countTimer.setInterval(CountPauseMs);
    connect(&countTimer, &QTimer::timeout, this, &FindBar::sayCountNow);
    monotonic.start();
    hide();
}

void FindBar::setPane(QPlainTextEdit* pane, const QString& name)
{
    paneLabel->setText(name.isEmpty() ? tr("Find:") : tr("Find in %1:").arg(name));
    paneWords = name;
    if (pane == target)
        return;
    // The pane left behind follows again if it did; the new one is asked.
    if (target && followedBefore)
        PaneFollow::of(target)->follow();
    followedBefore = !isHidden() && pane && PaneFollow::of(pane)->following();
    if (target)
        target->setExtraSelections({});
    for (const QMetaObject::Connection& c : qAsConst(paneConnections))
        disconnect(c);
    paneConnections.clear();
    release();
    target = pane;
    current = QTextCursor();
    currentMatch = -1;
    matches = PaneSearch(nullptr, QString(), caseSensitivity());
    if (!pane)
        return;
    // The pane's follower sees each range change first and scrolls to the
    // end if it follows; the hold then puts the view back.
    PaneFollow::of(pane);
    QScrollBar* bar = pane->verticalScrollBar();
    paneConnections << connect(bar, &QScrollBar::rangeChanged, this,
                               [this](int, int maximum) { rangeChanged(maximum); });
    paneConnections << connect(bar, &QScrollBar::valueChanged, this, &FindBar::valueChanged);
    paneConnections << connect(pane->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!isHidden() && !text->text().isEmpty() && !refreshTimer.isActive())
            refreshTimer.start();
    });
    if (!isHidden())
        search();
}

Qt::CaseSensitivity FindBar::caseSensitivity() const
{
    return matchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void FindBar::open()
{
    const bool wasHidden = isHidden();
    show();
    text->setFocus(Qt::ShortcutFocusReason);
    text->selectAll();
    // Said in words each time: when the bar first opens in a tab, the
    // field's caret can be told before its focus, and a screen reader then
    // says nothing of where the operator is.
    emit said(paneWords.isEmpty() ? tr("Find") : tr("Find in %1").arg(paneWords));
    if (wasHidden) {
        followedBefore = target && PaneFollow::of(target)->following();
        emit shownChanged(true);
        search();
    }
}

void FindBar::dismiss()
{
    if (isHidden())
        return;
    refreshTimer.stop();
    countTimer.stop();
    countDue = -1;
    // The pane's own caret goes to the match, which is in view: reading the
    // pane starts there. The view stays on it, rather than following the end.
    const bool found = target && current.hasSelection();
    if (found) {
        QTextCursor caret(target->document());
        caret.setPosition(current.selectionStart());
        target->setTextCursor(caret);
    }
    release();
    if (target)
        target->setExtraSelections({});
    current = QTextCursor();
    currentMatch = -1;
    // The focus goes back before the bar hides: hiding it with the focus
    // inside would pass it to the next widget, a pane, which then counts as
    // the pane used last.
    if (returnFocus)
        returnFocus->setFocus(Qt::OtherFocusReason);
    hide();
    // A pane that followed its end before a search that found nothing
    // follows it again.
    if (target && followedBefore && !found)
        PaneFollow::of(target)->follow();
    followedBefore = false;
    emit shownChanged(false);
}

int FindBar::firstVisiblePosition() const
{
    return target->cursorForPosition(QPoint(0, 0)).position();
}

int FindBar::lastVisiblePosition() const
{
    const QRect view = target->viewport()->rect();
    return target->cursorForPosition(view.bottomRight()).position();
}

void FindBar::search()
{
    refreshTimer.stop();
    if (!target || isHidden())
        return;
    // Text still waiting for its batch must be in the layout before a match
    // is scrolled to.
    PaneAppender::settle(target);
    // A new search starts at the newest match the view shows or has above
    // it (the newest of all in a pane that follows its end); typing on
    // keeps the match where it is when it still matches, else takes the
    // nearest one before it.
    matches = PaneSearch(target->document(), text->text(), caseSensitivity());
    int index = -1;
    if (current.hasSelection()) {
        index = matches.indexAt(current.selectionStart());
        if (index < 0)
            index = matches.previousBefore(current.selectionStart());
    } else {
        index = matches.previousBefore(lastVisiblePosition() + 1);
    }
    choose(index, true);
    sayCountLater();
}

void FindBar::refresh()
{
    if (!target || isHidden())
        return;
    matches = PaneSearch(target->document(), text->text(), caseSensitivity());
    // The current match stays the current one; if the scrollback trim took
    // it, the next one after it is current, without scrolling to it.
    int index = current.hasSelection() ? matches.indexAt(current.selectionStart()) : -1;
    if (index < 0)
        index = current.isNull() ? matches.nextFrom(firstVisiblePosition())
                                 : matches.nextFrom(current.position());
    choose(index, false);
}

void FindBar::findNext()
{
    if (target && matches.count() > 0)
        choose(current.hasSelection() ? matches.nextFrom(current.selectionStart() + 1)
                                      : matches.nextFrom(0),
               true);
    sayCountNow();
}

void FindBar::findPrevious()
{
    if (target && matches.count() > 0)
        choose(current.hasSelection() ? matches.previousBefore(current.selectionStart())
                                      : matches.previousBefore(0),
               true);
    sayCountNow();
}

void FindBar::choose(int index, bool scroll)
{
    currentMatch = index;
    if (index < 0) {
        current = QTextCursor();
        release();
    } else {
        current = QTextCursor(target->document());
        const int start = matches.positions().at(index);
        current.setPosition(start);
        current.setPosition(start + matches.length(), QTextCursor::KeepAnchor);
        if (scroll)
            reveal();
        if (!holding) {
            QScrollBar* bar = target->verticalScrollBar();
            holding = true;
            heldValue = bar->value();
            seenMaximum = bar->maximum();
        }
        stopFollowing();
    }
    highlight();
    showCount();
}

void FindBar::reveal()
{
    // The pane's scroll bar counts lines: the match's line is the lines of
    // the paragraphs before it and its line within its own paragraph.
    QTextDocument* document = target->document();
    const int position = current.selectionStart();
    const QTextBlock block = document->findBlock(position);
    // Lays the paragraph out, so that its line count is known.
    document->documentLayout()->blockBoundingRect(block);
    int line = block.firstLineNumber();
    if (QTextLayout* layout = block.layout()) {
        const QTextLine textLine = layout->lineForTextPosition(position - block.position());
        if (textLine.isValid())
            line += textLine.lineNumber();
    }
    QScrollBar* bar = target->verticalScrollBar();
    const int viewLines =
        qMax(1, target->viewport()->height() / qMax(1, target->fontMetrics().lineSpacing()));
    // In view as drawn, whole: a count of the lines the view's height holds
    // takes in a line its edge cuts.
    QTextCursor start(document);
    start.setPosition(position);
    if (target->viewport()->rect().contains(target->cursorRect(start)))
        return;
    // Not the program's own move: the pane stops following its end, as it
    // would if the operator had scrolled there.
    restoring = true;
    bar->setValue(line - viewLines / 2);
    restoring = false;
    heldValue = bar->value();
    seenMaximum = bar->maximum();
    // A match near the end leaves the bar at its end; the hold keeps it there.
}

void FindBar::highlight()
{
    QList<QTextEdit::ExtraSelection> selections;
    if (currentMatch >= 0) {
        const QVector<int>& starts = matches.positions();
        const int first =
            qMax(0, qMin(currentMatch - MaxHighlights / 2, starts.size() - MaxHighlights));
        const int last = qMin(starts.size(), first + MaxHighlights);
        const QTextCharFormat other = matchFormat(false);
        const QTextCharFormat chosen = matchFormat(true);
        selections.reserve(last - first);
        for (int i = first; i < last; ++i) {
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(target->document());
            selection.cursor.setPosition(starts.at(i));
            selection.cursor.setPosition(starts.at(i) + matches.length(), QTextCursor::KeepAnchor);
            selection.format = i == currentMatch ? chosen : other;
            selections.append(selection);
        }
    }
    target->setExtraSelections(selections);
}

void FindBar::showCount()
{
    if (text->text().isEmpty())
        countLabel->clear();
    else if (matches.count() == 0)
        countLabel->setText(tr("No match"));
    else
        countLabel->setText(tr("%1 of %2").arg(currentMatch + 1).arg(matches.count()));
}

QString FindBar::countWords() const
{
    if (!target || text->text().isEmpty())
        return QString();
    if (matches.count() == 0 || !current.hasSelection())
        return tr("No match");
    QString line = current.block().text().simplified();
    if (line.size() > MaxSaidLineChars)
        line = line.left(MaxSaidLineChars) + QStringLiteral("\u2026");
    return tr("%1 of %2: %3").arg(currentMatch + 1).arg(matches.count()).arg(line);
}

qint64 FindBar::now() const
{
    return clock ? clock() : monotonic.elapsed();
}

void FindBar::setClock(std::function<qint64()> msClock)
{
    clock = std::move(msClock);
    countTimer.stop();
}

void FindBar::sayCountLater()
{
    // Each key puts the count off again: only the latest is said.
    countDue = now() + CountPauseMs;
    if (!clock)
        countTimer.start();
}

void FindBar::tick()
{
    if (countDue >= 0 && now() >= countDue)
        sayCountNow();
}

void FindBar::sayCountNow()
{
    // What the operator asked for is said; counts catching up with new text are not.
    countTimer.stop();
    countDue = -1;
    if (isHidden())
        return;
    const QString words = countWords();
    if (!words.isEmpty())
        emit said(words);
}

void FindBar::release()
{
    holding = false;
}

void FindBar::stopFollowing()
{
    PaneFollow* follow = PaneFollow::of(target);
    QScrollBar* bar = target->verticalScrollBar();
    if (!follow->following() || bar->maximum() <= PaneFollow::BottomSlack)
        return;
    // A move off the end that is not the program's own makes the follower
    // let go; the way back is the program's own and leaves it so. The view
    // ends where it was.
    const int value = bar->value();
    restoring = true;
    bar->setValue(bar->maximum() - PaneFollow::BottomSlack - 1);
    follow->scrollTo(value);
    restoring = false;
}

void FindBar::rangeChanged(int maximum)
{
    if (!holding)
        return;
    seenMaximum = maximum;
    QScrollBar* bar = target->verticalScrollBar();
    if (bar->value() != heldValue) {
        restoring = true;
        bar->setValue(heldValue);
        restoring = false;
    }
    // A pane whose text fitted its view still followed; it has grown now,
    // but the follower scrolls to the end once the edit is over. Put the
    // view back after that.
    if (PaneFollow::of(target)->following() && maximum > PaneFollow::BottomSlack &&
        !restorePending) {
        restorePending = true;
        QTimer::singleShot(0, this, [this] {
            restorePending = false;
            if (!holding || !target)
                return;
            restoring = true;
            target->verticalScrollBar()->setValue(heldValue);
            restoring = false;
            stopFollowing();
        });
    }
}

void FindBar::valueChanged(int value)
{
    // The operator's scrolling (or a trim keeping its lines in view) is
    // the new place to hold; a move that came with a range change is not.
    if (!holding || restoring || restorePending ||
        target->verticalScrollBar()->maximum() != seenMaximum)
        return;
    heldValue = value;
}

bool FindBar::handleKey(QKeyEvent* key)
{
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        shift ? findPrevious() : findNext();
        return true;
    case Qt::Key_Escape:
        dismiss();
        return true;
    default:
        return false;
    }
}

namespace {
// F3 is a macro key of the window; in the bar it finds, so the bar claims it
// before the window's shortcut sees it.
bool claimsFindKey(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F3)
        return false;
    key->accept();
    return true;
}
} // namespace

bool FindBar::event(QEvent* event)
{
    if (claimsFindKey(event))
        return true;
    return QWidget::event(event);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text && claimsFindKey(event))
        return true;
    if (watched == text && event->type() == QEvent::KeyPress &&
        handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}
