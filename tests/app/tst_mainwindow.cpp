/*
 * Drives the main window, Morvane, with QtTest and compares its menus, panes, dialogs, status
 * texts and stored settings with what an operator should meet. The settings store is emptied
 * before each test function and data row, so a test first writes the settings it needs and then
 * builds the window, which takes them up in its constructor. Dialogs and popup menus hold up the
 * call that opens them; a test therefore hands WhenModalOpens a callback that works and closes the
 * popup, and only then triggers the slot or action. Results are read from the live widgets, from
 * settingsStore() for values in memory and from TestSettings for values already saved. Functions
 * ending in _data fill the rows that their namesake reads with QFETCH.
 */
#include "FakeNode.h"
#include "MessageBoxCloser.h"
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "access/Announcer.h"
#include "app/MacroDialog.h"
#include "app/Morvane.h"
#include "app/SessionView.h"
#include "app/ShortcutsDialog.h"
#include "session/SessionLog.h"
#include "settings/LanguageChoice.h"
#include "settings/SettingsProfile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include "settings/LanguageChoice.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {

QStringList Repeat(int n, const QString& text)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << text;
    return list;
}

// Where a widget stands in the window, whatever holds it.
QRect InWindow(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Taking the window as a QMainWindow makes this the base class's menuBar(), whatever the derived
// class declares under that name.
QMenuBar* Bar(QMainWindow& window)
{
    return window.menuBar();
}

// The texts come back raw: mnemonic ampersands stay in, a separator gives an empty string, and
// hidden actions are listed as well. The expected lists in the tests are written to match, with
// QString() where a separator stands.
QStringList Texts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

} // namespace

// The main window as the operator first meets it: menus built from the
// stored hosts, the title, the pane layout and split, the font, the host
// dialog, copy on select, and the save when it closes.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init() before each test function and again before each data row, so no row sees
    // the settings an earlier one left behind.
    void init() { TestSettings::clear(); }

    void menusFromEmptyStore();
    void theLanguageChosenIsStoredForTheNextStart();
    void returnWithNoHostSaysWhereHostsAreMade();
    void openLogFolderSaysWhereWhenNothingOpensIt();
    void sendFileOpensInTheLastFolderUsedElseHome();
    void theTitleNamesTheProfileInItsOwnDashStyle();
    void menusFromHostsInEntriesZeroAndThree();
    void entriesOfOneNameShowTheirPorts();
    void eachEntryReadsItsNumberNameAddressAndKind_data();
    void eachEntryReadsItsNumberNameAddressAndKind();
    void connectItemsStayWhileHostsChange();
    void ticksFromStore_data();
    void ticksFromStore();
    void initialStates();
    void layoutOfInitialWindow();
    void layoutNeverNegative();
    void splitFromContextMenu_data();
    void splitFromContextMenu();
    void splitKeptForTinyWindow();
    void fontChosenIsStoredAtOnce();
    void fontDialogOpensOnThePaneFont_data();
    void fontDialogOpensOnThePaneFont();
    void hostDialogAcceptRetitlesMenus();
    void hostDialogCancelChangesNothing();
    void copyOnSelect();
    void savesOnCloseEvenUnchanged();
    void keysOfTheInputLineScrollThePanes_data();
    void keysOfTheInputLineScrollThePanes();
    void typingIntoAPaneGoesToTheInputLine();
    void controlCCopiesAPaneSelection();
    void controlQClosesTheWindow();
    void shortcutsTableListsTheTabKeys();
    void theShortcutsTableFitsItsWidth();
    void aLargeFontGetsAnInputLineTallEnough();
    void draggingTheSplitterMovesAndKeepsTheSplit();
    void theMouseReachesEveryPartOfTheWindow();
    void aLongStatusTextLeavesTheWindowWidthAlone_data();
    void aLongStatusTextLeavesTheWindowWidthAlone();
    void itemsThatOpenADialogEndInDots_data();
    void itemsThatOpenADialogEndInDots();
    void setupItemsHaveMnemonicsOfTheirOwn();
    void thePaneMenuShowsTheKeys_data();
    void thePaneMenuShowsTheKeys();
    void copyIsThereOnlyForASelection_data();
    void copyIsThereOnlyForASelection();
    void menuChoicesAreConfirmed_data();
    void menuChoicesAreConfirmed();
    void altCWhileConnectedSaysWhy();
    void escapeFromAMenuGivesTheFocusBack_data();
    void escapeFromAMenuGivesTheFocusBack();
};

void TestMainWindow::menusFromEmptyStore()
{
    // With nothing stored, the Connect menu comes down to the hint, a separator and Quit.
    Morvane window;
    // Free entries are not in the menu (a screen reader would list them);
    // a hint says where hosts are added.
    QCOMPARE(Texts(FindMenu(&window, "&Connect")),
             (QStringList{QStringLiteral("No hosts yet: add one with Setup \u2192 Setup Hosts"),
                          QString(), "Quit"}));
    // The sixteen entry actions exist even while their hosts are free, so they can be asked for by
    // number though the menu does not hold them.
    for (int i = 0; i < 16; ++i)
        QVERIFY(!window.connectEntry(i)->isVisible());
    // The hint is a text to read, not a choice, hence disabled.
    QVERIFY(!FindMenu(&window, "&Connect")->actions().first()->isEnabled());
    // Numbered as stored and as --connect takes them; 0 to 9 are mnemonics.
    QStringList free;
    // Entry 9 gives "&9: (free entry)" and entry 10 gives "10: (free entry)": a mnemonic is one
    // character, so two-digit numbers go without.
    for (int i = 0; i < 16; ++i)
        free << QStringLiteral("%1%2: (free entry)").arg(i < 10 ? "&" : "").arg(i);
    QCOMPARE(Texts(FindMenu(&window, "Setup Hosts")), free);
}

// Setup > Language: each language by its own name, the stored choice ticked,
// and a choice kept for the profile and confirmed for the next start.
void TestMainWindow::theLanguageChosenIsStoredForTheNextStart()
{
    {
        // This window lives in a block of its own, so it is destroyed, and has done its saving,
        // before the second one is built and reads the store.
        Morvane window;
        QMenu* menu = FindMenu(&window, "Lan&guage");
        QVERIFY(menu);
        // The positions matter below: 0 follows the desktop, 1 is English, 2 is Deutsch.
        QCOMPARE(Texts(menu), (QStringList{"Follow the Desktop", "English", "Deutsch"}));
        QVERIFY(menu->actions().at(0)->isChecked());
        menu->actions().at(2)->trigger();
        // Read while the window is still open, so the choice must be stored by the click itself
        // and not by the save at closing.
        QCOMPARE(LanguageChoice::stored(), QStringLiteral("de"));
        QCOMPARE(window.statusMessage(),
                 QStringLiteral("Language: Deutsch. Morvane shows it from its next start."));
    }
    Morvane again;
    QMenu* menu = FindMenu(&again, "Lan&guage");
    // The second window knows of the choice through the store alone. Checking that item 0 is
    // unticked as well shows that the tick moved and was not added.
    QVERIFY(menu->actions().at(2)->isChecked());
    QVERIFY(!menu->actions().at(0)->isChecked());
    menu->actions().at(0)->trigger();
    // Going back to the first item must store the value that LanguageChoice::desktop() stands for,
    // so the choice can be undone.
    QCOMPARE(LanguageChoice::stored(), LanguageChoice::desktop());
}

// Return in the input line normally leads to a connection. With sixteen free entries there is
// nothing to connect to, and the terminal pane has to say so and name the menu that helps.
void TestMainWindow::returnWithNoHostSaysWhereHostsAreMade()
{
    Morvane window;
    window.show();
    window.inputLineWidget()->setText(QStringLiteral("info"));
    QTest::keyClick(window.inputLineWidget(), Qt::Key_Return);
    QVERIFY(window.terminalPaneWidget()->toPlainText().contains(
        QStringLiteral("No host to connect to: choose one under Connect, or add one with Setup "
                       "\u2192 Setup Hosts")));
    // Nothing is tried: no connection to a host without a name and port 0.
    QVERIFY(!window.nodeSession().isActive());
    // The session being inactive could also mean an attempt that already failed; the absence of
    // "Connecting" in the pane shows that none was started.
    QVERIFY(!window.terminalPaneWidget()->toPlainText().contains(QStringLiteral("Connecting")));
    // The line could not be sent, yet Up brings it back, so the operator need not type it again
    // once a host is set up.
    QTest::keyClick(window.inputLineWidget(), Qt::Key_Up);
    QCOMPARE(window.inputLineWidget()->text(), QStringLiteral("info"));
}

