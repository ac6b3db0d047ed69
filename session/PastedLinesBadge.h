#pragma once

#include <QLabel>

class QLineEdit;

// Inside the right end of an input line that holds a pasted block, how many
// lines Return will send ("3 lines"): the line shows them run together.
// Hidden while the text is a single line. Owned by the line.
class PastedLinesBadge : public QLabel {
    Q_OBJECT
public:
    explicit PastedLinesBadge(QLineEdit* line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();
    // Adds `count` to the line's accessible description, or takes it away.
    void describe(const QString& count);

    QLineEdit* line;
    QString added; // what describe() put after the line's own description
};
