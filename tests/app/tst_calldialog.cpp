// The Connect dialog of an AX.25 host at the keyboard: a call completed from
// the recent ones connects with one Return, and a message about an earlier
// wrong entry goes as soon as the operator changes the field.
#include "app/CallDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// Drives CallDialog as an operator would, with single keys, and reads the outcome from result(),
// station(), unproto(), problemLabel() and the focus. Each dialog is built from a list of recent
// calls and a list of port names, so a test chooses what can be completed or browsed. Functions
// ending in _data supply rows to the test of the same name, which fetches them by column name:
// rename a column in both places. Tests that depend on focus first make the window active, as Qt
// gives no focus widget without an active window.
class TestCallDialog : public QObject {
    Q_OBJECT
private slots:
    void oneReturnConnectsACallCompletedFromTheRecentOnes();
    void aMessageGoesWhenTheFieldChanges_data();
    void aMessageGoesWhenTheFieldChanges();
    void returnStartsUnprotoToTheDestinationShown_data();
    void returnStartsUnprotoToTheDestinationShown();
    void anEmptyFieldSaysItIsEmpty_data();
    void anEmptyFieldSaysItIsEmpty();
    void tabGoesDownTheFormAsShown();
};

void TestCallDialog::oneReturnConnectsACallCompletedFromTheRecentOnes()
{
    // Only the first entry begins with EC, so the two letters typed below can complete to one
    // station only.
    CallDialog dialog({QStringLiteral("ECHO via G4DIG on port 1"), QStringLiteral("G8PQR on port 2")},
                      {QStringLiteral("VHF"), QStringLiteral("HF")});
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* edit = dialog.callBox()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("EC"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Polls while events run, so a dialog that closes a little after the key press still passes. A
    // second Return is never sent.
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.station().call, QByteArray("ECHO"));
    // Nobody typed a digipeater: G4DIG can only have come with the recent entry that was
    // completed.
    QCOMPARE(dialog.station().via, QList<QByteArray>{"G4DIG"});
}

void TestCallDialog::aMessageGoesWhenTheFieldChanges_data()
{
    QTest::addColumn<bool>("inCall"); // the field changed: the call, else the digipeaters
    QTest::newRow("the call is typed again") << true;
    QTest::newRow("the digipeaters are typed again") << false;
}