void TestMainWindow::openLogFolderSaysWhereWhenNothingOpensIt()
{
    Morvane window;
    QList<QUrl> asked;
    bool opens = false;
    // The opener stands in for the desktop: it notes the URL and answers with the current value of
    // opens. Both are captured by reference, so the same opener can refuse the first time and
    // accept the second.
    window.setUrlOpener([&asked, &opens](const QUrl& url) {
        asked << url;
        return opens;
    });
    // Has to exist before the action is triggered, since the message box appears inside trigger()
    // and would otherwise wait for someone to close it.
    MessageBoxCloser closer;
    // No file manager takes it: the box says where the logs are.
    FindAction(&window, QStringLiteral("Open Log Folder"))->trigger();
    // The folder is asked for as a file URL, while the box shows the same path with the separators
    // of the platform.
    QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(SessionLog::logsRoot())});
    QCOMPARE(
        closer.texts,
        QStringList{QStringLiteral("No file manager opened the log folder. The logs are in:\n") +
                    QDir::toNativeSeparators(SessionLog::logsRoot())});

    // When the desktop opens it, nothing more is said.
    opens = true;
    // The second call adds a URL but no box: asked grows to two, and texts keeps the one entry of
    // the refused call.
    FindAction(&window, QStringLiteral("Open Log Folder"))->trigger();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(closer.texts.size(), 1);
}

// Opens the send dialog twice. The first time no folder has been used and it starts at home;
// choosing a file there makes that file's folder the start of the second dialog.
void TestMainWindow::sendFileOpensInTheLastFolderUsedElseHome()
{
    Morvane window;
    QTemporaryDir files;
    // An empty file is enough: it has to exist so that the dialog can choose it, and its content
    // plays no part in the checks.
    QFile file(files.filePath(QStringLiteral("OUT.TXT")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QString opened;
    // A failing QVERIFY or QCOMPARE in a callback like this returns from the callback alone. The
    // failure is still counted for the test, but the lines after the invokeMethod below run all
    // the same.
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        opened = dialog->directory().absolutePath();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Send a File by YAPP"));
        ChooseInFileDialog(dialog, file.fileName());
    });
    // The slot is called by name because the menu item cannot be used here: without a connection
    // "Send File..." is disabled, as initialStates() checks. Called from the same thread, it
    // returns after the dialog has closed, so opened is filled in by the next line.
    QVERIFY(QMetaObject::invokeMethod(&window, "doYAPPSend"));
    QCOMPARE(opened, QDir::homePath());

    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        opened = dialog->directory().absolutePath();
        // Rejecting is enough the second time, since the start folder has been noted already.
        dialog->reject();
    });
    QVERIFY(QMetaObject::invokeMethod(&window, "doYAPPSend"));
    // Both sides go through QDir::absolutePath(), so differences in how the path is written do not
    // count.
    QCOMPARE(opened, QDir(files.path()).absolutePath());
}

void TestMainWindow::theTitleNamesTheProfileInItsOwnDashStyle()
{
    // The chosen profile outlives a single test, so it is put back by a destructor, which also
    // runs when a failing check returns early. Being declared before the window, this object is
    // destroyed after it, and whatever the window saves as it goes still belongs to the profile
    // "club".
    struct DefaultProfileAfter {
        ~DefaultProfileAfter() { SettingsProfile::select(QString()); }
    } restore;
    // The profile has to be selected before the window is built, as the title is made from it.
    QVERIFY(SettingsProfile::select(QStringLiteral("club")));
    Morvane window;
    window.show();
    QCOMPARE(window.windowTitle(),
             QStringLiteral("Morvane Version " MORVANE_VERSION " - profile club"));
}

void TestMainWindow::menusFromHostsInEntriesZeroAndThree()
{
    // Stored hosts are five fields parted by bars, the host name first and the port second. The
    // second host has a letter outside ASCII, so the way from the store to the menu is tested for
    // such names too.
    TestSettings::setValue("HostParams0", "gb7abc.example|8011|G0ABC||");
    TestSettings::setValue("HostParams3", QStringLiteral("nöde-three|23|u||"));
    Morvane window;
    // The two hosts alone: no hint while there are hosts.
    QCOMPARE(Texts(FindMenu(&window, "&Connect")),
             (QStringList{"&0: gb7abc.example, node", QStringLiteral("&3: nöde-three, node"),
                          QString(), "Quit"}));
    // The setup menu keeps all sixteen lines, because a free entry must remain there to be filled;
    // only 0 and 3 differ from the empty store.
    QStringList setupTexts;
    for (int i = 0; i < 16; ++i)
        setupTexts << QStringLiteral("%1%2: (free entry)").arg(i < 10 ? "&" : "").arg(i);
    setupTexts[0] = "&0: gb7abc.example, node";
    setupTexts[3] = QStringLiteral("&3: nöde-three, node");
    QCOMPARE(Texts(FindMenu(&window, "Setup Hosts")), setupTexts);
    // Free entries are hidden; entry i is host i.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(window.connectEntry(i)->isVisible(), i == 0 || i == 3);
    // Compares the action objects, not just their texts: the menu must hold the very actions that
    // connectEntry() hands out, in the order of their numbers.
    QCOMPARE(FindMenu(&window, "&Connect")->actions().mid(0, 2),
             (QList<QAction*>{window.connectEntry(0), window.connectEntry(3)}));
}

// Entries 1 and 4 share a host name and can be told apart by the port alone, so both show it.
// Entry 5 has the same port as entry 1 but a name of its own, and its port stays out of the text.
void TestMainWindow::entriesOfOneNameShowTheirPorts()
{
    TestSettings::setValue("HostParams1", "gb7abc.example|8011|G0ABC||");
    TestSettings::setValue("HostParams4", "gb7abc.example|8012|G0ABC||");
    TestSettings::setValue("HostParams5", "other.example|8011|G0ABC||");
    Morvane window;
    QCOMPARE(window.connectEntry(1)->text(), QStringLiteral("&1: gb7abc.example:8011, node"));
    QCOMPARE(window.connectEntry(4)->text(), QStringLiteral("&4: gb7abc.example:8012, node"));
    QCOMPARE(window.connectEntry(5)->text(), QStringLiteral("&5: other.example, node"));
}

// Rows for the text of an entry: its number, its given name if it has one, the address, and the
// kind of connection.
void TestMainWindow::eachEntryReadsItsNumberNameAddressAndKind_data()
{
    // Stored values as "key=value"; the entry looked at; its menu text; the
    // same text as the Macros dialog lists it.
    QTest::addColumn<QStringList>("stored");
    // Used both as the host number and as the position in the Setup Hosts menu, which agree
    // because that menu lists all sixteen entries in order.
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("menuText");
    QTest::addColumn<QString>("listText");
    QTest::newRow("a named node reads its name, then its address in brackets")
        << QStringList{"HostParams0=gb7abc.example|8011|G0ABC||", "HostLabel0=Home node"} << 0
        << "&0: Home node (gb7abc.example), node"
        << "0: Home node (gb7abc.example), node";
    // Without a label the address takes the place of the name, and no brackets follow. The kind
    // comes from HostKind2; the rows that store no kind read "node".
    QTest::newRow("an AGWPE server without a name reads its address and kind")
        << QStringList{"HostParams2=127.0.0.1|8000|G4ABC||", "HostKind2=agw"} << 2
        << "&2: 127.0.0.1, AGWPE"
        << "2: 127.0.0.1, AGWPE";
    // A serial port has no network port, so the stored 0 must not make the entry count as free:
    // here the device path fills the name field.
    QTest::newRow("a KISS TNC on a serial port is named by its device")
        << QStringList{"HostParams3=/dev/ttyUSB0|0|G4ABC||", "HostKind3=kiss",
                       "HostDevice3=/dev/ttyUSB0"}
        << 3 << "&3: /dev/ttyUSB0, KISS"
        << "3: /dev/ttyUSB0, KISS";
    QTest::newRow("an entry past 9 has no mnemonic")
        << QStringList{"HostParams12=far.example|23|G4ABC||"} << 12 << "12: far.example, node"
        << "12: far.example, node";
    // In a menu a single ampersand marks a mnemonic, so one that belongs to the name has to be
    // doubled. A combo box shows it as it is, hence the two different expected texts.
    QTest::newRow("an ampersand in the name shows as typed")
        << QStringList{"HostParams0=gb7abc.example|8011|G0ABC||", "HostLabel0=Tom & Jerry"} << 0
        << "&0: Tom && Jerry (gb7abc.example), node"
        << "0: Tom & Jerry (gb7abc.example), node";
    QTest::newRow("two named entries at one address show their ports")
        << QStringList{"HostParams0=127.0.0.1|8000|G4ABC||", "HostKind0=agw", "HostLabel0=Radio",
                       "HostParams1=127.0.0.1|8001|G4ABC||", "HostKind1=kiss", "HostLabel1=Radio"}
        << 1 << "&1: Radio (127.0.0.1:8001), KISS"
        << "1: Radio (127.0.0.1:8001), KISS";
    // An empty host name makes the entry free, whatever label is left over. The empty list text
    // tells the test that this entry must be missing from the Connect menu.
    QTest::newRow("a name left on a free entry is not shown")
        << QStringList{"HostParams4=|0|||", "HostLabel4=Gone"} << 4 << "&4: (free entry)"
        << QString();
}

