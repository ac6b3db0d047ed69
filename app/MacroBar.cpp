#include "app/MacroBar.h"

#include "app/FlowLayout.h"
#include "settings/MacroTable.h"

#include <QEvent>
#include <QToolButton>
#include <QVariant>

namespace {
// The button's whole label and what its macro sends, for a label that has
// to be elided.
const char LabelProperty[] = "macroLabel";
const char TextProperty[] = "macroText";
} // namespace

MacroBar::MacroBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("macroBar"));
    rows = new FlowLayout(this, 4);
    // The view places the bar: it is never wider than the view, and a
    // button wider than a whole row is cut to it.
    rows->setSizeConstraint(QLayout::SetNoConstraint);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int MacroBar::buttonCount() const
{
    return rows->count();
}

int MacroBar::rowCount(int width) const
{
    return rows->rowCount(width);
}

int MacroBar::labelCapWidth() const
{
    return fontMetrics().averageCharWidth() * LabelCapChars;
}

void MacroBar::fitLabel(QToolButton* button) const
{
    const QString label = button->property(LabelProperty).toString();
    // The text as it stands, fields unfilled: what the key will send.
    const QString text = button->property(TextProperty).toString().left(400);
    const QString fitted = button->fontMetrics().elidedText(label, Qt::ElideRight, labelCapWidth());
    button->setText(fitted);
    button->setToolTip(fitted == label ? text : label + QLatin1Char('\n') + text);
}

void MacroBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Another font gives another cap: each label is fitted again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        for (int n = 0; n < rows->count(); ++n)
            if (auto* button = qobject_cast<QToolButton*>(rows->itemAt(n)->widget()))
                fitLabel(button);
        rows->invalidate();
    }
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
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int n = 0; n < keys.size(); ++n) {
        const int slot = keys.at(n);
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("macro-") + MacroTable::storedKey(slot));
        const QString key = MacroTable::keyText(slot);
        const QString name = wanted.at(n).first;
        const QString label = name.isEmpty() ? key : key + QLatin1Char(' ') + name;
        button->setProperty(LabelProperty, label);
        button->setProperty(TextProperty, wanted.at(n).second);
        // Read out whole, however much of it the button shows.
        button->setAccessibleName(label);
        fitLabel(button);
        button->setFocusPolicy(Qt::NoFocus); // the input line keeps the focus
        button->setAutoRaise(false);
        connect(button, &QToolButton::clicked, this, [this, slot] {
            if (triggered)
                triggered(slot);
        });
        rows->addWidget(button);
    }
}
