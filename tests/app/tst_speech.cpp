/*
 * Drives a SessionView on a real NodeSession against a FakeNode over loopback, and compares what
 * its Announcer hands on to be spoken with the exact words expected. The node's bytes and the
 * operator's keys go through the session and the view to the announcer; flush() then passes what
 * waits to the speak callback, which appends it to messages. Network reads arrive through the
 * event loop, so the tests wait for the pane or the session to show a change before asking what
 * was said. The monitor test works on a whole Morvane window and the Announcer found in it
 * instead.
 */
#include "FakeNode.h"
#include "TestSettings.h"

#include "access/Announcer.h"
#include "app/Morvane.h"
#include "app/SessionView.h"
#include "session/NodeSession.h"
#include "settings/SettingsStore.h"
#include "stream/IdleBell.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>
#include <memory>

// What a tab's view gives the screen reader: the node's text but not the
// operator's own lines, and each change of state once. The announcer's
// clock stands still; the test says each batch by hand.
class TestSpeech : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init() before and cleanup() after every test function and every data row, so no
    // row sees the session, view or messages of the one before.
    void init();
    void cleanup();
    void theNodesTextIsSaidAndTheOperatorsLineIsNot();
    void eachStateIsSaidOnceAndTheCountdownNotEachSecond();
    void nothingIsSaidWhileSpeakingIsOff();
    void theLinksEndIsSaidOnceWithItsReason_data();
    void theLinksEndIsSaidOnceWithItsReason();
    void aTransferIsSaidWithItsOwnFilesName_data();
    void aTransferIsSaidWithItsOwnFilesName();
    void aPaneIsReadWithItsOwnCaretThatNewTextLeavesWhereItIs();
    void nodeTextIsHeardWhereverTheOperatorIs_data();
    void nodeTextIsHeardWhereverTheOperatorIs();
    void aCaretAtTheVeryEndStaysWhileTextComes();
    void monitorFramesWaitWhileAMenuOrADialogIsOpen_data();
    void monitorFramesWaitWhileAMenuOrADialogIsOpen();

private:
    void useHost(quint16 port, bool reconnect);
    // Connects the session to the fake node and waits until it is up.
    void connectToNode();
    // Says what waits and gives it; empty when nothing did.
    QString said();

    // The session is built on the settings and the bell, and the view on the session and the
    // settings, so they are declared, and made in init(), in that order.
    std::unique_ptr<FakeNode> node;
    std::unique_ptr<SettingsStore> settings;
    IdleBell idleBell;
    std::unique_ptr<NodeSession> session;
    std::unique_ptr<SessionView> view;
    std::unique_ptr<Announcer> announcer;
    // One entry for each call of speak, oldest first. An entry can hold several lines joined by
    // line breaks.
    QStringList messages;
    // Read by the view's speakText callback at each call, so a test can change it after init() has
    // wired the view.
    bool speaking = true;
    // The session's time in milliseconds. It moves only when a test adds to it, so a countdown
    // never runs on by itself.
    qint64 clockMs = 5000000;
};

void TestSpeech::init()
{
    // Cleared before the store is made and read, so that nothing saved by an earlier test gets
    // into this one.
    TestSettings::clear();
    node = std::make_unique<FakeNode>();
    settings = std::make_unique<SettingsStore>();
    settings->GetSettings();
    session = std::make_unique<NodeSession>(*settings, idleBell);
    // The session's pauses return at once; the tests do not wait them out.
    session->setPause([](int) {});
    clockMs = 5000000;
    session->setClock([this] { return clockMs; });
    view = std::make_unique<SessionView>(*session, *settings);
    announcer = std::make_unique<Announcer>();
    announcer->setClock([] { return qint64(0); });
    messages.clear();
    announcer->speak = [this](const QString& message) { messages.append(message); };
    speaking = true;
    view->setAnnouncer(announcer.get());
    // Node text follows the speaking flag, while monitor text is off, so that messages hold only
    // what the terminal side and the states give.
    view->speakText = [this] { return speaking; };
    view->speakMonitor = [] { return false; };
    view->resize(800, 600);
    view->show();
    // Keyboard focus needs an active window, and where the focus is decides how node text is said.
    // Each test therefore starts with the view active and the caret in the input line.
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    view->inputLine()->setFocus();
}

void TestSpeech::cleanup()
{
    // The view goes first, as it works on the session and holds a bare pointer to the announcer;
    // the session goes before the node it talks to. Settings and announcer stay until the next
    // init() replaces them, when nothing uses them any more.
    view.reset();
    session.reset();
    node.reset();
}

