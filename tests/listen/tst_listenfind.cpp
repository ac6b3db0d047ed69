#include "ListenFixture.h"
#include "find/FindBar.h"
#include "listen/Ui_ListenSession.h"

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
    Ui_ListenSession* s = f.waitForSession(peer);
    QVERIFY(s);
    peer->write("CQ de G0XYZ\rcq again\rnothing\r");
    QTRY_VERIFY(s->textEdit->toPlainText().contains(QStringLiteral("cq again")));
    QMainWindow* window = s->sessionWindow;
    const QRect pane = s->textEdit->geometry();
    const QRect line = s->lineEdit->geometry();

    auto* find = window->findChild<QAction*>(QStringLiteral("findAction"));
    QVERIFY(find);
    QCOMPARE(find->shortcut(), QKeySequence(QKeySequence::Find));
    find->trigger();
    FindBar* bar = s->findBar;
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->pane(), s->textEdit);
    QVERIFY(s->textEdit->geometry().bottom() < bar->geometry().top());
    QVERIFY(bar->geometry().bottom() < s->lineEdit->geometry().top());
    QCOMPARE(s->lineEdit->geometry(), line);

    auto* text = bar->findChild<QLineEdit*>(QStringLiteral("findText"));
    auto* count = bar->findChild<QLabel*>(QStringLiteral("findCount"));
    QTest::keyClicks(text, QStringLiteral("cq"));
    // The newest match first.
    QCOMPARE(count->text(), QStringLiteral("2 of 2"));
    QCOMPARE(bar->currentCursor().block().text(), QStringLiteral("cq again"));
    QTest::keyClick(text, Qt::Key_F3);
    QCOMPARE(count->text(), QStringLiteral("1 of 2"));
    QCOMPARE(bar->currentCursor().block().text(), QStringLiteral("CQ de G0XYZ"));
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    QCOMPARE(window->focusWidget(), s->lineEdit);
    QCOMPARE(s->textEdit->geometry(), pane);
    QVERIFY(s->textEdit->extraSelections().isEmpty());
}

QTEST_MAIN(ListenFindTest)
#include "tst_listenfind.moc"
