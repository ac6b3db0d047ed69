/*
 * Checks the colours of the monitor and terminal panes, from the stored "PaneColours" value to the
 * text drawn in a real window. A choice goes in through TestSettings, SettingsStore or a menu
 * action, and comes out through readPaneColours(), the panes' palettes and the character formats
 * in their documents. Settings are cleared before each test, and a test that starts from a stored
 * choice writes it before it constructs Morvane. The last test talks to a loopback FakeNode and
 * measures contrast and difference instead of expecting fixed colours.
 */
#include "FakeNode.h"
#include "TestSettings.h"
#include "app/Morvane.h"
#include "session/EnterTypedLine.h"
#include "session/NodeSession.h"
#include "settings/SettingsStore.h"
#include "stream/PaneWriter.h"
#include "stream/ReadableColour.h"

#include <QAction>
#include <QLineEdit>
#include <QTextBlock>
#include <QPalette>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// rgba() includes the alpha byte, so a constant compared with this result must carry it too.
quint32 baseOf(const QPlainTextEdit* pane)
{
    return pane->palette().color(QPalette::Base).rgba();
}

// The colour `text` is drawn in where it last stands in `pane`.
quint32 colourOf(QPlainTextEdit* pane, const QString& text)
{
    QTextCursor end(pane->document());
    end.movePosition(QTextCursor::End);
    QTextCursor found = pane->document()->find(text, end, QTextDocument::FindBackward);
    // Text that is not found gives 0, whose alpha byte is zero, unlike that of an opaque colour.
    if (found.isNull())
        return 0;
    // charFormat() describes the character before the cursor, so the cursor goes one past the
    // start of the match: for a match at 10, position 11 reads character 10. setPosition() also
    // drops the selection.
    found.setPosition(found.selectionStart() + 1);
    return found.charFormat().foreground().color().rgba();
}

QString hex(quint32 colour)
{
    // The mask drops alpha and the padding keeps six digits, so 0xFF00000B becomes "#00000b".
    return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// The pane writer's echo colour is the one the sessions echo in.
static_assert(PaneWriter::EchoSentColour == SentLineColour);

// Delta E*ab: told apart at a glance (see tst_readablecolour).
constexpr double GlanceDifference = 20.0;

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
    void typedLinesAndTheNodesTextStandApart_data();
    void typedLinesAndTheNodesTextStandApart();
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
    // An invalid QVariant stands for a missing key, so nothing is written for that row.
    if (stored.isValid())
        TestSettings::setValue(QStringLiteral("PaneColours"), stored);
    QCOMPARE(SettingsStore::readPaneColours(), read);
}

void TestPaneColours::aWrittenChoiceIsReadBack()
{
    SettingsStore settings;
    settings.GetSettings();
    settings.PaneColours = QStringLiteral("dark");
    settings.SaveSettings();
    // The raw key is checked as well as the reader; otherwise a writer and reader that agreed on a
    // wrong key would pass.
    QCOMPARE(TestSettings::value(QStringLiteral("PaneColours")).toString(), QStringLiteral("dark"));
    QCOMPARE(SettingsStore::readPaneColours(), QStringLiteral("dark"));
}

void TestPaneColours::panesStartInTheStoredColours()
{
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
    // The second tab shows that the menu reaches more than the current one.
    window.newTab();
    QCOMPARE(window.sessionCount(), 2);
    auto* dark = window.findChild<QAction*>(QStringLiteral("paneColours-dark"));
    auto* light = window.findChild<QAction*>(QStringLiteral("paneColours-light"));
    auto* desktop = window.findChild<QAction*>(QStringLiteral("paneColours-desktop"));
    QVERIFY(dark && light && desktop);
    QVERIFY(desktop->isChecked());

    dark->trigger();
    QVERIFY(dark->isChecked());
    QVERIFY(!desktop->isChecked());
    QCOMPARE(SettingsStore::readPaneColours(), QStringLiteral("dark"));
    for (int i = 0; i < window.sessionCount(); ++i) {
        // The pane getters take no index, so each tab is made current before its panes are read.
        window.setCurrentIndex(i);
        QCOMPARE(baseOf(window.monitorPaneWidget()), PaneWriter::DarkBase);
        QCOMPARE(baseOf(window.terminalPaneWidget()), PaneWriter::DarkBase);
    }

    light->trigger();
    QCOMPARE(SettingsStore::readPaneColours(), QStringLiteral("light"));
    for (int i = 0; i < window.sessionCount(); ++i) {
        window.setCurrentIndex(i);
        QCOMPARE(baseOf(window.terminalPaneWidget()), PaneWriter::LightBase);
        // The text colour has to change along with the base, or the old one could be unreadable on
        // the new background.
        QCOMPARE(window.terminalPaneWidget()->palette().color(QPalette::Text).rgba(),
                 PaneWriter::LightText);
    }
}

void TestPaneColours::typedLinesAndTheNodesTextStandApart_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("light panes") << "light";
    QTest::newRow("dark panes") << "dark";
}

void TestPaneColours::typedLinesAndTheNodesTextStandApart()
{
    QFETCH(QString, scheme);
    FakeNode node;
    TestSettings::setValue(QStringLiteral("PaneColours"), scheme);
    TestSettings::setValue(QStringLiteral("HostParams0"),
                           QStringLiteral("127.0.0.1|%1|G0ABC|secret|").arg(node.port()));
    Morvane window;
    window.setPause([](int) {});
    window.show();
    QPlainTextEdit* pane = window.terminalPaneWidget();
    QLineEdit* input = window.inputLineWidget();
    // Typed before the connection is up: held until it is, then sent.
    QTest::keyClicks(input, QStringLiteral("early"));
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(node.waitForClient());
    // The node accepting the connection does not mean the session has noticed it. Without this
    // wait "later" could be held like "early" instead of being sent at once.
    QVERIFY(WaitUntil([&] { return window.nodeSession().isConnected(); }));
    // The node's plain text, in black as nodes send it.
    node.send("\x1b\x0bnode text\r");
    QVERIFY(WaitUntil([&] { return pane->toPlainText().contains(QStringLiteral("node text")); }));
    QTest::keyClicks(input, QStringLiteral("later"));
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(node.waitForSentinel("later\r"));
    // The leading newline requires the echo to begin a line of its own, after the node's text.
    QVERIFY(WaitUntil([&] { return pane->toPlainText().contains(QStringLiteral("\nlater")); }));

    const quint32 base = pane->palette().color(QPalette::Base).rgba();
    // Each colour is that of the first character of the last match, so "sent" is read from the
    // newest "later" in the pane.
    const std::pair<const char*, quint32> kinds[] = {
        {"held", colourOf(pane, QStringLiteral("early  (sent once connected)"))},
        {"node", colourOf(pane, QStringLiteral("node text"))},
        {"sent", colourOf(pane, QStringLiteral("later"))}};
    for (const auto& [kind, colour] : kinds)
        QVERIFY2(ReadableColour::contrast(colour, base) >= ReadableColour::MinContrast,
                 qPrintable(QStringLiteral("%1: %2 on %3").arg(kind, hex(colour), hex(base))));
    // Contrast with the base alone would let all three kinds share one colour, so the pairs 0-1,
    // 0-2 and 1-2 are compared too.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            QVERIFY2(ReadableColour::difference(kinds[i].second, kinds[j].second) >= GlanceDifference,
                     qPrintable(QStringLiteral("%1 %2 and %3 %4")
                                    .arg(kinds[i].first, hex(kinds[i].second), kinds[j].first,
                                         hex(kinds[j].second))));
}

QTEST_MAIN(TestPaneColours)
#include "tst_panecolours.moc"
