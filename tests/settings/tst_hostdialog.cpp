// The host configuration dialog on the offscreen platform: what it shows,
// what accepting and cancelling write, and the input it refuses.
#include "FakeCredentialStore.h"
#include "settings/GeneralTab.h"
#include "settings/SettingsStore.h"
#include "settings/TabDialog.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/TestSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

namespace {
struct Rename {
    int index;
    QString name;
};

// A dialog on a store, with the rename callback recorded.
struct Fixture {
    explicit Fixture(CredentialStore* credentials, int host) : store(credentials)
    {
        store.GetSettings();
        store.Hosts[0].params.HostName = "first.example";
        store.Hosts[0].params.Port = 8011;
        store.Hosts[0].params.User = "G8ABC";
        store.Hosts[0].params.Password = "pw";
        store.Hosts[0].params.MonitorField = "1 0 0 0 0 0\r";
        store.Hosts[0].label = QStringLiteral("First node");
        dialog.reset(new TabDialog(store, host, [this](int index, const QString& name) {
            renames.append({index, name});
        }));
    }
    QLineEdit* editor(const char* name) const
    {
        return dialog->findChild<QLineEdit*>(QLatin1String(name));
    }
    QCheckBox* reconnectCheck() const
    {
        return dialog->findChild<QCheckBox*>(QStringLiteral("reconnectCheck"));
    }
    QComboBox* charsetCombo() const
    {
        return dialog->findChild<QComboBox*>(QStringLiteral("charsetCombo"));
    }
    void click(QDialogButtonBox::StandardButton which) const
    {
        dialog->findChild<QDialogButtonBox*>()->button(which)->click();
    }

    SettingsStore store;
    std::unique_ptr<TabDialog> dialog;
    QList<Rename> renames;
};
} // namespace

class TestHostDialog : public QObject {
    Q_OBJECT

private slots:
    void init() { TestSettings::clear(); }

    void newHostShowsEmptyEditors();
    void existingHostFillsEditors();
    void acceptWritesBackRenamesAndSaves_data();
    void acceptWritesBackRenamesAndSaves();
    void acceptWithoutChangeStillSaves();
    void nonAsciiTextComesBackAfterRestart();
    void overlongTextIsCutToTheField();
    void cancelWritesNothing();
    void charsetChoiceComesBackAfterRestart_data();
    void charsetChoiceComesBackAfterRestart();
    void cancelKeepsTheCharset();
    void reconnectChoiceComesBackAfterRestart_data();
    void reconnectChoiceComesBackAfterRestart();
    void cancelKeepsTheReconnectChoice();
    void aPortThatIsNoneIsRefused_data();
    void aPortThatIsNoneIsRefused();
    void separatorInNameOrUserIsRefused_data();
    void separatorInNameOrUserIsRefused();
    void separatorInPasswordNeedsKeychain();
    void theEntrysNameIsStoredOrRefused_data();
    void theEntrysNameIsStoredOrRefused();
    void agwKindComesBackAfterRestart();
    void agwHostNeedsAnAx25Call_data();
    void agwHostNeedsAnAx25Call();
    void missingKindIsANode();

    void eachKindShowsItsFieldsLabelledInOrder_data();
    void eachKindShowsItsFieldsLabelledInOrder();
    void kissEntryTcpPortDefault_data();
    void kissEntryTcpPortDefault();
    void serialDeviceIsKept_data();
    void serialDeviceIsKept();
    void serialWithoutDeviceIsRefused();
    void kissHostNeedsAnAx25Call_data();
    void kissHostNeedsAnAx25Call();
    void acceptStoresTheKissEntry_data();
    void acceptStoresTheKissEntry();
    void tncParameterTakesOnlyAByte_data();
    void tncParameterTakesOnlyAByte();
    void connectedModeFieldsSayWhatTheyTake();
    void acceptStoresTheLinkSetup_data();
    void acceptStoresTheLinkSetup();
    void anInvalidAlsoAnswerCallIsRefused_data();
    void anInvalidAlsoAnswerCallIsRefused();
    void aChangedKindTellsTheFormItShows_data();
    void aChangedKindTellsTheFormItShows();
};

namespace {
constexpr int NodeItem = 0;
constexpr int AgwItem = 1;
constexpr int KissItem = 2;
constexpr int TcpItem = 0;
constexpr int SerialItem = 1;

GeneralTab* pageOf(const TabDialog& dialog)
{
    return dialog.findChild<GeneralTab*>();
}

template <class Widget> Widget* child(QWidget* page, const char* name)
{
    auto* widget = page->findChild<Widget*>(QLatin1String(name));
    Q_ASSERT(widget);
    return widget;
}

// The labels and check boxes shown, in the order the page lays them out,
// those of a group shown among them.
QList<QWidget*> shownInOrder(QLayout* layout)
{
    QList<QWidget*> shown;
    for (int n = 0; n < layout->count(); ++n) {
        QWidget* widget = layout->itemAt(n)->widget();
        if (!widget || widget->isHidden())
            continue;
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget))
            shown << widget;
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            shown << shownInOrder(group->layout());
    }
    return shown;
}

QStringList names(const QList<QWidget*>& widgets)
{
    QStringList result;
    for (QWidget* widget : widgets)
        result << widget->objectName();
    return result;
}

// Every connected-mode setting of an entry, as one line to compare and print.
QString describe(const SettingsStore::LinkSetup& link)
{
    return QStringLiteral("v2.0 only %1, MAXFRAME %2, N2 %3, FRACK %4 s, T3 %5 s, also \"%6\"")
        .arg(link.version20Only ? QStringLiteral("yes") : QStringLiteral("no"))
        .arg(link.window)
        .arg(link.retries)
        .arg(link.frackSeconds)
        .arg(link.t3Seconds)
        .arg(link.alsoAnswer.join(QLatin1Char(',')));
}

SettingsStore::LinkSetup makeLink(bool version20Only, int window, int retries, int frack, int t3,
                                  const QStringList& alsoAnswer)
{
    SettingsStore::LinkSetup link;
    link.version20Only = version20Only;
    link.window = window;
    link.retries = retries;
    link.frackSeconds = frack;
    link.t3Seconds = t3;
    link.alsoAnswer = alsoAnswer;
    return link;
}

// The connected-mode keys entry i has in the file.
QStringList storedLinkKeys(int i)
{
    QStringList keys;
    for (const char* field : {"V20Only", "MaxFrame", "Retries", "Frack", "T3", "AlsoAnswer"})
        if (TestSettings::value(SettingsStore::kissKey(field, i)).isValid())
            keys << SettingsStore::kissKey(field, i);
    return keys;
}

// Sets the page's connected-mode fields to `link`, and types `alsoAnswer`.
void typeLink(GeneralTab* page, const SettingsStore::LinkSetup& link, const QString& alsoAnswer)
{
    child<QCheckBox>(page, "version20Check")->setChecked(link.version20Only);
    child<QSpinBox>(page, "maxFrameSpin")->setValue(link.window);
    child<QSpinBox>(page, "retriesSpin")->setValue(link.retries);
    child<QSpinBox>(page, "frackSpin")->setValue(link.frackSeconds);
    child<QSpinBox>(page, "t3Spin")->setValue(link.t3Seconds);
    QLineEdit* edit = child<QLineEdit>(page, "alsoAnswerEdit");
    edit->clear();
    QTest::keyClicks(edit, alsoAnswer);
}
} // namespace

