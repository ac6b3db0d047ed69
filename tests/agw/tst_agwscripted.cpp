// AX.25 sessions over an AGWPE server that the test scripts (FakeAgwServer):
// what a disconnect notice means for a call still pending and for a link
// already up, and YAPP pacing that counts the frames sent while the answer
// to "how many are still in flight" (Y) is on its way.

#include "../session/RecordingSessionView.h"
#include "FakeAgwServer.h"
#include "SimStation.h"
#include "TestSettings.h"

#include "agw/AgwLink.h"
#include "agw/Ax25Session.h"
#include "session/SessionLog.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestAgwScripted : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void disconnectNoticeEndsTheSession_data();
    void disconnectNoticeEndsTheSession();
    void yappCountsFramesSentWhileTheAnswerIsOnItsWay();
    void onlyAConnectNoticeOfAStationCallingIsAnIncomingCall();

private:
    std::unique_ptr<FakeAgwServer> server;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AgwLink> link;
    IdleBell idleBell;
    QTemporaryDir farDir;
    QTemporaryDir hereDir;

    std::unique_ptr<Ax25Session> session(RecordingSessionView& view);
};

namespace {
bool shows(const RenderedPane& pane, const QString& text)
{
    return pane.lines().join(QLatin1Char('\n')).contains(text);
}
} // namespace

void TestAgwScripted::init()
{
    TestSettings::clear();
    QDir(SessionLog::logsRoot()).removeRecursively();
    server = std::make_unique<FakeAgwServer>();
    server->answering = {"ECHO"};
    QVERIFY(server->listen());
    settings = std::make_unique<SettingsStore>();
    settings->HostTable[0].HostName = "127.0.0.1";
    settings->HostTable[0].Port = server->port();
    settings->HostTable[0].User = "g4xyz-3";
    settings->HostKinds[0] = SettingsStore::HostKind::Agw;
    settings->YAPPPath = hereDir.path().toUtf8();
    link = std::make_unique<AgwLink>();
    AgwLink::Server where;
    where.address = QStringLiteral("127.0.0.1");
    where.port = server->port();
    where.call = "G4XYZ-3";
    link->setServer(where);
}

void TestAgwScripted::cleanup()
{
    link.reset();
    server.reset();
    settings.reset();
}

std::unique_ptr<Ax25Session> TestAgwScripted::session(RecordingSessionView& view)
{
    auto s = std::make_unique<Ax25Session>(*link, *settings, idleBell, 0);
    s->setView(&view);
    return s;
}

void TestAgwScripted::disconnectNoticeEndsTheSession_data()
{
    QTest::addColumn<QByteArray>("call"); // ECHO answers, SILENT never does
    QTest::addColumn<QByteArray>("notice");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a pending call runs out of retries: no answer")
        << QByteArray("SILENT") << QByteArray("*** DISCONNECTED RETRYOUT With SILENT\r")
        << "*** No answer from SILENT on port 1: the call was given up (RETRYOUT)"
        << "SILENT did not answer";
    QTest::newRow("a connected link runs out of retries: the station stopped answering")
        << QByteArray("ECHO") << QByteArray("*** DISCONNECTED RETRYOUT With ECHO\r")
        << "*** Disconnected from ECHO"
        << "ECHO stopped answering";
    QTest::newRow("the connected station disconnects")
        << QByteArray("ECHO") << QByteArray("*** DISCONNECTED From Station ECHO\r")
        << "*** Disconnected from ECHO"
        << "ECHO disconnected";
}

void TestAgwScripted::disconnectNoticeEndsTheSession()
{
    QFETCH(QByteArray, call);
    QFETCH(QByteArray, notice);
    QFETCH(QString, line);
    QFETCH(QString, reason);
    const bool pending = !server->answering.contains(call);
    RecordingSessionView view;
    auto s = session(view);
    s->callStation({call, {}, 0});
    QTRY_COMPARE(server->count('C'), 1);
    if (pending) {
        QVERIFY(s->isConnecting());
    } else {
        QTRY_VERIFY(s->isConnected());
        QVERIFY(
            shows(view.terminal,
                  QStringLiteral("*** Connected to %1 on port 1").arg(QString::fromUtf8(call))));
    }
    server->notice('d', call, "G4XYZ-3", notice);
    QTRY_VERIFY(!s->isActive());
    const QString shown = view.terminal.lines().join(QLatin1Char('\n'));
    QVERIFY2(shown.contains(line), qPrintable(shown));
    // Only a call that never got through ends with "No answer".
    QCOMPARE(shown.contains(QLatin1String("No answer")), pending);
    QVERIFY2(s->statusText().endsWith(QStringLiteral("disconnected: ") + reason),
             qPrintable(s->statusText()));
}

