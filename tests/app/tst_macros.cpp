// Macros on the function keys in a real window against a loopback node:
// what the keys and the buttons send, the host's own macros, %file, the
// find bar keeping F3, and the dialog's preview.
#include "FakeNode.h"
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "app/FindBar.h"
#include "app/MacroBar.h"
#include "app/MacroDialog.h"
#include "app/Morvane.h"
#include "app/SessionView.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
const QByteArray MonitorOn("\\\\\\\\4 1 1 0 1 0 1 1\r");
const QByteArray MonitorOff("\\\\\\\\0 0 0 0 0 0 0 0\r");
const QByteArray Login("G4XYZ\rsecret\rKESTRALINK\r");

QDateTime moment()
{
    return QDateTime(QDate(2026, 12, 21), QTime(18, 5, 9), Qt::UTC);
}

QStringList buttonTexts(const MacroBar* bar)
{
    QStringList texts;
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        texts << button->text();
    return texts;
}
} // namespace

class TestMacros : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aKeySendsItsMacroAsTyped();
    void aHostsOwnMacroComesFirst();
    void noFieldSendsThePassword();
    void theButtonsShowTheNamesAndSend();
    void theButtonsCanBeHidden();
    void aFileFieldSendsTheFileByYapp();
    void inTheFindBarF3StillFinds();
    void theDialogPreviewsAndStores();

private:
    void start();
    QByteArray take();
    // Sends a last line and waits for it: what came before it is all there is.
    QByteArray untilSentinel();

    std::unique_ptr<FakeNode> node;
    std::unique_ptr<Morvane> window;
};

void TestMacros::init()
{
    TestSettings::clear();
    node = std::make_unique<FakeNode>();
    TestSettings::setValue("HostParams0",
                           QStringLiteral("127.0.0.1|%1|G4XYZ|secret|").arg(node->port()));
    TestSettings::setValue("Macros/Default/F2/Name", "CQ");
    TestSettings::setValue("Macros/Default/F2/Text", "CQ de %call %utctime\nK\n");
    TestSettings::setValue("Macros/Default/ShiftF1/Name", "All");
    TestSettings::setValue("Macros/Default/ShiftF1/Text", "for every host");
    TestSettings::setValue("Macros/Host0/ShiftF1/Name", "Mine");
    TestSettings::setValue("Macros/Host0/ShiftF1/Text", "only here");
}

void TestMacros::cleanup()
{
    window.reset();
    node.reset();
}

void TestMacros::start()
{
    window = std::make_unique<Morvane>();
    window->setPause([](int) {});
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->view(0).clock = [] { return moment(); };
    QVERIFY(QMetaObject::invokeMethod(window.get(), "Connect", Q_ARG(int, 0)));
    QVERIFY(node->waitForBytes(Login.size() + MonitorOn.size()));
    QVERIFY(node->received == Login + MonitorOn); // no QCOMPARE: it would print the password
    node->received.clear();
}

QByteArray TestMacros::take()
{
    const QByteArray bytes = node->received;
    node->received.clear();
    return bytes;
}

QByteArray TestMacros::untilSentinel()
{
    window->inputLineWidget()->setText(QStringLiteral("SENTINEL"));
    QTest::keyClick(window->inputLineWidget(), Qt::Key_Return);
    if (!WaitUntil([this] { return node->received.endsWith("SENTINEL\r"); }))
        return "no sentinel: " + node->received;
    QByteArray bytes = take();
    bytes.chop(int(qstrlen("SENTINEL\r")));
    return bytes;
}

void TestMacros::aKeySendsItsMacroAsTyped()
{
    start();
    QTest::keyClick(window->inputLineWidget(), Qt::Key_F2);
    const QByteArray expected("CQ de G4XYZ 18:05\rK\r");
    QVERIFY(node->waitForBytes(expected.size()));
    QCOMPARE(take(), expected);
    // Each line echoed and filed in the history as a typed line is.
    const QString shown = window->terminalPaneWidget()->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("CQ de G4XYZ 18:05\nK")), qPrintable(shown));
    QByteArray line;
    QVERIFY(window->history().up(&line));
    QCOMPARE(line, QByteArray("K"));
    QVERIFY(window->history().up(&line));
    QCOMPARE(line, QByteArray("CQ de G4XYZ 18:05"));
    // A key without a macro sends nothing.
    QTest::keyClick(window->inputLineWidget(), Qt::Key_F9);
    QCOMPARE(untilSentinel(), QByteArray());
}

