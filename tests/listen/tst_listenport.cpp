// The "&Listen" dialog: its form, what Save applies and stores, several open
// at once, a live session outlasting the server, a port that cannot be
// opened, the session limit and the address.
#include "ListenFixture.h"

#include "tests/support/TestSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <iterator>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QPlainTextEdit>
#include <limits>

namespace {
// These lookups go by object name and return null when no child of that type has it. The tests use
// the result unchecked, so renaming a widget in the form means renaming it here too.
QLineEdit* portNo(QDialog* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("portNo"));
}

QCheckBox* enabled(QDialog* dialog)
{
    return dialog->findChild<QCheckBox*>(QStringLiteral("Enabled"));
}

QSpinBox* maxSessions(QDialog* dialog)
{
    return dialog->findChild<QSpinBox*>(QStringLiteral("maxSessions"));
}

QComboBox* address(QDialog* dialog)
{
    return dialog->findChild<QComboBox*>(QStringLiteral("address"));
}

// Clicks the real button, so the form's own wiring runs. click() emits the signal before it
// returns, which is why tests can check settings and server on the next line, while the dialog
// itself goes later.
void pressSave(QDialog* dialog)
{
    dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
        ->button(QDialogButtonBox::Save)
        ->click();
}

// Port 0 lets the system pick a free port. The probe closes when the function returns, which
// releases the port for the caller; 0 comes back if the probe couldn't listen.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}
} // namespace

class ListenPortTest : public QObject {
    Q_OBJECT

private slots:
    void theDialogIsTheListenPortForm();
    void aFreshInstallationShows8015Unticked();
    void thePortIsTheNumberAtTheStartOfTheText_data();
    void thePortIsTheNumberAtTheStartOfTheText();
    void saveTakesTheLeadingNumberStoresItAndClosesTheDialog();
    void saveOpensTheServerThereAndARestartListensThereAgain();
    void saveInOneOfTwoDialogsAppliesThatOneAndClosesOnlyIt();
    void closingWithoutSaveChangesNothing();
    void switchingListeningOffLeavesALiveSessionWorking();
    void aPortThatCannotBeOpenedIsReportedAndTheValuesKept();
    void theLimitAndTheAddressAreSavedAndApplied_data();
    void theLimitAndTheAddressAreSavedAndApplied();
};