void TestAgwScripted::onlyAConnectNoticeOfAStationCallingIsAnIncomingCall()
{
    QSignalSpy calls(link.get(), &AgwLink::incomingCall);
    link->open();
    QTRY_VERIFY(link->isRegistered());
    // The answer to a call of our own whose session is gone names no caller;
    // then a station really calls. Only the second is a caller, and it comes
    // after the first on the same stream.
    server->notice('C', "G8PQR", "G4XYZ-3", "*** CONNECTED With Station G8PQR\r");
    server->notice('C', "G0ABC", "G4XYZ-3", "*** CONNECTED To Station G0ABC\r");
    QTRY_COMPARE(calls.size(), 1);
    QCOMPARE(calls.first().first().value<AgwFrame>().from, QByteArray("G0ABC"));
}

void TestAgwScripted::yappCountsFramesSentWhileTheAnswerIsOnItsWay()
{
    // A slow far end: it acknowledges nothing while frames keep coming, and
    // everything held once the channel has gone quiet between two Y. Each Y
    // is answered at once with the frames it holds then; the frames sent
    // after that Y are not in its answer, but they are in flight all the
    // same: a session that took the answer alone for what is in flight
    // would send past its window.
    struct SlowFarEnd {
        int held = 0;       // frames not acknowledged yet
        int heldAtData = 0; // the most held when a data block arrived
        int blocks = 0;     // data blocks that arrived
        bool heardSinceY = false;
        std::unique_ptr<SimStation> station; // takes the file by YAPP
    };
    // Shared with the server's hooks, which outlive this function.
    auto far = std::make_shared<SlowFarEnd>();
    const SimStation::Send reply = [this](const QByteArray& bytes) {
        AgwFrame frame;
        frame.kind = 'D';
        frame.pid = AgwFrame::TextPid;
        frame.from = "ECHO";
        frame.to = "G4XYZ-3";
        frame.data = bytes;
        server->send(frame);
    };
    far->station = std::make_unique<SimStation>("ECHO", "G4XYZ-3", 0, farDir.path(), reply);
    server->data = [far](const AgwFrame& frame) {
        ++far->held;
        far->heardSinceY = true;
        if (frame.data.startsWith('\x02')) { // STX: a YAPP data block
            ++far->blocks;
            far->heldAtData = qMax(far->heldAtData, far->held);
        }
        far->station->received(frame.data);
    };
    server->outstanding = [far](const AgwFrame&) {
        if (!far->heardSinceY)
            far->held = 0;
        far->heardSinceY = false;
        return quint32(far->held);
    };

    // Eight blocks: more than two windows.
    QByteArray content;
    for (int i = 0; i < 8 * YappEngine::SendChunk; ++i)
        content += char('a' + i % 26);
    const QString outPath = hereDir.filePath(QStringLiteral("paced.txt"));
    QFile out(outPath);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();

    RecordingSessionView view;
    auto s = session(view);
    s->callStation({"ECHO", {}, 0});
    QTRY_VERIFY(s->isConnected());
    s->fileChosen(outPath.toUtf8());
    QVERIFY(s->transferRunning());
    QTRY_COMPARE_WITH_TIMEOUT(view.finished, QStringList({QStringLiteral("paced.txt ended")}),
                              20000);
    QFile arrived(farDir.filePath(QStringLiteral("paced.txt")));
    QVERIFY(arrived.open(QIODevice::ReadOnly));
    QCOMPARE(arrived.readAll(), content);
    QCOMPARE(far->blocks, 8);
    // The window was filled, and never overrun.
    QCOMPARE(far->heldAtData, Ax25Session::SendWindow);
}

QTEST_GUILESS_MAIN(TestAgwScripted)
#include "tst_agwscripted.moc"