// A failed QVERIFY returns from this helper only, not from the test that called it. Callers
// therefore check QTest::currentTestFailed() straight after and return themselves.
void TestSpeech::connectToNode()
{
    useHost(node->port(), false);
    session->Connect(0);
    QVERIFY(node->waitForClient());
    QVERIFY(WaitUntil([this] { return session->isConnected(); }));
}

// Fills host entry 0, the one that Connect(0) takes, so it has to run before the connect. With
// reconnect true, a failed attempt starts the countdown to another.
void TestSpeech::useHost(quint16 port, bool reconnect)
{
    settings->Hosts[0].params.HostName = "127.0.0.1";
    settings->Hosts[0].params.Port = port;
    settings->Hosts[0].params.User = "G0ABC";
    settings->Hosts[0].params.Password = "secret";
    settings->Hosts[0].reconnect = reconnect;
}

QString TestSpeech::said()
{
    // The count from before the flush tells a new message from an old one: without it, a flush
    // that said nothing would return the previous message again. If one flush spoke several times,
    // only the last is returned; tests that need them all read messages.
    const int before = messages.size();
    announcer->flush();
    return messages.size() > before ? messages.last() : QString();
}

void TestSpeech::theNodesTextIsSaidAndTheOperatorsLineIsNot()
{
    useHost(node->port(), false);
    // A clock local to this test takes the place of the member of the same name, so the step past
    // the prompt below moves this one.
    qint64 clockMs = 1000000;
    session->setClock([&clockMs] { return clockMs; });
    session->Connect(0);
    QVERIFY(node->waitForClient());
    QVERIFY(WaitUntil([this] { return session->isConnected(); }));
    // Both states come in one message, one on each line, because nothing was flushed between them.
    QCOMPARE(said(), QStringLiteral("Connecting to 127.0.0.1\nConnected to 127.0.0.1"));

    node->send("Welcome to GB7XYZ\rGB7XYZ} ");
    QVERIFY(WaitUntil([this] { return view->terminalPane()->toPlainText().contains("GB7XYZ}"); }));
    // The carriage return becomes a line break, and the blank after the prompt is not spoken:
    // "GB7XYZ} " is heard as "GB7XYZ}".
    QCOMPARE(said(), QStringLiteral("Welcome to GB7XYZ\nGB7XYZ}"));
    clockMs += NodeSession::LineQuietMs; // the prompt has come whole: the echo follows it

    // The line typed after the prompt is shown, and not said.
    view->inputLine()->setText(QStringLiteral("nodes"));
    QTest::keyClick(view->inputLine(), Qt::Key_Return);
    QVERIFY(view->terminalPane()->toPlainText().contains("nodes"));
    QCOMPARE(said(), QString());

    // The answer comes after the typed line and is said alone, so the operator's "nodes" was not
    // merely held back for the next batch.
    node->send("GB7ABC GB7DEF\r");
    QVERIFY(WaitUntil([this] { return view->terminalPane()->toPlainText().contains("GB7DEF"); }));
    QCOMPARE(said(), QStringLiteral("GB7ABC GB7DEF"));

    // Read in the pane itself, the text is not said over the reading: only
    // that it came.
    view->terminalPane()->setFocus();
    node->send("more\r");
    QVERIFY(WaitUntil([this] { return view->terminalPane()->toPlainText().contains("more"); }));
    QCOMPARE(said(), QStringLiteral("1 new line"));
}

// The same two lines are sent in each row; only the place of the focus differs. The tab's name is
// said once, before the first line, and not again before "GB7GHI".
void TestSpeech::nodeTextIsHeardWhereverTheOperatorIs_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("expected");
    QTest::newRow("in the input line the lines are said")
        << "input" << "GB7ABC GB7DEF\nGB7GHI";
    QTest::newRow("in the terminal pane only how many lines came is said")
        << "terminal" << "2 new lines";
    QTest::newRow("in another window of Morvane the lines are said after the tab's name")
        << "window" << "GB7XYZ: GB7ABC GB7DEF\nGB7GHI";
}

