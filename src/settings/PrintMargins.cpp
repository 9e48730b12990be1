/*
 * Packs four margins into one rectangle and recovers them, right and bottom by adding the sizes
 * back.
 */
#include "settings/PrintMargins.h"

namespace PrintMargins {

QRectF newPrintMargins(double top, double left, double bottom, double right)
{
    // Left 20 and right 50 give width 30.
    return QRectF(left, top, right - left, bottom - top);
}

double topMargin(const QRectF& margins)
{
    return margins.top();
}

double leftMargin(const QRectF& margins)
{
    return margins.left();
}

double bottomMargin(const QRectF& margins)
{
    return margins.top() + margins.height();
}

double rightMargin(const QRectF& margins)
{
    return margins.left() + margins.width();
}

} // namespace PrintMargins
