#include "stream/PaneAppender.h"
#include "stream/PaneWriter.h"
#include "stream/ReadableColour.h"
#include "stream/TerminalPalette.h"

#include <QColor>
#include <QPalette>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QtTest>

#include <cmath>

namespace {

constexpr quint32 White = 0xFFFFFFFF;
constexpr quint32 Black = 0xFF000000;
constexpr quint32 Dark = PaneWriter::DarkBase;
constexpr double HueTolerance = 3.0; // degrees, for the 8-bit rounding
// How far past the least contrast an adjusted colour may land: it should be
// the nearest lightness that is enough, not white or black.
constexpr double ContrastSlack = 0.35;

bool isGrey(quint32 c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r == g && g == b;
}

double hueDistance(quint32 a, quint32 b)
{
    const double d = std::fabs(QColor::fromRgb(a).hslHueF() - QColor::fromRgb(b).hslHueF()) * 360;
    return qMin(d, 360 - d);
}

// The program's own colours beside the node's codes.
const std::pair<const char*, quint32> ProgramColours[] = {
    {"the default session colour", TerminalPalette::DefaultColour},
    {"the monitor's sent frames in blue", 0xFF0000C0},
    {"the monitor's received frames in red", 0xFFC00000},
    {"the black echo", Black},
    {"a red program line", 0xFFFF0000},
    {"a grey program line", 0xFF808080},
};

void addColourRows()
{
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<quint32>("background");
    const std::pair<const char*, quint32> backgrounds[] = {
        {"a white pane", White}, {"a dark pane", Dark}, {"a black pane", Black}};
    for (const auto& [where, background] : backgrounds) {
        for (int code = 0; code <= 255; ++code) {
            const quint32 colour = TerminalPalette::colour(uchar(code));
            QTest::newRow(qPrintable(QStringLiteral("code %1 (%2) on %3")
                                         .arg(code)
                                         .arg(colour, 8, 16, QLatin1Char('0'))
                                         .arg(QLatin1String(where))))
                << colour << background;
        }
        for (const auto& [what, colour] : ProgramColours)
            QTest::newRow(qPrintable(
                QStringLiteral("%1 on %2").arg(QLatin1String(what), QLatin1String(where))))
                << colour << background;
    }
}

} // namespace

class TestReadableColour : public QObject {
    Q_OBJECT
private slots:
    void contrastRatios_data();
    void contrastRatios();
    void adjustedColourIsReadableAndKeepsItsHue_data();
    void adjustedColourIsReadableAndKeepsItsHue();
    void readableColoursOnWhiteAreUnchanged_data();
    void readableColoursOnWhiteAreUnchanged();
    void weakColoursOnWhiteAreDarkened_data();
    void weakColoursOnWhiteAreDarkened();
    void alphaIsKept();
    void midGreyPaneDarkensText();
    void schemeNamesRoundTrip_data();
    void schemeNamesRoundTrip();
    void schemeSetsThePaneColours();
    void paneWriterAdjustsToThePaneBackground();
    void textAlreadyShownTakesANewScheme();
};

void TestReadableColour::contrastRatios_data()
{
    QTest::addColumn<quint32>("a");
    QTest::addColumn<quint32>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white is 21 to 1") << Black << White << 21.0;
    QTest::newRow("white on black is the same ratio") << White << Black << 21.0;
    QTest::newRow("a colour on itself is 1 to 1") << 0xFF336699u << 0xFF336699u << 1.0;
    QTest::newRow("mid grey #777777 on white falls just short") << 0xFF777777u << White << 4.478;
    QTest::newRow("pure red on white is 4 to 1") << 0xFFFF0000u << White << 3.998;
    QTest::newRow("pure blue on black") << 0xFF0000FFu << Black << 2.444;
}

void TestReadableColour::contrastRatios()
{
    QFETCH(quint32, a);
    QFETCH(quint32, b);
    QFETCH(double, ratio);
    QVERIFY2(std::fabs(ReadableColour::contrast(a, b) - ratio) < 0.005,
             qPrintable(QString::number(ReadableColour::contrast(a, b))));
}

void TestReadableColour::adjustedColourIsReadableAndKeepsItsHue_data()
{
    addColourRows();
}

