#pragma once

#include <QWidget>
#include <functional>

class FlowLayout;
class QToolButton;

// The buttons under the input line: one for each function key that has a
// macro, showing the key and the macro's name. A click sends the macro as
// its key would. Each button keeps the width of its label (elided past
// LabelCapChars, the whole label then in its tooltip); buttons that do not
// fit on one row go on in further rows, and the bar's height is that of its
// rows (heightForWidth).
class MacroBar : public QWidget {
    Q_OBJECT
public:
    explicit MacroBar(QWidget* parent = nullptr);

    // The macro of each slot (MacroTable's order) by its name and text;
    // `macroOf(slot)` gives them. Rebuilds the buttons.
    struct Shown {
        QString name;
        QString text;
    };
    void setMacros(const std::function<Shown(int)>& macroOf, int count);
    // Buttons shown now.
    int buttonCount() const;
    // Rows the buttons take at `width`.
    int rowCount(int width) const;

    // A label is shown whole up to this many average characters of the
    // bar's font, elided beyond.
    static constexpr int LabelCapChars = 24;
    // That cap in pixels, in the bar's font now.
    int labelCapWidth() const;

    // A button was clicked: its slot.
    std::function<void(int)> triggered;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Shows `button`'s whole label, or as much as the cap leaves.
    void fitLabel(QToolButton* button) const;

    FlowLayout* rows;
    QList<QPair<QString, QString>> shown; // what the buttons show, to rebuild only on a change
};
