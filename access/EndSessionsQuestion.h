#pragma once

#include <QMessageBox>

// The question asked before sessions end (closing the window or a tab with
// a live session, quitting): Close or Cancel. Cancel is the default and the
// Escape button, so that Enter pressed by habit ends nothing. The question
// is also the box's accessible description: a screen reader that comes to
// the box before its label is shown reads it from there.
class EndSessionsQuestion : public QMessageBox {
    Q_OBJECT
public:
    EndSessionsQuestion(const QString& question, QWidget* parent);

    // Shows the box; true when the operator chose Close.
    bool confirmed();
    // Asks `question` in a box over `parent`; true when Close was chosen.
    static bool ask(QWidget* parent, const QString& question);
};
