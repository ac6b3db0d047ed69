// What a screen reader is told of the tab bar: each tab by its name in
// words (without the mnemonic's ampersand), the current tab selected, and a
// tab focused only while the bar itself has the focus, not whenever the
// window is active.
#include "access/TabBarAccessible.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

class TestTabBarAccessible : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TabBarAccessible::install(); }
    void tabsAreNamedSelectedAndFocusedAsTheyAre();
};

void TestTabBarAccessible::tabsAreNamedSelectedAndFocusedAsTheyAre()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QTabBar(&window);
    auto* input = new QLineEdit(&window);
    layout->addWidget(bar);
    layout->addWidget(input);
    bar->addTab(QStringLiteral("&GB7ABC"));
    bar->addTab(QStringLiteral("G4&XYZ"));
    bar->addTab(QStringLiteral("2: ECHO"));
    bar->setAccessibleTabName(2, QStringLiteral("tab 3, ECHO through the AGWPE server"));
    bar->setCurrentIndex(1);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    input->setFocus();
    QTRY_VERIFY(input->hasFocus());

    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(tabs);
    QCOMPARE(tabs->role(), QAccessible::PageTabList);
    QCOMPARE(tabs->childCount(), 3);
    QStringList names;
    for (int i = 0; i < tabs->childCount(); ++i)
        names << tabs->child(i)->text(QAccessible::Name);
    QCOMPARE(names, (QStringList{"GB7ABC", "G4XYZ", "tab 3, ECHO through the AGWPE server"}));
    for (int i = 0; i < tabs->childCount(); ++i) {
        const QAccessible::State state = tabs->child(i)->state();
        QCOMPARE(bool(state.selected), i == 1);
        // The input line has the focus: no tab has it.
        QVERIFY2(!state.focused, qPrintable(names.at(i)));
    }

    // With the focus in the bar, the current tab is the focused one.
    bar->setFocus();
    QTRY_VERIFY(bar->hasFocus());
    for (int i = 0; i < tabs->childCount(); ++i)
        QCOMPARE(bool(tabs->child(i)->state().focused), i == 1);
}

QTEST_MAIN(TestTabBarAccessible)
#include "tst_tabbaraccessible.moc"