Q_DECLARE_METATYPE(SettingsStore::LinkSetup)

void TestHostDialog::newHostShowsEmptyEditors()
{
    FakeCredentialStore credentials;
    Fixture f(&credentials, 4);
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Morvane Host Configuration"));
    // The form stands in the dialog: no tab bar of one tab, no pages.
    QVERIFY(!f.dialog->findChild<QTabWidget*>());
    QVERIFY(!f.dialog->findChild<QTabBar*>());
    QVERIFY(!f.dialog->findChild<QStackedWidget*>());
    QVERIFY(pageOf(*f.dialog)->isVisibleTo(f.dialog.get()));

    QStringList labels;
    // What a node entry needs; PACLEN is an AGWPE host's.
    for (QLabel* label : f.dialog->findChildren<QLabel*>())
        if (!label->isHidden())
            labels << label->text();
    QCOMPARE(labels,
             QStringList({"Name (optional, such as Home node):", "Kind:", "Host Name:", "Port:",
                          "User:", "Password:", "Character set:"}));
    QCOMPARE(f.editor("entryNameEdit")->text(), QString());

    QCOMPARE(f.editor("hostNameEdit")->text(), QString());
    // The port is the operator's to type; the field says what it takes.
    QCOMPARE(f.editor("portEdit")->text(), QString());
    QCOMPARE(f.editor("portEdit")->placeholderText(), QStringLiteral("1 to 65535"));
    QCOMPARE(f.editor("userEdit")->text(), QString());
    QCOMPARE(f.editor("passwordEdit")->text(), QString());
    QCOMPARE(f.editor("passwordEdit")->echoMode(), QLineEdit::Password);
    QComboBox* charsets = f.charsetCombo();
    QVERIFY(charsets);
    QStringList choices;
    for (int i = 0; i < charsets->count(); ++i)
        choices << charsets->itemText(i);
    QCOMPARE(choices, QStringList({"UTF-8, else Windows-1252 (Latin-1)",
                                   "UTF-8, else IBM PC (CP437)", "UTF-8 only"}));
    QCOMPARE(charsets->currentIndex(), 0);

    // Typing starts in the host name, not on the tab bar.
    f.dialog->show();
    QCOMPARE(f.dialog->focusWidget(), f.editor("hostNameEdit"));
}

void TestHostDialog::existingHostFillsEditors()
{
    FakeCredentialStore credentials;
    Fixture f(&credentials, 0);
    QCOMPARE(f.editor("entryNameEdit")->text(), QStringLiteral("First node"));
    QCOMPARE(f.editor("hostNameEdit")->text(), QStringLiteral("first.example"));
    QCOMPARE(f.editor("portEdit")->text(), QStringLiteral("8011"));
    QCOMPARE(f.editor("userEdit")->text(), QStringLiteral("G8ABC"));
    QVERIFY(f.editor("passwordEdit")->text() == QStringLiteral("pw"));
}

void TestHostDialog::acceptWritesBackRenamesAndSaves_data()
{
    QTest::addColumn<QString>("portText");
    QTest::addColumn<int>("port");
    QTest::newRow("a plain port") << "8011" << 8011;
    QTest::newRow("white space around the digits is dropped") << " 23 " << 23;
    QTest::newRow("the lowest port") << "1" << 1;
    QTest::newRow("the highest port") << "65535" << 65535;
    QTest::newRow("leading zeros are the same number") << "00023" << 23;
}

void TestHostDialog::acceptWritesBackRenamesAndSaves()
{
    QFETCH(QString, portText);
    QFETCH(int, port);
    FakeCredentialStore credentials;
    Fixture f(&credentials, 3);
    f.editor("hostNameEdit")->setText("gb7xyz.example");
    f.editor("portEdit")->setText(portText);
    f.editor("userEdit")->setText("M0ABC");
    f.editor("passwordEdit")->setText("hunter2");
    f.click(QDialogButtonBox::Ok);

    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    const HostParams& host = f.store.Hosts[3].params;
    QCOMPARE(host.HostName, QByteArray("gb7xyz.example"));
    QCOMPARE(host.Port, port);
    QCOMPARE(host.User, QByteArray("M0ABC"));
    QVERIFY(host.Password == "hunter2");
    QVERIFY(host.MonitorField.isEmpty());
    QCOMPARE(f.renames.size(), 1);
    QCOMPARE(f.renames[0].index, 3);
    QCOMPARE(f.renames[0].name, QStringLiteral("gb7xyz.example"));

    QVERIFY(TestSettings::value(SettingsStore::hostKey(3)).toString() ==
            QStringLiteral("gb7xyz.example|%1|M0ABC||").arg(port));
    QVERIFY(credentials.entries.value(SettingsStore::hostKey(3)) == "hunter2");
    // The other entries are saved as they were.
    QVERIFY(TestSettings::value(SettingsStore::hostKey(0)).toString() ==
            QStringLiteral("first.example|8011|G8ABC||1 0 0 0 0 0\r"));
}

void TestHostDialog::acceptWithoutChangeStillSaves()
{
    FakeCredentialStore credentials;
    Fixture f(&credentials, 0);
    f.click(QDialogButtonBox::Ok);
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(f.renames.size(), 1);
    QCOMPARE(f.renames[0].name, QStringLiteral("first.example"));
    QCOMPARE(f.store.Hosts[0].params.MonitorField, QByteArray("1 0 0 0 0 0\r"));
    QVERIFY(TestSettings::value(SettingsStore::hostKey(0)).toString() ==
            QStringLiteral("first.example|8011|G8ABC||1 0 0 0 0 0\r"));
}

void TestHostDialog::nonAsciiTextComesBackAfterRestart()
{
    const QString name = QStringLiteral("Z\u00fcrich-\u0153ud");
    const QString user = QStringLiteral("J\u00e9r\u00f4me");
    const QString password = QStringLiteral("p\u00e4ss\u20ac");
    FakeCredentialStore credentials;
    {
        Fixture f(&credentials, 5);
        f.editor("hostNameEdit")->setText(name);
        f.editor("portEdit")->setText(QStringLiteral("8010"));
        f.editor("userEdit")->setText(user);
        f.editor("passwordEdit")->setText(password);
        f.click(QDialogButtonBox::Ok);
        QCOMPARE(f.renames.value(0).name, name);
    }
    SettingsStore restarted(&credentials);
    restarted.GetSettings();
    QCOMPARE(QString::fromUtf8(restarted.Hosts[5].params.HostName), name);
    QCOMPARE(QString::fromUtf8(restarted.Hosts[5].params.User), user);
    QVERIFY(QString::fromUtf8(restarted.Hosts[5].params.Password) == password);
}

void TestHostDialog::overlongTextIsCutToTheField()
{
    FakeCredentialStore credentials;
    Fixture f(&credentials, 1);
    // 60 characters of two bytes each: within the editor, beyond the field.
    f.editor("hostNameEdit")->setText(QString(60, QChar(0x00e9)));
    f.editor("portEdit")->setText(QStringLiteral("8010"));
    f.editor("userEdit")->setText(QString(200, QLatin1Char('u')));
    f.click(QDialogButtonBox::Ok);
    QCOMPARE(f.store.Hosts[1].params.HostName, QString(49, QChar(0x00e9)).toUtf8());
    QCOMPARE(f.store.Hosts[1].params.User, QByteArray(HostLimits::User, 'u'));
    QCOMPARE(f.renames.value(0).name, QString(49, QChar(0x00e9)));
}