void TestMainWindow::eachEntryReadsItsNumberNameAddressAndKind()
{
    QFETCH(QStringList, stored);
    QFETCH(int, entry);
    QFETCH(QString, menuText);
    QFETCH(QString, listText);
    // Splits at the first equals sign: "HostKind2=agw" becomes the key HostKind2 and the value
    // agw. A later equals sign would stay in the value.
    for (const QString& pair : stored) {
        const int equals = pair.indexOf('=');
        TestSettings::setValue(pair.left(equals), pair.mid(equals + 1));
    }
    Morvane window;
    QCOMPARE(FindMenu(&window, "Setup Hosts")->actions()[entry]->text(), menuText);
    QMenu* connectMenu = FindMenu(&window, "&Connect");
    // An entry is in the Connect menu exactly when the row has a list text; a free one ends the
    // test here, as there is nothing more to compare.
    QCOMPARE(connectMenu->actions().contains(window.connectEntry(entry)), !listText.isEmpty());
    if (listText.isEmpty())
        return;
    QCOMPARE(window.connectEntry(entry)->text(), menuText);
    MacroDialog dialog(window.settingsStore(), entry, &window);
    auto* tables = dialog.findChild<QComboBox*>("macroTable");
    // The list is searched by the entry number kept as item data, not by position, so the test
    // holds wherever the dialog puts the entry.
    QCOMPARE(tables->itemText(tables->findData(entry)), listText);
}

// Edits hosts while the window is open and watches the Connect menu's own events. The menu must
// change by the one item concerned: clearing and refilling it would give the same texts in the end
// but show up here as a run of removals and additions.
void TestMainWindow::connectItemsStayWhileHostsChange()
{
    TestSettings::setValue("HostParams0", "gb7abc.example|8011|G0ABC||");
    TestSettings::setValue("HostParams3", "gb7xyz.example|8011|G0ABC||");
    Morvane window;
    QMenu* connectMenu = FindMenu(&window, "&Connect");
    // Every item that goes into or out of the menu, as "+text" or "-text".
    struct Moves : QObject {
        QStringList seen;
        // Qt tells a widget of actions coming and going through QActionEvent. A changed text
        // arrives as ActionChanged, which is not noted, so a rename leaves the list empty.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved) {
                auto* change = static_cast<QActionEvent*>(event);
                // The text is read at the moment of the event. An item that leaves is therefore
                // noted with the text it still has then.
                seen << (event->type() == QEvent::ActionAdded ? "+" : "-") +
                            change->action()->text();
            }
            // False passes the event on to the menu, which needs it to update its items.
            return false;
        }
    } moves;
    // Installed after the window has filled its menu, so the first two entries are not among the
    // moves.
    connectMenu->installEventFilter(&moves);
    // Makes one change through the host dialog, as an operator would. The inner callback runs
    // later, from inside the slot, and copies name and address; the port is the same for all
    // edits. An empty address frees the entry.
    auto edit = [&window](int entry, const QString& name, const QString& address) {
        WhenModalOpens([name, address](QWidget* modal) {
            modal->findChild<QLineEdit*>("entryNameEdit")->setText(name);
            modal->findChild<QLineEdit*>("hostNameEdit")->setText(address);
            modal->findChild<QLineEdit*>("portEdit")->setText("8011");
            modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QVERIFY(QMetaObject::invokeMethod(&window, "SetupHosts", Q_ARG(int, entry)));
    };

    // A renamed entry keeps its item: a new text, nothing out or in.
    edit(3, "Club node", "gb7xyz.example");
    // The address is the one stored before, so only the label is new and the action itself stays
    // in its place.
    QCOMPARE(moves.seen, QStringList());
    QCOMPARE(window.connectEntry(3)->text(), QStringLiteral("&3: Club node (gb7xyz.example), node"));
    // A new entry goes in alone, in its place.
    edit(1, QString(), "gb7new.example");
    // The list has not been cleared since the window was built, so this also shows that nothing
    // else has moved so far. Entry 1 lands between 0 and 3, as the order of the actions below
    // proves.
    QCOMPARE(moves.seen, QStringList{"+&1: gb7new.example, node"});
    QCOMPARE(connectMenu->actions().mid(0, 3),
             (QList<QAction*>{window.connectEntry(0), window.connectEntry(1),
                              window.connectEntry(3)}));
    // An entry freed goes out alone.
    moves.seen.clear();
    // An empty address with a port of 8011 still counts as free: the port alone does not make a
    // host. The note expected below carries the old text, so the item has to leave the menu before
    // it is renamed.
    edit(0, QString(), QString());
    QCOMPARE(moves.seen, QStringList{"-&0: gb7abc.example, node"});
    QCOMPARE(Texts(connectMenu), (QStringList{"&1: gb7new.example, node",
                                              "&3: Club node (gb7xyz.example), node", QString(),
                                              "Quit"}));
}

void TestMainWindow::ticksFromStore_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("item");
    // An invalid QVariant stands for a key that is not in the store, which is a different case
    // from a stored 0.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("ChatMode stored as 0 leaves it unticked")
        << "ChatMode"
        << "Chat Terminal Mode" << QVariant(0) << false;
    QTest::newRow("a missing ChatMode ticks it") << "ChatMode"
                                                 << "Chat Terminal Mode" << QVariant() << true;
    QTest::newRow("Bells stored as 0 leaves it unticked") << "Bells"
                                                          << "Enable Bells" << QVariant(0) << false;
    QTest::newRow("a missing Bells ticks it") << "Bells"
                                              << "Enable Bells" << QVariant() << true;
}

void TestMainWindow::ticksFromStore()
{
    QFETCH(QString, key);
    QFETCH(QString, item);
    QFETCH(QVariant, stored);
    QFETCH(bool, ticked);
    // Only a valid value is written. QVariant(0) is valid and gets stored, whereas QVariant()
    // leaves the key out, so the window has to use its default, which is ticked for both items.
    if (stored.isValid())
        TestSettings::setValue(key, stored);
    Morvane window;
    QAction* action = FindAction(&window, item);
    QVERIFY(action->isCheckable());
    QCOMPARE(action->isChecked(), ticked);
}