void TestReadableColour::adjustedColourIsReadableAndKeepsItsHue()
{
    QFETCH(quint32, colour);
    QFETCH(quint32, background);
    const quint32 shown = ReadableColour::readable(colour, background);
    const QString detail = QStringLiteral("%1 -> %2").arg(colour, 8, 16).arg(shown, 8, 16);
    const double ratio = ReadableColour::contrast(shown, background);
    QVERIFY2(ratio >= ReadableColour::MinContrast, qPrintable(detail));
    if (isGrey(colour))
        QVERIFY2(isGrey(shown), qPrintable(detail));
    else
        QVERIFY2(hueDistance(colour, shown) <= HueTolerance, qPrintable(detail));
    if (shown != colour) {
        QVERIFY2(ReadableColour::contrast(colour, background) < ReadableColour::MinContrast,
                 qPrintable(detail));
        QVERIFY2(ratio < ReadableColour::MinContrast + ContrastSlack, qPrintable(detail));
        // Lighter on a dark pane, darker on a light one.
        const bool darkPane = ReadableColour::luminance(background) < 0.2;
        QCOMPARE(ReadableColour::luminance(shown) > ReadableColour::luminance(colour), darkPane);
    }
}

void TestReadableColour::readableColoursOnWhiteAreUnchanged_data()
{
    addColourRows();
}

void TestReadableColour::readableColoursOnWhiteAreUnchanged()
{
    QFETCH(quint32, colour);
    QFETCH(quint32, background);
    if (ReadableColour::contrast(colour, background) < ReadableColour::MinContrast)
        QCOMPARE(ReadableColour::readable(colour, background) == colour, false);
    else
        QCOMPARE(ReadableColour::readable(colour, background), colour);
}

void TestReadableColour::weakColoursOnWhiteAreDarkened_data()
{
    QTest::addColumn<quint32>("colour");
    QTest::newRow("yellow") << 0xFFFFFF00u;
    QTest::newRow("light cyan") << 0xFF80FFFFu;
    QTest::newRow("orange") << 0xFFFF8000u;
    QTest::newRow("white text itself") << White;
}

void TestReadableColour::weakColoursOnWhiteAreDarkened()
{
    QFETCH(quint32, colour);
    const quint32 shown = ReadableColour::readable(colour, White);
    QVERIFY(shown != colour);
    QVERIFY(ReadableColour::contrast(shown, White) >= ReadableColour::MinContrast);
    QVERIFY(ReadableColour::luminance(shown) < ReadableColour::luminance(colour));
}

void TestReadableColour::alphaIsKept()
{
    const quint32 shown = ReadableColour::readable(0x80FFFF00u, White);
    QCOMPARE(shown >> 24, 0x80u);
    QVERIFY(ReadableColour::contrast(shown, White) >= ReadableColour::MinContrast);
}

void TestReadableColour::midGreyPaneDarkensText()
{
    // On #777777 white text falls just short of 4.5 and black passes: text
    // goes darker, even a colour lighter than the pane.
    const quint32 pane = 0xFF777777u;
    for (const quint32 colour : {0xFF707070u, 0xFF9090FFu}) {
        const quint32 shown = ReadableColour::readable(colour, pane);
        QVERIFY(ReadableColour::contrast(shown, pane) >= ReadableColour::MinContrast);
        QVERIFY(ReadableColour::luminance(shown) < ReadableColour::luminance(pane));
    }
}

void TestReadableColour::schemeNamesRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("scheme");
    QTest::newRow("desktop follows the desktop") << "desktop" << int(PaneWriter::Scheme::Desktop);
    QTest::newRow("light is the light pane") << "light" << int(PaneWriter::Scheme::Light);
    QTest::newRow("dark is the dark pane") << "dark" << int(PaneWriter::Scheme::Dark);
    QTest::newRow("an unknown name follows the desktop")
        << "purple" << int(PaneWriter::Scheme::Desktop);
}

void TestReadableColour::schemeNamesRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(int, scheme);
    QCOMPARE(int(PaneWriter::schemeNamed(name)), scheme);
    if (name != QLatin1String("purple"))
        QCOMPARE(PaneWriter::schemeName(PaneWriter::schemeNamed(name)), name);
}