void TestHostDialog::cancelWritesNothing()
{
    FakeCredentialStore credentials;
    Fixture f(&credentials, 0);
    credentials.resetCounts();
    f.editor("hostNameEdit")->setText("changed");
    f.editor("portEdit")->setText("1");
    f.editor("passwordEdit")->setText("changed");
    f.click(QDialogButtonBox::Cancel);

    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(f.store.Hosts[0].params.HostName, QByteArray("first.example"));
    QCOMPARE(f.store.Hosts[0].params.Port, 8011);
    QVERIFY(f.store.Hosts[0].params.Password == "pw");
    QVERIFY(f.renames.isEmpty());
    QVERIFY(!QFile::exists(SettingsStore::fileName()));
    QCOMPARE(credentials.calls(), 0);
}

void TestHostDialog::charsetChoiceComesBackAfterRestart_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Windows-1252 is stored as windows-1252") << 0 << "windows-1252";
    QTest::newRow("IBM PC is stored as IBM437") << 1 << "IBM437";
    QTest::newRow("UTF-8 only is stored as utf-8") << 2 << "utf-8";
}

void TestHostDialog::charsetChoiceComesBackAfterRestart()
{
    QFETCH(int, choice);
    QFETCH(QString, stored);
    FakeCredentialStore credentials;
    {
        Fixture f(&credentials, 0);
        f.charsetCombo()->setCurrentIndex(choice);
        f.click(QDialogButtonBox::Ok);
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(f.store.Hosts[0].charset, stored.toLatin1());
    }
    QCOMPARE(TestSettings::value(SettingsStore::charsetKey(0)).toString(), stored);
    // The host entry keeps its own format, with nothing added.
    QVERIFY(TestSettings::value(SettingsStore::hostKey(0)).toString() ==
            QStringLiteral("first.example|8011|G8ABC||1 0 0 0 0 0\r"));

    SettingsStore restarted(&credentials);
    restarted.GetSettings();
    QCOMPARE(restarted.Hosts[0].charset, stored.toLatin1());
    TabDialog again(restarted, 0, {});
    auto* combo = again.findChild<QComboBox*>(QStringLiteral("charsetCombo"));
    QVERIFY(combo);
    QCOMPARE(combo->currentIndex(), choice);
}

void TestHostDialog::cancelKeepsTheCharset()
{
    FakeCredentialStore credentials;
    Fixture f(&credentials, 2);
    f.store.Hosts[2].charset = SettingsStore::CharsetIBM437;
    TabDialog dialog(f.store, 2, {});
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("charsetCombo"));
    QCOMPARE(combo->currentIndex(), 1);
    combo->setCurrentIndex(2);
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(f.store.Hosts[2].charset, QByteArray(SettingsStore::CharsetIBM437));
    QVERIFY(!QFile::exists(SettingsStore::fileName()));
}

void TestHostDialog::reconnectChoiceComesBackAfterRestart_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("a ticked box is stored as true") << true;
    QTest::newRow("an unticked box is stored as false") << false;
}

void TestHostDialog::reconnectChoiceComesBackAfterRestart()
{
    QFETCH(bool, ticked);
    FakeCredentialStore credentials;
    {
        Fixture f(&credentials, 0);
        QCheckBox* box = f.reconnectCheck();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Reconnect automatically"));
        QVERIFY(!box->isChecked()); // off until chosen
        // Start from the other state, so the click is what decides.
        f.store.Hosts[0].reconnect = !ticked;
        box->setChecked(!ticked);
        box->click();
        f.click(QDialogButtonBox::Ok);
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(f.store.Hosts[0].reconnect, ticked);
    }
    QCOMPARE(TestSettings::value(SettingsStore::reconnectKey(0)).toString(),
             ticked ? QStringLiteral("true") : QStringLiteral("false"));
    // The host entry keeps its own format, with nothing added.
    QVERIFY(TestSettings::value(SettingsStore::hostKey(0)).toString() ==
            QStringLiteral("first.example|8011|G8ABC||1 0 0 0 0 0\r"));

    SettingsStore restarted(&credentials);
    restarted.GetSettings();
    QCOMPARE(restarted.Hosts[0].reconnect, ticked);
    TabDialog again(restarted, 0, {});
    auto* box = again.findChild<QCheckBox*>(QStringLiteral("reconnectCheck"));
    QVERIFY(box);
    QCOMPARE(box->isChecked(), ticked);
}

void TestHostDialog::cancelKeepsTheReconnectChoice()
{
    FakeCredentialStore credentials;
    Fixture f(&credentials, 2);
    f.store.Hosts[2].reconnect = true;
    TabDialog dialog(f.store, 2, {});
    auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("reconnectCheck"));
    QVERIFY(box);
    QVERIFY(box->isChecked());
    box->click();
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(f.store.Hosts[2].reconnect);
    QVERIFY(!QFile::exists(SettingsStore::fileName()));
}

void TestHostDialog::aPortThatIsNoneIsRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("message");
    const QString range = QStringLiteral("is not a number from 1 to 65535");
    QTest::newRow("a letter O typed for a zero") << NodeItem << "4O659" << range;
    QTest::newRow("a separator and a host name typed in the port")
        << NodeItem << "pipe|host" << range;
    QTest::newRow("digits then letters") << NodeItem << " 23abc" << range;
    QTest::newRow("letters alone") << NodeItem << "abc" << range;
    QTest::newRow("an empty port is asked for") << NodeItem << "" << "Please type the port";
    QTest::newRow("port 0") << NodeItem << "0" << range;
    QTest::newRow("a negative port") << NodeItem << "-5" << range;
    QTest::newRow("a port beyond 65535") << NodeItem << "65536" << range;
    QTest::newRow("a number too large for int") << NodeItem << "99999999999" << range;
    QTest::newRow("an AGWPE server's port beyond 65535") << AgwItem << "80000" << range;
    QTest::newRow("a KISS TNC's TCP port with a letter") << KissItem << "800l" << range;
}

void TestHostDialog::aPortThatIsNoneIsRefused()
{
    QFETCH(int, kind);
    QFETCH(QString, portText);
    QFETCH(QString, message);
    FakeCredentialStore credentials;
    Fixture f(&credentials, 0);
    f.dialog->findChild<QComboBox*>(QStringLiteral("kindCombo"))->setCurrentIndex(kind);
    f.editor("portEdit")->setText(portText);
    MessageBoxCloser closer;
    f.click(QDialogButtonBox::Ok);

    QCOMPARE(closer.texts.size(), 1);
    QVERIFY2(closer.texts[0].contains(message), qPrintable(closer.texts[0]));
    QCOMPARE(f.dialog->result(), 0); // still open: neither accepted nor rejected
    QCOMPARE(f.store.Hosts[0].params.Port, 8011);
    QVERIFY(!f.store.isAx25(0));
    QVERIFY(f.renames.isEmpty());
    QVERIFY(!QFile::exists(SettingsStore::fileName()));

    // Mended, the same dialog accepts.
    f.editor("portEdit")->setText(QStringLiteral("8010"));
    f.click(QDialogButtonBox::Ok);
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(f.store.Hosts[0].params.Port, 8010);
}