// A picture of the whole window on its first start. An item added, renamed or moved in one of
// these menus has to be changed here too.
void TestMainWindow::initialStates()
{
    Morvane window;
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Morvane Version " MORVANE_VERSION));
    QCOMPARE(window.objectName(), QStringLiteral("MorvaneClass"));
    // The bar mixes menus with plain actions such as "&Disconnect", so the texts are taken from
    // its actions and not from its menus.
    QStringList bar;
    for (QAction* action : Bar(window)->actions())
        bar << action->text();
    QCOMPARE(bar, (QStringList{"&Connect", "&Disconnect", "&Edit", "&Setup", "&Monitor", "&Listen",
                               "&YAPP", "&Tabs", "&Help"}));
    QCOMPARE(Texts(FindMenu(&window, "&Edit")),
             (QStringList{"Copy", "Paste into the Input Line", "Select All of the Pane", QString(),
                          "Find...", "Find Next", "Find Previous", QString(), "Clear Pane",
                          "Save Pane As..."}));
    QCOMPARE(Texts(FindMenu(&window, "&Help")),
             (QStringList{"Keyboard Shortcuts...", "About Morvane..."}));
    QCOMPARE(Texts(FindMenu(&window, "&Tabs")),
             (QStringList{"New Tab", "Close Tab", "Rename Tab...", "Connect Restored Tabs at Start",
                          QString(), "Next Tab", "Previous Tab"}));
    QCOMPARE(Texts(FindMenu(&window, "&Setup")),
             (QStringList{"Setup &Hosts", "Setup &Fonts...", "&Chat Terminal Mode", "Enable &Bells",
                          "Pane C&olours", "Sc&rollback...", "Lan&guage", "&Keep Logs",
                          "&Notify When My Call Appears", "&Macros...", "Show Macro B&uttons",
                          "&Speak New Text", "Speak Monitor &Text", "Open &Log Folder",
                          "B&eacon..."}));
    QMenu* monitor = FindMenu(&window, "&Monitor");
    // The two lists run in parallel: position i gives the text and the default tick of the i-th
    // monitor item.
    const QStringList monitorItems{"Monitor TX", "Monitor Supervisory", "Only Monitor UI Frames",
                                   "Monitor NODES Broadcasts", "Enable Colour"};
    const QList<bool> monitorTicks{true, true, false, false, true};
    // The five monitor items, then the heard list: the 32 port items are
    // hidden until the node names them, and kept out of the menu till then.
    QCOMPARE(monitor->actions().size(), 5 + 2);
    QVERIFY(monitor->actions()[5]->isSeparator());
    QCOMPARE(monitor->actions()[5 + 1]->text(), QStringLiteral("Heard Stations"));
    // The position in the menu is checked along with text and tick, so a changed order fails as
    // well.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(monitor->actions()[i]->text(), monitorItems[i]);
        QCOMPARE(monitor->actions()[i]->isChecked(), monitorTicks[i]);
    }
    // The port actions exist from the start and can be reached by number, all with the same
    // placeholder text, unticked and hidden.
    for (int n = 0; n < 32; ++n) {
        QAction* port = window.portAction(n);
        QCOMPARE(port->text(), QStringLiteral("Port"));
        QVERIFY(port->isCheckable());
        QVERIFY(!port->isChecked());
        QVERIFY(!port->isVisible());
    }
    QCOMPARE(Texts(FindMenu(&window, "&YAPP")),
             (QStringList{"Send File...", "Set Receive Directory...", QString(), "Cancel Transfer",
                          "Transfer Timeout...", "Largest Received File..."}));
    // Sending, cancelling and disconnecting need a connection or a running transfer, so they start
    // out disabled; the receive directory can be set at any time.
    QVERIFY(!FindAction(&window, "Cancel Transfer")->isEnabled());
    QVERIFY(!FindAction(&window, "Send File...")->isEnabled());
    QVERIFY(FindAction(&window, "Set Receive Directory...")->isEnabled());
    QVERIFY(!FindAction(&window, "&Disconnect")->isEnabled());
    QVERIFY(FindMenu(&window, "&Connect")->menuAction()->isEnabled());
    QVERIFY(window.terminalPaneWidget()->isReadOnly());
    QVERIFY(window.monitorPaneWidget()->isReadOnly());
    // QFont::family() gives the family that was asked for, not the one the desktop found for it,
    // so this holds where the font is not installed.
    QCOMPARE(window.monitorPaneWidget()->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(Bar(window)->font().family(), QStringLiteral("Aerial"));
    QVERIFY(!window.windowIcon().isNull());
    // Nothing listens for incoming calls until the operator asks for it.
    QVERIFY(!window.listenSessions().tcpServer.isListening());
}

// Works out the pane rule on exact numbers, first by calling LayoutPanes() with a rectangle and
// then through a real resize. The heights are given as a height plus the status bar, so the
// expected places do not depend on how tall the style makes that bar.
void TestMainWindow::layoutOfInitialWindow()
{
    Morvane window;
    // The panes' rule counts in the window above the status bar.
    const int bar = static_cast<QMainWindow&>(window).statusBar()->sizeHint().height();
    QVERIFY(bar > 0);
    window.LayoutPanes(QRect(0, 0, 951, 724 + bar));
    // The panes share the height less 20: 724 - 20 = 704, and the default split of 50 percent
    // gives 352. The monitor pane ends there (38 + 314), the terminal pane begins 7 below and ends
    // at 359 + 329 = 688, and the input line follows another 7 down at 695. Margins of 5 on both
    // sides leave 951 - 10 = 941 for the width.
    QCOMPARE(window.splitY(), 352);
    QCOMPARE(InWindow(window.monitorPaneWidget(), &window), QRect(5, 38, 941, 314));
    QCOMPARE(InWindow(window.terminalPaneWidget(), &window), QRect(5, 359, 941, 329));
    QCOMPARE(InWindow(window.inputLineWidget(), &window), QRect(5, 695, 941, 25));
    // Resizing keeps the proportion; the input line stays at the bottom.
    window.LayoutPanes(QRect(0, 0, 800, 1024 + bar));
    // 1024 - 20 = 1004, and half of that is 502. The input line starts 29 above the status bar in
    // both cases: 724 - 29 = 695 and 1024 - 29 = 995.
    QCOMPARE(window.splitY(), 502);
    QCOMPARE(InWindow(window.inputLineWidget(), &window), QRect(5, 995, 790, 25));
    // A real resize lays the panes out the same way.
    window.show();
    window.resize(800, 600 + bar);
    // The window system may take a moment to resize a shown window, so the size is waited for
    // before the places are compared.
    QTRY_COMPARE(window.geometry().size(), QSize(800, 600 + bar));
    // 580 * 50 / 100 = 290, so the terminal pane starts at 297, and its height of 267 takes it to
    // 564, again 7 above the input line.
    QCOMPARE(window.splitY(), 580 * 50 / 100);
    QCOMPARE(InWindow(window.terminalPaneWidget(), &window), QRect(5, 297, 790, 267));
    QCOMPARE(InWindow(window.inputLineWidget(), &window), QRect(5, 571, 790, 25));
    // The status bar below the input line says where the tab stands.
    QCOMPARE(window.sessionStatusText(), QStringLiteral("Not connected"));
}

void TestMainWindow::layoutNeverNegative()
{
    TestSettings::setValue("Split", 500); // a hand-edited store
    Morvane window;
    // The value is brought into range as it is loaded, so the layout never works with a split
    // above 90.
    QCOMPARE(window.settingsStore().Split, 90);
    // Too small for anything: the side margins alone take 10 of the 3 pixels, and the status bar
    // shares the 30. The sizes have to stop at zero instead of going below it.
    window.LayoutPanes(QRect(0, 0, 3, 30));
    QVERIFY(window.monitorPaneWidget()->width() >= 0 && window.monitorPaneWidget()->height() >= 0);
    QVERIFY(window.terminalPaneWidget()->height() >= 0);
}

// Each row clicks at height y inside one pane and expects the stored percentage. In the first row
// the monitor pane starts at 38, so the click lies at 38 + 337 = 375 in the window, and 375 * 100
// / 704 gives 53 in whole numbers.
void TestMainWindow::splitFromContextMenu_data()
{
    QTest::addColumn<bool>("monitorPane");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("split");
    // The window is 724 high: the panes share 704, the monitor pane starts at 38.
    QTest::newRow("a monitor click puts the boundary where it was") << true << 337 << 53;
    // 38 + 3 = 41 would be 5 percent, which is raised to the lower limit of 10.
    QTest::newRow("near the top of the monitor pane gives 10") << true << 3 << 10;
    // The terminal pane starts at 359, so the click is at 679, or 96 percent, which is cut to the
    // upper limit of 90.
    QTest::newRow("near the bottom of the terminal pane gives 90") << false << 320 << 90;
    // 359 + 50 = 409, and 409 * 100 / 704 = 58. Taking the 50 alone would give 7 percent, so this
    // row shows that the place of the pane is added in.
    QTest::newRow("a terminal click counts from the window's top") << false << 50 << 58;
}

void TestMainWindow::splitFromContextMenu()
{
    QFETCH(bool, monitorPane);
    QFETCH(int, y);
    QFETCH(int, split);
    Morvane window;
    window.show();
    // 724 above the status bar: the panes share 704.
    const int bar = static_cast<QMainWindow&>(window).statusBar()->sizeHint().height();
    window.resize(951, 724 + bar);
    window.LayoutPanes(QRect(0, 0, 951, 724 + bar));
    // Makes sure the window system really granted the height, because the expected percentages
    // hold for this one alone.
    QCOMPARE(window.geometry().height(), 724 + bar);
    WhenModalOpens([](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        QVERIFY(menu);
        // The split action is expected at the very end of the pane's menu; the callback relies on
        // that place and checks the text first.
        QAction* last = menu->actions().last();
        QCOMPARE(last->text(), QStringLiteral("Set Monitor/Output Split"));
        last->trigger();
        // Triggering an action from code does not close the menu, so it is closed here to let the
        // waiting call return.
        menu->close();
    });
    QPlainTextEdit* pane = monitorPane ? window.monitorPaneWidget() : window.terminalPaneWidget();
    // Worked out before the split changes: a new split moves the terminal pane, and the same point
    // would then map to another height.
    const int clickY = pane->mapTo(&window, QPoint(10, y)).y();
    // The signal is sent directly in place of a right click. The menu opens and closes within this
    // call, so the new split is in force on the next line.
    emit pane->customContextMenuRequested(QPoint(10, y));
    QCOMPARE(window.settingsStore().Split, split);
    // For 53 percent the boundary is at 704 * 53 / 100 = 373, with the click at 375. One percent
    // is about 7 pixels, and rounding down loses less than that, so a distance of up to 8 is
    // allowed below.
    QCOMPARE(window.splitY(), 704 * split / 100);
    // Where it was not clamped, the boundary is within a percent of the click.
    if (split > 10 && split < 90)
        QVERIFY2(qAbs(window.splitY() - clickY) <= 8, qPrintable(QString::number(clickY)));
    // Not saved until the next save point.
    QVERIFY(!TestSettings::value("Split").isValid() || TestSettings::value("Split").toInt() == 50);
    // The split action survives its menu.
    QVERIFY(FindAction(&window, "Set Monitor/Output Split"));
}