void ListenPortTest::theDialogIsTheListenPortForm()
{
    ListenFixture f;
    QPointer<QDialog> dialog = f.sessions->server.ListenSlot();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("ListenPort"));
    QVERIFY(!dialog->parent());
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->size(), QSize(400, 165));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Listen for Callers"));

    // children() keeps the order in which the widgets were added, so this pins the order of
    // creation too; children that aren't widgets are left out.
    QStringList order;
    for (QObject* child : dialog->children()) {
        if (child->isWidgetType())
            order << child->objectName();
    }
    QCOMPARE(order, QStringList({"portNo", "label", "Enabled", "buttonBox", "maxSessionsLabel",
                                 "maxSessions", "addressLabel", "address"}));

    QCOMPARE(portNo(dialog)->geometry(), QRect(100, 30, 61, 22));
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("label"));
    QCOMPARE(label->geometry(), QRect(50, 30, 55, 21));
    QCOMPARE(label->text(), QStringLiteral("Port"));
    QCOMPARE(label->buddy(), portNo(dialog));
    QCOMPARE(enabled(dialog)->geometry(), QRect(40, 70, 121, 20));
    QCOMPARE(enabled(dialog)->text(), QStringLiteral("Enable Listen"));
    QCOMPARE(enabled(dialog)->layoutDirection(), Qt::RightToLeft);
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QCOMPARE(box->geometry(), QRect(150, 120, 200, 28));
    QCOMPARE(box->standardButtons(),
             QDialogButtonBox::StandardButtons(QDialogButtonBox::Save | QDialogButtonBox::Cancel));
    // Tab goes as the eye reads: the top row, the second row, the buttons.
    QWidget* const tabOrder[] = {portNo(dialog), maxSessions(dialog), enabled(dialog),
                                 address(dialog), box};
    // Each widget is checked against the one after it, four pairs for five widgets, so a failure
    // names the widget where the order breaks.
    for (size_t i = 0; i + 1 < std::size(tabOrder); ++i) {
        QWidget* next = tabOrder[i]->nextInFocusChain();
        // Steps over what Tab would not stop at, and over a widget's own inner parts, such as the
        // line edit inside the spin box; without this an inner part would pass for the next stop.
        while (next->focusPolicy() == Qt::NoFocus || tabOrder[i]->isAncestorOf(next))
            next = next->nextInFocusChain();
        // The button box isn't a stop itself: focus lands on one of its buttons, so a child of the
        // expected widget counts as reaching it.
        QVERIFY2(next == tabOrder[i + 1] || tabOrder[i + 1]->isAncestorOf(next),
                 qPrintable(tabOrder[i]->objectName()));
    }

    // The later settings stand beside the first ones, inside the dialog.
    const QRect inside(QPoint(0, 0), dialog->size());
    for (const char* name : {"maxSessionsLabel", "maxSessions", "addressLabel", "address"}) {
        const QRect place = dialog->findChild<QWidget*>(QLatin1String(name))->geometry();
        QVERIFY2(inside.contains(place), name);
        for (const char* first : {"portNo", "label", "Enabled", "buttonBox"}) {
            const QRect taken = dialog->findChild<QWidget*>(QLatin1String(first))->geometry();
            QVERIFY2(!place.intersects(taken), name);
        }
    }
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("maxSessionsLabel"))->text(),
             QStringLiteral("Max sessions"));
    // Each later label is tied to the box beside it, as a reader of the form expects.
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("maxSessionsLabel"))->buddy(),
             maxSessions(dialog));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("addressLabel"))->buddy(), address(dialog));
    // From 1 up, so a limit that admits nobody can't be entered.
    QCOMPARE(maxSessions(dialog)->minimum(), 1);
    QCOMPARE(maxSessions(dialog)->maximum(), SettingsStore::ListenMaxSessionsLimit);
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("addressLabel"))->text(),
             QStringLiteral("Address"));
    QCOMPARE(address(dialog)->count(), 2);
    QCOMPARE(address(dialog)->itemText(0), QStringLiteral("Every address"));
    QCOMPARE(address(dialog)->itemText(1), QStringLiteral("This machine only"));

    // The values in force when it opened (the fixture listens on port 0).
    QCOMPARE(portNo(dialog)->text(), QStringLiteral("0"));
    QVERIFY(enabled(dialog)->isChecked());
}

void ListenPortTest::aFreshInstallationShows8015Unticked()
{
    // With the store emptied, GetSettings has only its defaults to give: port 8015, listening off,
    // 20 sessions, every address.
    TestSettings::clear();
    SettingsStore settings;
    settings.GetSettings();
    int bells = 1;
    qint32 colour = 1;
    TerminalOutput output(&bells, &colour);
    ListenSessions sessions(settings, output);
    sessions.server.startListening();
    QVERIFY(!sessions.tcpServer.isListening());

    QDialog* dialog = sessions.server.ListenSlot();
    QCOMPARE(portNo(dialog)->text(), QStringLiteral("8015"));
    QVERIFY(!enabled(dialog)->isChecked());
    QCOMPARE(maxSessions(dialog)->value(), 20);
    QCOMPARE(address(dialog)->currentText(), QStringLiteral("Every address"));
}

void ListenPortTest::thePortIsTheNumberAtTheStartOfTheText_data()
{
    QTest::addColumn<QString>("text");
    // An int, not a quint16, because results such as -1 and 70000 lie outside the range of a port
    // and must come through unchanged.
    QTest::addColumn<int>("port");

    QTest::newRow("a blank, the digits 12 and then letters give 12") << " 12abc" << 12;
    QTest::newRow("plain digits are the port") << "8015" << 8015;
    QTest::newRow("leading zeros are just digits") << "00080" << 80;
    // The tab and both blanks are skipped, 80 is read, and the next blank ends the number, so 15
    // plays no part.
    QTest::newRow("tabs and blanks before the number are skipped") << "\t  80 15" << 80;
    QTest::newRow("one plus sign is allowed") << "+123" << 123;
    QTest::newRow("a minus sign makes the number negative") << "-1" << -1;
    // Only one sign is taken; the second stands where a digit should be, so no number is found.
    QTest::newRow("two signs are no number") << "--5" << 0;
    QTest::newRow("a sign alone is no number") << "-" << 0;
    QTest::newRow("a text that starts with a letter gives 0") << "abc12" << 0;
    QTest::newRow("an empty text gives 0") << "" << 0;
    QTest::newRow("a number above 65535 is kept as it is") << "70000" << 70000;
    // The four rows from here stand on both sides of each int limit: the limit itself is kept, and
    // one step beyond gives 0 rather than a clamped or wrapped number.
    QTest::newRow("the largest int is kept") << "2147483647" << std::numeric_limits<int>::max();
    QTest::newRow("the smallest int is kept") << "-2147483648" << std::numeric_limits<int>::min();
    QTest::newRow("one more than the largest int gives 0") << "2147483648" << 0;
    QTest::newRow("one less than the smallest int gives 0") << "-2147483649" << 0;
    QTest::newRow("a number far too long for an int gives 0")
        << "123456789012345678901234567890" << 0;
}

