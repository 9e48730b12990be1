/*
 * Maps unit abbreviations to numbers and back, with inches as the fallback both ways, so unknown
 * input never fails but becomes "in" after a round trip.
 */
#include "settings/PrintUnits.h"

namespace PrintUnits {

qint64 abbrevToUnit(const QString& abbrev)
{
    const QString lower = abbrev.toLower();
    if (lower == QLatin1String("cm"))
        return Centimetres;
    if (lower == QLatin1String("mm"))
        return Millimetres;
    return Inches;
}

QString unitToAbbrev(qint64 unit)
{
    switch (unit) {
    case Centimetres:
        return QStringLiteral("cm");
    case Millimetres:
        return QStringLiteral("mm");
    default:
        return QStringLiteral("in");
    }
}

} // namespace PrintUnits