void TestMainWindow::splitKeptForTinyWindow()
{
    Morvane window;
    window.show();
    // A window this low has no room to divide (h - 50 <= 0). The menu and
    // status bars keep a shown window taller, so the status bar goes.
    static_cast<QMainWindow&>(window).statusBar()->hide();
    // Lifts the window's own lower limit, which would otherwise keep it from getting as low as 45.
    window.setMinimumSize(0, 0);
    window.resize(300, 45);
    // The case under test only arises at 50 or less, so the test fails here if the window stays
    // taller.
    QTRY_VERIFY(window.geometry().height() <= 50);
    WhenModalOpens([](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        menu->actions().last()->trigger();
        menu->close();
    });
    emit window.monitorPaneWidget()->customContextMenuRequested(QPoint(1, 30));
    // The click is ignored and the default split stays: without height to divide there is no
    // meaningful percentage.
    QCOMPARE(window.settingsStore().Split, 50);
}

// Chooses a font in the dialog and follows it into both panes, the input line and the store while
// the window is still open. A second round, cancelled, has to leave the font alone.
void TestMainWindow::fontChosenIsStoredAtOnce()
{
    Morvane window;
    window.show();
    QFont chosen(QStringLiteral("DejaVu Sans Mono"), 13);
    // QFont::Bold is 75 in Qt 5 and 700 in Qt 6, whereas the stored number below is expected to be
    // 75 with either.
    chosen.setWeight(QFont::Bold);
    WhenModalOpens([&chosen](QWidget* modal) {
        auto* dialog = qobject_cast<QFontDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Font of the Panes and the Input Line"));
        QCOMPARE(dialog->accessibleName(), dialog->windowTitle());
        dialog->setCurrentFont(chosen);
        // The variable is captured by reference and now holds the dialog's choice, so the checks
        // that follow compare with a font this desktop has and not with the one first wished for.
        chosen = dialog->currentFont(); // what the dialog could actually select
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QVERIFY(QMetaObject::invokeMethod(&window, "selFont"));
    QCOMPARE(window.monitorPaneWidget()->font().family(), chosen.family());
    QCOMPARE(window.terminalPaneWidget()->font().family(), chosen.family());
    QCOMPARE(window.inputLineWidget()->font().family(), chosen.family());
    QCOMPARE(TestSettings::value("FontFamily").toString(), chosen.family());
    QCOMPARE(TestSettings::value("PointSize").toInt(), chosen.pointSize());
    // Bold on the one stored scale, whichever Qt this is.
    QCOMPARE(TestSettings::value("Weight").toInt(), 75);
    // The store keeps the flag as the word false, so it is compared as text.
    QCOMPARE(TestSettings::value("Italic").toString(), QStringLiteral("false"));
    QCOMPARE(window.monitorPaneWidget()->font().weight(), QFont::Bold);

    // Cancel changes nothing.
    WhenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QVERIFY(QMetaObject::invokeMethod(&window, "selFont"));
    QCOMPARE(window.monitorPaneWidget()->font().family(), chosen.family());
}

// Each row is the raw content of a settings file. The first names no font at all, so the default
// applies.
void TestMainWindow::fontDialogOpensOnThePaneFont_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::newRow("the default font, a family this desktop shows as another")
        << QByteArray("[General]\n");
    QTest::newRow("a bold font") << QByteArray(
        "[General]\nFontFamily=DejaVu Sans Mono\nPointSize=12\nWeight=75\n");
    QTest::newRow("an italic font") << QByteArray(
        "[General]\nFontFamily=DejaVu Sans Mono\nItalic=true\nPointSize=11\nWeight=50\n");
    QTest::newRow("a plain font of a family the dialog lists")
        << QByteArray("[General]\nFontFamily=DejaVu Sans Mono\nPointSize=10\nWeight=50\n");
}

// The dialog shows the font the panes show, and OK without a change leaves
// the panes and the stored font as they were.
void TestMainWindow::fontDialogOpensOnThePaneFont()
{
    QFETCH(QByteArray, settings);
    // Written as a file and not key by key, so that the bytes can be compared at the end.
    TestSettings::writeRawFile(settings);
    Morvane window;
    window.show();
    const QFont before = window.monitorPaneWidget()->font();
    // Taken after the window is built, so anything the constructor writes is already in it.
    const QByteArray storedBefore = TestSettings::rawFile();
    // QFont holds what was asked for, QFontInfo what the desktop really uses. The dialog can only
    // offer fonts that exist, so the two sides are compared through QFontInfo.
    const QFontInfo shown(before);
    bool opened = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFontDialog*>(modal);
        QVERIFY(dialog);
        opened = true;
        const QFontInfo offered(dialog->currentFont());
        QCOMPARE(offered.family(), shown.family());
        QCOMPARE(offered.styleName(), shown.styleName());
        QCOMPARE(offered.pointSize(), shown.pointSize());
        QCOMPARE(offered.bold(), shown.bold());
        QCOMPARE(offered.italic(), shown.italic());
        dialog->accept();
    });
    QVERIFY(QMetaObject::invokeMethod(&window, "selFont"));
    // The checks inside the callback count for nothing if no dialog appeared; this line catches
    // that.
    QVERIFY(opened);
    // Here the fonts asked for are compared. If OK had taken over the dialog's substitute for a
    // missing family, the family would differ from the one set before.
    QCOMPARE(window.monitorPaneWidget()->font(), before);
    QCOMPARE(window.terminalPaneWidget()->font(), before);
    QCOMPARE(window.inputLineWidget()->font(), before);
    // For the first row this also means that accepting the default unchanged does not write a font
    // into the store.
    QCOMPARE(TestSettings::rawFile(), storedBefore);
}

