#pragma once

#include <functional>

class QWidget;

// The macros' function keys (F1 to F12, and with Shift) as actions of a
// window, so that each window that runs macros answers the same keys.
class MacroKeys {
public:
    // `run` gets the macro's slot of MacroTable.
    static void addTo(QWidget* window, const std::function<void(int slot)>& run);
};
