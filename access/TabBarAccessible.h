#pragma once

#include <QAccessibleWidget>
#include <QVector>

class QTabBar;

// What assistive tools see of a tab bar: its tabs by name (the accessible
// tab name, in words, or the tab's text), the current one selected, and
// focused only while the bar itself has the focus. Qt 5's own interface
// calls the current tab focused whenever the window is, even with the bar
// hidden, so a screen reader starts by saying a tab. install() puts this
// one in its place for every tab bar of the program.
class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* bar);
    ~TabBarAccessible() override;

    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QTabBar* bar() const;
    // One interface per tab, made as the tabs are asked for.
    mutable QVector<QAccessible::Id> tabs;
};
