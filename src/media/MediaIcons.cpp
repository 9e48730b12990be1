/*
 * Paints the small media pictures in code instead of loading image files. A lookup by name goes to
 * a cache first, and on a miss one of the drawing helpers paints the picture at the fixed size its
 * name stands for. The helpers scale strokes and shapes from the size they are given and start
 * from the same transparent canvas. A finished picture is stored under its name, so it is painted
 * once per run.
 */
#include "media/MediaIcons.h"

#include <QHash>
#include <QPainter>
#include <QPen>

namespace {

// The fill is needed because a new QImage has uninitialised pixels, which would show through
// wherever a helper paints nothing.
QImage blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A clock face with its hands; the stopwatch adds a crown button.
QImage clockFace(int size, bool stopwatch)
{
    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A sixteenth of the size but at least one pixel: 1 at size 16, 3 at size 48.
    const qreal line = qMax<qreal>(1.0, size / 16.0);
    // The inset keeps the outline inside the image. At size 48 the stopwatch face starts at 3 + 6
    // = 9 and is 36 high, leaving the top 6 pixels for the crown.
    const QRectF face = QRectF(line, line + (stopwatch ? size / 8.0 : 0.0), size - 2 * line,
                               size - 2 * line - (stopwatch ? size / 8.0 : 0.0));
    painter.setPen(QPen(QColor(60, 60, 60), line));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawEllipse(face);
    const QPointF centre = face.center();
    painter.drawLine(centre, QPointF(centre.x(), face.top() + face.height() * 0.2));
    painter.drawLine(centre, QPointF(face.right() - face.width() * 0.25, centre.y()));
    if (stopwatch) {
        painter.setBrush(QColor(60, 60, 60));
        painter.drawRect(QRectF(size / 2.0 - size / 12.0, 0, size / 6.0, size / 8.0));
    }
    return image;
}

// A dashed, rounded frame around a plus sign whose arms run from 30 to 70 percent of the size.
QImage undefinedMedia(int size)
{
    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = size / 16.0;
    painter.setPen(QPen(QColor(120, 120, 120), line, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(line, line, size - 2 * line, size - 2 * line), size / 8.0, size / 8.0);
    painter.setPen(QPen(QColor(120, 120, 120), line * 1.5));
    const qreal mid = size / 2.0;
    painter.drawLine(QPointF(mid, size * 0.3), QPointF(mid, size * 0.7));
    painter.drawLine(QPointF(size * 0.3, mid), QPointF(size * 0.7, mid));
    return image;
}

// A loudspeaker with two sound waves: a medium that is heard and not seen.
QImage audioMedia(int size)
{
    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 16.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    const QPointF cone[] = {{2 * unit, 6 * unit},    {5 * unit, 6 * unit},  {9 * unit, 2.5 * unit},
                            {9 * unit, 13.5 * unit}, {5 * unit, 10 * unit}, {2 * unit, 10 * unit}};
    painter.drawPolygon(cone, 6);
    painter.setPen(QPen(QColor(60, 60, 60), unit));
    painter.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree, anticlockwise from three o'clock, so this runs
    // from -50 to +50 degrees and opens to the right.
    painter.drawArc(QRectF(7 * unit, 5 * unit, 6 * unit, 6 * unit), -50 * 16, 100 * 16);
    painter.drawArc(QRectF(6 * unit, 3 * unit, 9 * unit, 10 * unit), -50 * 16, 100 * 16);
    return image;
}

} // namespace

namespace MediaIcons {

QImage named(const QString& name)
{
    static QHash<QString, QImage> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd()) {
        return *found;
    }
    QImage image;
    if (name == QLatin1String("clock_icon")) {
        image = clockFace(16, false);
    } else if (name == QLatin1String("mediaTimerIcon")) {
        image = clockFace(48, false);
    } else if (name == QLatin1String("mediaStopwatchIcon")) {
        image = clockFace(48, true);
    } else if (name == QLatin1String("mediaUndefinedIcon")) {
        image = undefinedMedia(48);
    } else if (name == QLatin1String("mediaAudioIcon")) {
        image = audioMedia(48);
    } else {
        // Returns before the insert, so unknown names never fill the cache.
        return QImage();
    }
    cache.insert(name, image);
    return image;
}

} // namespace MediaIcons
