/*
 * Answers text measurements from Qt font metrics built afresh for each call, so a changed font or
 * device needs no cache reset.
 */
#include "controls/QtFontMeasurer.h"

#include <QFontMetricsF>

namespace {

// The device is a plain pointer that is not owned, so it must outlive the measurer.
QFontMetricsF metrics(const QFont& font, QPaintDevice* device)
{
    return device != nullptr ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

} // namespace

qreal QtFontMeasurer::width(const QString& text, const QFont& font) const
{
    return metrics(font, mDevice).horizontalAdvance(text);
}

qreal QtFontMeasurer::ascent(const QFont& font) const
{
    return metrics(font, mDevice).ascent();
}

qreal QtFontMeasurer::descent(const QFont& font) const
{
    return metrics(font, mDevice).descent();
}

qreal QtFontMeasurer::leading(const QFont& font) const
{
    return metrics(font, mDevice).leading();
}

qreal QtFontMeasurer::lineSpacing(const QFont& font) const
{
    return metrics(font, mDevice).lineSpacing();
}