void TestCallDialog::aMessageGoesWhenTheFieldChanges()
{
    QFETCH(bool, inCall);
    CallDialog dialog({}, {});
    dialog.show();
    // Exposure is enough here: the keys go straight to the widgets named, whichever has the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.callBox()->setEditText(QStringLiteral("G4ABC"));
    // An AX.25 SSID runs from 0 to 15, so 99 is refused. The call above is a good one, which
    // leaves the digipeaters as the reason for the refusal.
    dialog.viaEdit()->setText(QStringLiteral("G4DIG-99"));
    QTest::keyClick(dialog.viaEdit(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.problemLabel()->isVisible());
    // Backspace leaves G4AB in the call, or G4DIG-9 in the digipeaters. In the first case the
    // wrong digipeater is still there, and the message must go all the same.
    if (inCall)
        QTest::keyClick(dialog.callBox()->lineEdit(), Qt::Key_Backspace);
    else
        QTest::keyClick(dialog.viaEdit(), Qt::Key_Backspace);
    QVERIFY(!dialog.problemLabel()->isVisible());
}

void TestCallDialog::returnStartsUnprotoToTheDestinationShown_data()
{
    QTest::addColumn<QString>("lastUnproto"); // as the dialog was given it
    QTest::addColumn<QString>("typed");       // typed over the destination; empty: none
    QTest::addColumn<QByteArray>("destination");
    QTest::addColumn<int>("radioPort");
    // The operator first went down the recent calls, to the last one called.
    QTest::addColumn<bool>("browsed");
    QTest::newRow("CQ, offered when no unproto was sent before, goes as it is")
        << QString() << QString() << QByteArray("CQ") << 0 << false;
    QTest::newRow("CQ goes after a look at the recent calls")
        << QString() << QString() << QByteArray("CQ") << 0 << true;
    // Ports are counted from 1 in the text and from 0 in radioPort, so "on port 2" is expected as
    // 1.
    QTest::newRow("the last unproto destination goes after a look at the recent calls")
        << QStringLiteral("BEACON on port 2") << QString() << QByteArray("BEACON") << 1 << true;
    QTest::newRow("a destination typed over the offered one goes")
        << QString() << QStringLiteral("QST") << QByteArray("QST") << 0 << true;
}

void TestCallDialog::returnStartsUnprotoToTheDestinationShown()
{
    QFETCH(QString, lastUnproto);
    QFETCH(QString, typed);
    QFETCH(QByteArray, destination);
    QFETCH(int, radioPort);
    QFETCH(bool, browsed);
    // The station called last is first among the recent ones.
    CallDialog dialog({QStringLiteral("G4ABC via G4DIG on port 1"), QStringLiteral("CQ2 on port 1")},
                      {QStringLiteral("VHF"), QStringLiteral("HF")});
    // Given before the dialog is shown; a null string stands for no unproto sent before, and CQ is
    // then expected.
    dialog.setLastUnproto(lastUnproto);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* edit = dialog.callBox()->lineEdit();
    // The line edit of an editable combo box has the box as its focus proxy, so the focus widget
    // is the box and not `edit`.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.callBox()));
    // Leaves G4ABC in the field, so ticking unproto has to put the destination in its place and
    // not keep the station browsed to.
    if (browsed) {
        QTest::keyClick(edit, Qt::Key_Down);
        QVERIFY(edit->text().startsWith(QStringLiteral("G4ABC")));
    }
    // Unproto ticked with its key, and back to the destination with its key.
    QTest::keyClick(edit, Qt::Key_U, Qt::AltModifier);
    QTRY_VERIFY(dialog.unproto());
    // Sent to whatever has the focus now, since the unproto key may have moved it away from the
    // call field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.callBox()));
    // Checked before anything is typed: in the QST row the field still offers CQ at this point,
    // and QST comes only with the typing below.
    QCOMPARE(edit->text(), QString::fromLatin1(destination == "QST" ? "CQ" : destination));
    if (!typed.isEmpty()) {
        // Without the selection the letters would join the offered text, giving CQQST for QST.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    }
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.unproto());
    // The recent calls include CQ2, so a destination completed from them would turn CQ into CQ2
    // and fail here.
    QCOMPARE(dialog.station().call, destination);
    // The station browsed to had G4DIG as digipeater; none of that may stay with the unproto
    // destination.
    QCOMPARE(dialog.station().via, QList<QByteArray>());
    QCOMPARE(dialog.station().radioPort, radioPort);
}

void TestCallDialog::anEmptyFieldSaysItIsEmpty_data()
{
    QTest::addColumn<bool>("via"); // the digipeaters, else the call
    QTest::addColumn<QString>("hint");
    QTest::newRow("the digipeaters") << true << QStringLiteral("none, or up to 7 calls");
    QTest::newRow("the station's call") << false << QStringLiteral("the call of the station");
}

void TestCallDialog::anEmptyFieldSaysItIsEmpty()
{
    QFETCH(bool, via);
    QFETCH(QString, hint);
    CallDialog dialog({QStringLiteral("G4ABC on port 1")}, {});
    // The cast gives both branches a common type; without it the two unrelated pointer types would
    // not compile in one conditional. The dialog is never shown, so the description has to be
    // right from construction on.
    QWidget* field = via ? static_cast<QWidget*>(dialog.viaEdit()) : dialog.callBox();
    // First visit: named by its label, and said to be empty.
    QVERIFY2(field->accessibleDescription().startsWith(QStringLiteral("Empty. ")),
             qPrintable(field->accessibleDescription()));
    // Case is ignored because the hint may open a sentence after "Empty. " and so begin with a
    // capital.
    QVERIFY2(field->accessibleDescription().contains(hint, Qt::CaseInsensitive),
             qPrintable(field->accessibleDescription()));
    // Filled, it is no longer said to be empty; emptied again, it is.
    if (via)
        dialog.viaEdit()->setText(QStringLiteral("G4DIG"));
    else
        dialog.callBox()->setEditText(QStringLiteral("G4ABC"));
    QVERIFY(!field->accessibleDescription().startsWith(QStringLiteral("Empty")));
    // Only the word about emptiness goes; the hint on what to enter stays while the field is
    // filled.
    QVERIFY(field->accessibleDescription().contains(hint, Qt::CaseInsensitive));
    if (via)
        dialog.viaEdit()->clear();
    else
        dialog.callBox()->setEditText(QString());
    QVERIFY(field->accessibleDescription().startsWith(QStringLiteral("Empty. ")));
}

void TestCallDialog::tabGoesDownTheFormAsShown()
{
    CallDialog dialog({}, {QStringLiteral("VHF"), QStringLiteral("HF")});
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.monitorOnlyBox()->setFocus();
    QTRY_VERIFY(dialog.monitorOnlyBox()->hasFocus());
    // Each Tab goes to the next field down the form, as the screen shows it.
    const QList<QWidget*> down{dialog.unprotoBox(), dialog.callBox()->lineEdit(),
                               dialog.viaEdit(), dialog.portBox()};
    // Each key goes to the widget the last Tab reached, so the list checks a chain of steps. The
    // first wrong step ends the test, naming both widget classes.
    for (QWidget* next : down) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // For the call, `next` is the line edit while the focus widget is the combo box around it,
        // hence the comparison with the proxy.
        QVERIFY2(now == next || now == next->focusProxy(),
                 qPrintable(QStringLiteral("Tab went to %1 where %2 was due")
                                .arg(now ? now->metaObject()->className() : "nothing",
                                     next->metaObject()->className())));
    }
}

// A Q_OBJECT class declared in a .cpp file needs its moc output included at the end, or the
// meta-object is missing when linking.
QTEST_MAIN(TestCallDialog)
#include "tst_calldialog.moc"
