#include "settings/PaneFont.h"
#include "settings/ProfileSettings.h"
#include "settings/SettingsStore.h"

#include "SettingsFixture.h"
#include "TestSettings.h"

#include <QtTest>

// Text beyond ASCII in the settings file (a receive folder, a font family, a
// host's name) reads the same whichever Qt wrote the file: Qt 5 wrote it as
// escapes, Qt 6 writes UTF-8, which Qt 5 read as Latin-1. The fixtures were
// captured from each build's own writing.
class TestSettingsText : public QObject {
    Q_OBJECT
private slots:
    void init() { TestSettings::clear(); }

    void fileReadsTheSameUnderEitherQt_data();
    void fileReadsTheSameUnderEitherQt();
    void thisBuildWritesItsCapturedFile();
};

namespace {
const QString Folder = QString::fromUtf8("/home/j\xc3\xb6rg/Empfang \xe2\x82\xac");
const QString Family = QString::fromUtf8("Mono Caf\xc3\xa9 \xd0\x96");
} // namespace

void TestSettingsText::fileReadsTheSameUnderEitherQt_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("as a Qt 5 build writes it") << QStringLiteral("qt5-text.conf");
    QTest::newRow("as a Qt 6 build writes it") << QStringLiteral("qt6-text.conf");
    QTest::newRow("as Qt 5 builds wrote it before, escaped") << QStringLiteral("escaped-text.conf");
}

void TestSettingsText::fileReadsTheSameUnderEitherQt()
{
    QFETCH(QString, file);
    TestSettings::writeRawFile(SettingsFixture(file));
    SettingsStore store;
    store.GetSettings();
    QCOMPARE(QString::fromUtf8(store.YAPPPath), Folder);
    QCOMPARE(PaneFont::stored().family(), Family);
}

void TestSettingsText::thisBuildWritesItsCapturedFile()
{
    {
        ProfileSettings settings;
        settings.setValue(QStringLiteral("FontFamily"), Family);
        settings.setValue(QStringLiteral("YAPPPath"), Folder);
    }
    QCOMPARE(TestSettings::rawFile(),
             SettingsFixture(QStringLiteral("qt%1-text.conf").arg(QT_VERSION_MAJOR)));
}

QTEST_MAIN(TestSettingsText)
#include "tst_settingstext.moc"
