#pragma once

#include <QObject>

class QMenuBar;

// Escape in a menu of the bar closes it and gives the focus back where it
// was at once: Qt would leave the bar holding the keyboard until a second
// Escape, and the operator's next keys would go nowhere.
class MenuBarEscape : public QObject {
    Q_OBJECT

public:
    // Watches the menus that are in `menuBar` now.
    explicit MenuBarEscape(QMenuBar* menuBar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar* bar;
    bool escaping = false; // an Escape of a menu of the bar is being handled
};
