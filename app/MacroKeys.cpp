#include "app/MacroKeys.h"

#include "settings/MacroTable.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

void MacroKeys::addTo(QWidget* window, const std::function<void(int slot)>& run)
{
    for (int slot = 0; slot < MacroTable::Count; ++slot) {
        auto* key = new QAction(window);
        key->setObjectName(QStringLiteral("macroKey-") + MacroTable::storedKey(slot));
        int sequence = Qt::Key_F1 + MacroTable::functionKey(slot) - 1;
        if (MacroTable::shifted(slot))
            sequence |= int(Qt::SHIFT);
        key->setShortcut(QKeySequence(sequence));
        QObject::connect(key, &QAction::triggered, window, [run, slot] { run(slot); });
        window->addAction(key);
    }
}