void TestHostDialog::separatorInNameOrUserIsRefused_data()
{
    QTest::addColumn<QString>("editorName");
    QTest::newRow("a | in the host name") << "hostNameEdit";
    QTest::newRow("a | in the user") << "userEdit";
}

void TestHostDialog::separatorInNameOrUserIsRefused()
{
    QFETCH(QString, editorName);
    FakeCredentialStore credentials;
    Fixture f(&credentials, 0);
    f.editor(qPrintable(editorName))->setText("a|b");
    MessageBoxCloser closer;
    f.click(QDialogButtonBox::Ok);

    QCOMPARE(closer.texts.size(), 1);
    QVERIFY(closer.texts[0].contains(QLatin1String("cannot contain \"|\"")));
    QCOMPARE(f.dialog->result(), 0); // still open: neither accepted nor rejected
    QCOMPARE(f.store.Hosts[0].params.HostName, QByteArray("first.example"));
    QCOMPARE(f.store.Hosts[0].params.User, QByteArray("G8ABC"));
    QVERIFY(f.renames.isEmpty());
    QVERIFY(!QFile::exists(SettingsStore::fileName()));

    // Mended, the same dialog accepts.
    f.editor(qPrintable(editorName))->setText("ab");
    f.click(QDialogButtonBox::Ok);
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
}

void TestHostDialog::theEntrysNameIsStoredOrRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("label");   // the entry's name afterwards
    QTest::addColumn<QVariant>("stored"); // HostLabel0 in the file
    QTest::newRow("a name typed is kept under its own key")
        << "Club node" << true << "Club node" << QVariant(QStringLiteral("Club node"));
    QTest::newRow("blanks around a name are dropped")
        << "  Club node  " << true << "Club node" << QVariant(QStringLiteral("Club node"));
    QTest::newRow("an emptied name takes the key out") << "" << true << "" << QVariant();
    QTest::newRow("a | in the name is refused and nothing written")
        << "Club|node" << false << "First node" << QVariant();
}

void TestHostDialog::theEntrysNameIsStoredOrRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, label);
    QFETCH(QVariant, stored);
    FakeCredentialStore credentials;
    Fixture f(&credentials, 0);
    f.editor("entryNameEdit")->setText(typed);
    MessageBoxCloser closer;
    f.click(QDialogButtonBox::Ok);
    QCOMPARE(f.dialog->result(), accepted ? int(QDialog::Accepted) : 0);
    QCOMPARE(f.store.Hosts[0].label, label);
    QCOMPARE(TestSettings::value("HostLabel0"), stored);
    if (accepted) {
        QVERIFY(closer.texts.isEmpty());
        return;
    }
    QCOMPARE(closer.texts, QStringList{"The name cannot contain \"|\". Please remove it."});
    QVERIFY(f.renames.isEmpty());
    QVERIFY(!QFile::exists(SettingsStore::fileName()));
    f.dialog->show();
    QCOMPARE(f.dialog->focusWidget(), f.editor("entryNameEdit"));
}

void TestHostDialog::separatorInPasswordNeedsKeychain()
{
    {
        FakeCredentialStore credentials;
        Fixture f(&credentials, 0);
        f.editor("passwordEdit")->setText("pa|ss");
        f.click(QDialogButtonBox::Ok);
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QVERIFY(credentials.entries.value(SettingsStore::hostKey(0)) == "pa|ss");
        QVERIFY(TestSettings::value(SettingsStore::hostKey(0)).toString() ==
                QStringLiteral("first.example|8011|G8ABC||1 0 0 0 0 0\r"));
    }
    TestSettings::clear();
    {
        FakeCredentialStore credentials;
        credentials.available = false;
        Fixture f(&credentials, 0);
        f.editor("passwordEdit")->setText("pa|ss");
        MessageBoxCloser closer;
        f.click(QDialogButtonBox::Ok);
        QCOMPARE(closer.texts.size(), 1);
        QVERIFY(closer.texts[0].contains(QLatin1String("no keychain is available")));
        QVERIFY(!closer.texts[0].contains(QLatin1String("pa|ss")));
        QCOMPARE(f.dialog->result(), 0);
        QVERIFY(f.store.Hosts[0].params.Password == "pw");
        QVERIFY(f.renames.isEmpty());
        QVERIFY(!QFile::exists(SettingsStore::fileName()));
    }
}

void TestHostDialog::agwKindComesBackAfterRestart()
{
    FakeCredentialStore credentials;
    {
        Fixture f(&credentials, 0);
        auto* kind = f.dialog->findChild<QComboBox*>(QStringLiteral("kindCombo"));
        auto* paclen = f.dialog->findChild<QSpinBox*>(QStringLiteral("paclenSpin"));
        QVERIFY(paclen->isHidden());
        kind->setCurrentIndex(1);
        QVERIFY(!paclen->isHidden());
        QVERIFY(f.dialog->findChild<QLabel*>(QStringLiteral("userLabel"))
                    ->text()
                    .contains(QLatin1String("My call")));
        paclen->setValue(200);
        f.editor("userEdit")->setText(QStringLiteral(" g4abc-7 "));
        f.click(QDialogButtonBox::Ok);
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    }
    QCOMPARE(TestSettings::value(SettingsStore::kindKey(0)).toString(), QStringLiteral("agw"));
    QCOMPARE(TestSettings::value(SettingsStore::paclenKey(0)).toInt(), 200);
    // The entry keeps its format; the call is stored as it goes on the air.
    QCOMPARE(TestSettings::value(SettingsStore::hostKey(0)).toString(),
             QStringLiteral("first.example|8011|G4ABC-7||1 1 1 0 0 0"));
    SettingsStore restarted(&credentials);
    restarted.GetSettings();
    QVERIFY(restarted.isAgw(0));
    QCOMPARE(restarted.Hosts[0].paclen, 200);
    TabDialog again(restarted, 0, {});
    QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("kindCombo"))->currentIndex(), 1);
    QCOMPARE(again.findChild<QSpinBox*>(QStringLiteral("paclenSpin"))->value(), 200);
}

void TestHostDialog::agwHostNeedsAnAx25Call_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("message");
    QTest::newRow("an empty call is asked for") << QString() << "An AX.25 call is needed";
    QTest::newRow("seven letters are too many") << "ABCDEFG"
                                                << "one to six letters";
    QTest::newRow("a dot is no letter") << "G4.BC"
                                        << "one to six letters";
    QTest::newRow("SSID 16 is beyond 15") << "G4ABC-16"
                                          << "from 0 to 15";
    QTest::newRow("a dash without an SSID") << "G4ABC-"
                                            << "from 0 to 15";
    QTest::newRow("an SSID of letters") << "G4ABC-X"
                                        << "from 0 to 15";
}

void TestHostDialog::agwHostNeedsAnAx25Call()
{
    QFETCH(QString, call);
    QFETCH(QString, message);
    FakeCredentialStore credentials;
    Fixture f(&credentials, 0);
    f.dialog->findChild<QComboBox*>(QStringLiteral("kindCombo"))->setCurrentIndex(1);
    f.editor("userEdit")->setText(call);
    MessageBoxCloser closer;
    f.click(QDialogButtonBox::Ok);
    QCOMPARE(closer.texts.size(), 1);
    QVERIFY2(closer.texts[0].contains(message), qPrintable(closer.texts[0]));
    QCOMPARE(f.dialog->result(), 0);
    QVERIFY(!f.store.isAgw(0));
    // A call that is one is taken.
    f.editor("userEdit")->setText(QStringLiteral("G4ABC-15"));
    f.click(QDialogButtonBox::Ok);
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QVERIFY(f.store.isAgw(0));
}

