#include "settings/MacroTable.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {

const QString NameKey = QStringLiteral("Name");
const QString TextKey = QStringLiteral("Text");

// A hand-edited value may read as a list ("a, b" unquoted): taken as the
// text it plainly is.
QString storedText(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// Cut to `limit` characters without splitting a surrogate pair.
QString cut(QString text, int limit)
{
    if (text.size() <= limit)
        return text;
    int end = limit;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    text.truncate(end);
    return text;
}

} // namespace

bool MacroTable::isEmpty() const
{
    for (const Macro& macro : macros)
        if (!macro.isEmpty())
            return false;
    return true;
}

QString MacroTable::storedKey(int slot)
{
    return (shifted(slot) ? QStringLiteral("ShiftF%1") : QStringLiteral("F%1"))
        .arg(functionKey(slot));
}

QString MacroTable::keyText(int slot)
{
    if (!shifted(slot))
        return QStringLiteral("F%1").arg(functionKey(slot));
    // The modifier as Qt names it in the desktop's language ("Umschalt"),
    // from Qt's own translations of key names.
    static const char* const keyNames = "QShortcut";
    return QCoreApplication::translate(keyNames, "Shift") +
           QStringLiteral("+F%1").arg(functionKey(slot));
}

void MacroTable::read(QSettings& settings)
{
    for (int slot = 0; slot < Count; ++slot) {
        Macro& macro = macros[size_t(slot)];
        settings.beginGroup(storedKey(slot));
        // Line ends as the file may carry them from another system.
        QString text = storedText(settings.value(TextKey));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        macro.text = cut(text, TextLimit);
        // A name on its own line: the button has one line.
        macro.name = cut(storedText(settings.value(NameKey)).simplified(), NameLimit);
        settings.endGroup();
    }
}

void MacroTable::write(QSettings& settings) const
{
    for (int slot = 0; slot < Count; ++slot) {
        const Macro& macro = macros[size_t(slot)];
        if (macro.isEmpty())
            continue;
        settings.beginGroup(storedKey(slot));
        settings.setValue(NameKey, macro.name);
        settings.setValue(TextKey, macro.text);
        settings.endGroup();
    }
}
