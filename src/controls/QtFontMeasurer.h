#pragma once

#include "controls/FontMeasurer.h"

class QPaintDevice;

// Measures with Qt's font metrics for a paint device (a printer measures at its own resolution);
// with no device, at the screen's.
class QtFontMeasurer : public FontMeasurer
{
public:
    explicit QtFontMeasurer(QPaintDevice* device = nullptr) : mDevice(device) {}

    qreal width(const QString& text, const QFont& font) const override;
    qreal ascent(const QFont& font) const override;
    qreal descent(const QFont& font) const override;
    qreal leading(const QFont& font) const override;
    qreal lineSpacing(const QFont& font) const override;

private:
    QPaintDevice* mDevice = nullptr;
};