void TestHostDialog::missingKindIsANode()
{
    TestSettings::setValue(SettingsStore::hostKey(3), QStringLiteral("node.example|23|G8ABC||"));
    TestSettings::setValue(SettingsStore::kindKey(4), QStringLiteral("something else"));
    TestSettings::setValue(SettingsStore::paclenKey(4), 5000);
    SettingsStore store;
    store.GetSettings();
    QVERIFY(!store.isAgw(3));
    QVERIFY(!store.isAgw(4));
    QCOMPARE(store.Hosts[3].paclen, SettingsStore::DefaultPaclen);
    QCOMPARE(store.Hosts[4].paclen, SettingsStore::MaxPaclen);
    QCOMPARE(store.Hosts[3].params.HostName, QByteArray("node.example"));
}
void TestHostDialog::eachKindShowsItsFieldsLabelledInOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("connection");
    QTest::addColumn<QStringList>("shown"); // labels and check boxes

    // A KISS TNC's connected mode, in its group after the TNC parameters.
    const QStringList linkGroup{"version20Check", "maxFrameLabel", "retriesLabel",
                                "frackLabel",     "t3Label",       "alsoAnswerLabel"};
    QTest::newRow("a node shows its address, user and password")
        << NodeItem << TcpItem
        << QStringList{"entryNameLabel", "kindLabel",     "hostNameLabel", "portLabel",     "userLabel",
                       "passwordLabel", "charsetLabel",  "reconnectCheck"};
    QTest::newRow("an AGWPE server adds PACLEN")
        << AgwItem << TcpItem
        << QStringList{"entryNameLabel", "kindLabel",     "hostNameLabel", "portLabel",    "userLabel",
                       "passwordLabel", "paclenLabel",   "charsetLabel", "reconnectCheck"};
    QTest::newRow("a KISS TNC over TCP shows its address, KISS port, TNC parameters and "
                  "connected mode")
        << KissItem << TcpItem
        << QStringList{"entryNameLabel", "kindLabel",        "connectionLabel", "hostNameLabel", "portLabel",
                       "kissPortLabel",    "userLabel",       "paclenLabel",   "txDelayLabel",
                       "persistenceLabel", "slotTimeLabel"} +
               linkGroup + QStringList{"charsetLabel", "reconnectCheck"};
    QTest::newRow("a KISS TNC on a serial port shows the device and speed, no address")
        << KissItem << SerialItem
        << QStringList{"entryNameLabel", "kindLabel",        "connectionLabel", "deviceLabel", "baudLabel",
                       "kissPortLabel",    "userLabel",       "paclenLabel", "txDelayLabel",
                       "persistenceLabel", "slotTimeLabel"} +
               linkGroup + QStringList{"charsetLabel", "reconnectCheck"};
}

void TestHostDialog::eachKindShowsItsFieldsLabelledInOrder()
{
    QFETCH(int, kind);
    QFETCH(int, connection);
    QFETCH(QStringList, shown);

    FakeCredentialStore credentials;
    Fixture f(&credentials, 0);
    GeneralTab* page = pageOf(*f.dialog);
    QVERIFY(page);
    QCOMPARE(child<QComboBox>(page, "kindCombo")->count(), 3);
    QCOMPARE(
        child<QComboBox>(page, "kindCombo")->itemText(KissItem),
        QStringLiteral("KISS TNC (Direwolf's KISS port, a TNC on a serial or Bluetooth port)"));
    child<QComboBox>(page, "kindCombo")->setCurrentIndex(kind);
    child<QComboBox>(page, "connectionCombo")->setCurrentIndex(connection);
    const QList<QWidget*> widgets = shownInOrder(page->layout());
    QCOMPARE(names(widgets), shown);
    QCOMPARE(child<QGroupBox>(page, "linkGroup")->isHidden(), kind != KissItem);

    // Every field shown has its label as buddy and is named as the label reads;
    // every field hidden goes with its label. A check box names itself.
    QList<QWidget*> fields;
    for (QWidget* widget : widgets) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (!label) {
            fields << widget;
            continue;
        }
        QWidget* field = label->buddy();
        QVERIFY2(field, qPrintable(label->objectName()));
        QVERIFY2(!field->isHidden(), qPrintable(field->objectName()));
        QString name = label->text();
        name.chop(1);
        QCOMPARE(field->accessibleName(), name);
        fields << field;
    }
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->isHidden())
            QVERIFY2(label->buddy() && label->buddy()->isHidden(), qPrintable(label->objectName()));

    // Tab goes through the fields in the order they are shown.
    QList<QWidget*> chain;
    QWidget* widget = child<QLineEdit>(page, "entryNameEdit");
    do {
        if (fields.contains(widget) && widget->isVisibleTo(page) &&
            (widget->focusPolicy() & Qt::TabFocus))
            chain << widget;
        widget = widget->nextInFocusChain();
    } while (widget != child<QLineEdit>(page, "entryNameEdit"));
    QCOMPARE(names(chain), names(fields));
}

void TestHostDialog::kissEntryTcpPortDefault_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QString>("port");
    QTest::newRow("a new KISS entry listens on 8001, as Direwolf's KISS port")
        << 4 << QList<int>{KissItem} << "8001";
    QTest::newRow("a new entry first made AGWPE then KISS listens on 8001")
        << 4 << QList<int>{AgwItem, KissItem} << "8001";
    QTest::newRow("a new entry first made KISS then AGWPE listens on 8000")
        << 4 << QList<int>{KissItem, AgwItem} << "8000";
    QTest::newRow("an entry with its own port keeps it") << 0 << QList<int>{KissItem} << "8011";
}

void TestHostDialog::kissEntryTcpPortDefault()
{
    QFETCH(int, host);
    QFETCH(QList<int>, kinds);
    QFETCH(QString, port);
    FakeCredentialStore credentials;
    Fixture f(&credentials, host);
    for (int kind : kinds)
        f.dialog->findChild<QComboBox*>(QStringLiteral("kindCombo"))->setCurrentIndex(kind);
    QCOMPARE(f.editor("portEdit")->text(), port);
    QVERIFY(!f.editor("portEdit")->isHidden());
    QCOMPARE(f.dialog->findChild<QLabel*>(QStringLiteral("portLabel"))->text(),
             kinds.last() == KissItem ? QStringLiteral("KISS TCP port (usually 8001):")
                                      : QStringLiteral("AGWPE port (usually 8000):"));
}

void TestHostDialog::serialDeviceIsKept_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("device");
    QTest::newRow("a typed path is kept as typed") << true << "/dev/rfcomm7";
    QTest::newRow("a listed device shown with its description is kept as its path")
        << false << "/dev/ttyTEST3";
}

