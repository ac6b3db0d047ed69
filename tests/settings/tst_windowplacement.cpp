#include "settings/WindowPlacement.h"

#include <QWidget>
#include <QtTest>

using Screens = QVector<QRect>;

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void onScreen_data();
    void onScreen();
    void aWindowComesBackWhereItWasLeft();
};

void TestWindowPlacement::onScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRect>("placed");
    const QRect laptop(0, 0, 1366, 768);
    const QRect right(1366, 0, 1920, 1080);
    QTest::newRow("a window on the screen stays")
        << QRect(100, 100, 951, 724) << Screens{laptop} << QRect(100, 100, 951, 724);
    QTest::newRow("a window on the second screen stays")
        << QRect(1500, 50, 951, 724) << Screens{laptop, right} << QRect(1500, 50, 951, 724);
    QTest::newRow("a window left on a screen that is gone comes to the first")
        << QRect(1500, 50, 951, 724) << Screens{laptop} << QRect(40, 40, 951, 688);
    QTest::newRow("a window whose title bar is above every screen comes down")
        << QRect(100, -500, 400, 600) << Screens{laptop} << QRect(40, 40, 400, 600);
    QTest::newRow("a window that hangs over the edge but can be grabbed stays")
        << QRect(1200, 600, 951, 724) << Screens{laptop} << QRect(1200, 600, 951, 724);
    QTest::newRow("without screens nothing moves")
        << QRect(5000, 5000, 10, 10) << Screens{} << QRect(5000, 5000, 10, 10);
}

void TestWindowPlacement::onScreen()
{
    QFETCH(QRect, frame);
    QFETCH(Screens, screens);
    QFETCH(QRect, placed);
    QCOMPARE(WindowPlacement::onScreen(frame, screens), placed);
}

void TestWindowPlacement::aWindowComesBackWhereItWasLeft()
{
    {
        QWidget window;
        window.setGeometry(120, 80, 640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        WindowPlacement::save(&window, QStringLiteral("TestGeometry"));
    }
    QWidget again;
    WindowPlacement::restore(&again, QStringLiteral("TestGeometry"));
    QCOMPARE(again.size(), QSize(640, 480));
    // Nothing kept under another key: the window is left as it is.
    QWidget other;
    other.resize(300, 200);
    WindowPlacement::restore(&other, QStringLiteral("NoSuchGeometry"));
    QCOMPARE(other.size(), QSize(300, 200));
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