void TestMacros::aHostsOwnMacroComesFirst()
{
    start();
    QTest::keyClick(window->inputLineWidget(), Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(untilSentinel(), QByteArray("only here\r"));
}

void TestMacros::noFieldSendsThePassword()
{
    TestSettings::setValue("Macros/Default/F4/Text", "%password %pass %call");
    start();
    QTest::keyClick(window->inputLineWidget(), Qt::Key_F4);
    const QByteArray sent = untilSentinel();
    QCOMPARE(sent, QByteArray("%password %pass G4XYZ\r"));
    QVERIFY(!sent.contains("secret"));
}

void TestMacros::theButtonsShowTheNamesAndSend()
{
    start();
    MacroBar* bar = window->view(0).macroBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(buttonTexts(bar), (QStringList{"F2 CQ", "Shift+F1 Mine"}));
    // Under the input line, which has moved up for it.
    QVERIFY(bar->geometry().top() >= window->inputLineWidget()->geometry().bottom());
    auto* cq = bar->findChild<QToolButton*>(QStringLiteral("macro-F2"));
    QVERIFY(cq);
    cq->click();
    QCOMPARE(untilSentinel(), QByteArray("CQ de G4XYZ 18:05\rK\r"));
}

void TestMacros::theButtonsCanBeHidden()
{
    start();
    const int withButtons = window->inputLineWidget()->geometry().top();
    QAction* show = FindAction(window.get(), "Show Macro Buttons");
    QVERIFY(show->isChecked());
    show->trigger();
    QVERIFY(window->view(0).macroBar()->isHidden());
    QVERIFY(window->inputLineWidget()->geometry().top() > withButtons);
    QCOMPARE(TestSettings::value("MacroButtons").toInt(), 0);
    // The keys still work.
    QTest::keyClick(window->inputLineWidget(), Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(untilSentinel(), QByteArray("only here\r"));
}

void TestMacros::aFileFieldSendsTheFileByYapp()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("note.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    TestSettings::setValue("Macros/Default/F5/Text", "Sending\n%file\nthen this");
    start();
    WhenModalOpens([path](QWidget* modal) {
        ChooseInFileDialog(modal, path);
    });
    QTest::keyClick(window->inputLineWidget(), Qt::Key_F5);
    const QByteArray before = QByteArray("Sending\r") + MonitorOff + "\x05\x01";
    QVERIFY(node->waitForBytes(before.size()));
    QCOMPARE(take(), before);
    QVERIFY(window->nodeSession().transferRunning());
    // The line after the file is held as a typed line is, until the
    // transfer ends (here: the far station refuses it).
    node->send(QByteArray("\x15\x02no", 4));
    QVERIFY(WaitUntil([this] { return !window->nodeSession().transferRunning(); }));
    QVERIFY(WaitUntil([this] { return node->received.contains("then this\r"); }));
}

void TestMacros::inTheFindBarF3StillFinds()
{
    TestSettings::setValue("Macros/Default/F3/Text", "MACRO");
    start();
    node->send("cq one\rcq two\r");
    QVERIFY(WaitUntil(
        [this] { return window->terminalPaneWidget()->toPlainText().contains("cq two"); }));
    QTest::keyClick(window->inputLineWidget(), Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = window->view(0).findBar();
    QVERIFY(bar->isVisible());
    auto* text = bar->findChild<QLineEdit*>();
    QTest::keyClicks(text, QStringLiteral("cq"));
    QTRY_COMPARE(bar->matchCount(), 2);
    const int first = bar->currentIndex();
    QTest::keyClick(text, Qt::Key_F3);
    QCOMPARE(bar->currentIndex(), (first + 1) % 2);
    QTest::keyClick(text, Qt::Key_Escape);
    QCOMPARE(untilSentinel(), QByteArray());
    // Outside the bar F3 is the macro.
    QTest::keyClick(window->inputLineWidget(), Qt::Key_F3);
    QCOMPARE(untilSentinel(), QByteArray("MACRO\r"));
}

void TestMacros::theDialogPreviewsAndStores()
{
    start();
    MacroDialog dialog(window->settingsStore(), 0, window.get());
    dialog.setClock([] { return moment(); });
    dialog.showTable(-1);
    dialog.showSlot(6);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("macroName"));
    auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("macroText"));
    name->setText(QStringLiteral("Log"));
    text->setPlainText(QStringLiteral("%call at %utcdate %utctime\n%file"));
    QCOMPARE(dialog.previewText(),
             QStringLiteral("G4XYZ at 2026-12-21 18:05\n[a file is chosen and sent by YAPP]"));
    // A host's empty key shows what it sends: the program-wide macro.
    dialog.showTable(0);
    dialog.showSlot(1);
    QCOMPARE(dialog.previewText(), QStringLiteral("CQ de G4XYZ 18:05\nK"));
    dialog.accept();
    QCOMPARE(TestSettings::value("Macros/Default/F7/Name").toString(), QStringLiteral("Log"));
    window->view(0).refreshMacros();
    QVERIFY(buttonTexts(window->view(0).macroBar()).contains(QStringLiteral("F7 Log")));
}

QTEST_MAIN(TestMacros)
#include "tst_macros.moc"
