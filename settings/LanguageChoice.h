#pragma once

#include <QString>
#include <QStringList>

// Which language the program shows: the operator's choice in the settings
// ("Language": a language code, or none for the desktop's own), or the one
// --language gives for one run. English is the language of the sources: it
// has a translation of its plural forms only (morvane_en.qm), and is not
// among the translated languages.
class LanguageChoice {
public:
    // The code that means the desktop's own language.
    static QString desktop() { return QString(); }
    static QString english() { return QStringLiteral("en"); }
    // The languages Morvane is translated into, as codes ("de"), English
    // not among them.
    static QStringList translated();
    // English and the translated ones: what may be chosen.
    static QStringList known() { return QStringList{english()} + translated(); }
    // The language's own name for itself ("Deutsch"), for a menu.
    static QString nativeName(const QString& code);

    // The stored choice of the selected profile; the desktop's when none or
    // when the stored text names no known language (a damaged file).
    static QString stored();
    static void store(const QString& code);
};
