#include "stream/PaneScrollMark.h"

#include "stream/PaneFollow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDateTime>
#include <QScrollBar>
#include <QTimer>

PaneScrollMark::PaneScrollMark(QPlainTextEdit* pane)
    : QWidget(pane), pane(pane), watched(pane), watchedView(pane->viewport()),
      textTimer(new QTimer(this)), clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    textTimer->setSingleShot(true);
    connect(textTimer, &QTimer::timeout, this, &PaneScrollMark::showText);
    setObjectName(QStringLiteral("scrollMark"));
    // The follower first: its view of each scroll bar move is settled
    // before this one looks at it.
    PaneFollow::of(pane);
    button = new QPushButton(this);
    button->setObjectName(QStringLiteral("scrollMarkButton"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &PaneScrollMark::follow);
    QScrollBar* bar = pane->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &PaneScrollMark::update);
    connect(bar, &QScrollBar::rangeChanged, this, &PaneScrollMark::update);
    pane->installEventFilter(this);
    pane->viewport()->installEventFilter(this);
    hide();
}

QString PaneScrollMark::text() const
{
    //: Over a pane scrolled back; End is the key
    return tr("%n new line(s) below \u2014 End to follow", "", newLines);
}

void PaneScrollMark::linesAdded(int lines)
{
    if (lines <= 0 || PaneFollow::of(pane)->following())
        return;
    newLines += lines;
    update();
}

void PaneScrollMark::runsAdded(const TextRuns& runs)
{
    int lines = 0;
    // Only finished lines count: text, end, text, end, text adds 2, and the last piece counts when
    // its end arrives.
    for (const TextRun& run : runs)
        lines += run.kind == TextRun::Kind::ParagraphEnd ? 1 : 0;
    linesAdded(lines);
}

void PaneScrollMark::reset()
{
    newLines = 0;
    update();
}

void PaneScrollMark::follow()
{
    PaneFollow::of(pane)->follow();
    update();
}

QString PaneScrollMark::shownText() const
{
    return button->text();
}

void PaneScrollMark::showText()
{
    if (newLines <= 0)
        return;
    textShownAt = clock();
    if (button->text() == text())
        return;
    button->setText(text());
    emit textChanged(button->text());
}

void PaneScrollMark::update()
{
    if (PaneFollow::of(pane)->following())
        newLines = 0;
    const bool shown = newLines > 0;
    if (shown) {
        // A bar coming up says its count at once; one up says it again once
        // the interval since it last did has passed.
        const qint64 since = clock() - textShownAt;
        if (!isVisible() || since >= TextIntervalMs || since < 0) {
            textTimer->stop();
            showText();
        } else if (!textTimer->isActive()) {
            textTimer->start(int(TextIntervalMs - since));
        }
        place();
    } else {
        textTimer->stop();
    }
    if (shown != isVisible())
        setVisible(shown);
}

void PaneScrollMark::place()
{
    const QRect view = pane->viewport()->geometry();
    const int height = sizeHint().height();
    // QRect::bottom() is the last row inside the view, hence the 1: rows 0 to 399 and a height of
    // 24 give a top of 376.
    setGeometry(view.left(), view.bottom() + 1 - height, view.width(), height);
    raise();
}

bool PaneScrollMark::eventFilter(QObject* object, QEvent* event)
{
    // The pane's own resize comes before it lays out its viewport: the
    // viewport's resize is the one that tells where the foot now is.
    if (object == watchedView && event->type() == QEvent::Resize && isVisible())
        place();
    if (object == watched && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // While the mark shows; else End is the pane's own (a reader's caret).
        if (key->key() == Qt::Key_End && key->modifiers() == Qt::NoModifier && isVisible()) {
            follow();
            return true;
        }
    }
    return QWidget::eventFilter(object, event);
}
