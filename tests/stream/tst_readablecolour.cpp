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

// The text of a terminal pane an operator must tell apart: what was typed
// and sent, what was typed and is held back, and the node's text: the
// black its plain lines come in, the colour of a line without a code, and
// a grey of its colour cube.
enum class Kind { Sent, Held, NodeBlack, NodeDefault, NodeGrey };
constexpr unsigned char BlackCode = 11;
constexpr unsigned char GreyCode = 60;

const std::pair<const char*, PaneWriter::Scheme> Schemes[] = {
    {"light", PaneWriter::Scheme::Light}, {"dark", PaneWriter::Scheme::Dark}};
const std::pair<const char*, Kind> Kinds[] = {{"sent line", Kind::Sent},
                                              {"held line", Kind::Held},
                                              {"node's black", Kind::NodeBlack},
                                              {"node's default", Kind::NodeDefault},
                                              {"node's grey", Kind::NodeGrey}};

// At a glance: nine times the just noticeable difference of about 2.3.
constexpr double GlanceDifference = 20.0;
// Sent, held and the node's plain text also differ this much in L* alone,
// so that an operator without colour vision tells them apart.
constexpr double LightnessMargin = 10.0;

// The runs a session gives for each kind: typed lines as echoed, through
// the pane writer's mapping of an echo; the node's as decoded.
TextRuns runsOf(Kind kind)
{
    const QString text = QStringLiteral("text");
    switch (kind) {
    case Kind::Sent:
        return PaneWriter::typedRuns({TextRun::textRun(text, PaneWriter::EchoSentColour)});
    case Kind::Held:
        return PaneWriter::typedRuns({TextRun::textRun(text, PaneWriter::EchoHeldColour)});
    case Kind::NodeBlack:
        return {TextRun::textRun(text, TerminalPalette::colour(BlackCode))};
    case Kind::NodeDefault:
        return {TextRun::textRun(text, TerminalPalette::DefaultColour)};
    case Kind::NodeGrey:
        return {TextRun::textRun(text, TerminalPalette::colour(GreyCode))};
    }
    return {};
}

// The colour text of `kind` is drawn in on a pane of `scheme`, and the
// pane's background.
std::pair<quint32, quint32> drawn(PaneWriter::Scheme scheme, Kind kind)
{
    QPlainTextEdit pane;
    PaneWriter::setScheme(&pane, scheme);
    PaneWriter::write(&pane, runsOf(kind));
    PaneAppender::settle(&pane);
    const QTextBlock block = pane.document()->firstBlock();
    return {block.begin().fragment().charFormat().foreground().color().rgba(),
            pane.palette().color(QPalette::Base).rgba()};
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
    void everyKindStandsOutOnItsPane_data();
    void everyKindStandsOutOnItsPane();
    void typedLinesStandApart_data();
    void typedLinesStandApart();
    void colourDifferences_data();
    void colourDifferences();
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

void TestReadableColour::everyKindStandsOutOnItsPane_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("kind");
    for (const auto& [schemeName, scheme] : Schemes)
        for (const auto& [kindName, kind] : Kinds)
            QTest::newRow(qPrintable(QStringLiteral("%1 on a %2 pane")
                                         .arg(QLatin1String(kindName), QLatin1String(schemeName))))
                << int(scheme) << int(kind);
}

void TestReadableColour::everyKindStandsOutOnItsPane()
{
    QFETCH(int, scheme);
    QFETCH(int, kind);
    const auto [colour, base] = drawn(PaneWriter::Scheme(scheme), Kind(kind));
    const double ratio = ReadableColour::contrast(colour, base);
    QVERIFY2(ratio >= ReadableColour::MinContrast,
             qPrintable(QStringLiteral("#%1 on #%2: %3")
                            .arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                            .arg(base & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                            .arg(ratio)));
}

void TestReadableColour::typedLinesStandApart_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("byLightness");
    struct Pair {
        Kind first, second;
        bool byLightness; // the three kinds the operator reads most
    };
    const Pair pairs[] = {{Kind::Sent, Kind::Held, true},
                          {Kind::Sent, Kind::NodeBlack, true},
                          {Kind::Held, Kind::NodeBlack, true},
                          {Kind::Sent, Kind::NodeDefault, false},
                          {Kind::Held, Kind::NodeDefault, false},
                          {Kind::Sent, Kind::NodeGrey, false},
                          {Kind::Held, Kind::NodeGrey, false}};
    const auto nameOf = [](Kind kind) {
        for (const auto& [name, k] : Kinds)
            if (k == kind)
                return QLatin1String(name);
        return QLatin1String("?");
    };
    for (const auto& [schemeName, scheme] : Schemes)
        for (const Pair& pair : pairs)
            QTest::newRow(qPrintable(QStringLiteral("%1 and %2 on a %3 pane")
                                         .arg(nameOf(pair.first), nameOf(pair.second),
                                              QLatin1String(schemeName))))
                << int(scheme) << int(pair.first) << int(pair.second) << pair.byLightness;
}

void TestReadableColour::typedLinesStandApart()
{
    QFETCH(int, scheme);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, byLightness);
    const quint32 a = drawn(PaneWriter::Scheme(scheme), Kind(first)).first;
    const quint32 b = drawn(PaneWriter::Scheme(scheme), Kind(second)).first;
    const QString detail = QStringLiteral("#%1 and #%2")
                               .arg(a & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                               .arg(b & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    QVERIFY2(ReadableColour::difference(a, b) >= GlanceDifference,
             qPrintable(detail + QStringLiteral(": Delta E %1").arg(ReadableColour::difference(a, b))));
    if (byLightness) {
        const double apart = std::fabs(ReadableColour::lightness(a) - ReadableColour::lightness(b));
        QVERIFY2(apart >= LightnessMargin,
                 qPrintable(detail + QStringLiteral(": L* %1 apart").arg(apart)));
    }
}

void TestReadableColour::colourDifferences_data()
{
    QTest::addColumn<quint32>("a");
    QTest::addColumn<quint32>("b");
    QTest::addColumn<double>("lightnessOfA");
    QTest::addColumn<double>("difference");
    QTest::newRow("black and white are 100 apart") << Black << White << 0.0 << 100.0;
    QTest::newRow("a colour and itself do not differ") << 0xFF336699u << 0xFF336699u << 42.01 << 0.0;
    QTest::newRow("pure red from black") << 0xFFFF0000u << Black << 53.24 << 117.34;
    QTest::newRow("pure blue from white") << 0xFF0000FFu << White << 32.30 << 149.96;
}

void TestReadableColour::colourDifferences()
{
    QFETCH(quint32, a);
    QFETCH(quint32, b);
    QFETCH(double, lightnessOfA);
    QFETCH(double, difference);
    QVERIFY2(std::fabs(ReadableColour::lightness(a) - lightnessOfA) < 0.1,
             qPrintable(QString::number(ReadableColour::lightness(a))));
    QVERIFY2(std::fabs(ReadableColour::difference(a, b) - difference) < 0.2,
             qPrintable(QString::number(ReadableColour::difference(a, b))));
}

QTEST_MAIN(TestReadableColour)
#include "tst_readablecolour.moc"
