// The Connect dialog of an AX.25 host at the keyboard: a call completed from
// the recent ones connects with one Return, and a message about an earlier
// wrong entry goes as soon as the operator changes the field.
#include "app/CallDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestCallDialog : public QObject {
    Q_OBJECT
private slots:
    void oneReturnConnectsACallCompletedFromTheRecentOnes();
    void aMessageGoesWhenTheFieldChanges_data();
    void aMessageGoesWhenTheFieldChanges();
};

void TestCallDialog::oneReturnConnectsACallCompletedFromTheRecentOnes()
{
    CallDialog dialog({QStringLiteral("ECHO via G4DIG on port 1"), QStringLiteral("G8PQR on port 2")},
                      {QStringLiteral("VHF"), QStringLiteral("HF")});
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* edit = dialog.callBox()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("EC"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.station().call, QByteArray("ECHO"));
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
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.callBox()->setEditText(QStringLiteral("G4ABC"));
    dialog.viaEdit()->setText(QStringLiteral("G4DIG-99"));
    QTest::keyClick(dialog.viaEdit(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.problemLabel()->isVisible());
    if (inCall)
        QTest::keyClick(dialog.callBox()->lineEdit(), Qt::Key_Backspace);
    else
        QTest::keyClick(dialog.viaEdit(), Qt::Key_Backspace);
    QVERIFY(!dialog.problemLabel()->isVisible());
}

QTEST_MAIN(TestCallDialog)
#include "tst_calldialog.moc"
