/*
 * Draws the pane's button pictures in code, as sheets of four equal rows on a transparent ground.
 * In the button sheets the row number indexes both colour tables, so a row is one look of the
 * button; in the volume sheet it sets the number of sound waves instead. Each picture is painted
 * on the first request and kept in a function-local static for later ones. Those caches have no
 * lock, so calls must stay on one thread.
 */
#include "mediapane/MediaPanePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <map>
#include <tuple>

namespace {

// Glyph colours of the four looks: normal, hover, pressed, disabled.
const QColor kGlyph[4] = {QColor(200, 200, 200), QColor(235, 235, 255), QColor(119, 219, 0),
                          QColor(90, 90, 90)};
const QColor kFace[4] = {QColor(58, 58, 58), QColor(70, 70, 70), QColor(40, 40, 40), QColor(50, 50, 50)};

// Paints with the painter's current pen and brush; left and top are the corner of the bounding box
// in either direction, with the tip at half height.
void triangle(QPainter& p, qreal left, qreal top, qreal width, qreal height, bool pointsRight)
{
    QPolygonF shape;
    if (pointsRight)
        shape << QPointF(left, top) << QPointF(left + width, top + height / 2) << QPointF(left, top + height);
    else
        shape << QPointF(left + width, top) << QPointF(left, top + height / 2)
              << QPointF(left + width, top + height);
    p.drawPolygon(shape);
}

// Expects the glyph colour in the brush and no pen, so that shapes come out as plain fills. Sizes
// follow the box height: a 40-pixel box gives h = 18 and w = 14.4, and paired triangles meet at
// the centre.
void drawGlyph(QPainter& p, MediaPanePictures::RemoteGlyph glyph, const QRectF& box)
{
    using G = MediaPanePictures::RemoteGlyph;
    const qreal h = box.height() * 0.45;
    const qreal w = h * 0.8;
    const qreal cx = box.center().x();
    const qreal top = box.center().y() - h / 2;
    switch (glyph) {
    case G::Start:
        p.drawRect(QRectF(cx - w - 2, top, 2, h));
        triangle(p, cx - w, top, w, h, false);
        triangle(p, cx, top, w, h, false);
        break;
    case G::End:
        triangle(p, cx - w, top, w, h, true);
        triangle(p, cx, top, w, h, true);
        p.drawRect(QRectF(cx + w, top, 2, h));
        break;
    case G::Review:
        triangle(p, cx - w, top, w, h, false);
        triangle(p, cx, top, w, h, false);
        break;
    case G::Cue:
        triangle(p, cx - w, top, w, h, true);
        triangle(p, cx, top, w, h, true);
        break;
    case G::StepBack:
        p.drawRect(QRectF(cx - w / 2 - 2, top, 2, h));
        triangle(p, cx - w / 2, top, w, h, false);
        break;
    case G::Step:
        triangle(p, cx - w / 2, top, w, h, true);
        p.drawRect(QRectF(cx + w / 2, top, 2, h));
        break;
    case G::SkipBack:
    case G::SkipForward: {
        // A circular arrow with the seconds in it.
        const qreal r = box.height() * 0.3;
        QRectF circle(cx - r, box.center().y() - r, 2 * r, 2 * r);
        QPen pen(p.brush().color(), 2);
        p.save();
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Angles are sixteenths of a degree, counter-clockwise from three o'clock: 120 + 300 ends
        // at 60, leaving a gap at the top.
        p.drawArc(circle, glyph == G::SkipBack ? 120 * 16 : 60 * 16,
                  glyph == G::SkipBack ? 300 * 16 : -300 * 16);
        p.restore();
        QFont font = p.font();
        font.setPixelSize(int(r));
        font.setBold(true);
        p.setFont(font);
        // Relies on the brush that restore has just brought back, since the digit takes its
        // colour.
        p.setPen(p.brush().color());
        p.drawText(circle, Qt::AlignCenter, QStringLiteral("5"));
        break;
    }
    }
}

} // namespace

