/*
 * Checks that small windows open inside the free area of a screen, first as arithmetic on
 * rectangles and then with real windows. The rectangle rows call fitInside directly, and the
 * off-screen rows show a SmallWindow, which fits itself as it is shown. The last case has a
 * simulated AGW server place two calls and measures the windows that open for them. The cases with
 * real windows take their limits from the primary screen's available geometry, so they follow
 * whatever screen the test runs on.
 */
#include "AgwSimServer.h"
#include "TestSettings.h"
#include "app/CallerWindow.h"
#include "app/Morvane.h"
#include "app/ScreenFit.h"
#include "listen/WindowCascade.h"
#include "settings/SettingsStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QtTest>

namespace {
// A small window that keeps itself on the screen each time it shows.
class SmallWindow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The fit is done at show time because the size and position set by the caller are known by
    // then.
    void showEvent(QShowEvent* event) override
    {
        ScreenFit::keepOnScreen(this, parentWidget());
        QWidget::showEvent(event);
    }
};
} // namespace

// Small windows open wholly inside the free area of their parent's screen.
class TestWindowPlacementOnScreen : public QObject {
    Q_OBJECT
private slots:
    void framesAreFittedInsideTheArea_data();
    void framesAreFittedInsideTheArea();
    void aWindowOpenedOffTheScreenComesBackOnIt_data();
    void aWindowOpenedOffTheScreenComesBackOnIt();
    void callersWindowsFanOutOnTheScreen();
};

void TestWindowPlacementOnScreen::framesAreFittedInsideTheArea_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");
    // Only the side that sticks out moves. A bottom edge at 655 + 360 = 1015 is 15 too low, so y
    // becomes 640 and x stays at 880. Off the bottom right, x becomes 1600 - 640 = 960 and y 1000
    // - 420 = 580.
    const QRect screen(0, 0, 1600, 1000);
    QTest::newRow("inside stays") << QRect(100, 100, 720, 360) << screen
                                  << QRect(100, 100, 720, 360);
    QTest::newRow("off the bottom") << QRect(880, 655, 720, 360) << screen
                                    << QRect(880, 640, 720, 360);
    QTest::newRow("off the bottom right") << QRect(1200, 900, 640, 420) << screen
                                          << QRect(960, 580, 640, 420);
    QTest::newRow("off the top left") << QRect(-50, -20, 640, 420) << screen
                                      << QRect(0, 0, 640, 420);
    // Moving can't help here, so the frame is cut down to the area's own size.
    QTest::newRow("larger than the area") << QRect(10, 10, 2000, 1200) << screen
                                          << QRect(0, 0, 1600, 1000);
    // The area need not start at 0: here x moves right to the area's left edge at 1600, and in the
    // next row y moves down to 32, below the panel.
    QTest::newRow("a second screen to the right")
        << QRect(1500, 100, 720, 360) << QRect(1600, 0, 1280, 1024)
        << QRect(1600, 100, 720, 360);
    QTest::newRow("a panel at the top") << QRect(200, 0, 720, 360) << QRect(0, 32, 1600, 968)
                                        << QRect(200, 32, 720, 360);
}

void TestWindowPlacementOnScreen::framesAreFittedInsideTheArea()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    QCOMPARE(ScreenFit::fitInside(frame, area), fitted);
}

void TestWindowPlacementOnScreen::aWindowOpenedOffTheScreenComesBackOnIt_data()
{
    // The first offset leaves the window's top left corner on the screen, with the rest running
    // over the edge; the second puts the whole window outside.
    QTest::addColumn<QPoint>("offset"); // from the free area's bottom right
    QTest::newRow("bottom right") << QPoint(-100, -50);
    QTest::newRow("beyond the bottom right") << QPoint(200, 100);
}

void TestWindowPlacementOnScreen::aWindowOpenedOffTheScreenComesBackOnIt()
{
    QFETCH(QPoint, offset);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget parent;
    parent.resize(300, 200);
    parent.move(area.topLeft());
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // Qt::Window makes this a window of its own although it has a parent, which still decides the
    // screen.
    SmallWindow window(&parent, Qt::Window);
    // At most half the area each way, so the window and its frame have room even on a small
    // screen.
    window.resize(qMin(area.width() / 2, 720), qMin(area.height() / 2, 360));
    window.move(area.bottomRight() + offset);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The frame is compared, not just the contents, so the title bar has to be on the screen too.
    QVERIFY2(area.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8 frame %9")
                            .arg(window.x())
                            .arg(window.y())
                            .arg(window.width())
                            .arg(window.height()).arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()).arg(window.frameGeometry().width())));
}

void TestWindowPlacementOnScreen::callersWindowsFanOutOnTheScreen()
{
    TestSettings::clear();
    AgwSimServer sim;
    sim.addStation("ECHO", AgwSimServer::Behaviour::Echo);
    sim.radioPorts = QStringList{QStringLiteral("VHF"), QStringLiteral("HF")};
    // The server has to listen first, because the entry below needs its port.
    QVERIFY(sim.listen() != 0);
    TestSettings::setValue(SettingsStore::hostKey(0),
                           QStringLiteral("127.0.0.1|%1|G4XYZ||1 1 1 0 0 0").arg(sim.port()));
    TestSettings::setValue(SettingsStore::kindKey(0), QStringLiteral("agw"));
    Morvane window;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Close to the bottom right corner, so windows opened near the main one would run off the
    // screen if nothing held them back.
    window.move(area.bottomRight() - QPoint(200, 150));
    window.show();
    window.connectStation(0, {"ECHO", {}, 1});
    QTRY_VERIFY(window.currentSession().isConnected());

    // G4XYZ is the name in the entry, so this call is for the window's own station.
    QVERIFY(sim.callClient("G9FAR-2", "G4XYZ", 1));
    QTRY_COMPARE(window.callerWindows().size(), 1);
    CallerWindow* first = window.callerWindows().first();
    QTRY_VERIFY(first->isVisible());
    QVERIFY(area.contains(first->frameGeometry()));
    QVERIFY(sim.callClient("M0TWO", "G4XYZ", 1));
    QTRY_COMPARE(window.callerWindows().size(), 2);
    CallerWindow* second = window.callerWindows().last();
    QTRY_VERIFY(second->isVisible());
    QVERIFY(area.contains(second->frameGeometry()));
    // A step apart, not on top of each other.
    QCOMPARE(second->frameGeometry().topLeft() - first->frameGeometry().topLeft(),
             QPoint(WindowCascade::StepPixels, WindowCascade::StepPixels));
}

QTEST_MAIN(TestWindowPlacementOnScreen)
#include "tst_windowplacement_screen.moc"
