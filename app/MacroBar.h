#pragma once

#include <QWidget>
#include <functional>

class QHBoxLayout;

// The row of buttons under the input line: one for each function key that
// has a macro, showing the key and the macro's name. A click sends the
// macro as its key would.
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

    // A button was clicked: its slot.
    std::function<void(int)> triggered;

private:
    QHBoxLayout* row;
    QList<QPair<QString, QString>> shown; // what the buttons show, to rebuild only on a change
};
