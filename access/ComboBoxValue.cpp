#include "access/ComboBoxValue.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QVariant>

namespace {
// The description last set here; another one means the program set its own.
const char* const SetHere = "morvaneValueDescription";
const char* const Followed = "morvaneValueFollowed";
} // namespace

void ComboBoxValue::install()
{
    static ComboBoxValue* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new ComboBoxValue(qApp);
    qApp->installEventFilter(filter);
}

void ComboBoxValue::follow(QComboBox* box)
{
    if (box->property(Followed).toBool())
        return;
    box->setProperty(Followed, true);
    QObject::connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), box,
                     [box] { update(box); });
    update(box);
}

void ComboBoxValue::update(QComboBox* box)
{
    const QString mine = box->property(SetHere).toString();
    if (box->isEditable() || box->accessibleDescription() != mine)
        return;
    const QString value = box->currentText();
    box->setProperty(SetHere, value);
    box->setAccessibleDescription(value);
}

bool ComboBoxValue::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish)
        if (auto* box = qobject_cast<QComboBox*>(watched))
            follow(box);
    return QObject::eventFilter(watched, event);
}
