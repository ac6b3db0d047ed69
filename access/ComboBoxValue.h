#pragma once

#include <QObject>

class QComboBox;

// Keeps each combo box's accessible description to the item it shows, so
// that a screen reader says the value when it lands on the box and when the
// value changes there (Orca reads neither from Qt's own combo box). A box
// whose description the program set for itself is left alone, as are
// editable boxes: their line edit reads its text.
class ComboBoxValue : public QObject {
    Q_OBJECT
public:
    // Once per program, after the QApplication is made; later calls do nothing.
    static void install();
    // Starts following `box`; install() does it for every box when it is polished.
    static void follow(QComboBox* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static void update(QComboBox* box);
};
