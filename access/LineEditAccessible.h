#pragma once

#include <QAccessibleWidget>

class QLineEdit;

// What assistive tools see of a line edit: its text, caret, selection and
// editing, with the pieces of text by offset answered by TextBoundaries.
// Qt 5's own interface can loop for ever when asked for the word or
// sentence at the end of the text; install() puts this one in its place
// for every line edit of the program.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit);

    // Once per program, after the QApplication is made; later calls do nothing.
    // It also masks the text events of password lines, makes the combo
    // boxes' values readable (ComboBoxValue) and the menus' checkable items
    // read their state (MenuItemAccessible).
    static void install();
    // `count` password marks, as `edit` shows them.
    static QString mask(const QLineEdit* edit, int count);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* edit() const;
    // What the line shows: the text, or a mark per character of a password.
    QString shown() const;
    QString pieceText(int offset, QAccessible::TextBoundaryType type, int where, int* startOffset,
                      int* endOffset) const;
};