void ListenPortTest::thePortIsTheNumberAtTheStartOfTheText()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QCOMPARE(ListenServer::portFromText(text), port);
}

void ListenPortTest::saveTakesTheLeadingNumberStoresItAndClosesTheDialog()
{
    ListenFixture f;
    QPointer<QDialog> dialog = f.sessions->server.ListenSlot();
    portNo(dialog)->setText(QStringLiteral(" 12abc"));
    // Unticked, so that Save stores port 12 without trying to open it.
    enabled(dialog)->setChecked(false);
    pressSave(dialog);

    QCOMPARE(f.settings.listenPort, 12);
    QVERIFY(!f.settings.listenEnable);
    QVERIFY(!f.sessions->tcpServer.isListening());
    // The dialog is deleted through the event loop, not inside the click, so its going needs a
    // wait; the QPointer turns null when it's gone.
    QTRY_VERIFY(dialog.isNull());
    QVERIFY(f.sessions->server.listenDialogs().isEmpty());

    // A second store read from scratch shows that the values were written out, not just held in
    // f.settings.
    SettingsStore stored;
    stored.GetSettings();
    QCOMPARE(stored.listenPort, 12);
    QVERIFY(!stored.listenEnable);
}

void ListenPortTest::saveOpensTheServerThereAndARestartListensThereAgain()
{
    ListenFixture f;
    const quint16 port = freePort();
    QVERIFY(port != 0);
    QDialog* dialog = f.sessions->server.ListenSlot();
    portNo(dialog)->setText(QString::number(port));
    enabled(dialog)->setChecked(true);
    pressSave(dialog);

    QVERIFY(f.sessions->tcpServer.isListening());
    QCOMPARE(f.sessions->tcpServer.serverPort(), port);
    QCOMPARE(f.sessions->tcpServer.serverAddress(), QHostAddress(QHostAddress::Any));
    QTcpSocket* peer = f.callIn("G4NEW\r\n");
    QVERIFY(peer);
    QCOMPARE(peer->peerPort(), port);

    // Has to come before the second server starts: while the first holds the port, the same one
    // couldn't be opened again.
    f.sessions.reset(); // the program ends
    SettingsStore restarted;
    restarted.GetSettings();
    QCOMPARE(restarted.listenPort, int(port));
    QVERIFY(restarted.listenEnable);
    ListenSessions again(restarted, f.output);
    again.server.startListening();
    QVERIFY(again.tcpServer.isListening());
    QCOMPARE(again.tcpServer.serverPort(), port);
}

void ListenPortTest::saveInOneOfTwoDialogsAppliesThatOneAndClosesOnlyIt()
{
    ListenFixture f;
    QPointer<QDialog> first = f.sessions->server.ListenSlot();
    QPointer<QDialog> second = f.sessions->server.ListenSlot();
    // A second call makes a second dialog rather than bringing the open one forward.
    QVERIFY(first != second);
    portNo(first)->setText(QStringLiteral("4001"));
    enabled(first)->setChecked(false);
    portNo(second)->setText(QStringLiteral("4002"));
    // Both unticked, so saving doesn't depend on ports 4001 and 4002 being free.
    enabled(second)->setChecked(false);

    pressSave(second);
    QCOMPARE(f.settings.listenPort, 4002);
    QTRY_VERIFY(second.isNull());
    QVERIFY(first);
    QVERIFY(first->isVisible());
    // The one left open keeps its own text; the 4002 just saved isn't copied into it.
    QCOMPARE(portNo(first)->text(), QStringLiteral("4001"));
    QCOMPARE(f.sessions->server.listenDialogs(), QList<QDialog*>({first.data()}));

    // Saving the older dialog afterwards replaces 4002 with 4001: the last Save wins, whichever
    // opened first.
    pressSave(first);
    QCOMPARE(f.settings.listenPort, 4001);
    QTRY_VERIFY(first.isNull());
}

