#pragma once

#include <QRectF>
#include <QSize>
#include <QtGlobal>

#include <cstdlib>

class QImage;
class QPaintDevice;
class QPainter;

// Small drawing and geometry helpers without state.
namespace Graphic_Utilities {

// The source rectangle of one tile of a picture evenly divided into rows and columns (counted from
// 0), in fractional pixels. A grid without rows or columns gives an empty rectangle.
QRectF tileSourceRect(QSize pictureSize, qint64 rows, qint64 columns, qint64 row, qint64 column);
// Draws that tile scaled into the destination rectangle.
void drawTile(QPainter& painter, qreal x, qreal y, qreal width, qreal height, const QImage& picture,
              qint64 rows, qint64 columns, qint64 row, qint64 column);

// A size in points at a display scale, in whole device pixels (truncated).
qint64 scaledSize(qreal points, qreal scale);
// The width and height of a paint device in device pixels: a widget's size in points times its
// device pixel ratio; an image or pixmap in its own pixels.
qint64 scaledWidth(const QPaintDevice& device);
qint64 scaledHeight(const QPaintDevice& device);
// Whether an offscreen picture still fits the device to be painted: equal sizes in device pixels.
bool validOffscreenFor(const QImage& offscreen, const QPaintDevice& target);

void RectToTLBR(const QRectF& rect, double& top, double& left, double& bottom, double& right);
// Edges are neither ordered nor checked: the rectangle may carry four margins rather than a size.
QRectF TLBRtoRect(double top, double left, double bottom, double right);

// Calls plot(x, y) for every pixel of the straight line between two points, both ends included,
// walking from the first point to the second (Bresenham's integer steps).
template <typename Plot> void forEachLinePixel(qint64 x1, qint64 y1, qint64 x2, qint64 y2, Plot&& plot)
{
    const qint64 dx = std::abs(x2 - x1);
    const qint64 dy = -std::abs(y2 - y1);
    const qint64 sx = x1 < x2 ? 1 : -1;
    const qint64 sy = y1 < y2 ? 1 : -1;
    qint64 error = dx + dy;
    for (;;) {
        plot(x1, y1);
        if (x1 == x2 && y1 == y2)
            break;
        const qint64 e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

} // namespace Graphic_Utilities
