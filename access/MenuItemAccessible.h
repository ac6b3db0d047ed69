#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenu;

// A checkable item of a menu as assistive tools see it. Qt's own menu item
// reports "checkable", but Qt's AT-SPI bridge does not pass that state on,
// and Orca then says "checked" of a ticked item and nothing of one not
// ticked. Where the bridge drops it the item reads as a check box, which
// Orca says with its state either way; elsewhere it stays a menu item,
// checkable. install() puts it in place of Qt's for the checkable items of
// every menu.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* action);

    // Once per program, after the QApplication is made; later calls do nothing.
    static void install();
    // The role a checkable item reads as with this Qt.
    static QAccessible::Role checkableRole();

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
