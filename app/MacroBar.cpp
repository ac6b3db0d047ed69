#include "app/MacroBar.h"

#include "settings/MacroTable.h"

#include <QHBoxLayout>
#include <QToolButton>

MacroBar::MacroBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("macroBar"));
    row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addStretch(1);
}

int MacroBar::buttonCount() const
{
    return row->count() - 1; // less the stretch
}

void MacroBar::setMacros(const std::function<Shown(int)>& macroOf, int count)
{
    QList<QPair<QString, QString>> wanted;
    QList<int> keys;
    for (int slot = 0; slot < count; ++slot) {
        const Shown macro = macroOf(slot);
        if (macro.text.isEmpty())
            continue;
        wanted.append({macro.name, macro.text});
        keys.append(slot);
    }
    if (wanted == shown && buttonCount() == wanted.size())
        return;
    shown = wanted;
    while (row->count() > 1) {
        QLayoutItem* item = row->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (int n = 0; n < keys.size(); ++n) {
        const int slot = keys.at(n);
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("macro-") + MacroTable::storedKey(slot));
        const QString key = MacroTable::keyText(slot);
        const QString name = wanted.at(n).first;
        button->setText(name.isEmpty() ? key : key + QLatin1Char(' ') + name);
        // The text as it stands, fields unfilled: what the key will send.
        button->setToolTip(wanted.at(n).second.left(400));
        button->setFocusPolicy(Qt::NoFocus); // the input line keeps the focus
        button->setAutoRaise(false);
        connect(button, &QToolButton::clicked, this, [this, slot] {
            if (triggered)
                triggered(slot);
        });
        row->insertWidget(row->count() - 1, button);
    }
}
