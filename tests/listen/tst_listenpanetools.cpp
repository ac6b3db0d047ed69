// An inbound window's pane: Clear Pane from its context menu, and the mark
// of the pane scrolled back counting what the caller sends meanwhile.
#include "ListenFixture.h"
#include "tests/listen/TcpCallerWindow.h"
#include "stream/PaneFollow.h"
#include "stream/PaneScrollMark.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {
// Triggers `item` of the next popup menu that opens.
void ChooseFromNextMenu(const QString& item)
{
    // Call this before the menu opens: the call that opens it may not return until the menu
    // closes, so the choice has to come from a timer.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No menu yet: the timer keeps ticking and looks again 5 ms later.
        if (!menu)
            return;
        // Stopped before anything is triggered, so a tick can't choose twice; deleteLater because
        // this runs inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        for (QAction* action : menu->actions()) {
            if (action->text() == item) {
                menu->close();
                action->trigger();
                return;
            }
        }
        // The item isn't there. Closing the menu lets the test go on and fail on its own check
        // instead of hanging.
        menu->close();
    });
    poll->start(5);
}
} // namespace

class ListenPaneToolsTest : public QObject {
    Q_OBJECT
private slots:
    void clearEmptiesTheWindowsPane();
    void theMarkCountsTheCallersNewLines();
};

void ListenPaneToolsTest::clearEmptiesTheWindowsPane()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("G0XYZ\r");
    QVERIFY(peer);
    CallerWindow* s = f.waitForSession(peer);
    QVERIFY(s);
    peer->write("to be cleared\r");
    QTRY_VERIFY(s->view().terminalPane()->toPlainText().contains(QStringLiteral("to be cleared")));
    ChooseFromNextMenu(QStringLiteral("Clear Pane"));
    // Emitted directly, so no right click has to be simulated; the point is in the pane's own
    // coordinates.
    emit s->view().terminalPane()->customContextMenuRequested(QPoint(5, 5));
    QTRY_COMPARE(s->view().terminalPane()->toPlainText(), QString());
    peer->write("after\r");
    // An exact match: it shows that the cleared text stays gone, and that the caller's \r arrives
    // in the pane as a line end.
    QTRY_COMPARE(s->view().terminalPane()->toPlainText(), QStringLiteral("after\n"));
}

void ListenPaneToolsTest::theMarkCountsTheCallersNewLines()
{
    ListenFixture f;
    QTcpSocket* peer = f.callIn("G0XYZ\r");
    QVERIFY(peer);
    CallerWindow* s = f.waitForSession(peer);
    QVERIFY(s);
    QByteArray flood;
    for (int i = 0; i < 200; ++i)
        flood += "line " + QByteArray::number(i) + '\r';
    peer->write(flood);
    QTRY_VERIFY(s->view().terminalPane()->toPlainText().contains(QStringLiteral("line 199")));
    QVERIFY(s->view().scrollMark(s->view().terminalPane())->isHidden());
    // Scrolled back once the pane has laid the lines out and can scroll.
    QScrollBar* bar = s->view().terminalPane()->verticalScrollBar();
    // Without a range the bar couldn't move, and the pane would go on following its end.
    QTRY_VERIFY(bar->maximum() > 0);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QTRY_VERIFY(!PaneFollow::of(s->view().terminalPane())->following());
    peer->write("new 1\rnew 2\rnew 3\r");
    QTRY_VERIFY(s->view().terminalPane()->toPlainText().contains(QStringLiteral("new 3")));
    // The count starts where the pane was scrolled back: the 200 earlier lines aren't in it.
    QTRY_COMPARE(s->view().scrollMark(s->view().terminalPane())->count(), 3);
    QVERIFY(s->view().scrollMark(s->view().terminalPane())->isVisible());
    s->view().scrollMark(s->view().terminalPane())->follow();
    QVERIFY(s->view().scrollMark(s->view().terminalPane())->isHidden());
    QCOMPARE(bar->value(), bar->maximum());
}

QTEST_MAIN(ListenPaneToolsTest)
#include "tst_listenpanetools.moc"
