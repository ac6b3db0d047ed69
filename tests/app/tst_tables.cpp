// The lists and tables of Morvane's windows at the keyboard, as a screen
// reader user meets them: the keyboard on the table and a current row at
// once, so the first row is read on opening and the first Down goes to the
// second; Tab out of the table to the buttons; cells named by their column.
#include "app/HeardWindow.h"
#include "app/ShortcutsDialog.h"
#include "heard/HeardList.h"
#include "listen/CallersDialog.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// A window with its table.
struct Opened {
    // Owns the window. The table belongs to that window, so its pointer is good only as long as
    // this is kept.
    std::unique_ptr<QWidget> window;
    QAbstractItemView* table = nullptr;
};
using Opener = std::function<Opened()>;

// One list for all the windows opened here, filled on the first call only, so that later rows do
// not record the three stations again. Being static, it outlives each window that shows it.
HeardList& heardList()
{
    static HeardList list;
    static bool filled = false;
    if (!filled) {
        filled = true;
        // Static, because the list keeps the clock after this function has returned. Each reading
        // is a second later than the last, so G0AA0, G0AA1 and G0AA2 get rising times and their
        // order is certain.
        static QDateTime now(QDate(2026, 5, 1), QTime(12, 0));
        list.setClock([] { return now = now.addSecs(1); });
        for (int i = 0; i < 3; ++i) {
            HeardFrame frame;
            frame.call = QStringLiteral("G0AA%1").arg(i);
            frame.port = 3;
            list.record(frame);
        }
    }
    return list;
}

Opened shortcuts()
{
    auto dialog = std::make_unique<ShortcutsDialog>();
    // Fetched before the dialog is moved into the result; the move hands over ownership only, and
    // the table stays where it is. A wrong object name gives null, which the opening test checks
    // for.
    QAbstractItemView* table = dialog->findChild<QAbstractItemView*>(QStringLiteral("shortcutsTable"));
    return {std::move(dialog), table};
}

Opened heard()
{
    auto window = std::make_unique<HeardWindow>();
    window->showList(&heardList(), QStringLiteral("Test"), true);
    QAbstractItemView* table = window->table();
    return {std::move(window), table};
}

Opened callers()
{
    // The dialog asks this function for its callers. They came at 12:00, 12:01 and 12:02, so the
    // latest is G4CA2.
    auto dialog = std::make_unique<CallersDialog>([] {
        QList<CallersDialog::Caller> list;
        for (int i = 0; i < 3; ++i) {
            CallersDialog::Caller caller;
            caller.call = QStringLiteral("G4CA%1").arg(i);
            caller.since = QDateTime(QDate(2026, 5, 1), QTime(12, i));
            caller.live = true;
            caller.port = 8011;
            list.append(caller);
        }
        return list;
    });
    QAbstractItemView* table = dialog->list();
    return {std::move(dialog), table};
}

// Reads the name through Qt's accessibility interfaces, the way a screen reader gets it. A missing
// interface or cell gives a text in brackets, so the failed comparison shows which step had
// nothing.
QString cellName(QAbstractItemView* view, int row, int column)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    if (!table || !table->tableInterface())
        return QStringLiteral("(no table interface)");
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)");
}

// Goes by the button's role in its box and not by its label. A null widget, as when nothing has
// the focus, gives false, since qobject_cast passes null through.
bool isClose(QWidget* widget)
{
    auto* button = qobject_cast<QPushButton*>(widget);
    auto* box = button ? qobject_cast<QDialogButtonBox*>(button->parentWidget()) : nullptr;
    return box && box->buttonRole(button) == QDialogButtonBox::RejectRole;
}
} // namespace

// Lets QtTest keep an Opener in a data column. The macro has to stand outside any namespace and
// before the first use of the type in a column.
Q_DECLARE_METATYPE(Opener)

class TestTables : public QObject {
    Q_OBJECT
private slots:
    void aTableOpensOnItsFirstRowWithTheKeyboard_data();
    void aTableOpensOnItsFirstRowWithTheKeyboard();
    void tabLeavesTheTableForClose_data() { aTableOpensOnItsFirstRowWithTheKeyboard_data(); }
    void tabLeavesTheTableForClose();
    void cellsAreReadWithTheirColumnNames_data();
    void cellsAreReadWithTheirColumnNames();
};

