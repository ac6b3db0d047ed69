/*
 * Reduces a QVariant to text first, then reads switches and numbers from that text, so both treat
 * odd types alike.
 */
#include "settings/StoredValue.h"

#include <QStringList>

QString StoredValue::text(const QVariant& value)
{
    // QVariant's own toString() gives an empty string for a list of several items, so the commas
    // are put back here.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    if (value.canConvert<QString>())
        return value.toString();
    return QString();
}

bool StoredValue::isOn(const QVariant& value)
{
    const QString stored = text(value).trimmed();
    // "TRUE" and " 1 " are on; "yes", "2" and a missing value are off.
    return stored.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           stored == QLatin1String("1");
}

std::optional<int> StoredValue::number(const QVariant& value)
{
    bool ok = false;
    // Empty, overflowing or mixed text such as "80,15" clears ok, which keeps a failed read
    // distinct from a stored 0.
    const int stored = text(value).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return stored;
}
