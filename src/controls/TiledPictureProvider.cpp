/*
 * Works out one cell's rectangle in the constructor and paints that part of the picture on
 * request; draw is drawScaled at the cell's own size.
 */
#include "controls/TiledPictureProvider.h"

#include "core/Logger.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TiledPictureProvider::TiledPictureProvider(const QImage& picture, qint64 a, qint64 b, qint64 row,
                                           qint64 column, bool inPixels)
    : PictureProvider(picture)
{
    if (picture.isNull())
        Logger::warning(QStringLiteral("controls"),
                        QStringLiteral("a tiled picture was made without a picture"));
    if (inPixels) {
        mTileWidth = std::max<qint64>(0, a);
        mTileHeight = std::max<qint64>(0, b);
    } else if (!picture.isNull()) {
        // A picture of 100 by 62 in 3 columns and 3 rows gives cells of 33 by 20.
        mTileWidth = a > 0 ? static_cast<qint64>(std::trunc(static_cast<double>(picture.width()) / a)) : 0;
        mTileHeight = b > 0 ? static_cast<qint64>(std::trunc(static_cast<double>(picture.height()) / b)) : 0;
    }
    // Row 3, column 2 of that grid starts at left 33 and top 40.
    mLeft = (column - 1) * mTileWidth;
    mTop = (row - 1) * mTileHeight;
}

void TiledPictureProvider::draw(QPainter& painter, qint64 x, qint64 y) const
{
    drawScaled(painter, x, y, mTileWidth, mTileHeight);
}

void TiledPictureProvider::drawScaled(QPainter& painter, qint64 x, qint64 y, qint64 width,
                                      qint64 height) const
{
    // A cell given in pixels keeps its size even without a picture, so the picture is checked as
    // well as the sizes.
    if (mPicture.isNull() || mTileWidth <= 0 || mTileHeight <= 0 || width <= 0 || height <= 0)
        return;
    painter.drawImage(QRectF(x, y, width, height), mPicture, QRectF(mLeft, mTop, mTileWidth, mTileHeight));
}
