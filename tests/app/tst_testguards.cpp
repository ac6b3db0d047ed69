// The window tests' guards: a message box nobody expects, and a dialog a
// helper answered but left open, fail the test at once with what they said
// instead of waiting in the dialog until the runner gives up. Each case runs
// one function of the probe program and reads its report.
#include <QProcess>
#include <QtTest>

class TestTestGuards : public QObject {
    Q_OBJECT
private slots:
    void eachHangBecomesAFailureThatSaysWhy_data();
    void eachHangBecomesAFailureThatSaysWhy();
};

void TestTestGuards::eachHangBecomesAFailureThatSaysWhy_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("notSaid");
    QTest::newRow("a message box nobody expects fails its test with its title and text")
        << "aBoxNobodyExpects" << true
        << "An unexpected message box was shown: \"Probe title\": Probe text nobody answers"
        << "";
    QTest::newRow("a dialog still open after its helper acted fails the test and is closed")
        << "aDialogTheStepLeftOpen" << true
        << "The QDialog \"Left open\" was still open after the test answered it" << "";
    QTest::newRow("a helper armed in an earlier test neither answers nor hides a later box")
        << "armsAHelperItNeverNeeds aBoxAfterAHelperOfAnEarlierTest" << true
        << "An unexpected message box was shown: \"Later\": A box of a later test"
        << "a helper of an earlier test answered";
    QTest::newRow("a box the test waits for is answered and passes")
        << "anExpectedBoxPasses" << false << "PASS   : GuardProbe::anExpectedBoxPasses()"
        << "unexpected";
}

void TestTestGuards::eachHangBecomesAFailureThatSaysWhy()
{
    QFETCH(QString, function);
    QFETCH(bool, fails);
    QFETCH(QString, said);
    QFETCH(QString, notSaid);
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/guardprobe"),
                function.split(QLatin1Char(' ')));
    QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
    // A probe that hangs is the fault itself: the wait is only the bound on
    // how long that takes to show on a loaded machine.
    const bool finished = probe.waitForFinished(120000);
    const QString output = QString::fromUtf8(probe.readAll());
    if (!finished)
        probe.kill();
    QVERIFY2(finished, qPrintable(QStringLiteral("the probe hung:\n") + output));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QVERIFY2((probe.exitCode() != 0) == fails, qPrintable(output));
    QVERIFY2(output.contains(said), qPrintable(output));
    if (!notSaid.isEmpty())
        QVERIFY2(!output.contains(notSaid), qPrintable(output));
}

QTEST_MAIN(TestTestGuards)
#include "tst_testguards.moc"
