#include "access/LineEditAccessible.h"

#include "access/ComboBoxValue.h"
#include "access/MenuItemAccessible.h"
#include "access/TextBoundaries.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

namespace {

QAccessibleInterface* lineEditFactory(const QString& className, QObject* object)
{
    Q_UNUSED(className);
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return new LineEditAccessible(edit);
    return nullptr;
}

QAccessible::UpdateHandler earlierHandler = nullptr;
void maskingUpdate(QAccessibleEvent* event);

// On to where the event would have gone without the mask.
void passOn(QAccessibleEvent* event)
{
    if (earlierHandler) {
        earlierHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(maskingUpdate);
}

// The line edit carries the typed characters in its text events (Qt's own
// control sends them as they come): of a password line only the marks go
// out, one per character, and of a line that shows nothing, nothing.
void maskingUpdate(QAccessibleEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(event->object());
    if (!edit || edit->echoMode() == QLineEdit::Normal) {
        passOn(event);
        return;
    }
    const QAccessible::Event type = event->type();
    if (type != QAccessible::TextInserted && type != QAccessible::TextRemoved &&
        type != QAccessible::TextUpdated) {
        passOn(event);
        return;
    }
    if (edit->echoMode() == QLineEdit::NoEcho)
        return;
    const auto masked = [edit](const QString& text) {
        return LineEditAccessible::mask(edit, text.size());
    };
    if (type == QAccessible::TextInserted) {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent marks(edit, e->changePosition(), masked(e->textInserted()));
        passOn(&marks);
    } else if (type == QAccessible::TextRemoved) {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent marks(edit, e->changePosition(), masked(e->textRemoved()));
        passOn(&marks);
    } else {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent marks(edit, e->changePosition(), masked(e->textRemoved()),
                                         masked(e->textInserted()));
        passOn(&marks);
    }
}

} // namespace

LineEditAccessible::LineEditAccessible(QLineEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText)
{
}

void LineEditAccessible::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Factories installed later are asked first: this one before Qt's.
    QAccessible::installFactory(lineEditFactory);
    earlierHandler = QAccessible::installUpdateHandler(maskingUpdate);
    // An editable combo box holds a line edit; the others are made readable here.
    ComboBoxValue::install();
    // The menus' checkable items say "not checked" when they are not.
    MenuItemAccessible::install();
}

QString LineEditAccessible::mask(const QLineEdit* edit, int count)
{
    const QChar mark(
        edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
    return QString(count, mark.isNull() ? QLatin1Char('*') : mark);
}

QLineEdit* LineEditAccessible::edit() const
{
    return static_cast<QLineEdit*>(widget());
}

QString LineEditAccessible::shown() const
{
    switch (edit()->echoMode()) {
    case QLineEdit::Normal:
        return edit()->text();
    case QLineEdit::NoEcho:
        return QString();
    default:
        // Marks even while a PasswordEchoOnEdit line shows its text.
        return mask(edit(), edit()->text().size());
    }
}

void* LineEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString LineEditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return shown();
    QString value = QAccessibleWidget::text(t);
    // A line without a name or a label is known by its hint.
    if (t == QAccessible::Name && value.isEmpty())
        value = edit()->placeholderText();
    return value;
}

void LineEditAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    if (!edit()->isReadOnly())
        edit()->setText(text);
}

QAccessible::State LineEditAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (edit()->isReadOnly())
        s.readOnly = true;
    else
        s.editable = true;
    s.selectableText = true;
    if (edit()->echoMode() != QLineEdit::Normal)
        s.passwordEdit = true;
    return s;
}

void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !edit()->hasSelectedText())
        return;
    *startOffset = edit()->selectionStart();
    *endOffset = *startOffset + edit()->selectedText().size();
}

int LineEditAccessible::selectionCount() const
{
    return edit()->hasSelectedText() ? 1 : 0;
}

void LineEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        edit()->deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int length = shown().size();
    startOffset = qBound(0, startOffset, length);
    endOffset = qBound(0, endOffset, length);
    edit()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditAccessible::cursorPosition() const
{
    return edit()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position)
{
    edit()->setCursorPosition(position);
}

QString LineEditAccessible::text(int startOffset, int endOffset) const
{
    const QString all = shown();
    startOffset = qBound(0, startOffset, all.size());
    if (endOffset < 0 || endOffset > all.size())
        endOffset = all.size();
    if (endOffset <= startOffset)
        return QString();
    return all.mid(startOffset, endOffset - startOffset);
}

QString LineEditAccessible::pieceText(int offset, QAccessible::TextBoundaryType type, int where,
                                      int* startOffset, int* endOffset) const
{
    const QString all = shown();
    const TextBoundaries::Piece p = TextBoundaries::piece(all, offset, edit()->cursorPosition(),
                                                          type, TextBoundaries::Where(where));
    *startOffset = p.start;
    *endOffset = p.end;
    if (p.start < 0 || p.end <= p.start)
        return QString();
    return all.mid(p.start, p.end - p.start);
}

QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const
{
    return pieceText(offset, boundaryType, int(TextBoundaries::Where::Before), startOffset,
                     endOffset);
}

QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const
{
    return pieceText(offset, boundaryType, int(TextBoundaries::Where::After), startOffset,
                     endOffset);
}

QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const
{
    return pieceText(offset, boundaryType, int(TextBoundaries::Where::At), startOffset, endOffset);
}

int LineEditAccessible::characterCount() const
{
    return shown().size();
}

QRect LineEditAccessible::characterRect(int offset) const
{
    // From the caret, which the line knows, by the width of the text between.
    const QString all = shown();
    if (offset < 0 || offset >= all.size())
        return QRect();
    const QFontMetrics metrics(edit()->font());
    const int caret = edit()->cursorPosition();
    const QRect caretRect = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretX = caretRect.center().x();
    const int x = offset >= caret
                      ? caretX + metrics.horizontalAdvance(all.mid(caret, offset - caret))
                      : caretX - metrics.horizontalAdvance(all.mid(offset, caret - offset));
    const int width = metrics.horizontalAdvance(all.at(offset));
    const QRect local(x, caretRect.top(), width, caretRect.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = edit()->mapFromGlobal(point);
    if (!edit()->rect().contains(local))
        return -1;
    return edit()->cursorPositionAt(local);
}

void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The line scrolls to show its caret.
    edit()->setCursorPosition(endIndex);
    edit()->setCursorPosition(startIndex);
}

QString LineEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void LineEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void LineEditAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (edit()->isReadOnly() || edit()->echoMode() != QLineEdit::Normal)
        return;
    QString all = edit()->text();
    startOffset = qBound(0, startOffset, all.size());
    endOffset = qBound(startOffset, endOffset, all.size());
    all.replace(startOffset, endOffset - startOffset, text);
    edit()->setText(all);
    edit()->setCursorPosition(startOffset + text.size());
}
