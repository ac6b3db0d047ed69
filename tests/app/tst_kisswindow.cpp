// KISS TNC hosts in the main window, against a KISS port of the test's own
// on loopback: Connect offers calls, unproto and being on the channel, the
// tab monitors what the TNC hears in the
// AGWPE monitor's form, the heard list fills, typed lines go out as UI
// frames, and a tab that was on the channel comes back on it at a restart.

#include "TestSettings.h"
#include "WindowHelpers.h"
#include "app/HeardWindow.h"
#include "app/Morvane.h"
#include "app/SessionView.h"
#include "ax25/Ax25Codec.h"
#include "ax25/KissDecoder.h"
#include "ax25/KissEncoder.h"
#include "heard/HeardList.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

namespace {

// Direwolf's KISS port as far as the window needs it: it takes the program's
// connection, keeps the frames written to it and sends frames of its own.
class KissPort : public QObject {
public:
    KissPort()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            client = server.nextPendingConnection();
            connect(client, &QIODevice::readyRead, this, [this] { read(); });
        });
    }
    quint16 port() const { return server.serverPort(); }
    bool connected() const { return client != nullptr; }
    // Sends a UI frame heard on the air, as the TNC hands it over.
    void hear(const QByteArray& from, const QByteArray& to, const QByteArray& text)
    {
        Ax25Frame frame;
        frame.destination = *Ax25Address::fromText(to);
        frame.source = *Ax25Address::fromText(from);
        frame.kind = Ax25Frame::Kind::UI;
        frame.setRole(Ax25Frame::Role::Command);
        frame.pid = Ax25Frame::PidNoLayer3;
        frame.info = text;
        client->write(KissEncoder::dataFrame(0, Ax25Codec::encode(frame)));
    }
    // What a TNC still in its command mode sends: text, no frames.
    void answerText(const QByteArray& text) { client->write(text); }
    QList<Ax25Frame> frames; // the data frames the program wrote, decoded

    void read()
    {
        decoder.feed(client->readAll());
    }
    // The TNC's server goes away, its client with it.
    void goAway()
    {
        server.close();
        if (client)
            client->abort();
    }

private:
    QTcpServer server;
    QPointer<QTcpSocket> client;
    KissDecoder decoder{[this](const KissFrame& kiss) {
        if (kiss.command != KissFrame::Data)
            return;
        const Ax25Codec::Decoded decoded = Ax25Codec::decode(kiss.payload);
        if (decoded.ok())
            frames << decoded.frame;
    }};
};

} // namespace

class TestKissWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void monitorOnlyPutsTheTabOnTheChannel();
    void unprotoLinesGoOutAsUiFrames();
    void aTabOnTheChannelComesBackOnItAtARestart();
    void aTncThatAnswersTextIsSaidOnce();
    void aTncThatGoesAwayIsSaidAndCalledAgain();

private:
    // Chooses the KISS host in the Connect menu and answers its dialog with
    // Monitor only, or unproto to `destination` through `via`.
    void connectWith(bool monitorOnly, const QString& destination = QString(),
                     const QString& via = QString());

    std::unique_ptr<KissPort> tnc;
    std::unique_ptr<Morvane> window;
};

void TestKissWindow::init()
{
    TestSettings::clear();
    tnc = std::make_unique<KissPort>();
    TestSettings::setValue(SettingsStore::hostKey(0),
                           QStringLiteral("127.0.0.1|%1|G4XYZ-7||1 1 1 0 0 0").arg(tnc->port()));
    TestSettings::setValue(SettingsStore::kindKey(0), QStringLiteral("kiss"));
    window = std::make_unique<Morvane>();
    window->show();
}

void TestKissWindow::cleanup()
{
    window.reset();
    tnc.reset();
}

