// Macros on the function keys in a real window against a loopback node:
// what the keys and the buttons send, the host's own macros, %file, the
// find bar keeping F3, and the dialog's preview.
#include "FakeNode.h"
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "app/MacroBar.h"
#include "app/MacroDialog.h"
#include "app/Morvane.h"
#include "app/SessionView.h"
#include "find/FindBar.h"
#include "settings/MacroTable.h"

#include <QAccessible>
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

// The label a button reads out: the key and the macro's name.
QString label(int slot, const QString& name)
{
    return MacroTable::keyText(slot) + (name.isEmpty() ? QString() : ' ' + name);
}

// Every function key with a macro named after it.
MacroBar::Shown numbered(int slot)
{
    return {QStringLiteral("Macro %1").arg(slot + 1), QStringLiteral("text %1").arg(slot + 1)};
}

// The name a screen reader reads for `widget`.
QString readOut(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

QList<QToolButton*> buttonsOf(const MacroBar* bar)
{
    return bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// The buttons lie inside the bar at their own widths (cut only to a row
// narrower than they are), without overlapping, left to right and row after
// row in the keys' order; returns the rows, -1 when they do not.
int rowsLaidOut(const MacroBar* bar, QString* why)
{
    const QList<QToolButton*> buttons = buttonsOf(bar);
    QRect previous;
    int rows = 0;
    for (int n = 0; n < buttons.size(); ++n) {
        const QRect at = buttons.at(n)->geometry();
        const QString where = QStringLiteral("button %1 (%2) at %3,%4 %5x%6 in %7x%8")
                                  .arg(n)
                                  .arg(buttons.at(n)->text())
                                  .arg(at.x())
                                  .arg(at.y())
                                  .arg(at.width())
                                  .arg(at.height())
                                  .arg(bar->width())
                                  .arg(bar->height());
        const int wanted = qMin(buttons.at(n)->sizeHint().width(), bar->width());
        const bool inOrder = n == 0 ||
                             (at.top() == previous.top() && at.left() > previous.right()) ||
                             at.top() > previous.bottom();
        if (at.width() != wanted || !bar->rect().contains(at) || !inOrder) {
            *why = where;
            return -1;
        }
        if (n == 0 || at.top() != previous.top())
            ++rows;
        previous = at;
    }
    return rows;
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
    void aLabelIsShownWholeUpToTheCap_data();
    void aLabelIsShownWholeUpToTheCap();
    void theButtonsWrapIntoRows_data();
    void theButtonsWrapIntoRows();
    void manyButtonsTakeRowsAndThePanesTheRest();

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

void TestMacros::aLabelIsShownWholeUpToTheCap_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("whole");
    QTest::newRow("a short name") << 1 << "CQ" << true;
    QTest::newRow("no name") << 13 << "" << true;
    QTest::newRow("a long name") << 23 << QString(MacroTable::NameLimit, 'W') << false;
    QTest::newRow("a long name of words")
        << 0 << "This is how to take the next file you send" << false;
}

void TestMacros::aLabelIsShownWholeUpToTheCap()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    QFETCH(bool, whole);
    MacroBar bar;
    bar.setMacros(
        [&](int at) {
            return at == slot ? MacroBar::Shown{name, "sent"} : MacroBar::Shown{};
        },
        MacroTable::Count);
    bar.resize(4000, bar.heightForWidth(4000));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.buttonCount(), 1);
    auto* button = bar.findChild<QToolButton*>("macro-" + MacroTable::storedKey(slot));
    QVERIFY(button);
    const QString full = label(slot, name);
    // Read out whole however it is shown.
    QCOMPARE(readOut(button), full);
    const QFontMetrics metrics = button->fontMetrics();
    QCOMPARE(metrics.horizontalAdvance(full) <= bar.labelCapWidth(), whole);
    if (whole) {
        QCOMPARE(button->text(), full);
        QCOMPARE(button->toolTip(), QStringLiteral("sent"));
    } else {
        QVERIFY2(button->text().startsWith(MacroTable::keyText(slot) + ' ') &&
                     button->text().endsWith(QChar(0x2026)),
                 qPrintable(button->text()));
        QVERIFY(metrics.horizontalAdvance(button->text()) <= bar.labelCapWidth());
        QCOMPARE(button->toolTip(), full + "\nsent");
    }
    // The button is as wide as its label needs.
    QCOMPARE(button->width(), button->sizeHint().width());
    QVERIFY(button->width() > metrics.horizontalAdvance(button->text()));
}

