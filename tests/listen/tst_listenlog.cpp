// The log of an inbound session: what the caller sent and what was typed,
// in a file named after the call.
#include "ListenFixture.h"

#include "session/SessionLog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QPlainTextEdit>

class ListenLogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void theCallersTextAndTheEchoAreLogged();
    void anUnwritableLogIsShownOnceInThePane();

private:
    static QString read(const QString& path);
};

void ListenLogTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void ListenLogTest::init()
{
    QDir(SessionLog::logsRoot()).removeRecursively();
}

QString ListenLogTest::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no file)");
    return QString::fromUtf8(file.readAll());
}

void ListenLogTest::theCallersTextAndTheEchoAreLogged()
{
    ListenFixture f;
    f.settings.KeepLogs = 1;
    QTcpSocket* peer = f.callIn("G4/XYZ\r\n");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);
    const QDateTime when(QDate(2026, 7, 4), QTime(10, 0, 0));
    tcpOf(s)->log().setClock([when] { return when; });

    peer->write("\x1b\x22hello\rprompt> ");
    QTRY_VERIFY(s->view().terminalPane()->toPlainText().contains("prompt> "));
    s->view().inputLine()->setText(QStringLiteral("dir"));
    QTest::keyClick(s->view().inputLine(), Qt::Key_Return);
    QCOMPARE(ListenFixture::readExactly(peer, 4), QByteArray("dir\r"));
    peer->write("ok\r");
    const QString path = SessionLog::logsRoot() + "/inbound/2026-07-04-G4_XYZ.log";
    QTRY_VERIFY(read(path).contains("ok"));
    // Each line says whose it is: the caller's, ours, or both when our echo
    // completed the caller's prompt; then a notice of our own.
    QCOMPARE(read(path), QString("10:00:00 [G4/XYZ] hello\n10:00:00 [G4/XYZ+ours] prompt> dir\n"
                                 "10:00:00 [G4/XYZ] ok\n"));
    s->view().inputLine()->setText(QStringLiteral("bye"));
    QTest::keyClick(s->view().inputLine(), Qt::Key_Return);
    peer->disconnectFromHost();
    QTRY_VERIFY(read(path).contains("Disconnected"));
    QVERIFY(read(path).endsWith("10:00:00 [ours] bye\n10:00:00 [ours] Disconnected\n"));
}

void ListenLogTest::anUnwritableLogIsShownOnceInThePane()
{
    // A file where the inbound folder should be.
    QVERIFY(QDir().mkpath(SessionLog::logsRoot()));
    QFile blocker(SessionLog::logsRoot() + "/inbound");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ListenFixture f;
    f.settings.KeepLogs = 1;
    QTcpSocket* peer = f.callIn("G4XYZ\r\n");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);
    peer->write("one\rtwo\r");
    QTRY_VERIFY(s->view().terminalPane()->toPlainText().contains("two"));
    peer->write("three\r");
    QTRY_VERIFY(s->view().terminalPane()->toPlainText().contains("three"));
    const QString pane = s->view().terminalPane()->toPlainText();
    QCOMPARE(pane.count("cannot be written"), 1);
    QVERIFY(pane.contains("Log file " + SessionLog::logsRoot() + "/inbound/"));
    // Red, as the pane shows it (it may darken colours for contrast).
    const QColor colour = ListenFixture::colourOf(s->view().terminalPane(), "cannot be written");
    QVERIFY2(colour.red() >= 0xC0 && colour.green() < 0x40 && colour.blue() < 0x40,
             qPrintable(colour.name()));
}

QTEST_MAIN(ListenLogTest)
#include "tst_listenlog.moc"