void TestKissWindow::connectWith(bool monitorOnly, const QString& destination,
                                 const QString& via)
{
    bool offered = false;
    WhenModalOpens([&offered, monitorOnly, destination, via](QWidget* dialog) {
        auto* unproto = dialog->findChild<QCheckBox*>(QStringLiteral("unprotoCheck"));
        // A KISS host calls stations as an AGWPE host does: unproto is a
        // choice, not the only one.
        offered = !unproto->isChecked() && unproto->isEnabled();
        if (monitorOnly) {
            dialog->findChild<QCheckBox*>(QStringLiteral("monitorOnlyCheck"))->setChecked(true);
        } else {
            unproto->setChecked(true);
            dialog->findChild<QComboBox*>(QStringLiteral("callCombo"))->setEditText(destination);
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("viaEdit"))->setText(via);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    FindAction(window.get(), QStringLiteral("&0: 127.0.0.1, KISS"))->trigger();
    QVERIFY(offered);
}

void TestKissWindow::monitorOnlyPutsTheTabOnTheChannel()
{
    connectWith(true);
    SessionView& view = window->view(0);
    QTRY_VERIFY(tnc->connected());
    QTRY_COMPARE(window->sessionStatusText(),
                 QStringLiteral("127.0.0.1:%1  KISS TNC connected, on the channel, no station; "
                                "calls to G4XYZ-7 taken")
                     .arg(tnc->port()));
    tnc->hear("G8PQR", "CQ", "hello from G8PQR\r");
    QTRY_VERIFY(view.monitorPane()->toPlainText().contains(
        QLatin1String("1:Fm G8PQR To CQ <UI pid=F0 Len=17")));
    QVERIFY(view.monitorPane()->toPlainText().contains(QLatin1String("hello from G8PQR")));
    FindAction(window.get(), QStringLiteral("Heard Stations"))->trigger();
    auto* heard = window->findChild<HeardWindow*>(QStringLiteral("heardWindow"));
    QVERIFY(heard);
    QTRY_COMPARE(heard->table()->model()->rowCount(), 1);
    QCOMPARE(heard->table()->model()->index(0, HeardList::Call).data().toString(),
             QStringLiteral("G8PQR"));
    heard->close();

    // Disconnect leaves the channel and the TNC.
    FindAction(window.get(), QStringLiteral("&Disconnect"))->trigger();
    QTRY_VERIFY(!window->currentSession().isActive());
    QVERIFY(view.terminalPane()->toPlainText().contains(QLatin1String("Left the channel")));
}

void TestKissWindow::unprotoLinesGoOutAsUiFrames()
{
    connectWith(false, QStringLiteral("CQ"), QStringLiteral("G4DIG"));
    SessionView& view = window->view(0);
    QTRY_VERIFY(window->currentSession().isConnected());
    view.inputLine()->setText(QStringLiteral("calling all"));
    QTest::keyClick(view.inputLine(), Qt::Key_Return);
    QTRY_COMPARE(tnc->frames.size(), 1);
    const Ax25Frame& sent = tnc->frames.first();
    QCOMPARE(sent.kind, Ax25Frame::Kind::UI);
    QCOMPARE(sent.source.text(), QByteArray("G4XYZ-7"));
    QCOMPARE(sent.destination.text(), QByteArray("CQ"));
    QCOMPARE(sent.digipeaters.size(), 1);
    QCOMPARE(sent.digipeaters.first().text(), QByteArray("G4DIG"));
    QCOMPARE(sent.info, QByteArray("calling all\r"));
    // The answer to it is a line of the conversation.
    tnc->hear("G8PQR", "CQ", "hello G4XYZ\r");
    QTRY_VERIFY(view.terminalPane()->toPlainText().contains(QLatin1String("G8PQR: hello G4XYZ")));
}

void TestKissWindow::aTabOnTheChannelComesBackOnItAtARestart()
{
    TestSettings::setValue(QStringLiteral("ConnectRestoredTabs"), 1);
    window.reset();
    window = std::make_unique<Morvane>();
    window->show();
    connectWith(true);
    QTRY_VERIFY(tnc->connected());
    window->close();
    window.reset();
    tnc = std::make_unique<KissPort>();
    // The port moved with the new TNC; the entry follows it.
    TestSettings::setValue(SettingsStore::hostKey(0),
                           QStringLiteral("127.0.0.1|%1|G4XYZ-7||1 1 1 0 0 0").arg(tnc->port()));
    window = std::make_unique<Morvane>();
    window->show();
    QTRY_VERIFY(tnc->connected());
    QTRY_VERIFY(window->sessionStatusText().contains(QLatin1String("on the channel")));
    tnc->hear("G8PQR", "ID", "G8PQR beacon\r");
    QTRY_VERIFY(window->view(0).monitorPane()->toPlainText().contains(
        QLatin1String("1:Fm G8PQR To ID <UI")));
}

void TestKissWindow::aTncThatAnswersTextIsSaidOnce()
{
    connectWith(true);
    QTRY_VERIFY(tnc->connected());
    QByteArray prompt;
    while (prompt.size() < 1200)
        prompt += "cmd:KISS OFF\r\nEH?\r\ncmd:";
    tnc->answerText(prompt);
    const QString said = QStringLiteral("answers text, not KISS frames");
    QTRY_VERIFY(window->view(0).terminalPane()->toPlainText().contains(said));
    // A frame after it still shows; the text is said once.
    tnc->hear("G8PQR", "CQ", "after the text\r");
    QTRY_VERIFY(window->view(0).monitorPane()->toPlainText().contains(QLatin1String("after the text")));
    QCOMPARE(window->view(0).terminalPane()->toPlainText().count(said), 1);
}

void TestKissWindow::aTncThatGoesAwayIsSaidAndCalledAgain()
{
    window.reset(); // it saves its settings as it goes
    TestSettings::setValue(QStringLiteral("HostReconnect0"), true);
    window = std::make_unique<Morvane>();
    window->show();
    connectWith(true);
    QTRY_VERIFY(tnc->connected());
    const quint16 port = tnc->port();
    tnc->goAway();
    // Said in the tab, and in the status bar while the next try waits.
    QTRY_VERIFY(window->sessionStatusText().contains(
        QStringLiteral("127.0.0.1:%1  KISS TNC not reached, trying again: The KISS TNC at "
                       "127.0.0.1:%1 closed the connection")
            .arg(port)));
    QVERIFY(window->view(0).terminalPane()->toPlainText().contains(
        QStringLiteral("The KISS TNC at 127.0.0.1:%1 closed the connection").arg(port)));
}

QTEST_MAIN(TestKissWindow)
#include "tst_kisswindow.moc"
