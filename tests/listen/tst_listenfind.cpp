/*
 * Drives the find bar of a caller's window through one full use, with a loopback caller and
 * simulated keys. The test notes where the pane and the input line lie, opens the bar through its
 * action, steps through the matches and closes it, then compares the window with what it noted.
 */
#include "ListenFixture.h"
#include "find/FindBar.h"
#include "tests/listen/TcpCallerWindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QtTest>

// The find bar of an inbound window: Ctrl+F's action opens it under the
// window's text pane, it finds what the caller sent, and Escape closes it
// and leaves the window as it was.
class ListenFindTest : public QObject {
    Q_OBJECT
private slots:
    void theBarOpensUnderThePaneAndCloses();
};

void ListenFindTest::theBarOpensUnderThePaneAndCloses()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("G0XYZ\r");
    QVERIFY(peer);
    CallerWindow* s = f.waitForSession(peer);
    QVERIFY(s);
    // Two of the three lines hold the search text, once as CQ and once as cq, so the count of 2
    // below also shows that case is ignored.
    peer->write("CQ de G0XYZ\rcq again\rnothing\r");
    QTRY_VERIFY(s->view().terminalPane()->toPlainText().contains(QStringLiteral("cq again")));
    QWidget* window = s;
    const QRect pane = s->view().terminalPane()->geometry();
    const QRect line = s->view().inputLine()->geometry();

    QAction* find = nullptr;
    // The action is looked up by its shortcut, so its name and its place in a menu do not matter.
    for (QAction* action : window->findChildren<QAction*>())
        if (action->shortcut() == QKeySequence(QKeySequence::Find))
            find = action;
    QVERIFY(find);
    QCOMPARE(find->shortcut(), QKeySequence(QKeySequence::Find));
    find->trigger();
    FindBar* bar = s->view().findBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->pane(), s->view().terminalPane());
    QVERIFY(s->view().terminalPane()->geometry().bottom() < bar->geometry().top());
    QVERIFY(bar->geometry().bottom() < s->view().inputLine()->geometry().top());
    // The input line has not moved, so the bar's height came out of the pane.
    QCOMPARE(s->view().inputLine()->geometry(), line);

    auto* text = bar->findChild<QLineEdit*>(QStringLiteral("findText"));
    auto* count = bar->findChild<QLabel*>(QStringLiteral("findCount"));
    QTest::keyClicks(text, QStringLiteral("cq"));
    // The newest match first.
    QCOMPARE(count->text(), QStringLiteral("2 of 2"));
    QCOMPARE(bar->currentCursor().block().text(), QStringLiteral("cq again"));
    // F3 goes on to the older match, from 2 of 2 to 1 of 2.
    QTest::keyClick(text, Qt::Key_F3);
    QCOMPARE(count->text(), QStringLiteral("1 of 2"));
    QCOMPARE(bar->currentCursor().block().text(), QStringLiteral("CQ de G0XYZ"));
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    // focusWidget() names the child that holds the focus within the window, even while the window
    // is not active.
    QCOMPARE(window->focusWidget(), s->view().inputLine());
    QCOMPARE(s->view().terminalPane()->geometry(), pane);
    QVERIFY(s->view().terminalPane()->extraSelections().isEmpty());
}

QTEST_MAIN(ListenFindTest)
#include "tst_listenfind.moc"