void TestMacros::theButtonsWrapIntoRows_data()
{
    // Widths against what the buttons want: all in one row, about half of
    // that, and less than the narrowest button.
    QTest::addColumn<QString>("width");
    QTest::newRow("one row") << "all";
    QTest::newRow("half") << "half";
    QTest::newRow("narrower than a button") << "narrow";
}

void TestMacros::theButtonsWrapIntoRows()
{
    QFETCH(QString, width);
    MacroBar bar;
    bar.setMacros(numbered, MacroTable::Count);
    QCOMPARE(bar.buttonCount(), MacroTable::Count);
    int narrowest = INT_MAX;
    for (QToolButton* button : buttonsOf(&bar))
        narrowest = qMin(narrowest, button->sizeHint().width());
    const int all = bar.sizeHint().width();
    const int w = width == "all" ? all : width == "half" ? all / 2 : narrowest - 1;
    bar.resize(w, bar.heightForWidth(w));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.width(), w);
    QString why;
    const int rows = rowsLaidOut(&bar, &why);
    QVERIFY2(rows > 0, qPrintable(why));
    QCOMPARE(rows, bar.rowCount(w));
    if (width == "all")
        QCOMPARE(rows, 1);
    else if (width == "half")
        QVERIFY2(rows >= 2 && rows <= 3, qPrintable(QString::number(rows)));
    else
        QCOMPARE(rows, MacroTable::Count);
    // The bar is as high as its rows.
    int bottom = 0;
    for (QToolButton* button : buttonsOf(&bar))
        bottom = qMax(bottom, button->geometry().bottom() + 1);
    QCOMPARE(bar.heightForWidth(w), bottom);
    // The keys' order and names, as the buttons are read out.
    const QList<QToolButton*> buttons = buttonsOf(&bar);
    for (int slot = 0; slot < MacroTable::Count; ++slot) {
        QCOMPARE(buttons.at(slot)->objectName(), "macro-" + MacroTable::storedKey(slot));
        QCOMPARE(readOut(buttons.at(slot)), label(slot, numbered(slot).name));
        QCOMPARE(buttons.at(slot)->text(), label(slot, numbered(slot).name));
    }
}

void TestMacros::manyButtonsTakeRowsAndThePanesTheRest()
{
    for (int slot = 0; slot < MacroTable::Count; ++slot) {
        const QString key = "Macros/Default/" + MacroTable::storedKey(slot);
        TestSettings::setValue(key + "/Name", numbered(slot).name);
        TestSettings::setValue(key + "/Text", numbered(slot).text);
    }
    start();
    SessionView& view = window->view(0);
    MacroBar* bar = view.macroBar();
    QVERIFY(bar->isVisible());
    int rowsBefore = 0;
    // Wide, then as narrow as an operator may keep it beside another window.
    for (const int width : {1600, 800}) {
        window->resize(width, 900);
        QTRY_COMPARE(window->width(), width);
        QTRY_COMPARE(bar->width(), view.width() - 10);
        QString why;
        const int rows = rowsLaidOut(bar, &why);
        QVERIFY2(rows > 0, qPrintable(why));
        QVERIFY2(
            rows > rowsBefore,
            qPrintable(
                QStringLiteral("%1 rows at %2, %3 before").arg(rows).arg(width).arg(rowsBefore)));
        rowsBefore = rows;
        // The bar is as high as its rows, under the input line, in the view;
        // the terminal pane ends above the input line.
        QCOMPARE(bar->height(), bar->heightForWidth(bar->width()));
        const QRect input = window->inputLineWidget()->geometry();
        QVERIFY(bar->geometry().top() > input.bottom());
        QVERIFY(bar->geometry().bottom() < view.height());
        const QWidget* pane = view.terminalPane();
        const QRect paneRect(pane->mapTo(&view, QPoint()), pane->size());
        QVERIFY2(paneRect.bottom() < input.top() && paneRect.height() > 20,
                 qPrintable(QStringLiteral("pane %1..%2, input from %3")
                                .arg(paneRect.top())
                                .arg(paneRect.bottom())
                                .arg(input.top())));
    }
    // A click on a button of a further row sends its macro.
    auto* last =
        bar->findChild<QToolButton*>("macro-" + MacroTable::storedKey(MacroTable::Count - 1));
    QVERIFY(last && last->geometry().top() > 0);
    last->click();
    QCOMPARE(untilSentinel(), QByteArray("text 24\r"));
}

QTEST_MAIN(TestMacros)
#include "tst_macros.moc"