void TestHostDialog::serialDeviceIsKept()
{
    QFETCH(bool, typed);
    QFETCH(QString, device);
    FakeCredentialStore credentials;
    {
        Fixture f(&credentials, 6);
        GeneralTab* page = pageOf(*f.dialog);
        page->addSerialDevice(QStringLiteral("/dev/ttyTEST3"), QStringLiteral("Test UART"));
        child<QComboBox>(page, "kindCombo")->setCurrentIndex(KissItem);
        child<QComboBox>(page, "connectionCombo")->setCurrentIndex(SerialItem);
        QComboBox* devices = child<QComboBox>(page, "deviceCombo");
        QVERIFY(devices->isEditable());
        const int listed = devices->findData(QStringLiteral("/dev/ttyTEST3"));
        QVERIFY(listed >= 0);
        QCOMPARE(devices->itemText(listed), QStringLiteral("/dev/ttyTEST3 (Test UART)"));
        if (typed) {
            devices->lineEdit()->clear();
            QTest::keyClicks(devices->lineEdit(), device);
            // Enter in the field adds nothing to the list.
            const int count = devices->count();
            QTest::keyClick(devices->lineEdit(), Qt::Key_Return);
            QCOMPARE(devices->count(), count);
        } else {
            devices->setCurrentIndex(listed);
        }
        f.editor("userEdit")->setText(QStringLiteral("G4ABC"));
        f.click(QDialogButtonBox::Ok);
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(f.store.Hosts[6].kiss.device, device);
        // The entry is named by its device: it is in use, and its menus say where.
        QCOMPARE(f.store.Hosts[6].params.HostName, device.toUtf8());
        QCOMPARE(f.renames.value(0).name, device);
    }
    QCOMPARE(TestSettings::value(SettingsStore::kissKey("Device", 6)).toString(), device);
    SettingsStore restarted(&credentials);
    restarted.GetSettings();
    TabDialog again(restarted, 6, {});
    GeneralTab* page = pageOf(again);
    QCOMPARE(child<QComboBox>(page, "connectionCombo")->currentIndex(), SerialItem);
    QCOMPARE(page->kissTnc().device, device);
    if (typed)
        QCOMPARE(child<QComboBox>(page, "deviceCombo")->currentText(), device);
    // Typing starts in the device, the first field such an entry shows.
    again.show();
    QComboBox* devices = child<QComboBox>(page, "deviceCombo");
    QVERIFY(again.focusWidget() == devices || again.focusWidget() == devices->lineEdit());
}

void TestHostDialog::serialWithoutDeviceIsRefused()
{
    FakeCredentialStore credentials;
    Fixture f(&credentials, 6);
    GeneralTab* page = pageOf(*f.dialog);
    child<QComboBox>(page, "kindCombo")->setCurrentIndex(KissItem);
    child<QComboBox>(page, "connectionCombo")->setCurrentIndex(SerialItem);
    child<QComboBox>(page, "deviceCombo")->setEditText(QStringLiteral("  "));
    f.editor("userEdit")->setText(QStringLiteral("G4ABC"));
    MessageBoxCloser closer;
    f.click(QDialogButtonBox::Ok);
    QCOMPARE(closer.texts.size(), 1);
    QVERIFY2(closer.texts[0].contains(QLatin1String("serial device")), qPrintable(closer.texts[0]));
    QCOMPARE(f.dialog->result(), 0);
    QVERIFY(f.store.Hosts[6].params.isFree());
    QVERIFY(!QFile::exists(SettingsStore::fileName()));
}

void TestHostDialog::kissHostNeedsAnAx25Call_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("message");
    QTest::newRow("an empty call is asked for") << QString() << "An AX.25 call is needed";
    QTest::newRow("seven letters are too many") << "ABCDEFG"
                                                << "one to six letters";
    QTest::newRow("SSID 16 is beyond 15") << "G4ABC-16"
                                          << "from 0 to 15";
}

void TestHostDialog::kissHostNeedsAnAx25Call()
{
    QFETCH(QString, call);
    QFETCH(QString, message);
    FakeCredentialStore credentials;
    Fixture f(&credentials, 0);
    f.dialog->findChild<QComboBox*>(QStringLiteral("kindCombo"))->setCurrentIndex(KissItem);
    QCOMPARE(f.dialog->findChild<QLabel*>(QStringLiteral("userLabel"))->text(),
             QStringLiteral("My call (AX.25, such as G4ABC-7):"));
    f.editor("userEdit")->setText(call);
    MessageBoxCloser closer;
    f.click(QDialogButtonBox::Ok);
    QCOMPARE(closer.texts.size(), 1);
    QVERIFY2(closer.texts[0].contains(message), qPrintable(closer.texts[0]));
    QCOMPARE(f.dialog->result(), 0);
    QVERIFY(!f.store.isKiss(0));
    QVERIFY(!QFile::exists(SettingsStore::fileName()));
    // A call that is one is taken, as it goes on the air.
    f.editor("userEdit")->setText(QStringLiteral(" g4abc-15 "));
    f.click(QDialogButtonBox::Ok);
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QVERIFY(f.store.isKiss(0));
    QCOMPARE(f.store.Hosts[0].params.User, QByteArray("G4ABC-15"));
}

void TestHostDialog::acceptStoresTheKissEntry_data()
{
    QTest::addColumn<int>("connection");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("baudIndex");
    QTest::addColumn<int>("kissPort");
    QTest::addColumn<QStringList>("tncTexts");
    QTest::addColumn<QString>("hostValue");
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("over TCP with every TNC parameter")
        << TcpItem << QString() << 3 << 0 << QStringList{"30", "63", "10"}
        << "first.example|8011|G4ABC-7||1 1 1 0 0 0"
        << QStringList{"HostBaud0", "HostKissPort0", "HostTxDelay0", "HostPersistence0",
                       "HostSlotTime0"};
    QTest::newRow("on a serial port at 1200 baud, KISS port 2, no TNC parameter sent")
        << SerialItem << "/dev/ttyUSB0" << 0 << 2 << QStringList{"", "", ""}
        << "/dev/ttyUSB0|8011|G4ABC-7||1 1 1 0 0 0"
        << QStringList{"HostDevice0", "HostBaud0", "HostKissPort0"};
    QTest::newRow("on a serial port at 115200 baud with persistence alone")
        << SerialItem << "/dev/rfcomm0" << 7 << 15 << QStringList{"", "255", ""}
        << "/dev/rfcomm0|8011|G4ABC-7||1 1 1 0 0 0"
        << QStringList{"HostDevice0", "HostBaud0", "HostKissPort0", "HostPersistence0"};
}