// Fills a free entry through the host dialog and looks for the result in three places: the Connect
// action, the setup menu and the store.
void TestMainWindow::hostDialogAcceptRetitlesMenus()
{
    Morvane window;
    WhenModalOpens([](QWidget* modal) {
        QCOMPARE(modal->windowTitle(), QStringLiteral("Morvane Host Configuration"));
        auto* name = modal->findChild<QLineEdit*>("hostNameEdit");
        auto* port = modal->findChild<QLineEdit*>("portEdit");
        QVERIFY(name && port);
        // A free entry shows empty fields. Its port is 0 in the store, but that must not appear as
        // a number to be deleted first.
        QCOMPARE(name->text(), QString());
        QCOMPARE(port->text(), QString()); // the operator types it
        name->setText(QStringLiteral("gb7köln"));
        port->setText(QStringLiteral("8011"));
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QVERIFY(QMetaObject::invokeMethod(&window, "SetupHosts", Q_ARG(int, 2)));
    QCOMPARE(window.connectEntry(2)->text(), QStringLiteral("&2: gb7köln, node"));
    QCOMPARE(FindMenu(&window, "Setup Hosts")->actions()[2]->text(),
             QStringLiteral("&2: gb7köln, node"));
    // Saved by OK while the window is still open. Name and port fill the first two fields, and the
    // three left empty keep their bars.
    QCOMPARE(TestSettings::value("HostParams2").toString(), QStringLiteral("gb7köln|8011|||"));
}

void TestMainWindow::hostDialogCancelChangesNothing()
{
    Morvane window;
    WhenModalOpens([](QWidget* modal) {
        modal->findChild<QLineEdit*>("hostNameEdit")->setText("changed");
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    QVERIFY(QMetaObject::invokeMethod(&window, "SetupHosts", Q_ARG(int, 1)));
    QCOMPARE(FindMenu(&window, "Setup Hosts")->actions()[1]->text(),
             QStringLiteral("&1: (free entry)"));
    // Neither the settings in memory nor the store may have changed. The store has to be read
    // before the window goes, because its closing save writes all sixteen entries, free ones
    // included.
    QVERIFY(window.settingsStore().Hosts[1].params.HostName.isEmpty());
    QVERIFY(!TestSettings::value("HostParams1").isValid());
}

// Selecting text in a pane or in the input line puts it on the clipboard at once. Losing a
// selection must not empty the clipboard, or a click elsewhere would throw the copied text away.
void TestMainWindow::copyOnSelect()
{
    Morvane window;
    window.show();
    QPlainTextEdit* pane = window.terminalPaneWidget();
    // The length counts the carriage returns: 10 + 1 + 11 + 1 = 23.
    window.WriteToTerminalPane("first line\rsecond line\r", 23);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTextCursor cursor(pane->document());
    // Positions 6 to 10 of "first line" are the word "line"; the second call keeps the anchor at 6
    // and so makes the selection.
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    pane->setTextCursor(cursor);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line"));
    // Typing into the input line leaves the selection on the clipboard.
    QTest::keyClicks(window.inputLineWidget(), QStringLiteral("abc"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line"));
    // Clearing the selection copies nothing.
    cursor.clearSelection();
    // The change to an empty selection reaches the same handler as a new one, which has to leave
    // the clipboard as it is.
    pane->setTextCursor(cursor);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line"));

    // The monitor pane and the input line copy on select too.
    QPlainTextEdit* monitor = window.monitorPaneWidget();
    window.monitorPaneWidget()->setPlainText(QStringLiteral("G4ABC>BEACON"));
    QTextCursor monitorCursor(monitor->document());
    monitorCursor.setPosition(0);
    monitorCursor.setPosition(5, QTextCursor::KeepAnchor);
    monitor->setTextCursor(monitorCursor);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("G4ABC"));
    window.inputLineWidget()->setText(QStringLiteral("connect gb7abc"));
    // QLineEdit takes a start and a length: "connect " is 8 characters long, and the next 6 are
    // "gb7abc".
    window.inputLineWidget()->setSelection(8, 6);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("gb7abc"));
}

void TestMainWindow::savesOnCloseEvenUnchanged()
{
    {
        // Built and destroyed without being shown or changed; that alone has to write the full
        // settings.
        Morvane window;
    }
    // A free entry is stored as "|0|||", an empty name with port 0 and three empty fields.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(TestSettings::value(QStringLiteral("HostParams%1").arg(i)).toString(),
                 QStringLiteral("|0|||"));
    QCOMPARE(TestSettings::value("Split").toInt(), 50);
    QCOMPARE(TestSettings::value("listenPort").toInt(), 8015);
}

// The focus stays in the input line while the operator reads, so its keys scroll the panes: plain
// keys the terminal pane, the same keys with Shift the monitor pane.
void TestMainWindow::keysOfTheInputLineScrollThePanes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("monitorPane");
    QTest::addColumn<bool>("toTop");
    QTest::newRow("Page Up scrolls the terminal pane up")
        << int(Qt::Key_PageUp) << 0 << false << true;
    QTest::newRow("Ctrl+Home goes to the top of the terminal pane")
        << int(Qt::Key_Home) << int(Qt::ControlModifier) << false << true;
    QTest::newRow("Shift+Page Up scrolls the monitor pane")
        << int(Qt::Key_PageUp) << int(Qt::ShiftModifier) << true << true;
    QTest::newRow("Shift+Ctrl+Home goes to the top of the monitor pane")
        << int(Qt::Key_Home) << int(Qt::ShiftModifier | Qt::ControlModifier) << true << true;
}

void TestMainWindow::keysOfTheInputLineScrollThePanes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, monitorPane);
    Morvane window;
    window.show();
    QPlainTextEdit* pane = monitorPane ? window.monitorPaneWidget() : window.terminalPaneWidget();
    QPlainTextEdit* other = monitorPane ? window.terminalPaneWidget() : window.monitorPaneWidget();
    QString lines;
    // Three hundred lines are far more than either pane shows, so both have something to scroll;
    // the check on bottom below confirms it.
    for (int i = 0; i < 300; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    for (QPlainTextEdit* p : {pane, other}) {
        p->setPlainText(lines);
        // Both panes start at the end, so a movement of either one can be seen.
        p->verticalScrollBar()->setValue(p->verticalScrollBar()->maximum());
    }
    const int bottom = pane->verticalScrollBar()->value();
    QVERIFY(bottom > 0);
    QTest::keyClick(window.inputLineWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(pane->verticalScrollBar()->value() < bottom);
    // The pane that was not meant must not have moved.
    QCOMPARE(other->verticalScrollBar()->value(), other->verticalScrollBar()->maximum());
    // Ctrl+End goes back to the end.
    QTest::keyClick(window.inputLineWidget(), Qt::Key_End,
                    Qt::ControlModifier | (monitorPane ? Qt::ShiftModifier : Qt::NoModifier));
    // The way back uses Shift in the monitor rows too, since Ctrl+End alone belongs to the
    // terminal pane.
    QCOMPARE(pane->verticalScrollBar()->value(), pane->verticalScrollBar()->maximum());
}

// Both panes are read-only, so text typed there is passed on to the input line. The first key also
// moves the focus there.
void TestMainWindow::typingIntoAPaneGoesToTheInputLine()
{
    Morvane window;
    window.show();
    window.terminalPaneWidget()->setFocus();
    QTest::keyClicks(window.terminalPaneWidget(), QStringLiteral("mh"));
    // QTest sends the keys to the widget it is given, whether it has the focus or not, so the
    // monitor pane is tried as well. Its letters join those already in the line.
    QTest::keyClicks(window.monitorPaneWidget(), QStringLiteral("eard"));
    QCOMPARE(window.inputLineWidget()->text(), QStringLiteral("mheard"));
    // QWidget::focusWidget() names the child the window would give the focus to, and so does not
    // need the window to be active.
    QCOMPARE(window.focusWidget(), static_cast<QWidget*>(window.inputLineWidget()));
}

void TestMainWindow::controlCCopiesAPaneSelection()
{
    Morvane window;
    window.show();
    window.WriteToTerminalPane("copy this\r", 10);
    QPlainTextEdit* pane = window.terminalPaneWidget();
    QTextCursor cursor(pane->document());
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    pane->setTextCursor(cursor);
    // Selecting has already copied the word, so the clipboard is overwritten first. Only the key
    // press can then bring "copy" back.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("copy"));
    QCOMPARE(window.inputLineWidget()->text(), QString()); // not typed into the line
}

void TestMainWindow::controlQClosesTheWindow()
{
    Morvane window;
    window.show();
    // The last check would also pass for a window that never appeared, so the test waits until it
    // is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(window.inputLineWidget(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!window.isVisible());
}

// Compares the help table with the window from both sides: the table must list the main keys, and
// the window must have actions that answer to them.
void TestMainWindow::shortcutsTableListsTheTabKeys()
{
    Morvane window;
    QStringList keys;
    for (const auto& row : ShortcutsDialog::shortcuts())
        keys << row.first;
    for (const char* key : {"Ctrl+T", "Ctrl+W", "Ctrl+Q", "Escape"})
        QVERIFY2(keys.contains(QLatin1String(key)), key);
    // Each listed tab key has its action in the window.
    QStringList shortcuts;
    // QKeySequence::toString() gives the portable form unless told otherwise, so names such as
    // "Ctrl+PgDown" do not change with the language of the desktop.
    for (QAction* action : window.findChildren<QAction*>())
        shortcuts << action->shortcut().toString();
    // Ctrl+T, Ctrl+W and Ctrl+Q are looked for in both lists.
    for (const char* key : {"Ctrl+T", "Ctrl+W", "Ctrl+Q", "Ctrl+PgDown", "Alt+1"})
        QVERIFY2(shortcuts.contains(QLatin1String(key)), key);
}

void TestMainWindow::aLargeFontGetsAnInputLineTallEnough()
{
    Morvane window;
    window.show();
    QLineEdit* input = window.inputLineWidget();
    // 25 is the height used with the default font, the same as in layoutOfInitialWindow().
    QCOMPARE(input->height(), 25);
    const int bottom = input->geometry().bottom();
    window.view(0).setPaneFont(QFont(QStringLiteral("DejaVu Sans Mono"), 20));
    // Tall enough for the font's ascent and descent, grown upwards, and the
    // terminal pane above it gave up the room.
    const int frame = input->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, input);
    // The text needs the height of its font, and the frame takes its width from the top and from
    // the bottom.
    const int needed = input->fontMetrics().height() + 2 * frame;
    QVERIFY2(input->height() >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(input->height()).arg(needed)));
    QVERIFY(input->height() > 25);
    // The line grows upwards: its lower edge stays, so it does not slide under the status bar.
    QCOMPARE(input->geometry().bottom(), bottom);
    const QWidget* terminal = window.terminalPaneWidget();
    QVERIFY(terminal->mapTo(&window, QPoint(0, terminal->height())).y() <=
            input->mapTo(&window, QPoint()).y());
}

void TestMainWindow::theShortcutsTableFitsItsWidth()
{
    ShortcutsDialog dialog;
    dialog.show();
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("shortcutsTable"));
    QVERIFY(table);
    QTRY_VERIFY(table->isVisible());
    // Showing the dialog queues resize and layout work; it has to be done before widths and
    // heights are measured.
    QCoreApplication::processEvents();
    // Every column within the view: nothing to scroll to sideways.
    const int columns = table->horizontalHeader()->length();
    QVERIFY2(columns <= table->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(columns).arg(table->viewport()->width())));
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    // The longest text is wrapped onto more lines, not cut off.
    for (int row = 0; row < table->rowCount(); ++row) {
        const QRect cell = table->visualRect(table->model()->index(row, 1));
        const QFontMetrics metrics(table->font());
        // Measures the text as wrapped to the width of its cell, less 8 pixels for the space
        // around it. The height of 10000 sets no limit, so the result is the height the text
        // really needs.
        const QRect needed = metrics.boundingRect(QRect(0, 0, cell.width() - 8, 10000),
                                                  Qt::TextWordWrap, table->item(row, 1)->text());
        QVERIFY2(needed.height() <= cell.height(), qPrintable(table->item(row, 1)->text()));
    }
}

