#pragma once

#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QPointer>

class QAction;
class QMenu;

// A checkable item of a menu as assistive tools see it. Qt's own menu item
// reports "checkable", but Qt's AT-SPI bridge (Qt 5, Qt 6 before 6.5) does
// not pass that state on, and Orca then says "checked" of a ticked item and
// nothing of one not ticked. Where the bridge drops it, an item not ticked
// says so in its name. It stays a menu item: Qt's menu knows its children
// only as menu items and separators, and an item of another role would be
// at index -1 of its menu, which Orca takes for an item gone and never
// reads. install() puts it in place of Qt's for the checkable items of
// every menu.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
    Q_DECLARE_TR_FUNCTIONS(MenuItemAccessible)

public:
    MenuItemAccessible(QMenu* menu, QAction* action);

    // Once per program, after the QApplication is made; later calls do nothing.
    static void install();
    // With this Qt an item not ticked says ", not checked" in its name.
    static bool nameSaysUnticked();

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<QMenu> menu;
    QPointer<QAction> action;
};
