// The program as it starts on a desktop whose language is German (LANGUAGE
// and LANG say "de") or English, built twice from this file: the German run
// finds German menus, a German status text and a German pane notice, the
// English run finds the English ones and none of the German.
#include "TestSettings.h"
#include "WindowHelpers.h"
#include "app/LanguageLoader.h"
#include "app/Morvane.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest>

namespace {
struct Shown {
    QStringList menus;
    QString status;
    QString pane;
};

// The menu bar's titles, the status bar's session text, and the pane's
// notice after Return with no host set up.
Shown shownAtStart()
{
    Morvane window;
    window.show();
    Shown shown;
    for (QAction* action : window.findChild<QMenuBar*>()->actions())
        shown.menus << action->text();
    shown.status = window.sessionStatusText();
    window.inputLineWidget()->setText(QStringLiteral("info"));
    QTest::keyClick(window.inputLineWidget(), Qt::Key_Return);
    shown.pane = window.terminalPaneWidget()->toPlainText();
    return shown;
}

struct Pair {
    const char* english;
    const char* german;
};
const Pair Menus[] = {{"&Connect", "&Verbinden"}, {"&Edit", "&Bearbeiten"},
                      {"&Setup", "&Einstellungen"}, {"&Help", "&Hilfe"}};
const Pair Status = {"Not connected", "Nicht verbunden"};
const Pair Notice = {"No host to connect to", "Kein Host zum Verbinden"};
} // namespace

class TestLanguage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { TestSettings::clear(); }
    void theWindowSpeaksTheDesktopsLanguage();
    void noMenuOffersOneLetterTwice();

private:
    LanguageLoader loader;
    QString shownLanguage;
};

void TestLanguage::initTestCase()
{
    // As the program does at its start, from the build's translations.
    shownLanguage = loader.loadForRun(*QCoreApplication::instance(), QString(),
                                      {QStringLiteral(MORVANE_BUILD_TRANSLATIONS)});
}

void TestLanguage::theWindowSpeaksTheDesktopsLanguage()
{
    const bool german = qEnvironmentVariable("LANGUAGE").startsWith(QLatin1String("de"));
    QCOMPARE(shownLanguage, german ? QStringLiteral("de") : QStringLiteral("en"));
    const Shown shown = shownAtStart();
    for (const Pair& menu : Menus) {
        const QString wanted = QString::fromUtf8(german ? menu.german : menu.english);
        const QString other = QString::fromUtf8(german ? menu.english : menu.german);
        QVERIFY2(shown.menus.contains(wanted), qPrintable(shown.menus.join(", ")));
        QVERIFY2(!shown.menus.contains(other), qPrintable(shown.menus.join(", ")));
    }
    const auto check = [german](const QString& text, const Pair& pair) {
        const QString wanted = QString::fromUtf8(german ? pair.german : pair.english);
        const QString other = QString::fromUtf8(german ? pair.english : pair.german);
        QVERIFY2(text.contains(wanted), qPrintable(text));
        QVERIFY2(!text.contains(other), qPrintable(text));
    };
    check(shown.status, Status);
    if (QTest::currentTestFailed())
        return;
    check(shown.pane, Notice);
}

// The underlined letters of a menu choose one item each, in either language.
void TestLanguage::noMenuOffersOneLetterTwice()
{
    Morvane window;
    QList<QMenu*> menus = window.findChildren<QMenu*>();
    menus << nullptr; // the menu bar itself
    for (QMenu* menu : menus) {
        const QList<QAction*> items =
            menu ? menu->actions() : window.findChild<QMenuBar*>()->actions();
        QHash<QChar, QString> taken;
        for (QAction* item : items) {
            const QString text = item->text();
            const int amp = text.indexOf(QLatin1Char('&'));
            if (item->isSeparator() || amp < 0 || amp + 1 >= text.size())
                continue;
            const QChar letter = text.at(amp + 1).toLower();
            QVERIFY2(!taken.contains(letter),
                     qPrintable(QStringLiteral("%1: \"%2\" and \"%3\"")
                                    .arg(menu ? menu->title() : QStringLiteral("menu bar"),
                                         taken.value(letter), text)));
            taken.insert(letter, text);
        }
    }
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