// Drags the handle between the panes with mouse events. Unlike the split set from the context
// menu, the new one is stored at once, and the other tab takes it over.
void TestMainWindow::draggingTheSplitterMovesAndKeepsTheSplit()
{
    Morvane window;
    window.show();
    const int bar = static_cast<QMainWindow&>(window).statusBar()->sizeHint().height();
    window.resize(951, 724 + bar);
    QTRY_COMPARE(window.geometry().size(), QSize(951, 724 + bar));
    window.newTab(); // the other tab follows the split too
    // Back to the first tab, so that the drag happens in one tab and the second can show that it
    // follows.
    window.setCurrentIndex(0);
    auto* splitter = window.monitorPaneWidget()->parentWidget();
    // Handle 1 lies between the first and the second pane; Qt keeps handle 0, before the first,
    // hidden.
    QSplitterHandle* handle = qobject_cast<QSplitter*>(splitter)->handle(1);
    QVERIFY(handle);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
    const QPoint to = grip + QPoint(0, 140);
    // Built by hand so that it says the left button is held down: a splitter handle ignores moves
    // without it.
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(0, 140));
    // 140 pixels lower, of what the panes share.
    const int panes = 704;
    // (352 + 140) * 100 / 704 = 69. One percent either way is allowed, because the boundary is
    // turned from pixels into whole percent.
    const int split = (panes / 2 + 140) * 100 / panes;
    QVERIFY(qAbs(window.settingsStore().Split - split) <= 1);
    QCOMPARE(TestSettings::value("Split").toInt(), window.settingsStore().Split);
    window.setCurrentIndex(1);
    // The second tab was not touched by the mouse, yet its boundary must agree with the split now
    // in the settings.
    QCOMPARE(window.splitY(), panes * window.settingsStore().Split / 100);
}

// Looks for a widget lying over another one, which would swallow its clicks. It is tried with one
// tab and again with two.
void TestMainWindow::theMouseReachesEveryPartOfTheWindow()
{
    Morvane window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int tabs = 1; tabs <= 2; ++tabs) {
        if (tabs == 2)
            window.newTab();
        // What lies under the middle of each part is that part (or its inside).
        const QList<QWidget*> parts{window.monitorPaneWidget(), window.terminalPaneWidget(),
                                    window.inputLineWidget(), Bar(window)};
        for (QWidget* part : parts) {
            const QPoint middle = part->mapTo(&window, part->rect().center());
            // childAt() returns the innermost widget at the point. For a text pane that is the
            // viewport inside it, so a descendant of the part counts as a hit too.
            QWidget* hit = window.childAt(middle);
            QVERIFY2(hit && (hit == part || part->isAncestorOf(hit)),
                     qPrintable(part->objectName() + " is covered by " +
                                (hit ? hit->metaObject()->className() : "nothing")));
        }
    }
}

// The rows are object names of two labels in the window, looked up with findChild().
void TestMainWindow::aLongStatusTextLeavesTheWindowWidthAlone_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("a long session status is cut, the window keeps its width")
        << QStringLiteral("sessionStatus");
    QTest::newRow("a long transfer status is cut, the window keeps its width")
        << QStringLiteral("transferStatus");
}

void TestMainWindow::aLongStatusTextLeavesTheWindowWidthAlone()
{
    QFETCH(QString, label);
    Morvane window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken before the long text is set, as the measure that everything below is held against.
    const int width = window.width();
    auto* status = window.findChild<QLabel*>(label);
    QVERIFY(status);
    // A hidden label takes no part in the layout and would prove nothing, so it is shown whichever
    // one the row names.
    status->show();
    const QString text =
        QStringLiteral("kestrel.example.org:8010  disconnected: a reason far too long to fit ")
            .repeated(8);
    status->setText(text);
    // Proves that the text is too long to begin with; on a very wide window the test would
    // otherwise pass without testing anything.
    QVERIFY(status->fontMetrics().horizontalAdvance(text) > 2 * width);
    // The status bar and the window take the new text in as the event loop
    // hands them their layout requests.
    QCoreApplication::sendPostedEvents();
    // Handling the first batch can queue new layout requests for the parents, so the queue is
    // emptied a second time.
    QCoreApplication::sendPostedEvents();
    window.layout()->activate();
    QCOMPARE(window.width(), width);
    // The width could be unchanged for now while the text had already raised the least width; both
    // limits are therefore checked.
    QVERIFY(window.minimumSizeHint().width() <= width);
    QVERIFY(window.minimumWidth() <= width);
    // The label holds the whole text; it shows what fits.
    QCOMPARE(status->text(), text);
    QVERIFY(status->geometry().right() <= window.width());
}

// Three dots tell the operator that an item asks for more before it acts. The names are given
// without mnemonic marks, and FindAction() still finds items such as "Sc&rollback..." by them.
void TestMainWindow::itemsThatOpenADialogEndInDots_data()
{
    QTest::addColumn<QString>("item");
    for (const char* item : {"Setup Fonts...", "Scrollback...", "Macros...", "Beacon...",
                             "Set Receive Directory...",
                             "Transfer Timeout...", "Rename Tab...", "Keyboard Shortcuts...",
                             "About Morvane..."})
        QTest::addRow("%s opens a dialog and says so", item) << QString::fromLatin1(item);
}

void TestMainWindow::itemsThatOpenADialogEndInDots()
{
    QFETCH(QString, item);
    Morvane window;
    window.show();
    QAction* action = FindAction(&window, item);
    QVERIFY2(action, qPrintable(item));
    QVERIFY(action->text().endsWith(QLatin1String("...")));
    bool opened = false;
    WhenModalOpens([&opened](QWidget* modal) {
        // A message or menu would also be a modal widget, so the cast makes sure that it is a
        // dialog.
        opened = qobject_cast<QDialog*>(modal) != nullptr;
        // Without this the call to trigger() below would not return.
        qobject_cast<QDialog*>(modal)->reject();
    });
    action->trigger();
    QVERIFY(opened);
}

// Two items with the same letter would make Alt navigation stop and cycle between them, so each
// letter in the Setup menu may be used once.
void TestMainWindow::setupItemsHaveMnemonicsOfTheirOwn()
{
    Morvane window;
    QString keys;
    for (QAction* item : FindMenu(&window, "&Setup")->actions()) {
        if (item->isSeparator())
            continue;
        const QString text = item->text();
        const int mark = text.indexOf(QLatin1Char('&'));
        // There must be a mark, and a character after it: an ampersand at the very end would name
        // no key.
        QVERIFY2(mark >= 0 && mark + 1 < text.size(), qPrintable(text));
        // Mnemonics ignore case, so "&Hosts" and an "&h" elsewhere would clash; "Setup &Hosts"
        // gives h.
        const QChar key = text.at(mark + 1).toLower();
        QVERIFY2(!keys.contains(key), qPrintable(text + QStringLiteral(" repeats ") + key));
        keys += key;
    }
}

// Three items for each of the two panes make six rows.
void TestMainWindow::thePaneMenuShowsTheKeys_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("key");
    for (const char* pane : {"terminal", "monitor"}) {
        QTest::addRow("Find in the %s pane's menu shows Ctrl+F", pane)
            << pane << "Find..." << QKeySequence(QKeySequence::Find);
        QTest::addRow("Clear Pane in the %s pane's menu shows Ctrl+L", pane)
            << pane << "Clear Pane" << QKeySequence(Qt::CTRL | Qt::Key_L);
        QTest::addRow("Save Pane As in the %s pane's menu shows Ctrl+S", pane)
            << pane << "Save Pane As..." << QKeySequence(QKeySequence::Save);
    }
}

void TestMainWindow::thePaneMenuShowsTheKeys()
{
    QFETCH(QString, pane);
    QFETCH(QString, item);
    QFETCH(QKeySequence, key);
    Morvane window;
    window.show();
    QPlainTextEdit* target = pane == QLatin1String("monitor") ? window.monitorPaneWidget()
                                                             : window.terminalPaneWidget();
    QKeySequence shown;
    // Kept apart from the shortcut, so that a missing item and an item without a key fail at
    // different lines.
    bool found = false;
    WhenModalOpens([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        QVERIFY(menu);
        for (QAction* action : menu->actions())
            if (action->text() == item) {
                found = true;
                shown = action->shortcut();
            }
        menu->close();
    });
    // The callback has closed the menu by the time this returns, and both variables are filled.
    emit target->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(found);
    QCOMPARE(shown, key);
}

