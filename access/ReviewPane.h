#pragma once

#include <QObject>

class QLineEdit;
class QWidget;

// A read-only text pane the operator can read with the keyboard: it takes
// a caret, named and described for a screen reader, while typing in it
// still goes to its input line and Escape goes back there. Coming into the
// pane puts the caret on the last line in view when it is out of sight, and
// never at the very end, where new text would carry it along: the caret
// stays on the text it is on, even at the very end, where new text comes in.
// Made for a QTextEdit or a QPlainTextEdit, as a child of the pane.
class ReviewPane : public QObject {
    Q_OBJECT
public:
    static ReviewPane* prepare(QWidget* pane, QLineEdit* input, const QString& name,
                               const QString& description);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReviewPane(QWidget* pane, QLineEdit* input);
    void holdCaret(bool intoView);

    QWidget* pane;
    QLineEdit* input;
};
