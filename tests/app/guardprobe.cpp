// A small test program that the guards test runs: each function meets one of
// the ways a window test used to hang. Not a test of the program; its output
// is read by tst_testguards.
#include "MessageBoxCloser.h"
#include "WindowHelpers.h"

#include <QDialog>
#include <QMessageBox>
#include <QtTest>
#include <cstdio>

class GuardProbe : public QObject {
    Q_OBJECT
private slots:
    void aBoxNobodyExpects()
    {
        QMessageBox::warning(nullptr, QStringLiteral("Probe title"),
                             QStringLiteral("Probe text nobody answers"));
        std::fputs("returned from the unexpected box\n", stdout);
    }

    void aDialogTheStepLeftOpen()
    {
        WhenModalOpens([](QWidget*) { /* answers nothing */ });
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Left open"));
        dialog.exec();
        std::fputs("returned from the dialog left open\n", stdout);
    }

    void armsAHelperItNeverNeeds()
    {
        WhenModalOpens([](QWidget* modal) {
            std::fputs("a helper of an earlier test answered\n", stdout);
            qobject_cast<QDialog*>(modal)->accept();
        });
    }

    void aBoxAfterAHelperOfAnEarlierTest()
    {
        QMessageBox::information(nullptr, QStringLiteral("Later"),
                                 QStringLiteral("A box of a later test"));
    }

    void anExpectedBoxPasses()
    {
        MessageBoxCloser closer;
        QMessageBox::information(nullptr, QStringLiteral("Expected"),
                                 QStringLiteral("A box the test waits for"));
        QCOMPARE(closer.texts, QStringList{QStringLiteral("A box the test waits for")});
    }
};

QTEST_MAIN(GuardProbe)
#include "guardprobe.moc"
