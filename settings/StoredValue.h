#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// How a value of the settings file is read, whatever a hand edit left in it.
namespace StoredValue {

// A hand-edited INI file can make a value a list ("a,b" unquoted) or some
// other type; whatever it holds is taken as the text it most plainly is.
QString text(const QVariant& value);

// A switch that is off unless the value plainly says on ("true" or 1, as
// QSettings writes it): a damaged value must not start something unasked.
bool isOn(const QVariant& value);

// The value as a number, or nothing when it is missing or not one.
std::optional<int> number(const QVariant& value);

} // namespace StoredValue
