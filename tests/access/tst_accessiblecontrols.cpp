// What a screen reader is given of the controls whose stock reading falls
// short: the question before sessions end, a password line, the combo
// boxes' values and the menus' checkable items.
#include "access/EndSessionsQuestion.h"
#include "access/LineEditAccessible.h"
#include "access/MenuItemAccessible.h"

#include "DialogExpectation.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestAccessibleControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { LineEditAccessible::install(); }
    void questionDefaultsToCancel_data();
    void questionDefaultsToCancel();
    void passwordReadsAsMarks_data();
    void passwordReadsAsMarks();
    void comboDescriptionFollowsValue_data();
    void comboDescriptionFollowsValue();
    void checkableMenuItemReadsItsState_data();
    void checkableMenuItemReadsItsState();
};

void TestAccessibleControls::questionDefaultsToCancel_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("Enter") << QStringLiteral("enter") << false;
    QTest::newRow("Escape") << QStringLiteral("escape") << false;
    QTest::newRow("Close clicked") << QStringLiteral("close") << true;
    QTest::newRow("Cancel clicked") << QStringLiteral("cancel") << false;
}

void TestAccessibleControls::questionDefaultsToCancel()
{
    QFETCH(QString, answer);
    QFETCH(bool, confirmed);
    const QString question = QStringLiteral("Close Morvane? 2 node sessions are connected.");
    QWidget window;
    EndSessionsQuestion box(question, &window);
    QCOMPARE(box.text(), question);
    QCOMPARE(box.accessibleDescription(), question);
    QCOMPARE(box.defaultButton(), box.button(QMessageBox::Cancel));
    QCOMPARE(box.escapeButton(), static_cast<QAbstractButton*>(box.button(QMessageBox::Cancel)));

    const ExpectingDialog expecting;
    bool answered = false;
    QTimer::singleShot(0, &box, [&] {
        answered = true;
        if (answer == QLatin1String("enter"))
            QTest::keyClick(&box, Qt::Key_Return);
        else if (answer == QLatin1String("escape"))
            QTest::keyClick(&box, Qt::Key_Escape);
        else if (answer == QLatin1String("close"))
            box.button(QMessageBox::Close)->click();
        else
            box.button(QMessageBox::Cancel)->click();
    });
    QCOMPARE(box.confirmed(), confirmed);
    QVERIFY(answered);
}

void TestAccessibleControls::passwordReadsAsMarks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected"); // "marks": one per character
    QTest::newRow("password") << int(QLineEdit::Password) << QStringLiteral("marks");
    QTest::newRow("password shown while edited")
        << int(QLineEdit::PasswordEchoOnEdit) << QStringLiteral("marks");
    QTest::newRow("no echo") << int(QLineEdit::NoEcho) << QString();
    QTest::newRow("normal") << int(QLineEdit::Normal) << QStringLiteral("s3cr7tzq");
}

void TestAccessibleControls::passwordReadsAsMarks()
{
    QFETCH(int, mode);
    QFETCH(QString, expected);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setEchoMode(QLineEdit::EchoMode(mode));
    edit->setText(QStringLiteral("s3cr7t"));
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Typed: a line that shows its password while edited shows it now.
    QTest::keyClicks(edit, QStringLiteral("zq"));
    const bool secret = mode != QLineEdit::Normal;
    if (expected == QLatin1String("marks"))
        expected = LineEditAccessible::mask(edit, edit->text().size());

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Value), expected);
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, -1), expected);
    QCOMPARE(text->characterCount(), expected.size());
    int start = 0, end = 0;
    const QString word = text->textAtOffset(0, QAccessible::WordBoundary, &start, &end);
    QCOMPARE(word.contains(QLatin1Char('s')) || word.contains(QLatin1Char('z')), !secret);
}

void TestAccessibleControls::comboDescriptionFollowsValue_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("ownDescription");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a plain box says its item")
        << false << QString() << QStringLiteral("KISS TNC (a TNC on a serial port)");
    QTest::newRow("a box described by the program keeps it")
        << false << QStringLiteral("Fields shown: Host Name")
        << QStringLiteral("Fields shown: Host Name");
    QTest::newRow("an editable box reads from its line") << true << QString() << QString();
}

void TestAccessibleControls::comboDescriptionFollowsValue()
{
    QFETCH(bool, editable);
    QFETCH(QString, ownDescription);
    QFETCH(QString, expected);
    QWidget window;
    auto* box = new QComboBox(&window);
    box->setEditable(editable);
    box->addItems({QStringLiteral("Node (its terminal port over TCP)"),
                   QStringLiteral("KISS TNC (a TNC on a serial port)")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (!editable && ownDescription.isEmpty())
        QCOMPARE(box->accessibleDescription(), box->itemText(0));
    if (!ownDescription.isEmpty())
        box->setAccessibleDescription(ownDescription);
    box->setCurrentIndex(1);
    QCOMPARE(box->accessibleDescription(), expected);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Description), expected);
}

void TestAccessibleControls::checkableMenuItemReadsItsState_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::newRow("ticked") << true << true;
    QTest::newRow("not ticked") << true << false;
    QTest::newRow("not checkable") << false << false;
}

void TestAccessibleControls::checkableMenuItemReadsItsState()
{
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    QMenu menu;
    menu.addAction(QStringLiteral("Scrollback..."));
    QAction* item = menu.addAction(QStringLiteral("Speak &Monitor Text"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    item->setCheckable(checkable);
    item->setChecked(checked);

    QAccessibleInterface* menuFace = QAccessible::queryAccessibleInterface(&menu);
    QVERIFY(menuFace);
    QCOMPARE(menuFace->childCount(), 2);
    QAccessibleInterface* iface = menuFace->child(1);
    QVERIFY(iface);
    QCOMPARE(iface->object(), static_cast<QObject*>(item));
    // Its menu knows it: an item at index -1 is one a screen reader drops.
    QCOMPARE(menuFace->indexOfChild(iface), 1);
    const bool saysUnticked = checkable && !checked && MenuItemAccessible::nameSaysUnticked();
    QCOMPARE(iface->text(QAccessible::Name),
             saysUnticked ? QStringLiteral("Speak Monitor Text, not checked")
                          : QStringLiteral("Speak Monitor Text"));
    QCOMPARE(iface->parent(), menuFace);
    if (!checkable) {
        QCOMPARE(iface->role(), QAccessible::MenuItem);
        QVERIFY(!iface->state().checkable);
        return;
    }
    QCOMPARE(iface->role(), QAccessible::MenuItem);
    QVERIFY(iface->state().checkable);
    QCOMPARE(bool(iface->state().checked), checked);
    QVERIFY(iface->actionInterface());
    QCOMPARE(
        iface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
        QStringList{QKeySequence(Qt::CTRL | Qt::Key_M).toString(QKeySequence::NativeText)});
    // Pressed, it ticks or unticks, and says so.
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(item->isChecked(), !checked);
    QCOMPARE(bool(iface->state().checked), !checked);
}

QTEST_MAIN(TestAccessibleControls)
#include "tst_accessiblecontrols.moc"
