#include "settings/PaneFont.h"

#include "settings/FontWeight.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace {
// QFont's weight scale is Qt 5's own in Qt 5, OpenType in Qt 6.
int qtWeight(int stored)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return FontWeight::toOpenType(stored);
#else
    return qBound(FontWeight::StoredMin, stored, FontWeight::StoredMax);
#endif
}

int storedWeight(const QFont& font)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return FontWeight::toStored(font.weight());
#else
    return qBound(FontWeight::StoredMin, font.weight(), FontWeight::StoredMax);
#endif
}
} // namespace

QFont PaneFont::fromSettings(const PaneFontSettings& stored)
{
    QFont font(stored.family, stored.pointSize);
    font.setWeight(QFont::Weight(qtWeight(stored.weight)));
    font.setItalic(stored.italic);
    return font;
}

PaneFontSettings PaneFont::toSettings(const QFont& font)
{
    PaneFontSettings stored;
    stored.family = font.family();
    // A font sized in pixels has no point size; the stored default stands.
    if (font.pointSize() > 0)
        stored.pointSize = font.pointSize();
    stored.weight = storedWeight(font);
    stored.italic = font.style() != QFont::StyleNormal;
    return stored;
}

QFont PaneFont::stored()
{
    return fromSettings(SettingsStore::readPaneFont());
}

void PaneFont::store(SettingsStore& settings, const QFont& font)
{
    const PaneFontSettings chosen = toSettings(font);
    // The same font again changes nothing in the file.
    if (chosen == settings.Font)
        return;
    settings.Font = chosen;
    settings.SaveSettings();
}

QFont PaneFont::forDialog(const QFont& font)
{
    QFont shown = font;
    if (!QFontInfo(font).fixedPitch()) {
        shown = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        shown.setPointSize(QFontInfo(font).pointSize());
        shown.setWeight(font.weight());
        shown.setStyle(font.style());
    }
    const QFontInfo info(shown);
    shown.setFamily(info.family());
    // The style by its name in the font database, which the dialog lists;
    // without it the dialog looks for a name of its own ("Normal") that a
    // family may not have, and falls back to the first style it lists.
    shown.setStyleName(info.styleName());
    return shown;
}

bool PaneFont::showsSame(const QFont& a, const QFont& b)
{
    const QFontInfo x(a);
    const QFontInfo y(b);
    return x.family() == y.family() && x.styleName() == y.styleName() &&
           qFuzzyCompare(x.pointSizeF(), y.pointSizeF()) && x.weight() == y.weight() &&
           x.style() == y.style();
}