QImage MediaPanePictures::remoteStrip(RemoteGlyph glyph, int width, int height)
{
    // The size is part of the key, so a button that changes size gets a new strip, and old strips
    // stay for the program's life.
    static std::map<std::tuple<int, int, int>, QImage> cache;
    const auto key = std::make_tuple(int(glyph), width, height);
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    QImage strip(width, height * 4, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < 4; ++row) {
        // One pixel of inset keeps the outline inside its own row: at height 40, row 1 spans 41 to
        // 79 within 40 to 80.
        const QRectF box(1, row * height + 1, width - 2, height - 2);
        p.setPen(QColor(30, 30, 30));
        p.setBrush(kFace[row]);
        p.drawRoundedRect(box, 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kGlyph[row]);
        drawGlyph(p, glyph, box);
    }
    p.end();
    cache.emplace(key, strip);
    return strip;
}

QImage MediaPanePictures::playPauseTiles()
{
    static QImage tiles;
    if (!tiles.isNull())
        return tiles;
    const int w = 100;
    const int h = 84;
    tiles = QImage(2 * w, 4 * h, QImage::Format_ARGB32_Premultiplied);
    tiles.fill(Qt::transparent);
    QPainter p(&tiles);
    p.setRenderHint(QPainter::Antialiasing);
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 4; ++row) {
            const QRectF box(column * w + 8, row * h + 2, w - 16, h - 4);
            p.setPen(QPen(QColor(25, 25, 25), 2));
            p.setBrush(kFace[row]);
            // Radius 38 plus half the pen reaches 39 from the centre, inside the 42 available
            // above and below.
            p.drawEllipse(box.center(), 38, 38);
            p.setPen(Qt::NoPen);
            p.setBrush(kGlyph[row]);
            const QPointF c = box.center();
            if (column == 0) {
                // The tip reaches 20 to the right but the base only 12 to the left, which puts the
                // triangle's centre of mass near the circle's centre.
                triangle(p, c.x() - 12, c.y() - 18, 32, 36, true);
            } else {
                p.drawRect(QRectF(c.x() - 15, c.y() - 18, 10, 36));
                p.drawRect(QRectF(c.x() + 5, c.y() - 18, 10, 36));
            }
        }
    }
    return tiles;
}

QImage MediaPanePictures::playRateTiles()
{
    static QImage tiles;
    if (!tiles.isNull())
        return tiles;
    tiles = QImage(24, 80, QImage::Format_ARGB32_Premultiplied);
    tiles.fill(Qt::transparent);
    QPainter p(&tiles);
    p.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < 4; ++row) {
        p.setPen(QColor(30, 30, 30));
        p.setBrush(kFace[row]);
        // Half-pixel offsets let the one-pixel outline end exactly on the edges of the 24 by 20
        // tile.
        p.drawRoundedRect(QRectF(0.5, row * 20 + 0.5, 23, 19), 3, 3);
    }
    return tiles;
}

QImage MediaPanePictures::volumeLevelTiles()
{
    static QImage tiles;
    if (!tiles.isNull())
        return tiles;
    tiles = QImage(26, 104, QImage::Format_ARGB32_Premultiplied);
    tiles.fill(Qt::transparent);
    QPainter p(&tiles);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(136, 136, 136);
    for (int row = 0; row < 4; ++row) {
        const qreal top = row * 26;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        QPolygonF speaker;
        speaker << QPointF(3, top + 10) << QPointF(7, top + 10) << QPointF(12, top + 5)
                << QPointF(12, top + 21) << QPointF(7, top + 16) << QPointF(3, top + 16);
        p.drawPolygon(speaker);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 1.6));
        // Rows run from three waves down to none, with radii 4, 7.5 and 11 around the speaker's
        // right edge; the last row gets a cross instead.
        const int waves = 3 - row;
        for (int i = 0; i < waves; ++i) {
            const qreal r = 4 + 3.5 * i;
            p.drawArc(QRectF(12 - r, top + 13 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
        }
        if (row == 3) {
            p.drawLine(QPointF(16, top + 9), QPointF(23, top + 17));
            p.drawLine(QPointF(23, top + 9), QPointF(16, top + 17));
        }
    }
    return tiles;
}
