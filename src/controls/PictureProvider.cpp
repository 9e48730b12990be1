/*
 * Paints a whole QImage, either at its own size or stretched to fill a given rectangle.
 */
#include "controls/PictureProvider.h"

#include <QPainter>

void PictureProvider::draw(QPainter& painter, qint64 x, qint64 y) const
{
    if (mPicture.isNull())
        return;
    painter.drawImage(QRectF(x, y, mPicture.width(), mPicture.height()), mPicture,
                      QRectF(0, 0, mPicture.width(), mPicture.height()));
}

void PictureProvider::drawScaled(QPainter& painter, qint64 x, qint64 y, qint64 width, qint64 height) const
{
    // An empty or negative rectangle draws nothing. Proportions are not kept: 10 by 10 drawn into
    // 40 by 20 is stretched fourfold across and twofold down.
    if (mPicture.isNull() || width <= 0 || height <= 0)
        return;
    painter.drawImage(QRectF(x, y, width, height), mPicture,
                      QRectF(0, 0, mPicture.width(), mPicture.height()));
}

qint64 PictureProvider::getWidth() const
{
    return mPicture.isNull() ? 0 : mPicture.width();
}

qint64 PictureProvider::getHeight() const
{
    return mPicture.isNull() ? 0 : mPicture.height();
}