// Copy acts on the input line while that has the focus and a selection, and otherwise on the pane
// used last. Without a monitor visit that is the terminal pane, so a selection in the monitor pane
// alone does not enable it.
void TestMainWindow::copyIsThereOnlyForASelection_data()
{
    QTest::addColumn<QString>("selected"); // where the text is selected
    QTest::addColumn<QString>("used");     // the pane used last
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing selected: Copy is off") << "" << "" << false;
    QTest::newRow("a selection in the terminal pane: Copy is on") << "terminal" << "" << true;
    QTest::newRow("a selection in the monitor pane, used last: Copy is on")
        << "monitor" << "monitor" << true;
    QTest::newRow("a selection in the monitor pane, the terminal pane used last: Copy is off")
        << "monitor" << "" << false;
    QTest::newRow("a selection in the input line while it has the focus: Copy is on")
        << "input" << "" << true;
}

void TestMainWindow::copyIsThereOnlyForASelection()
{
    QFETCH(QString, selected);
    QFETCH(QString, used);
    QFETCH(bool, enabled);
    Morvane window;
    window.show();
    window.activateWindow();
    // Focus is only given inside an active window, and the rows depend on where it is.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QAction* copy = window.findChild<QAction*>(QStringLiteral("copyAction"));
    QVERIFY(copy);
    QVERIFY(!copy->isEnabled());
    QPlainTextEdit* monitor = window.monitorPaneWidget();
    QPlainTextEdit* terminal = window.terminalPaneWidget();
    QLineEdit* input = window.inputLineWidget();
    monitor->setPlainText(QStringLiteral("G4ABC>BEACON"));
    terminal->setPlainText(QStringLiteral("welcome"));
    input->setText(QStringLiteral("connect gb7abc"));
    if (used == QLatin1String("monitor")) {
        // Ctrl+2 takes the focus to the monitor pane, which makes it the pane used last. The focus
        // then returns to the input line, and the window has to remember the pane all the same.
        QTest::keyClick(input, Qt::Key_2, Qt::ControlModifier);
        QTRY_VERIFY(monitor->hasFocus());
    }
    input->setFocus();
    QTRY_VERIFY(input->hasFocus());
    // Rows without a pane selection fall back to the terminal pane; for them it serves only as the
    // place where the selection is cleared at the end.
    QPlainTextEdit* pane = selected == QLatin1String("monitor") ? monitor : terminal;
    if (selected == QLatin1String("input")) {
        input->setSelection(8, 6);
    } else if (!selected.isEmpty()) {
        QTextCursor cursor(pane->document());
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        pane->setTextCursor(cursor);
    }
    QCOMPARE(copy->isEnabled(), enabled);
    // As soon as the selection goes, so does Copy.
    if (selected == QLatin1String("input")) {
        // Each kind of selection is removed where it was made. In the row without one nothing
        // changes, and Copy simply has to stay off.
        input->deselect();
    } else {
        QTextCursor cursor = pane->textCursor();
        cursor.clearSelection();
        pane->setTextCursor(cursor);
    }
    QVERIFY(!copy->isEnabled());
}

// A tick in a menu cannot be seen once the menu has closed, so the result is shown in the status
// bar and spoken as well.
void TestMainWindow::menuChoicesAreConfirmed_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("said");
    QTest::newRow("ticking Enable Bells says it is on") << "Enable Bells" << "Enable Bells: on";
    QTest::newRow("ticking Keep Logs says it is on") << "Keep Logs" << "Keep Logs: on";
    QTest::newRow("unticking Monitor TX says it is off") << "Monitor TX" << "Monitor TX: off";
    // The confirmation is still spoken although this very choice turns the speaking of new text
    // off.
    QTest::newRow("unticking Speak New Text says it is off")
        << "Speak New Text" << "Speak New Text: off";
    QTest::newRow("unticking Connect Restored Tabs at Start says it is off")
        << "Connect Restored Tabs at Start" << "Connect Restored Tabs at Start: off";
    // The status text puts the name of the submenu first, as "Dark" alone would not say what has
    // changed.
    QTest::newRow("choosing dark pane colours says so") << "Dark" << "Pane Colours: Dark";
    QTest::newRow("Clear Pane says which pane was cleared")
        << "Clear Pane" << "Terminal pane cleared";
}

void TestMainWindow::menuChoicesAreConfirmed()
{
    QFETCH(QString, item);
    QFETCH(QString, said);
    // Triggering flips the tick, so the start has to be the opposite of what the row expects:
    // speech starts on to be turned off, and the bells start off to be turned on.
    TestSettings::setValue("SpeakNewText", 1);
    TestSettings::setValue("Bells", 0);
    Morvane window;
    window.show();
    QStringList spoken;
    // Replaces the output of the announcer with a list, so the test can read what would have been
    // spoken.
    window.findChild<Announcer*>()->speak = [&spoken](const QString& message) {
        spoken << message;
    };
    QAction* action = FindAction(&window, item);
    QVERIFY(action);
    action->trigger();
    QCOMPARE(window.statusMessage(), said);
    // Messages can wait in the announcer before they are spoken; this sends them out now.
    window.findChild<Announcer*>()->flush();
    // Other messages may be spoken along with the expected one, so it only has to be among them.
    QVERIFY2(spoken.join('\n').contains(said), qPrintable(spoken.join('\n')));
}

void TestMainWindow::altCWhileConnectedSaysWhy()
{
    FakeNode node;
    // The port is known once the local node listens, so it is filled in here, before the window
    // reads its hosts.
    TestSettings::setValue("HostParams0", QStringLiteral("127.0.0.1|%1|||").arg(node.port()));
    TestSettings::setValue("SpeakNewText", 1);
    Morvane window;
    // Pauses are replaced by a function that returns at once, so the test does not wait for them.
    window.setPause([](int) {});
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QStringList spoken;
    window.findChild<Announcer*>()->speak = [&spoken](const QString& message) {
        spoken << message;
    };
    QVERIFY(QMetaObject::invokeMethod(&window, "Connect", Q_ARG(int, 0)));
    // The connection is made by the event loop, and the reason is given only while it stands.
    QTRY_VERIFY(window.currentSession().isConnected());
    QLineEdit* input = window.inputLineWidget();
    QTRY_VERIFY(input->hasFocus());
    QTest::keyClick(input, Qt::Key_C, Qt::AltModifier);
    // The reason names the host and both ways on, with their keys, since the greyed entries
    // themselves cannot be chosen.
    const QString why = QStringLiteral("Already connected to 127.0.0.1: Disconnect first "
                                       "(Alt+D), or open a new tab (Ctrl+T) for another "
                                       "connection");
    QTRY_VERIFY(FindMenu(&window, "&Connect")->isVisible());
    window.findChild<Announcer*>()->flush();
    QVERIFY2(spoken.join('\n').contains(why), qPrintable(spoken.join('\n')));
    // Each greyed entry tells it in the status bar as it is hovered.
    QCOMPARE(window.connectEntry(0)->statusTip(), why);
    // The menu opens all the same, for Quit; Escape gives the keys back.
    QMenu* menu = FindMenu(&window, "&Connect");
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(input->hasFocus());
    // Typed to whatever has the focus, not to the input line by name, so the text only arrives
    // there if the focus really came back. The exact match also shows that Alt+C left no letter
    // behind.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bye"));
    QCOMPARE(input->text(), QStringLiteral("bye"));
}

// The letters are the mnemonics of the Edit, Setup, Monitor and Help menus.
void TestMainWindow::escapeFromAMenuGivesTheFocusBack_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Alt+E, Escape: back in the input line") << int(Qt::Key_E);
    QTest::newRow("Alt+S, Escape: back in the input line") << int(Qt::Key_S);
    QTest::newRow("Alt+M, Escape: back in the input line") << int(Qt::Key_M);
    QTest::newRow("Alt+H, Escape: back in the input line") << int(Qt::Key_H);
}

void TestMainWindow::escapeFromAMenuGivesTheFocusBack()
{
    QFETCH(int, key);
    Morvane window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit* input = window.inputLineWidget();
    // The starting point has to be certain, because the test is about returning to it.
    QTRY_VERIFY(input->hasFocus());
    QTest::keyClick(input, Qt::Key(key), Qt::AltModifier);
    // The cast is null both when no popup is open and when it is not a menu, so one check covers
    // the two.
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    // Closing goes through the event loop; the focus is checked after the popup is gone, since an
    // open popup takes the keys.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(input->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("next"));
    QCOMPARE(input->text(), QStringLiteral("next"));
}

// Makes a main() with a QApplication, which widgets need. The moc file is included because the
// class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