void TestReadableColour::schemeSetsThePaneColours()
{
    QPlainTextEdit pane;
    PaneWriter::setScheme(&pane, PaneWriter::Scheme::Dark);
    QCOMPARE(pane.palette().color(QPalette::Base).rgba(), PaneWriter::DarkBase);
    QCOMPARE(pane.palette().color(QPalette::Text).rgba(), PaneWriter::DarkText);
    QVERIFY(ReadableColour::contrast(PaneWriter::DarkText, PaneWriter::DarkBase) >=
            ReadableColour::MinContrast);
    PaneWriter::setScheme(&pane, PaneWriter::Scheme::Light);
    QCOMPARE(pane.palette().color(QPalette::Base).rgba(), White);
    QCOMPARE(pane.palette().color(QPalette::Text).rgba(), Black);
    PaneWriter::setScheme(&pane, PaneWriter::Scheme::Desktop);
    QCOMPARE(pane.palette().color(QPalette::Base),
             QApplication::palette(&pane).color(QPalette::Base));
    QCOMPARE(pane.palette().color(QPalette::Text),
             QApplication::palette(&pane).color(QPalette::Text));
}

void TestReadableColour::paneWriterAdjustsToThePaneBackground()
{
    const auto firstColour = [](const QPlainTextEdit& pane) {
        const QTextBlock block = pane.document()->firstBlock();
        return block.begin().fragment().charFormat().foreground().color().rgba();
    };
    const TextRuns runs{TextRun::textRun(QStringLiteral("echo"), Black)};
    QPlainTextEdit dark;
    PaneWriter::setScheme(&dark, PaneWriter::Scheme::Dark);
    PaneWriter::write(&dark, runs);
    QCOMPARE(firstColour(dark), ReadableColour::readable(Black, Dark));
    QVERIFY(ReadableColour::contrast(firstColour(dark), Dark) >= ReadableColour::MinContrast);

    QPlainTextEdit light;
    PaneWriter::setScheme(&light, PaneWriter::Scheme::Light);
    PaneWriter::write(&light, runs);
    QCOMPARE(firstColour(light), Black);
}

void TestReadableColour::textAlreadyShownTakesANewScheme()
{
    const auto colours = [](const QPlainTextEdit& pane) {
        QList<quint32> found;
        for (QTextBlock block = pane.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                found << it.fragment().charFormat().foreground().color().rgba();
        return found;
    };
    // The default text colour, an echo in black and a node's dark blue.
    constexpr quint32 Purple = 0xFF4000C0;
    constexpr quint32 Navy = 0xFF000080;
    const TextRuns runs{TextRun::textRun(QStringLiteral("node "), Purple),
                        TextRun::textRun(QStringLiteral("echo "), Black),
                        TextRun::textRun(QStringLiteral("blue"), Navy), TextRun::paragraphEnd()};
    QPlainTextEdit pane;
    PaneWriter::setScheme(&pane, PaneWriter::Scheme::Light);
    PaneWriter::write(&pane, runs);
    PaneAppender::settle(&pane);
    QCOMPARE(colours(pane), (QList<quint32>{Purple, Black, Navy}));

    PaneWriter::setScheme(&pane, PaneWriter::Scheme::Dark);
    const QList<quint32> dark = colours(pane);
    QCOMPARE(dark, (QList<quint32>{ReadableColour::readable(Purple, Dark),
                                   ReadableColour::readable(Black, Dark),
                                   ReadableColour::readable(Navy, Dark)}));
    for (const quint32 colour : dark)
        QVERIFY(ReadableColour::contrast(colour, Dark) >= ReadableColour::MinContrast);
    QCOMPARE(pane.toPlainText(), QString("node echo blue\n"));

    // Back on a light pane the text has its own colours again, not the
    // light ones made for the dark pane.
    PaneWriter::setScheme(&pane, PaneWriter::Scheme::Light);
    QCOMPARE(colours(pane), (QList<quint32>{Purple, Black, Navy}));
}

QTEST_MAIN(TestReadableColour)
#include "tst_readablecolour.moc"
