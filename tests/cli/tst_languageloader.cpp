// Which translation the program loads for a choice and for the desktop's
// languages, from a folder holding a German one (a fixture of one text),
// and that Qt's own German texts come with it.
#include "app/LanguageLoader.h"
#include "settings/LanguageChoice.h"

#include <QCoreApplication>
#include <QtTest>

namespace {
QString connectText()
{
    return QCoreApplication::translate("LanguageFixture", "Connect");
}
// A text of Qt's own (QDialogButtonBox's), translated in qtbase_de.qm.
QString qtCancelText()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}
} // namespace

class TestLanguageLoader : public QObject {
    Q_OBJECT

private slots:
    void choices_data();
    void choices();
    void anotherLoadReplacesTheFirst();
    void aTranslatedLanguageHasANameOfItsOwn();
};

void TestLanguageLoader::choices_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("desktop");
    QTest::addColumn<bool>("folderHasIt");
    QTest::addColumn<QString>("shown");
    const QStringList none;
    QTest::newRow("German chosen") << "de" << QStringList{"en-US"} << true << "de";
    QTest::newRow("English chosen on a German desktop") << "en" << QStringList{"de-DE"} << true
                                                        << "en";
    QTest::newRow("the desktop's German") << "" << QStringList{"de-DE", "de"} << true << "de";
    QTest::newRow("the desktop prefers English to German")
        << "" << QStringList{"en-GB", "de-DE"} << true << "en";
    QTest::newRow("the desktop's first language is not translated: its next one")
        << "" << QStringList{"fr-FR", "de-AT"} << true << "de";
    QTest::newRow("nothing the desktop wants is translated") << "" << QStringList{"fr-FR"} << true
                                                             << "en";
    QTest::newRow("German chosen, but its file is missing") << "de" << none << false << "en";
}

void TestLanguageLoader::choices()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, desktop);
    QFETCH(bool, folderHasIt);
    QFETCH(QString, shown);
    const QString englishCancel = qtCancelText();
    const QStringList folders{folderHasIt ? QStringLiteral(MORVANE_FIXTURE_TRANSLATIONS)
                                          : QStringLiteral("/nonexistent")};
    {
        LanguageLoader loader;
        QCOMPARE(loader.load(*QCoreApplication::instance(), choice, folders, desktop), shown);
        const bool german = shown == QLatin1String("de");
        QCOMPARE(connectText(), german ? QStringLiteral("Verbinden") : QStringLiteral("Connect"));
        if (german)
            QCOMPARE(qtCancelText(), QStringLiteral("Abbrechen"));
        else
            QCOMPARE(qtCancelText(), englishCancel);
    }
    // A loader that goes takes its translations with it.
    QCOMPARE(connectText(), QStringLiteral("Connect"));
}

void TestLanguageLoader::anotherLoadReplacesTheFirst()
{
    LanguageLoader loader;
    const QStringList folders{QStringLiteral(MORVANE_FIXTURE_TRANSLATIONS)};
    QCOMPARE(loader.load(*QCoreApplication::instance(), "de", folders, {}), QStringLiteral("de"));
    QCOMPARE(loader.load(*QCoreApplication::instance(), "en", folders, {}), QStringLiteral("en"));
    QCOMPARE(connectText(), QStringLiteral("Connect"));
}

void TestLanguageLoader::aTranslatedLanguageHasANameOfItsOwn()
{
    QVERIFY(LanguageChoice::translated().contains(QStringLiteral("de")));
    QCOMPARE(LanguageChoice::nativeName("de"), QStringLiteral("Deutsch"));
    QCOMPARE(LanguageChoice::nativeName("en"), QStringLiteral("English"));
}

QTEST_GUILESS_MAIN(TestLanguageLoader)
#include "tst_languageloader.moc"