void ListenPortTest::closingWithoutSaveChangesNothing()
{
    ListenFixture f;
    // The setting is 0, so the number the system picked has to be taken from the server, to
    // compare at the end.
    const quint16 port = f.port();
    QPointer<QDialog> closed = f.sessions->server.ListenSlot();
    portNo(closed)->setText(QStringLiteral("9999"));
    enabled(closed)->setChecked(false);
    // Three ways out are tried, each after an edit: closing the window, Escape, and the Cancel
    // button.
    closed->close();
    QTRY_VERIFY(closed.isNull());

    QPointer<QDialog> escaped = f.sessions->server.ListenSlot();
    portNo(escaped)->setText(QStringLiteral("9998"));
    QTest::keyClick(escaped, Qt::Key_Escape);
    QTRY_VERIFY(escaped.isNull());

    QPointer<QDialog> cancelled = f.sessions->server.ListenSlot();
    portNo(cancelled)->setText(QStringLiteral("9997"));
    enabled(cancelled)->setChecked(false);
    cancelled->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QTRY_VERIFY(cancelled.isNull());

    QCOMPARE(f.settings.listenPort, 0);
    QVERIFY(f.settings.listenEnable);
    QVERIFY(f.sessions->tcpServer.isListening());
    // Same port as before: with 0 in the settings, a server closed and opened again would most
    // likely have another one.
    QCOMPARE(f.sessions->tcpServer.serverPort(), port);
    QVERIFY(f.sessions->server.listenDialogs().isEmpty());
    SettingsStore stored;
    stored.GetSettings();
    // A fresh store still gives the default, so not even the fixture's own 0 was written.
    QCOMPARE(stored.listenPort, 8015); // nothing was saved
}

void ListenPortTest::switchingListeningOffLeavesALiveSessionWorking()
{
    ListenFixture f;
    const quint16 port = f.port();
    QTcpSocket* peer = f.callIn("G4OLD\r\n");
    QVERIFY(peer);
    CallerWindow* s = f.sessionFor(peer);

    QDialog* dialog = f.sessions->server.ListenSlot();
    enabled(dialog)->setChecked(false);
    pressSave(dialog);
    QVERIFY(!f.sessions->tcpServer.isListening());

    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!late.waitForConnected(5000));

    // Both directions are tried on the old session: a line in from the caller, then a typed line
    // out.
    peer->write("still here\r");
    QTRY_VERIFY(s->view().terminalPane()->toPlainText().contains(QStringLiteral("still here")));
    s->view().inputLine()->setText(QStringLiteral("reply"));
    QTest::keyClick(s->view().inputLine(), Qt::Key_Return);
    // Five letters and the \r that Return adds make 6 bytes.
    QCOMPARE(ListenFixture::readExactly(peer, 6), QByteArray("reply\r"));
    QVERIFY(s->windowTitle().endsWith(QStringLiteral("Call G4OLD")));
}

void ListenPortTest::aPortThatCannotBeOpenedIsReportedAndTheValuesKept()
{
    // Holds the port on every address until holder.close(), so the server's attempts in between
    // fail.
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    const quint16 taken = holder.serverPort();
    // The part of the report known beforehand; the reason after it comes from the system, so it's
    // compared with errorString() and not spelled out.
    const QString failed = QStringLiteral("Listen on port %1 failed: ").arg(taken);

    // At start.
    TestSettings::clear();
    SettingsStore settings;
    settings.GetSettings();
    settings.listenPort = taken;
    settings.listenEnable = true;
    int bells = 1;
    qint32 colour = 1;
    TerminalOutput output(&bells, &colour);
    ListenSessions sessions(settings, output);
    QStringList reports;
    sessions.server.report = [&reports](const QString& line) { reports << line; };
    QVERIFY(!sessions.server.startListening());
    QVERIFY(!sessions.tcpServer.isListening());
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports[0].startsWith(failed), qPrintable(reports[0]));
    const QString reason = reports[0].mid(failed.size());
    QVERIFY(!reason.isEmpty());
    QCOMPARE(reason, sessions.tcpServer.errorString());

    // On Save: reported too, and what the dialog held is saved all the same.
    QPointer<QDialog> dialog = sessions.server.ListenSlot();
    // Saving tries the busy port again, so a second report is due. The 4 sessions show that the
    // other values are stored despite the failure.
    portNo(dialog)->setText(QString::number(taken));
    maxSessions(dialog)->setValue(4);
    pressSave(dialog);
    QCOMPARE(reports.size(), 2);
    QVERIFY(reports[1].startsWith(failed));
    QTRY_VERIFY(dialog.isNull());
    SettingsStore stored;
    stored.GetSettings();
    QCOMPARE(stored.listenPort, int(taken));
    QVERIFY(stored.listenEnable);
    QCOMPARE(stored.listenMaxSessions, 4);

    // Once the port is free, Save opens it and says nothing.
    holder.close();
    dialog = sessions.server.ListenSlot();
    // Nothing is edited: the dialog opens with the saved port, and Save alone is enough to try it
    // again.
    pressSave(dialog);
    QVERIFY(sessions.tcpServer.isListening());
    QCOMPARE(sessions.tcpServer.serverPort(), taken);
    QCOMPARE(reports.size(), 2);
}

