/*
 * Checks the colour choice at two levels: the SettingsStore functions against the raw stored
 * value, then whole Morvane windows whose pane palettes and menu actions are inspected. The store
 * tests write through TestSettings and read through SettingsStore, or the other way round, so both
 * sides must agree on the key. The window tests find the menu actions by object name and compare
 * palette colours with PaneWriter's constants. Settings are cleared before each test, so no test
 * depends on another.
 */
#include "TestSettings.h"
#include "app/Morvane.h"
#include "settings/SettingsStore.h"
#include "stream/PaneWriter.h"
#include "stream/ReadableColour.h"

#include <QAction>
#include <QPalette>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// The value carries the alpha byte too, so a constant compared with it must match in opacity as
// well as in colour.
quint32 baseOf(const QPlainTextEdit* pane)
{
    return pane->palette().color(QPalette::Base).rgba();
}

} // namespace

// The "Pane Colours" setting: how it is stored and read, and the panes of
// every tab taking it from the Setup menu.
class TestPaneColours : public QObject {
    Q_OBJECT
private slots:
    void init() { TestSettings::clear(); }
    void storedValueIsRead_data();
    void storedValueIsRead();
    void aWrittenChoiceIsReadBack();
    void panesStartInTheStoredColours();
    void theMenuRecoloursEveryTabAndStoresTheChoice();
};

void TestPaneColours::storedValueIsRead_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("read");
    QTest::newRow("no value follows the desktop") << QVariant() << "desktop";
    QTest::newRow("light is read as light") << QVariant("light") << "light";
    QTest::newRow("dark is read as dark") << QVariant("dark") << "dark";
    QTest::newRow("case and spaces of a hand-edited file do not matter")
        << QVariant(" Dark ") << "dark";
    QTest::newRow("an unknown value follows the desktop") << QVariant("purple") << "desktop";
}

void TestPaneColours::storedValueIsRead()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, read);
    // The row with an invalid QVariant writes nothing, so the read meets a missing key and not an
    // empty value.
    if (stored.isValid())
        TestSettings::setValue(QStringLiteral("PaneColours"), stored);
    QCOMPARE(SettingsStore::readPaneColours(), read);
}

void TestPaneColours::aWrittenChoiceIsReadBack()
{
    SettingsStore::writePaneColours(QStringLiteral("dark"));
    // The raw key is checked as well, since a writer and reader sharing a wrong key would still
    // agree with each other.
    QCOMPARE(TestSettings::value(QStringLiteral("PaneColours")).toString(), QStringLiteral("dark"));
    QCOMPARE(SettingsStore::readPaneColours(), QStringLiteral("dark"));
}

void TestPaneColours::panesStartInTheStoredColours()
{
    // Stored before the window is built, because nothing later in this test makes the window take
    // the value.
    TestSettings::setValue(QStringLiteral("PaneColours"), QStringLiteral("dark"));
    Morvane window;
    QCOMPARE(baseOf(window.monitorPaneWidget()), PaneWriter::DarkBase);
    QCOMPARE(baseOf(window.terminalPaneWidget()), PaneWriter::DarkBase);
    auto* dark = window.findChild<QAction*>(QStringLiteral("paneColours-dark"));
    QVERIFY(dark);
    QVERIFY(dark->isChecked());
}

void TestPaneColours::theMenuRecoloursEveryTabAndStoresTheChoice()
{
    Morvane window;
    window.newTab();
    QCOMPARE(window.sessionCount(), 2);
    auto* dark = window.findChild<QAction*>(QStringLiteral("paneColours-dark"));
    auto* light = window.findChild<QAction*>(QStringLiteral("paneColours-light"));
    auto* desktop = window.findChild<QAction*>(QStringLiteral("paneColours-desktop"));
    QVERIFY(dark && light && desktop);
    // init() left no stored choice, so the default is the ticked one.
    QVERIFY(desktop->isChecked());

    dark->trigger();
    QVERIFY(dark->isChecked());
    QVERIFY(!desktop->isChecked());
    QCOMPARE(SettingsStore::readPaneColours(), QStringLiteral("dark"));
    // The pane accessors take no index, so each tab is made current before its panes are read.
    for (int i = 0; i < window.sessionCount(); ++i) {
        window.setCurrentIndex(i);
        QCOMPARE(baseOf(window.monitorPaneWidget()), PaneWriter::DarkBase);
        QCOMPARE(baseOf(window.terminalPaneWidget()), PaneWriter::DarkBase);
    }

    light->trigger();
    QCOMPARE(SettingsStore::readPaneColours(), QStringLiteral("light"));
    for (int i = 0; i < window.sessionCount(); ++i) {
        window.setCurrentIndex(i);
        QCOMPARE(baseOf(window.terminalPaneWidget()), PaneWriter::LightBase);
        QCOMPARE(window.terminalPaneWidget()->palette().color(QPalette::Text).rgba(),
                 PaneWriter::LightText);
    }
}

QTEST_MAIN(TestPaneColours)
#include "tst_panecolours.moc"