void TestTables::aTableOpensOnItsFirstRowWithTheKeyboard_data()
{
    QTest::addColumn<Opener>("open");
    // The conversion is spelled out because a value must have exactly its column's type, and a
    // plain function is not an Opener. The rows hold the openers, not windows, so each test opens
    // a fresh one.
    QTest::newRow("Keyboard Shortcuts") << Opener(shortcuts);
    QTest::newRow("Heard Stations") << Opener(heard);
    QTest::newRow("Callers") << Opener(callers);
}

void TestTables::aTableOpensOnItsFirstRowWithTheKeyboard()
{
    QFETCH(Opener, open);
    Opened opened = open();
    QVERIFY(opened.table);
    // Current and selected before the table takes the focus: the focus
    // comes with its row, which is read, rather than with the bare table.
    QCOMPARE(opened.table->currentIndex().row(), 0);
    QVERIFY(opened.table->selectionModel()->isRowSelected(0, QModelIndex()));
    opened.window->show();
    QApplication::setActiveWindow(opened.window.get());
    QVERIFY(QTest::qWaitForWindowActive(opened.window.get()));
    // QCOMPARE wants both sides of one type, hence the cast to QWidget.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(opened.table));
    QCOMPARE(opened.table->currentIndex().row(), 0);
    // The first Down goes to the second row, not onto the first.
    QTest::keyClick(opened.table, Qt::Key_Down);
    QCOMPARE(opened.table->currentIndex().row(), 1);
}

void TestTables::tabLeavesTheTableForClose()
{
    QFETCH(Opener, open);
    Opened opened = open();
    opened.window->show();
    QApplication::setActiveWindow(opened.window.get());
    QVERIFY(QTest::qWaitForWindowActive(opened.window.get()));
    // Set by hand, so that this test does not hang on where the focus lands at opening.
    opened.table->setFocus();
    QTest::keyClick(opened.table, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != opened.table);
    // On through the buttons, Close among them, before the table again.
    bool closeReached = isClose(QApplication::focusWidget());
    // Five more Tabs at most, so a window with no Close button ends the loop; coming round to the
    // table ends it sooner.
    for (int i = 0; i < 5 && !closeReached && QApplication::focusWidget() != opened.table; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        closeReached = isClose(QApplication::focusWidget());
    }
    QVERIFY(closeReached);
}

void TestTables::cellsAreReadWithTheirColumnNames_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    // Row 0 is read in each case, and it holds the latest entry: G0AA2 of the heard stations and
    // G4CA2 of the callers, each the last of three. The name is the column's heading, a colon and
    // the cell's text.
    QTest::newRow("Heard Stations: the call") << Opener(heard) << 0 << QStringLiteral("Call: G0AA2");
    QTest::newRow("Heard Stations: the port") << Opener(heard) << int(HeardList::Port)
                                              << QStringLiteral("Port: 3");
    QTest::newRow("Callers: the call") << Opener(callers) << 0 << QStringLiteral("Call: G4CA2");
    QTest::newRow("Callers: the port") << Opener(callers) << 3 << QStringLiteral("Port: 8011");
    // The callers made above set no way of coming, so this is what the dialog shows for a Caller
    // left at its default.
    QTest::newRow("Callers: the way it came") << Opener(callers) << 4 << QStringLiteral("By: TCP");
}

void TestTables::cellsAreReadWithTheirColumnNames()
{
    QFETCH(Opener, open);
    QFETCH(int, column);
    QFETCH(QString, name);
    Opened opened = open();
    opened.window->show();
    // Being exposed is enough here: the names are read without a key press, so the window need not
    // be active.
    QVERIFY(QTest::qWaitForWindowExposed(opened.window.get()));
    QCOMPARE(cellName(opened.table, 0, column), name);
}

QTEST_MAIN(TestTables)
#include "tst_tables.moc"
