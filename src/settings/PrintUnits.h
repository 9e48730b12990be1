#pragma once

#include <QString>

// Print units as the preferences store them ("in", "cm", "mm") and as the
// printing code counts them (1 inches, 2 centimetres, 3 millimetres). The
// printer class offers the same two functions and forwards to these.
namespace PrintUnits {

constexpr qint64 Inches = 1;
constexpr qint64 Centimetres = 2;
constexpr qint64 Millimetres = 3;

// "in" 1, "cm" 2, "mm" 3 (letter case ignored); anything else 1.
qint64 abbrevToUnit(const QString& abbrev);
// 2 "cm", 3 "mm", any other value "in".
QString unitToAbbrev(qint64 unit);

} // namespace PrintUnits