void TestHostDialog::acceptStoresTheKissEntry()
{
    QFETCH(int, connection);
    QFETCH(QString, device);
    QFETCH(int, baudIndex);
    QFETCH(int, kissPort);
    QFETCH(QStringList, tncTexts);
    QFETCH(QString, hostValue);
    QFETCH(QStringList, keys);

    FakeCredentialStore credentials;
    SettingsStore::KissTnc chosen;
    {
        // Entry 0 is a node with a password; it becomes a KISS TNC.
        Fixture f(&credentials, 0);
        GeneralTab* page = pageOf(*f.dialog);
        child<QComboBox>(page, "kindCombo")->setCurrentIndex(KissItem);
        child<QComboBox>(page, "connectionCombo")->setCurrentIndex(connection);
        child<QComboBox>(page, "deviceCombo")->setEditText(device);
        child<QComboBox>(page, "baudCombo")->setCurrentIndex(baudIndex);
        child<QSpinBox>(page, "kissPortSpin")->setValue(kissPort);
        QLineEdit* tnc[] = {child<QLineEdit>(page, "txDelayEdit"),
                            child<QLineEdit>(page, "persistenceEdit"),
                            child<QLineEdit>(page, "slotTimeEdit")};
        for (int n = 0; n < 3; ++n) {
            QCOMPARE(tnc[n]->placeholderText(), QStringLiteral("not sent"));
            tnc[n]->clear();
            QTest::keyClicks(tnc[n], tncTexts[n]);
            QCOMPARE(tnc[n]->text(), tncTexts[n]);
        }
        child<QSpinBox>(page, "paclenSpin")->setValue(64);
        f.editor("userEdit")->setText(QStringLiteral("g4abc-7"));
        chosen = page->kissTnc();
        f.click(QDialogButtonBox::Ok);
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QVERIFY(f.store.isKiss(0));
        QVERIFY(f.store.Hosts[0].kiss == chosen);
        QCOMPARE(chosen.device, device);
        QCOMPARE(chosen.baud, SettingsStore::StandardBauds[size_t(baudIndex)]);
        QCOMPARE(chosen.port, kissPort);
        QCOMPARE(chosen.persistence.has_value(), !tncTexts[1].isEmpty());
        // A KISS TNC asks for no password: the old one goes.
        QVERIFY(f.store.Hosts[0].params.Password.isEmpty());
    }
    QCOMPARE(TestSettings::value(SettingsStore::kindKey(0)).toString(), QStringLiteral("kiss"));
    QCOMPARE(TestSettings::value(SettingsStore::paclenKey(0)).toInt(), 64);
    QVERIFY(TestSettings::value(SettingsStore::hostKey(0)).toString() == hostValue);
    QVERIFY(!credentials.entries.contains(SettingsStore::hostKey(0)));
    QStringList stored;
    for (const char* field : {"Device", "Baud", "KissPort", "TxDelay", "Persistence", "SlotTime"})
        if (TestSettings::value(SettingsStore::kissKey(field, 0)).isValid())
            stored << SettingsStore::kissKey(field, 0);
    QCOMPARE(stored, keys);

    // Opened again, the dialog shows what was chosen.
    SettingsStore restarted(&credentials);
    restarted.GetSettings();
    TabDialog again(restarted, 0, {});
    GeneralTab* page = pageOf(again);
    QCOMPARE(child<QComboBox>(page, "kindCombo")->currentIndex(), KissItem);
    QCOMPARE(child<QComboBox>(page, "connectionCombo")->currentIndex(), connection);
    QCOMPARE(child<QComboBox>(page, "baudCombo")->currentIndex(), baudIndex);
    QCOMPARE(child<QSpinBox>(page, "kissPortSpin")->value(), kissPort);
    QCOMPARE(child<QLineEdit>(page, "txDelayEdit")->text(), tncTexts[0]);
    QCOMPARE(child<QLineEdit>(page, "persistenceEdit")->text(), tncTexts[1]);
    QCOMPARE(child<QLineEdit>(page, "slotTimeEdit")->text(), tncTexts[2]);
    QCOMPARE(child<QSpinBox>(page, "paclenSpin")->value(), 64);
    QVERIFY(page->kissTnc() == chosen);
}

void TestHostDialog::tncParameterTakesOnlyAByte_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value"); // -1: not sent
    QTest::newRow("255 is taken") << "255" << "255" << 255;
    QTest::newRow("0 is taken") << "0" << "0" << 0;
    QTest::newRow("the digit that would make 256 is refused") << "256" << "25" << 25;
    QTest::newRow("the digit that would make 300 is refused") << "300" << "30" << 30;
    QTest::newRow("a leading zero takes no more digits") << "007" << "0" << 0;
    QTest::newRow("a minus sign is refused") << "-5" << "5" << 5;
    QTest::newRow("letters are refused") << "ab" << "" << -1;
}

void TestHostDialog::tncParameterTakesOnlyAByte()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, value);
    FakeCredentialStore credentials;
    Fixture f(&credentials, 0);
    GeneralTab* page = pageOf(*f.dialog);
    child<QComboBox>(page, "kindCombo")->setCurrentIndex(KissItem);
    for (const char* name : {"txDelayEdit", "persistenceEdit", "slotTimeEdit"}) {
        QLineEdit* edit = child<QLineEdit>(page, name);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
    }
    const SettingsStore::KissTnc tnc = page->kissTnc();
    QCOMPARE(tnc.txDelay.value_or(-1), value);
    QCOMPARE(tnc.persistence.value_or(-1), value);
    QCOMPARE(tnc.slotTime.value_or(-1), value);
}

void TestHostDialog::connectedModeFieldsSayWhatTheyTake()
{
    FakeCredentialStore credentials;
    Fixture f(&credentials, 4);
    GeneralTab* page = pageOf(*f.dialog);
    child<QComboBox>(page, "kindCombo")->setCurrentIndex(KissItem);
    QCOMPARE(child<QGroupBox>(page, "linkGroup")->title(), QStringLiteral("Connected mode"));
    auto* version20 = child<QCheckBox>(page, "version20Check");
    QCOMPARE(version20->text(), QStringLiteral("AX.25 v2.0 only (SABM, no XID)"));
    QVERIFY(!version20->isChecked());

    struct Spin {
        const char* name;
        const char* label;
        int minimum, maximum, value;
        const char* shown; // the text at the new entry's value
        const char* when;  // what the tool tip says to change it for
    };
    const Spin spins[] = {
        {"maxFrameSpin", "Frames out (MAXFRAME):", 0, SettingsStore::MaxWindow, 0, "Default",
         "busy or lossy channel"},
        {"retriesSpin", "Retries (N2):", 1, SettingsStore::MaxRetries, 10, "10", "noisy path"},
        {"frackSpin", "FRACK (T1):", 1, SettingsStore::MaxFrack, 3, "3 s", "slow digipeaters"},
        {"t3Spin", "Link check (T3):", 10, SettingsStore::MaxT3, 300, "300 s", "busy channel"},
    };
    for (const Spin& expected : spins) {
        auto* spin = child<QSpinBox>(page, expected.name);
        QCOMPARE(spin->minimum(), expected.minimum);
        QCOMPARE(spin->maximum(), expected.maximum);
        QCOMPARE(spin->value(), expected.value);
        QCOMPARE(spin->text(), QString::fromLatin1(expected.shown));
        QVERIFY2(spin->toolTip().contains(QLatin1String(expected.when)), expected.name);
        auto* label =
            page->findChild<QLabel*>(QString::fromLatin1(expected.name)
                                         .replace(QLatin1String("Spin"), QLatin1String("Label")));
        QVERIFY(label);
        QCOMPARE(label->text(), QString::fromLatin1(expected.label));
    }
    // A window of 1 is a number again; 0 alone reads "Default".
    child<QSpinBox>(page, "maxFrameSpin")->setValue(1);
    QCOMPARE(child<QSpinBox>(page, "maxFrameSpin")->text(), QStringLiteral("1"));
    QVERIFY(version20->toolTip().contains(QLatin1String("SABME with DM")));

    QLineEdit* alsoAnswer = child<QLineEdit>(page, "alsoAnswerEdit");
    QVERIFY(alsoAnswer->text().isEmpty());
    QCOMPARE(alsoAnswer->placeholderText(),
             QStringLiteral("other SSIDs, such as G4ABC-1, G4ABC-2"));
    QVERIFY(alsoAnswer->toolTip().contains(QLatin1String("at most 8")));
    QCOMPARE(child<QLabel>(page, "alsoAnswerLabel")->text(), QStringLiteral("Also answer:"));
}

