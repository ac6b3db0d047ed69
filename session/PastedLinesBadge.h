#pragma once

#include <QLabel>

class QLineEdit;

// Inside the right end of an input line that holds a pasted block, how many
// lines Return will send ("3 lines"): the line shows them run together.
// Hidden while the text is a single line. The line's text stops short of it
// at any font and width: the badge takes at most half the line, shortens to
// the bare number where "N lines" does not fit, and steps aside where even
// that does not. Owned by the line; it also lets the line hold a block of
// up to PasteLimit whole.
class PastedLinesBadge : public QLabel {
    Q_OBJECT
public:
    explicit PastedLinesBadge(QLineEdit* line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // Fits the count to the line's width and font, and keeps the text clear of it.
    void place();
    // Adds `count` to the line's accessible description, or takes it away.
    void describe(const QString& count);

    QLineEdit* line;
    int count = 0; // the lines Return would send
    QString added; // what describe() put after the line's own description
};
