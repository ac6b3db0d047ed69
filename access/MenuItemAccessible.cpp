#include "access/MenuItemAccessible.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>
#include <QWindow>

namespace {

QMenu* menuOf(QAction* action)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    for (QObject* owner : action->associatedObjects())
#else
    for (QWidget* owner : action->associatedWidgets())
#endif
        if (auto* menu = qobject_cast<QMenu*>(owner))
            return menu;
    return nullptr;
}

QAccessibleInterface* menuItemFactory(const QString& className, QObject* object)
{
    Q_UNUSED(className);
    auto* action = qobject_cast<QAction*>(object);
    if (!action || !action->isCheckable() || action->menu() || action->isSeparator())
        return nullptr;
    QMenu* menu = menuOf(action);
    return menu ? new MenuItemAccessible(menu, action) : nullptr;
}

} // namespace

MenuItemAccessible::MenuItemAccessible(QMenu* menu, QAction* action) : menu(menu), action(action) {}

void MenuItemAccessible::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(menuItemFactory);
}

bool MenuItemAccessible::nameSaysUnticked()
{
    // Neither Qt 5's bridge nor Qt 6.4's passes the checkable state on:
    // "checked" reaches the screen reader, "not checked" would not.
    return QT_VERSION < QT_VERSION_CHECK(6, 5, 0);
}

bool MenuItemAccessible::isValid() const
{
    return menu && action;
}

QObject* MenuItemAccessible::object() const
{
    return action;
}

QWindow* MenuItemAccessible::window() const
{
    if (!menu)
        return nullptr;
    QWidget* top = menu->window();
    return top->windowHandle();
}

QVector<QPair<QAccessibleInterface*, QAccessible::Relation>>
MenuItemAccessible::relations(QAccessible::Relation match) const
{
    Q_UNUSED(match);
    return {};
}

QAccessibleInterface* MenuItemAccessible::focusChild() const
{
    return nullptr;
}

QAccessibleInterface* MenuItemAccessible::childAt(int x, int y) const
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    return nullptr;
}

QAccessibleInterface* MenuItemAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(menu.data());
}

QAccessibleInterface* MenuItemAccessible::child(int index) const
{
    Q_UNUSED(index);
    return nullptr;
}

int MenuItemAccessible::childCount() const
{
    return 0;
}

int MenuItemAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    Q_UNUSED(child);
    return -1;
}

QString MenuItemAccessible::text(QAccessible::Text t) const
{
    if (!action)
        return QString();
    switch (t) {
    case QAccessible::Name: {
        QString name = action->text();
        // "&&" is a shown "&"; a lone "&" marks the mnemonic.
        name.replace(QLatin1String("&&"), QStringLiteral("\x01"));
        name.remove(QLatin1Char('&'));
        name.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        if (nameSaysUnticked() && !action->isChecked())
            name += tr(", not checked");
        return name;
    }
    case QAccessible::Accelerator:
        return action->shortcut().toString(QKeySequence::NativeText);
    case QAccessible::Description:
        return action->statusTip();
    default:
        return QString();
    }
}

void MenuItemAccessible::setText(QAccessible::Text t, const QString& text)
{
    Q_UNUSED(t);
    Q_UNUSED(text);
}

QRect MenuItemAccessible::rect() const
{
    if (!menu || !action)
        return QRect();
    const QRect local = menu->actionGeometry(action);
    return QRect(menu->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role MenuItemAccessible::role() const
{
    // A menu item, whatever the Qt: Qt's menu finds only its menu items and
    // separators among its children, and a screen reader drops an item whose
    // menu does not know it (a check box's index in its menu is -1).
    return QAccessible::MenuItem;
}

QAccessible::State MenuItemAccessible::state() const
{
    QAccessible::State s;
    if (!menu || !action) {
        s.invalid = true;
        return s;
    }
    s.focusable = true;
    s.checkable = true;
    s.checked = action->isChecked();
    if (!action->isEnabled())
        s.disabled = true;
    if (!menu->isVisible() || !action->isVisible())
        s.invisible = true;
    if (menu->activeAction() == action) {
        s.focused = true;
        s.hotTracked = true;
    }
    return s;
}

void* MenuItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList MenuItemAccessible::actionNames() const
{
    if (!action || !action->isEnabled())
        return {};
    return {pressAction(), toggleAction()};
}

void MenuItemAccessible::doAction(const QString& actionName)
{
    if (!action || !action->isEnabled())
        return;
    if (actionName == pressAction() || actionName == toggleAction())
        action->trigger();
}

QStringList MenuItemAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (!action || actionName != pressAction() || action->shortcut().isEmpty())
        return {};
    return {action->shortcut().toString(QKeySequence::NativeText)};
}