void TestHostDialog::acceptStoresTheLinkSetup_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<SettingsStore::LinkSetup>("typed");
    QTest::addColumn<QString>("alsoAnswer");
    QTest::addColumn<SettingsStore::LinkSetup>("link");
    QTest::addColumn<QStringList>("keys");

    const SettingsStore::LinkSetup defaults;
    const SettingsStore::LinkSetup changed = makeLink(true, 2, 5, 8, 120, {});
    QTest::newRow("a KISS TNC with every setting changed")
        << KissItem << changed << "g4abc-1, G4ABC-2"
        << makeLink(true, 2, 5, 8, 120, {"G4ABC-1", "G4ABC-2"})
        << QStringList{"HostV20Only0", "HostMaxFrame0", "HostRetries0",
                       "HostFrack0",   "HostT30",       "HostAlsoAnswer0"};
    QTest::newRow("a KISS TNC at the ends of the ranges")
        << KissItem << makeLink(false, 127, 30, 30, 3600, {}) << ""
        << makeLink(false, 127, 30, 30, 3600, {})
        << QStringList{"HostMaxFrame0", "HostRetries0", "HostFrack0", "HostT30"};
    QTest::newRow("blanks alone separate the calls, and a repeat counts once")
        << KissItem << defaults << " G4ABC-1  g4abc-2 G4ABC-1 "
        << makeLink(false, 0, 10, 3, 300, {"G4ABC-1", "G4ABC-2"}) << QStringList{"HostAlsoAnswer0"};
    QTest::newRow("eight calls and a repeat are eight")
        << KissItem << defaults << "A1,A2,A3,A4,A5,A6,A7,A8,a1"
        << makeLink(false, 0, 10, 3, 300, {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"})
        << QStringList{"HostAlsoAnswer0"};
    QTest::newRow("a KISS TNC left at the defaults stores nothing")
        << KissItem << defaults << "" << defaults << QStringList();
    QTest::newRow("an AGWPE server keeps none, and its hidden Also answer is not asked about")
        << AgwItem << changed << "G4.BC" << defaults << QStringList();
    QTest::newRow("a node alike") << NodeItem << changed << "G4ABC-1" << defaults << QStringList();
}

void TestHostDialog::acceptStoresTheLinkSetup()
{
    QFETCH(int, kind);
    QFETCH(SettingsStore::LinkSetup, typed);
    QFETCH(QString, alsoAnswer);
    QFETCH(SettingsStore::LinkSetup, link);
    QFETCH(QStringList, keys);

    FakeCredentialStore credentials;
    {
        Fixture f(&credentials, 0);
        GeneralTab* page = pageOf(*f.dialog);
        child<QComboBox>(page, "kindCombo")->setCurrentIndex(kind);
        typeLink(page, typed, alsoAnswer);
        f.editor("userEdit")->setText(QStringLiteral("G4ABC-7"));
        f.click(QDialogButtonBox::Ok);
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(describe(f.store.Hosts[0].link), describe(link));
    }
    QCOMPARE(storedLinkKeys(0), keys);

    // Opened again, the dialog shows what was stored.
    SettingsStore restarted(&credentials);
    restarted.GetSettings();
    QCOMPARE(describe(restarted.Hosts[0].link), describe(link));
    TabDialog again(restarted, 0, {});
    GeneralTab* page = pageOf(again);
    QCOMPARE(describe(page->linkSetup()), describe(link));
    QCOMPARE(child<QLineEdit>(page, "alsoAnswerEdit")->text(),
             link.alsoAnswer.join(QStringLiteral(", ")));
}

void TestHostDialog::anInvalidAlsoAnswerCallIsRefused_data()
{
    QTest::addColumn<QString>("alsoAnswer");
    QTest::addColumn<QString>("message");
    QTest::newRow("a dot is no letter")
        << "G4ABC-1, G4.BC"
        << "\"G4.BC\" is not an AX.25 call: it takes one to six letters";
    QTest::newRow("SSID 16 is beyond 15") << "G4ABC-16"
                                          << "\"G4ABC-16\" is not an AX.25 call";
    QTest::newRow("seven letters are too many") << "G4ABC-1,G4ABCDE"
                                                << "one to six letters";
    QTest::newRow("a dash without an SSID") << "G4ABC-"
                                            << "from 0 to 15";
    QTest::newRow("a | does not belong in a call") << "G4ABC-1|G4ABC-2"
                                              << "\"G4ABC-1|G4ABC-2\" is not an AX.25 call";
    QTest::newRow("nine calls are more than are kept") << "A1,A2,A3,A4,A5,A6,A7,A8,A9"
                                                       << "at most 8 calls, and 9 are typed";
}

void TestHostDialog::anInvalidAlsoAnswerCallIsRefused()
{
    QFETCH(QString, alsoAnswer);
    QFETCH(QString, message);
    FakeCredentialStore credentials;
    Fixture f(&credentials, 0);
    GeneralTab* page = pageOf(*f.dialog);
    child<QComboBox>(page, "kindCombo")->setCurrentIndex(KissItem);
    typeLink(page, makeLink(true, 2, 5, 8, 120, {}), alsoAnswer);
    f.editor("userEdit")->setText(QStringLiteral("G4ABC"));
    f.dialog->show();
    MessageBoxCloser closer;
    f.click(QDialogButtonBox::Ok);

    QCOMPARE(closer.texts.size(), 1);
    QVERIFY2(closer.texts[0].startsWith(QLatin1String("Also answer")), qPrintable(closer.texts[0]));
    QVERIFY2(closer.texts[0].contains(message), qPrintable(closer.texts[0]));
    QCOMPARE(f.dialog->result(), 0); // still open: neither accepted nor rejected
    // Nothing is stored, and the field to mend has the focus.
    QVERIFY(!f.store.isKiss(0));
    QCOMPARE(describe(f.store.Hosts[0].link), describe(SettingsStore::LinkSetup()));
    QVERIFY(f.renames.isEmpty());
    QVERIFY(!QFile::exists(SettingsStore::fileName()));
    QCOMPARE(f.dialog->focusWidget(), child<QLineEdit>(page, "alsoAnswerEdit"));

    // Mended, the same dialog accepts.
    child<QLineEdit>(page, "alsoAnswerEdit")->setText(QStringLiteral("g4abc-1"));
    f.click(QDialogButtonBox::Ok);
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(describe(f.store.Hosts[0].link), describe(makeLink(true, 2, 5, 8, 120, {"G4ABC-1"})));
}

void TestHostDialog::aChangedKindTellsTheFormItShows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("named");
    QTest::newRow("to an AGWPE server: its fields are told") << 1 << "AGWPE server";
    QTest::newRow("to a KISS TNC: its fields are told") << 2 << "KISS TNC";
}

void TestHostDialog::aChangedKindTellsTheFormItShows()
{
    QFETCH(int, kind);
    QFETCH(QString, named);
    FakeCredentialStore credentials;
    Fixture f(&credentials, 0);
    QStringList told;
    f.dialog->formChanged = [&told](const QString& description) { told << description; };
    auto* box = f.dialog->findChild<QComboBox*>(QStringLiteral("kindCombo"));
    box->setCurrentIndex(kind);
    // Told once, in the words the box now describes itself with.
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first(), box->accessibleDescription());
    QVERIFY2(told.first().contains(named + QStringLiteral(" fields shown: ")),
             qPrintable(told.first()));
}

QTEST_MAIN(TestHostDialog)
#include "tst_hostdialog.moc"
