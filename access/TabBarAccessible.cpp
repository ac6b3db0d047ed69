#include "access/TabBarAccessible.h"

#include <QPointer>
#include <QTabBar>

namespace {

class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(QTabBar* bar, int index) : bar(bar), index(index) {}

    bool isValid() const override { return bar && index < bar->count(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return bar ? QAccessible::queryAccessibleInterface(bar.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name) {
            const QString name = bar->accessibleTabName(index);
            return name.isEmpty() ? bar->tabText(index).remove(QLatin1Char('&')) : name;
        }
        if (t == QAccessible::Description)
            return bar->tabToolTip(index);
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid() || !bar->isVisible())
            return QRect();
        const QRect local = bar->tabRect(index);
        return QRect(bar->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.invisible = !bar->isVisible();
        s.offscreen = s.invisible;
        s.selectable = true;
        s.selected = index == bar->currentIndex();
        s.disabled = !bar->isTabEnabled(index);
        s.focusable = bar->focusPolicy() != Qt::NoFocus;
        s.focused = bar->hasFocus() && index == bar->currentIndex();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // QAccessibleActionInterface: pressing a tab makes it current.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            bar->setCurrentIndex(index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar;
    int index;
};

QAccessibleInterface* tabBarFactory(const QString& className, QObject* object)
{
    Q_UNUSED(className);
    if (auto* bar = qobject_cast<QTabBar*>(object))
        return new TabBarAccessible(bar);
    return nullptr;
}

} // namespace

TabBarAccessible::TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList)
{
}

TabBarAccessible::~TabBarAccessible()
{
    for (const QAccessible::Id id : qAsConst(tabs))
        QAccessible::deleteAccessibleInterface(id);
}

void TabBarAccessible::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(tabBarFactory);
}

QTabBar* TabBarAccessible::bar() const
{
    return static_cast<QTabBar*>(widget());
}

int TabBarAccessible::childCount() const
{
    // The tabs only: the scroll buttons are of no use to a reader.
    return bar()->count();
}

QAccessibleInterface* TabBarAccessible::child(int index) const
{
    if (index < 0 || index >= bar()->count())
        return nullptr;
    while (tabs.size() <= index)
        tabs.append(
            QAccessible::registerAccessibleInterface(new TabAccessible(bar(), tabs.size())));
    return QAccessible::accessibleInterface(tabs.at(index));
}

int TabBarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < tabs.size() && i < bar()->count(); ++i)
        if (QAccessible::accessibleInterface(tabs.at(i)) == child)
            return i;
    return -1;
}
