/*
 * Checks that the pane font survives its trip through the settings file, whichever Qt version
 * wrote it. The first tests cover the FontWeight conversions between the stored scale, 0 to 99,
 * and OpenType's, 100 to 1000. The others go through PaneFont: captured files are put in place and
 * read back as a QFont, fonts are stored and the resulting lines compared with a captured file,
 * and fonts are stored and read again. The settings file is the state they share, so it is cleared
 * before each test and a file must be written before the font is read.
 */
#include "settings/FontWeight.h"
#include "settings/PaneFont.h"

#include "SettingsFixture.h"
#include "TestSettings.h"

#include <QFont>
#include <QtTest>

// The pane font in its settings file: one weight scale whichever Qt wrote the
// file, so that a file written by a Qt 5 build reads the same in a Qt 6 build
// and back. The fixtures were captured from each build's own writing.
class TestPaneFont : public QObject {
    Q_OBJECT
private slots:
    void init() { TestSettings::clear(); }

    void namedWeightsMatchOnBothScales_data();
    void namedWeightsMatchOnBothScales();
    void everyStoredWeightComesBackFromOpenType();
    void fileReadsTheSameUnderEitherQt_data();
    void fileReadsTheSameUnderEitherQt();
    void thisBuildWritesItsCapturedFile_data();
    void thisBuildWritesItsCapturedFile();
    void fontComesBackAsItWasChosen();
};

namespace {
// Picks the fixtures this build must reproduce: QT_VERSION_MAJOR is fixed at compile time, so a Qt
// 6 build compares with qt6-light.conf and a Qt 5 build with qt5-light.conf.
QString thisQt()
{
    return QStringLiteral("qt%1").arg(QT_VERSION_MAJOR);
}
} // namespace

void TestPaneFont::namedWeightsMatchOnBothScales_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("openType");
    // The scales are not proportional: 100 OpenType units span 25 stored ones from Light to Normal
    // but only 7 from Normal to Medium, so no single factor fits all rows.
    QTest::newRow("Thin is 0 stored, 100 in OpenType") << 0 << 100;
    QTest::newRow("ExtraLight is 12 stored, 200 in OpenType") << 12 << 200;
    QTest::newRow("Light is 25 stored, 300 in OpenType") << 25 << 300;
    QTest::newRow("Normal is 50 stored, 400 in OpenType") << 50 << 400;
    QTest::newRow("Medium is 57 stored, 500 in OpenType") << 57 << 500;
    QTest::newRow("DemiBold is 63 stored, 600 in OpenType") << 63 << 600;
    QTest::newRow("Bold is 75 stored, 700 in OpenType") << 75 << 700;
    QTest::newRow("ExtraBold is 81 stored, 800 in OpenType") << 81 << 800;
    QTest::newRow("Black is 87 stored, 900 in OpenType") << 87 << 900;
    QTest::newRow("the top of the stored scale is the top of OpenType's") << 99 << 1000;
}

void TestPaneFont::namedWeightsMatchOnBothScales()
{
    QFETCH(int, stored);
    QFETCH(int, openType);
    QCOMPARE(FontWeight::toOpenType(stored), openType);
    QCOMPARE(FontWeight::toStored(openType), stored);
}

void TestPaneFont::everyStoredWeightComesBackFromOpenType()
{
    // Starts below the lowest OpenType weight, 100, so the first pass succeeds. Requiring a strict
    // rise after that means no two stored weights share an OpenType value, without which the way
    // back could not be exact.
    int previous = 0;
    for (int stored = FontWeight::StoredMin; stored <= FontWeight::StoredMax; ++stored) {
        const int openType = FontWeight::toOpenType(stored);
        QVERIFY2(openType > previous, qPrintable(QString::number(stored)));
        QCOMPARE(FontWeight::toStored(openType), stored);
        previous = openType;
    }
    // Values beyond either scale are taken to its ends.
    QCOMPARE(FontWeight::toOpenType(-5), 100);
    QCOMPARE(FontWeight::toOpenType(250), 1000);
    QCOMPARE(FontWeight::toStored(0), 0);
    QCOMPARE(FontWeight::toStored(5000), 99);
}