void ListenPortTest::theLimitAndTheAddressAreSavedAndApplied_data()
{
    QTest::addColumn<int>("addressItem");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("storedAddress");
    QTest::addColumn<int>("listening"); // a QHostAddress::SpecialAddress
    QTest::addColumn<bool>("secondTurnedAway");

    QTest::newRow("this machine only, one session at most, turns the second caller away")
        << 1 << 1 << "localhost" << int(QHostAddress::LocalHost) << true;
    QTest::newRow("every address, a thousand sessions, takes the second caller")
        << 0 << 1000 << "any" << int(QHostAddress::Any) << false;
}

void ListenPortTest::theLimitAndTheAddressAreSavedAndApplied()
{
    QFETCH(int, addressItem);
    QFETCH(int, limit);
    QFETCH(QString, storedAddress);
    QFETCH(int, listening);
    const QHostAddress listeningAddress{QHostAddress::SpecialAddress(listening)};
    QFETCH(bool, secondTurnedAway);

    ListenFixture f;
    // Starts from the opposite of the choice to be made, so the address check can't pass unless
    // Save applies it. Set before the dialog opens, since it shows the values in force then.
    f.settings.listenAddress = addressItem == 1 ? SettingsStore::ListenAddress::Any
                                                : SettingsStore::ListenAddress::LocalHost;
    QDialog* dialog = f.sessions->server.ListenSlot();
    address(dialog)->setCurrentIndex(addressItem);
    // setValue clamps to the box's range, so the row with 1000 needs ListenMaxSessionsLimit to be
    // at least that.
    maxSessions(dialog)->setValue(limit);
    pressSave(dialog);

    QCOMPARE(f.sessions->tcpServer.serverAddress(), listeningAddress);
    QCOMPARE(f.settings.listenMaxSessions, limit);
    // Read raw from storage: the address is kept as a word, not as the index in the box, so
    // reordering the items doesn't change its meaning.
    QCOMPARE(TestSettings::value("listenAddress").toString(), storedAddress);
    QCOMPARE(TestSettings::value("listenMaxSessions").toInt(), limit);
    QTcpSocket* first = f.callIn("FIRST\r");
    QVERIFY(first);
    QTcpSocket* second = f.dial();
    QVERIFY(second);
    // Even a caller to be turned away gets connected: the refusal is a line of text, after which
    // the server side closes.
    if (secondTurnedAway) {
        QCOMPARE(ListenFixture::readExactly(second, 29),
                 QByteArray("Busy - too many connections\r"));
        QTRY_COMPARE(second->state(), QAbstractSocket::UnconnectedState);
    } else {
        QVERIFY(f.waitForSession(second));
    }
    QCOMPARE(f.windows->windows().size(), secondTurnedAway ? 1 : 2);

    // The next dialog shows them, and a restart listens there again.
    QDialog* again = f.sessions->server.ListenSlot();
    QCOMPARE(address(again)->currentIndex(), addressItem);
    QCOMPARE(maxSessions(again)->value(), limit);
    // The old server goes first, then a new one starts from storage alone. The port was left at
    // the fixture's 0, so only the address is compared.
    f.sessions.reset();
    SettingsStore restarted;
    restarted.GetSettings();
    ListenSessions sessions(restarted, f.output);
    QVERIFY(sessions.server.startListening());
    QCOMPARE(sessions.tcpServer.serverAddress(), listeningAddress);
}

QTEST_MAIN(ListenPortTest)
#include "tst_listenport.moc"
