// Number fields of Setup's dialogs: each label gives the range, and the
// field offers only what OK takes: a number typed beyond it becomes the
// nearest one allowed, the arrows step over what is not.
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "app/BeaconDialog.h"
#include "app/Morvane.h"
#include "unproto/BeaconSchedule.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {
// Types `text` over what the spin box shows.
void typeOver(QSpinBox* box, const QString& text)
{
    // Empties the field first: 2500 typed behind a value still shown would make one longer number.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}
} // namespace

// Types numbers into the scrollback and beacon interval fields, presses Return once, and checks
// what was accepted. Scrollback is tested through the main window's menu action and its saved
// settings, the beacon interval on a BeaconDialog built directly. Both tests also compare the
// range in the label with the limits the field keeps, so a changed limit has to be changed in the
// label too.
class TestDialogRanges : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before every data row as well as every test, so a scrollback saved by one
    // row is not the starting value of the next.
    void init() { TestSettings::clear(); }
    void scrollbackTakesOnlyItsRange_data();
    void scrollbackTakesOnlyItsRange();
    void beaconIntervalOffersOffOrTheShortestAndMore_data();
    void beaconIntervalOffersOffOrTheShortestAndMore();
};

void TestDialogRanges::scrollbackTakesOnlyItsRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("lines");
    QTest::newRow("a number below the range becomes its lowest, not the value it had")
        << "500" << 1000;
    QTest::newRow("a number within the range is taken") << "2500" << 2500;
    // The upper limit itself belongs to the range: 1000000 must come back unchanged.
    QTest::newRow("the highest number is taken") << "1000000" << 1000000;
}

void TestDialogRanges::scrollbackTakesOnlyItsRange()
{
    QFETCH(QString, typed);
    QFETCH(int, lines);
    Morvane window;
    window.show();
    // The starting value differs from the result expected in every row, so a dialog that changed
    // nothing cannot pass.
    QCOMPARE(window.settingsStore().ScrollbackLines, 50000);
    // A failed QVERIFY inside the lambda leaves only the lambda. This flag lets the test itself
    // notice that the expected dialog never came.
    bool opened = false;
    // Has to be set up before the action is triggered: `opened` is checked as soon as trigger()
    // returns, so the dialog must be handled by then.
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog);
        opened = true;
        const QLocale locale;
        // The label groups digits as the locale does, for example "1,000 to 1,000,000" in English,
        // so the expected text is built with the same locale.
        QVERIFY2(dialog->labelText().contains(QStringLiteral("%1 to %2").arg(
                     locale.toString(1000), locale.toString(1000000))),
                 qPrintable(dialog->labelText()));
        auto* box = dialog->findChild<QSpinBox*>();
        QVERIFY(box);
        typeOver(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
    });
    FindAction(&window, QStringLiteral("Scrollback..."))->trigger();
    QVERIFY(opened);
    // Checked in memory and then in the stored settings, as either could be right without the
    // other.
    QCOMPARE(window.settingsStore().ScrollbackLines, lines);
    QCOMPARE(TestSettings::value(QStringLiteral("ScrollbackLines")).toInt(), lines);
}

void TestDialogRanges::beaconIntervalOffersOffOrTheShortestAndMore_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("typed"); // empty: nothing typed
    QTest::addColumn<int>("arrow");     // Qt::Key_Up, Qt::Key_Down or 0
    QTest::addColumn<int>("minutes");
    QTest::newRow("five minutes typed become the shortest interval")
        << 0 << "5" << 0 << BeaconSchedule::MinIntervalMinutes;
    // Being close to 0 does not make 1 mean off: it is raised to the shortest interval, and only a
    // typed 0 switches the beacon off.
    QTest::newRow("one minute typed becomes the shortest interval")
        << 30 << "1" << 0 << BeaconSchedule::MinIntervalMinutes;
    QTest::newRow("twenty-five minutes typed are taken") << 0 << "25" << 0 << 25;
    QTest::newRow("0 typed is off") << 30 << "0" << 0 << 0;
    QTest::newRow("the up arrow from off goes to the shortest interval")
        << 0 << QString() << int(Qt::Key_Up) << BeaconSchedule::MinIntervalMinutes;
    // One step crosses the whole gap between the shortest interval and 0; no value in between may
    // appear.
    QTest::newRow("the down arrow from the shortest interval goes to off")
        << BeaconSchedule::MinIntervalMinutes << QString() << int(Qt::Key_Down) << 0;
    QTest::newRow("the up arrow from the shortest interval goes on by a minute")
        << BeaconSchedule::MinIntervalMinutes << QString() << int(Qt::Key_Up)
        << BeaconSchedule::MinIntervalMinutes + 1;
}

void TestDialogRanges::beaconIntervalOffersOffOrTheShortestAndMore()
{
    QFETCH(int, before);
    QFETCH(QString, typed);
    QFETCH(int, arrow);
    QFETCH(int, minutes);
    SettingsStore::Beacon beacon;
    // With a destination and a text filled in, the interval is the only thing the rows vary.
    beacon.to = QStringLiteral("ID");
    beacon.text = QStringLiteral("G4XYZ-3 in Sevenoaks");
    beacon.minutes = before;
    BeaconDialog dialog(beacon, QStringLiteral("127.0.0.1"), QStringLiteral("none"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSpinBox* box = dialog.minutesBox();
    QCOMPARE(box->value(), before);
    auto* form = dialog.findChild<QFormLayout*>();
    QVERIFY(form);
    auto* label = qobject_cast<QLabel*>(form->labelForField(box));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("&Every (off, or %1 to 1440 min):")
                                .arg(BeaconSchedule::MinIntervalMinutes));
    // Each row either types a number or presses an arrow, so the value accepted has a single
    // cause.
    if (!typed.isEmpty())
        typeOver(box, typed);
    if (arrow != 0)
        QTest::keyClick(box, Qt::Key(arrow));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // isHidden() asks about the label's own state. The dialog has closed by now, so isVisible()
    // would be false even if a message had been set.
    QVERIFY2(dialog.problemLabel()->isHidden(), qPrintable(dialog.problemLabel()->text()));
    QCOMPARE(dialog.beacon().minutes, minutes);
}

QTEST_MAIN(TestDialogRanges)
#include "tst_dialogranges.moc"