void TestPaneFont::fileReadsTheSameUnderEitherQt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("weight"); // QFont's own scale of this build
    QTest::addColumn<bool>("italic");
    // Both builds' files are read by whichever build runs the test. The expected weight is the
    // QFont constant, so Bold means 75 under Qt 5 and 700 under Qt 6, for either file.
    for (const char* qt : {"qt5", "qt6"}) {
        QTest::addRow("bold italic 13 pt, as a %s build writes it", qt)
            << QStringLiteral("%1-bold-italic.conf").arg(QLatin1String(qt))
            << QStringLiteral("DejaVu Sans Mono") << 13 << int(QFont::Bold) << true;
        QTest::addRow("light 9 pt, as a %s build writes it", qt)
            << QStringLiteral("%1-light.conf").arg(QLatin1String(qt))
            << QStringLiteral("Nimbus Mono PS") << 9 << int(QFont::Light) << false;
        QTest::addRow("demibold 11 pt, as a %s build writes it", qt)
            << QStringLiteral("%1-demibold.conf").arg(QLatin1String(qt))
            << QStringLiteral("DejaVu Sans Mono") << 11 << int(QFont::DemiBold) << false;
    }
    QTest::newRow("a bold font stored before the style was, is bold and upright")
        << QStringLiteral("before-italic-bold.conf") << QStringLiteral("Courier New") << 12
        << int(QFont::Bold) << false;
    // Bold on Qt 6's own scale is 700, far beyond the stored scale's 99. Passed through
    // FontWeight::toOpenType() it would be clamped to 1000, so the reader has to recognise such a
    // value as already being OpenType.
    QTest::newRow("a weight a Qt 6 build stored on its own scale is that weight")
        << QStringLiteral("openType-weight-bold.conf") << QStringLiteral("DejaVu Sans Mono") << 10
        << int(QFont::Bold) << false;
    QTest::newRow("no font keys at all give the default font")
        << QStringLiteral("no-font.conf") << QStringLiteral("Courier New") << 10
        << int(QFont::Normal) << false;
}

void TestPaneFont::fileReadsTheSameUnderEitherQt()
{
    QFETCH(QString, file);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    TestSettings::writeRawFile(SettingsFixture(file));
    const QFont font = PaneFont::stored();
    // family() gives the name that was asked for, not the font matched on the machine, so these
    // fonts need not be installed.
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSize(), pointSize);
    // weight() returns an int in Qt 5 and a QFont::Weight in Qt 6; the cast lets one comparison
    // compile under both.
    QCOMPARE(int(font.weight()), weight);
    QCOMPARE(font.italic(), italic);
}

void TestPaneFont::thisBuildWritesItsCapturedFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QFont>("font");
    QFont boldItalic(QStringLiteral("DejaVu Sans Mono"), 13);
    boldItalic.setWeight(QFont::Bold);
    boldItalic.setItalic(true);
    QFont light(QStringLiteral("Nimbus Mono PS"), 9);
    light.setWeight(QFont::Light);
    QFont demiBold(QStringLiteral("DejaVu Sans Mono"), 11);
    demiBold.setWeight(QFont::DemiBold);
    QTest::newRow("bold italic 13 pt") << thisQt() + "-bold-italic.conf" << boldItalic;
    QTest::newRow("light 9 pt") << thisQt() + "-light.conf" << light;
    QTest::newRow("demibold 11 pt") << thisQt() + "-demibold.conf" << demiBold;
}

void TestPaneFont::thisBuildWritesItsCapturedFile()
{
    QFETCH(QString, file);
    QFETCH(QFont, font);
    SettingsStore settings;
    PaneFont::store(settings, font);
    // The font's keys, as the captured file holds them; the save writes
    // the other settings beside them.
    QList<QByteArray> fontLines;
    // Lines are kept in file order, so the order of the keys is compared as well as their values.
    // Splitting leaves an empty piece after the last newline, which the filter drops; the newline
    // is added back for the comparison.
    for (const QByteArray& line : TestSettings::rawFile().split('\n')) {
        if (line == "[General]" || line.startsWith("FontFamily=") || line.startsWith("Italic=") ||
            line.startsWith("PointSize=") || line.startsWith("Weight="))
            fontLines << line;
    }
    QCOMPARE(fontLines.join('\n') + '\n', SettingsFixture(file));
}

void TestPaneFont::fontComesBackAsItWasChosen()
{
    // Nine weights in two styles make 18 passes over one settings file, which is not cleared in
    // between. Each store must therefore replace every font key: after Thin italic, the upright
    // ExtraLight pass fails if the old italic value stays.
    for (const QFont::Weight weight :
         {QFont::Thin, QFont::ExtraLight, QFont::Light, QFont::Normal, QFont::Medium,
          QFont::DemiBold, QFont::Bold, QFont::ExtraBold, QFont::Black}) {
        for (const bool italic : {false, true}) {
            QFont chosen(QStringLiteral("DejaVu Sans Mono"), 14);
            chosen.setWeight(weight);
            chosen.setItalic(italic);
            SettingsStore settings;
            PaneFont::store(settings, chosen);
            const QFont back = PaneFont::stored();
            QCOMPARE(back.weight(), chosen.weight());
            QCOMPARE(back.italic(), italic);
            QCOMPARE(back.pointSize(), 14);
        }
    }
}

// QFont needs a GUI application object, which the guiless and appless variants of this macro do
// not create.
QTEST_MAIN(TestPaneFont)
#include "tst_panefont.moc"
