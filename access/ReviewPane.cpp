#include "access/ReviewPane.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// A key that types a character, not a shortcut or a move.
bool typesText(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// The two pane classes have the same calls without a common base.
template <typename Edit> void prepareEdit(Edit* edit)
{
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

template <typename Edit> void placeCaret(Edit* edit, bool intoView)
{
    QTextCursor caret = edit->textCursor();
    const QRect shown = edit->viewport()->rect();
    if (intoView && !shown.intersects(edit->cursorRect(caret))) {
        // The last line in view: where reading usually starts.
        caret = edit->cursorForPosition(QPoint(0, shown.height() - 1));
        caret.movePosition(QTextCursor::StartOfBlock);
        if (caret.atEnd())
            caret.movePosition(QTextCursor::PreviousBlock);
    } else if (caret.atEnd() && !caret.hasSelection()) {
        // Text is added at the end: a caret there would go with it. At the
        // start of the last line with text it stays on the text it is on.
        caret.movePosition(QTextCursor::StartOfBlock);
        if (caret.block().length() <= 1)
            caret.movePosition(QTextCursor::PreviousBlock);
    } else {
        return;
    }
    edit->setTextCursor(caret);
}

// Text is added at the end of the pane. A caret there would be carried
// along with each line, and each move said: over a busy channel a screen
// reader says "blank" for every frame. While the operator reads the pane
// its caret keeps its place when text comes in front of it.
// Once read, a pane's caret stays where the operator left it.
template <typename Edit> void keepCaret(Edit* edit)
{
    QTextCursor caret = edit->textCursor();
    if (caret.keepPositionOnInsert())
        return;
    caret.setKeepPositionOnInsert(true);
    edit->setTextCursor(caret);
}

template <typename Edit> void followCaret(Edit* edit)
{
    // The caret is replaced by a search or a click: the new one keeps its place too.
    QObject::connect(edit, &Edit::cursorPositionChanged, edit, [edit] {
        if (edit->hasFocus())
            keepCaret(edit);
    });
}

} // namespace

ReviewPane::ReviewPane(QWidget* pane, QLineEdit* input) : QObject(pane), pane(pane), input(input)
{
    pane->installEventFilter(this);
    if (auto* edit = qobject_cast<QTextEdit*>(pane))
        followCaret(edit);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(pane))
        followCaret(plain);
}

ReviewPane* ReviewPane::prepare(QWidget* pane, QLineEdit* input, const QString& name,
                                const QString& description)
{
    pane->setAccessibleName(name);
    pane->setAccessibleDescription(description);
    if (auto* edit = qobject_cast<QTextEdit*>(pane))
        prepareEdit(edit);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(pane))
        prepareEdit(plain);
    return new ReviewPane(pane, input);
}

void ReviewPane::holdCaret(bool intoView)
{
    if (auto* edit = qobject_cast<QTextEdit*>(pane)) {
        placeCaret(edit, intoView);
        keepCaret(edit);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(pane)) {
        placeCaret(plain, intoView);
        keepCaret(plain);
    }
}


bool ReviewPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != pane)
        return false;
    if (event->type() == QEvent::FocusIn) {
        // A click places the caret itself. Placed after the focus has been
        // told: a caret move told first makes a screen reader say the line
        // but not the pane it is in.
        const bool intoView = static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason;
        QMetaObject::invokeMethod(
            this, [this, intoView] { holdCaret(intoView); }, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        input->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if (typesText(key)) {
        // A read-only pane would swallow it: the line takes it instead.
        input->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(input, event);
        return true;
    }
    return false;
}
