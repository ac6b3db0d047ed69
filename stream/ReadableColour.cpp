#include "stream/ReadableColour.h"

#include <QColor>
#include <QHash>

#include <cmath>

namespace {

constexpr int MaxCached = 4096; // the node's 256 colours on a few backgrounds
constexpr int SearchSteps = 24;

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Whether white text stands out more on `background` than black text does.
bool darkBackground(quint32 background)
{
    return ReadableColour::contrast(0xFFFFFFFFu, background) >
           ReadableColour::contrast(0xFF000000u, background);
}

quint32 withLightness(const QColor& hsl, double lightness, quint32 alpha)
{
    // A grey has no hue (-1), which fromHslF does not take.
    const QColor c = QColor::fromHslF(qMax(0.0, hsl.hslHueF()), hsl.hslSaturationF(), lightness);
    return alpha | (c.rgb() & 0x00FFFFFFu);
}

quint32 adjust(quint32 colour, quint32 background)
{
    if (ReadableColour::contrast(colour, background) >= ReadableColour::MinContrast)
        return colour;
    const quint32 alpha = colour & 0xFF000000u;
    const QColor hsl = QColor::fromRgb(colour).toHsl();
    // The lightness runs from the colour's own (too little contrast) to
    // white or black (the most there is); the contrast grows along the way,
    // so halving finds the nearest lightness that is enough. The test is on
    // the colour as rounded to 8 bits per channel, which is what is drawn.
    double weak = hsl.lightnessF();
    double strong = darkBackground(background) ? 1.0 : 0.0;
    for (int i = 0; i < SearchSteps; ++i) {
        const double middle = (weak + strong) / 2;
        if (ReadableColour::contrast(withLightness(hsl, middle, alpha), background) >=
            ReadableColour::MinContrast)
            strong = middle;
        else
            weak = middle;
    }
    return withLightness(hsl, strong, alpha);
}

} // namespace

double ReadableColour::luminance(quint32 colour)
{
    return 0.2126 * channel(int(colour >> 16 & 0xFF)) + 0.7152 * channel(int(colour >> 8 & 0xFF)) +
           0.0722 * channel(int(colour & 0xFF));
}

double ReadableColour::contrast(quint32 a, quint32 b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

namespace {

// The program's colours that have a form of their own for a dark pane.
quint32 forPane(quint32 colour, quint32 background)
{
    if (!darkBackground(background))
        return colour;
    if (colour == ReadableColour::SentLine)
        return ReadableColour::SentLineOnDark;
    if (colour == ReadableColour::HeldLine)
        return ReadableColour::HeldLineOnDark;
    return colour;
}

struct Lab {
    double l, a, b;
};

double labPart(double t)
{
    constexpr double Epsilon = 216.0 / 24389.0;
    constexpr double Kappa = 24389.0 / 27.0;
    return t > Epsilon ? std::cbrt(t) : (Kappa * t + 16) / 116;
}

Lab toLab(quint32 colour)
{
    const double r = channel(int(colour >> 16 & 0xFF));
    const double g = channel(int(colour >> 8 & 0xFF));
    const double b = channel(int(colour & 0xFF));
    // sRGB to XYZ, scaled by the D65 white point.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const double fx = labPart(x), fy = labPart(y), fz = labPart(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

} // namespace

double ReadableColour::lightness(quint32 colour)
{
    return toLab(colour).l;
}

double ReadableColour::difference(quint32 a, quint32 b)
{
    const Lab p = toLab(a), q = toLab(b);
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) +
                     (p.b - q.b) * (p.b - q.b));
}

quint32 ReadableColour::readable(quint32 colour, quint32 background)
{
    static QHash<quint64, quint32> cache;
    const quint64 key = quint64(colour) << 32 | (background & 0x00FFFFFFu);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() >= MaxCached)
        cache.clear();
    // A pane of the desktop's colours may be neither white nor dark: the
    // exchanged colour is still made to stand out on it.
    const quint32 result = adjust(forPane(colour, background), background);
    cache.insert(key, result);
    return result;
}