void TestSpeech::nodeTextIsHeardWhereverTheOperatorIs()
{
    QFETCH(QString, place);
    QFETCH(QString, expected);
    view->tabName = [] { return QStringLiteral("GB7XYZ"); };
    connectToNode();
    if (QTest::currentTestFailed())
        return;
    // Takes away the connecting and connected messages, so that the next said() holds the node's
    // lines alone.
    said();

    // A top-level window of the same application, standing in for another of Morvane's windows. It
    // is shown only in the "window" row.
    QWidget other;
    if (place == QLatin1String("terminal")) {
        view->terminalPane()->setFocus();
        QVERIFY(view->terminalPane()->hasFocus());
    } else if (place == QLatin1String("window")) {
        other.setWindowTitle(QStringLiteral("Heard Stations"));
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        // The node must not send before the focus has really moved, or the text would be treated
        // as arriving in the active tab.
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    node->send("GB7ABC GB7DEF\rGB7GHI\r");
    QVERIFY(WaitUntil([this] { return view->terminalPane()->toPlainText().contains("GB7GHI"); }));
    QCOMPARE(said(), expected);
}

void TestSpeech::aCaretAtTheVeryEndStaysWhileTextComes()
{
    connectToNode();
    if (QTest::currentTestFailed())
        return;
    node->send("first line\rsecond line\r");
    QPlainTextEdit* pane = view->terminalPane();
    // The line's end may come in a read of its own: the pane is waited for
    // until the line is closed and the next one, empty, is the last.
    QVERIFY(WaitUntil([pane] {
        return pane->toPlainText().contains("second line") &&
               pane->document()->lastBlock().text().isEmpty();
    }));
    // Ctrl+1 moves the focus from the input line to the terminal pane. The caret is placed a
    // little later, off the very end, hence the retrying check; Ctrl+End pressed before that could
    // be undone by the placing.
    QTest::keyClick(view->inputLine(), Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(!pane->textCursor().atEnd());

    // The operator goes down to the very end, where new text comes in.
    QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(pane->textCursor().atEnd());
    const int caret = pane->textCursor().position();
    // Where the caret is each time the pane reports it (Qt may report it
    // where it stays, as the text around it changes).
    QList<int> moves;
    const QMetaObject::Connection watch = connect(
        pane, &QPlainTextEdit::cursorPositionChanged, this,
        [pane, &moves] { moves << pane->textCursor().position(); });
    node->send("third line\rfourth line\r");
    QVERIFY(WaitUntil([pane] { return pane->toPlainText().contains("fourth line"); }));
    disconnect(watch);
    // Not carried along line by line, each move said ("blank"): it stays,
    // now at the start of the first new line.
    for (const int at : qAsConst(moves))
        QCOMPARE(at, caret);
    // The number stays the same while the text around it grows: the empty last line, where the
    // caret stood, is filled with "third line", so the same position is now the start of that
    // line.
    QCOMPARE(pane->textCursor().position(), caret);
    QCOMPARE(pane->textCursor().block().text(), QStringLiteral("third line"));
}

void TestSpeech::eachStateIsSaidOnceAndTheCountdownNotEachSecond()
{
    // Listening on port 0 gets a free port from the system. Once its number is read and the probe
    // closed, nothing listens there, and a connect is refused at once rather than left to time
    // out.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 refusing = probe.serverPort();
    probe.close();
    useHost(refusing, true);
    session->Connect(0);
    QVERIFY(WaitUntil([this] { return session->reconnectPending(); }));
    QVERIFY(said().contains(QStringLiteral("Reconnecting to 127.0.0.1 in 2 seconds")));
    // Each second of the countdown is a change of state, and nothing is said.
    clockMs += 1000;
    session->reconnectTick();
    QCOMPARE(session->reconnectSecondsLeft(), 1);
    QCOMPARE(said(), QString());
    session->Disconnect();
    // The first flush holds the end of the link exactly once; the second, with no change between
    // them, must find nothing left to say.
    QCOMPARE(said().count(QStringLiteral("Disconnected from 127.0.0.1")), 1);
    QCOMPARE(said(), QString());
}

void TestSpeech::nothingIsSaidWhileSpeakingIsOff()
{
    // Switched off before the connect, so the connecting and connected states are covered as well
    // as the node's text.
    speaking = false;
    connectToNode();
    if (QTest::currentTestFailed())
        return;
    node->send("Welcome to GB7XYZ\r");
    QVERIFY(WaitUntil([this] { return view->terminalPane()->toPlainText().contains("Welcome"); }));
    QCOMPARE(said(), QString());
    // said() looks only at its own flush; the whole list shows that nothing was spoken at any time
    // since init().
    QVERIFY(messages.isEmpty());
}

// The expected text is the whole message, not a part of it, so a doubled line or a reason said
// twice fails the row.
void TestSpeech::theLinksEndIsSaidOnceWithItsReason_data()
{
    QTest::addColumn<QString>("end"); // "operator", "node" or "refused"
    QTest::addColumn<QString>("expected");
    QTest::newRow("the operator's own disconnect is said once, with no connecting before it")
        << "operator" << "Disconnected from 127.0.0.1";
    QTest::newRow("a node that closes the link is said to have closed it")
        << "node" << "Disconnected from 127.0.0.1: closed by the node";
    QTest::newRow("a refused attempt says why and the wait once, not the pane's lines")
        << "refused"
        << "Connecting to 127.0.0.1\nCould not connect to 127.0.0.1: Connection refused. "
           "Reconnecting to 127.0.0.1 in 2 seconds";
}

void TestSpeech::theLinksEndIsSaidOnceWithItsReason()
{
    QFETCH(QString, end);
    QFETCH(QString, expected);
    // This row never gets a connection, so it goes its own way: the connecting line is not taken
    // away first and belongs to the expected message, together with the refusal and the wait.
    if (end == QLatin1String("refused")) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 refusing = probe.serverPort();
        probe.close();
        useHost(refusing, true);
        session->Connect(0);
        QVERIFY(WaitUntil([this] { return session->reconnectPending(); }));
        QCOMPARE(said(), expected);
        return;
    }
    connectToNode();
    if (QTest::currentTestFailed())
        return;
    // Checked and taken away here, so that what is said next is the end of the link and nothing
    // before it.
    QCOMPARE(said(), QStringLiteral("Connecting to 127.0.0.1\nConnected to 127.0.0.1"));
    if (end == QLatin1String("operator"))
        session->Disconnect();
    else
        node->closeClient();
    // A close by the node is noticed only when the event loop reads it, so the message is asked
    // for once the session is no longer active.
    QVERIFY(WaitUntil([this] { return !session->isActive(); }));
    QCOMPARE(said(), expected);
}

// The expected list covers only the incoming transfer. In the first row NOTES.TXT was sent before,
// and its name must not turn up for BIG.BIN.
void TestSpeech::aTransferIsSaidWithItsOwnFilesName_data()
{
    QTest::addColumn<bool>("sentBefore"); // a file went out before this one comes in
    QTest::addColumn<bool>("header");     // the far station's header came before the cancel
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a file coming in after one sent is said by its own name")
        << true << true
        << QStringList{"Transfer started: BIG.BIN", "Transfer cancelled: BIG.BIN"};
    QTest::newRow("a receive cancelled before its header is said with no empty name")
        << false << false << QStringList{"Transfer cancelled"};
}

void TestSpeech::aTransferIsSaidWithItsOwnFilesName()
{
    QFETCH(bool, sentBefore);
    QFETCH(bool, header);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    settings->YAPPPath = dir.path().toUtf8();
    connectToNode();
    if (QTest::currentTestFailed())
        return;
    // The states said of transfers, one a line, apart from the pane's text.
    const auto allSaid = [this] {
        announcer->flush();
        const QStringList lines = messages.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
        return lines.filter(QRegularExpression(QStringLiteral("^Transfer ")));
    };
    if (sentBefore) {
        const QString path = dir.filePath(QStringLiteral("NOTES.TXT"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(40, 'n'));
        // Closed before the session is given the path, so that all 40 bytes are on the disk when
        // the file is read.
        out.close();
        session->fileChosen(path.toUtf8());
        QVERIFY(session->transferRunning());
        // The far station's answers, each once what it answers has come.
        node->send(QByteArray("\x06\x01", 2));
        QVERIFY(WaitUntil([this] { return node->received.contains("NOTES.TXT"); }));
        node->send(QByteArray("\x06\x02", 2));
        QVERIFY(node->waitForSentinel(QByteArray("\x03\x01", 2)));
        node->send(QByteArray("\x06\x03", 2));
        QVERIFY(node->waitForSentinel(QByteArray("\x04\x01", 2)));
        node->send(QByteArray("\x06\x04", 2));
        QVERIFY(WaitUntil([this] { return !session->transferRunning(); }));
        QCOMPARE(allSaid(), QStringList({"Transfer started: NOTES.TXT",
                                          "Transfer finished: NOTES.TXT"}));
    }
    // Flushed first and cleared second: anything of the first transfer still waiting is spoken
    // into the list and then dropped, instead of turning up among the lines of the next one.
    allSaid();
    messages.clear();
    node->send(QByteArray("\x05\x01", 2));
    QVERIFY(WaitUntil([this] { return session->transferRunning(); }));
    if (header) {
        // The NULs are added as single characters, as a C string would end at the first. The name
        // and the size with a NUL after each make 7 + 1 + 4 + 1 = 13 bytes, and 13 goes into the
        // length byte before them.
        const QByteArray fields = QByteArray("BIG.BIN") + '\0' + "5000" + '\0';
        node->send(QByteArray("\x01") + char(fields.size()) + fields);
        QTRY_VERIFY2(allSaid().contains(QStringLiteral("Transfer started: BIG.BIN")),
                     qPrintable(messages.join('\n')));
    }
    // Without a header no name is known: no start is expected in that row, and the cancel is said
    // without a colon or a name.
    session->cancelTransfer();
    QVERIFY(WaitUntil([this] { return !session->transferRunning(); }));
    QCOMPARE(allSaid(), expected);
}

void TestSpeech::aPaneIsReadWithItsOwnCaretThatNewTextLeavesWhereItIs()
{
    connectToNode();
    if (QTest::currentTestFailed())
        return;
    node->send("first line\rsecond line\r");
    QPlainTextEdit* pane = view->terminalPane();
    QVERIFY(WaitUntil([pane] { return pane->toPlainText().contains("second line"); }));

    // Ctrl+1 into the terminal pane: a caret on a line, no selection.
    QTest::keyClick(view->inputLine(), Qt::Key_1, Qt::ControlModifier);
    QVERIFY(pane->hasFocus());
    QVERIFY(pane->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    // Placed once the focus is in: off the very end, where new text goes.
    QTRY_VERIFY(!pane->textCursor().atEnd());
    // Position and line text are both kept: the number alone could stay the same while other text
    // moved under it.
    const int caret = pane->textCursor().position();
    const QString line = pane->textCursor().block().text();

    // New text, a pending line among it, leaves the caret on its line.
    node->send("third line\rpending ");
    QVERIFY(WaitUntil([pane] { return pane->toPlainText().contains("pending"); }));
    node->send("line\r");
    QVERIFY(WaitUntil([pane] { return pane->toPlainText().contains("pending line"); }));
    QCOMPARE(pane->textCursor().position(), caret);
    QCOMPARE(pane->textCursor().block().text(), line);
    QVERIFY(!pane->textCursor().hasSelection());

    // A letter typed there goes to the input line; Escape goes back too.
    QTest::keyClick(pane, Qt::Key_N);
    QVERIFY(view->inputLine()->hasFocus());
    QCOMPARE(view->inputLine()->text(), QStringLiteral("n"));
    QTest::keyClick(view->inputLine(), Qt::Key_2, Qt::ControlModifier);
    QVERIFY(view->monitorPane()->hasFocus());
    QTest::keyClick(view->monitorPane(), Qt::Key_Escape);
    QVERIFY(view->inputLine()->hasFocus());
}

void TestSpeech::monitorFramesWaitWhileAMenuOrADialogIsOpen_data()
{
    QTest::addColumn<bool>("menu"); // else a dialog
    QTest::newRow("a menu the operator is in holds the frames back") << true;
    QTest::newRow("a dialog the operator is in holds the frames back") << false;
}

void TestSpeech::monitorFramesWaitWhileAMenuOrADialogIsOpen()
{
    QFETCH(bool, menu);
    Morvane window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The window's own announcer, with its clock and its voice replaced, so that the test decides
    // when time passes and hears what would be spoken.
    Announcer& speech = *window.findChild<Announcer*>();
    qint64 now = 1000;
    speech.setClock([&now] { return now; });
    QStringList heard;
    speech.speak = [&heard](const QString& message) { heard.append(message); };
    // Only the address counts, as the mark of one source of text; pace() and text() must be given
    // the same one.
    const int monitorPane = 0;
    speech.pace(&monitorPane);

    // Both have the window as parent but live on the stack. Declared after it, they are destroyed
    // first and leave its list of children before it deletes them.
    QMenu popup(&window);
    popup.addAction(QStringLiteral("Speak Monitor Text"));
    QDialog dialog(&window);
    if (menu) {
        popup.popup(window.geometry().center());
        QTRY_VERIFY(QApplication::activePopupWidget() == &popup);
    } else {
        dialog.setModal(true);
        // Shown rather than run with exec(), which would not return until the dialog was closed.
        dialog.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
    }
    speech.text(&monitorPane, {TextRun::textRun(QStringLiteral("G4ABC>ID: frame"), 0),
                               TextRun::paragraphEnd()},
                true);
    // The clock goes from 1000 to 1000 + PaceMs, so the pacing alone no longer holds the frame
    // back; only the open menu or dialog does.
    now += Announcer::PaceMs;
    speech.tick();
    QVERIFY(heard.isEmpty());

    // Closed: what came meanwhile is said.
    popup.close();
    dialog.close();
    QTRY_VERIFY(!QApplication::activePopupWidget() && !QApplication::activeModalWidget());
    // The clock has not moved since the silent tick, so the closing alone lets the frame out.
    speech.tick();
    QCOMPARE(heard, QStringList{"G4ABC>ID: frame"});
}

QTEST_MAIN(TestSpeech)
#include "tst_speech.moc"
