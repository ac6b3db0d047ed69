/*
 * Turns Up, Down and a right-button press into changes of the input line, and tells the caller
 * whether the event is used up.
 */
#include "session/InputLineKeys.h"

#include "session/CommandHistory.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

bool HandleInputLineEvent(QLineEdit* line, CommandHistory& history, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            line->paste();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up) {
            QByteArray text;
            if (history.up(&text)) {
                line->setText(QString::fromUtf8(text));
                line->end(false);
            }
            // Used up even with nothing older to show, so the line keeps its text.
            return true;
        }
        if (key == Qt::Key_Down) {
            // An empty result clears the line, including whatever was typed but not sent.
            line->setText(QString::fromUtf8(history.down()));
            line->end(false);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
