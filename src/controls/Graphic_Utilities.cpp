/*
 * Computes tile rectangles, device pixel sizes and edge conversions for drawing code. drawTile
 * relies on tileSourceRect for its source area, and validOffscreenFor compares sizes through
 * scaledWidth and scaledHeight, so pictures and widgets are measured in the same unit.
 */
#include "controls/Graphic_Utilities.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace Graphic_Utilities {

QRectF tileSourceRect(QSize pictureSize, qint64 rows, qint64 columns, qint64 row, qint64 column)
{
    if (rows <= 0 || columns <= 0)
        return {};
    // Divided as doubles so that uneven grids lose nothing: 100 pixels in 3 columns give tiles
    // 33.33 wide, and column 1 starts at 33.33. Integer division would leave the last pixel out.
    const double tileWidth = static_cast<double>(pictureSize.width()) / static_cast<double>(columns);
    const double tileHeight = static_cast<double>(pictureSize.height()) / static_cast<double>(rows);
    return {static_cast<double>(column) * tileWidth, static_cast<double>(row) * tileHeight, tileWidth,
            tileHeight};
}

void drawTile(QPainter& painter, qreal x, qreal y, qreal width, qreal height, const QImage& picture,
              qint64 rows, qint64 columns, qint64 row, qint64 column)
{
    const QRectF source = tileSourceRect(picture.size(), rows, columns, row, column);
    // Written as !(width > 0) rather than width <= 0 so that a NaN size is refused too.
    if (picture.isNull() || source.isEmpty() || !(width > 0) || !(height > 0))
        return;
    painter.drawImage(QRectF(x, y, width, height), picture, source);
}

qint64 scaledSize(qreal points, qreal scale)
{
    const qreal product = points * scale;
    // Casting an infinity or NaN to an integer is undefined, so those give 0. Otherwise 101 points
    // at scale 1.5 make 151.5, cut to 151.
    return std::isfinite(product) ? static_cast<qint64>(std::trunc(product)) : 0;
}

namespace {

bool countsOwnPixels(const QPaintDevice& device)
{
    // Images and pixmaps report their width and height in real pixels already; multiplying by
    // their pixel ratio would count it twice.
    return device.devType() == QInternal::Image || device.devType() == QInternal::Pixmap;
}

} // namespace

qint64 scaledWidth(const QPaintDevice& device)
{
    if (countsOwnPixels(device))
        return device.width();
    return scaledSize(device.width(), device.devicePixelRatioF());
}

qint64 scaledHeight(const QPaintDevice& device)
{
    if (countsOwnPixels(device))
        return device.height();
    return scaledSize(device.height(), device.devicePixelRatioF());
}

bool validOffscreenFor(const QImage& offscreen, const QPaintDevice& target)
{
    if (scaledWidth(target) != scaledWidth(offscreen))
        return false;
    return scaledHeight(target) == scaledHeight(offscreen);
}

void RectToTLBR(const QRectF& rect, double& top, double& left, double& bottom, double& right)
{
    top = rect.top();
    left = rect.left();
    bottom = rect.top() + rect.height();
    right = rect.left() + rect.width();
}

QRectF TLBRtoRect(double top, double left, double bottom, double right)
{
    // A right edge smaller than left gives a negative width, which is kept, so RectToTLBR returns
    // the same four values apart from rounding.
    return {left, top, right - left, bottom - top};
}

} // namespace Graphic_Utilities
