#pragma once

#include "controls/PictureProvider.h"

// Draws one cell of a picture grid: a strip that holds every look of a button in rows and
// columns. Rows and columns count from 1.
class TiledPictureProvider : public PictureProvider
{
public:
    using PictureProvider::PictureProvider;

    // In pixels, a and b are the cell's width and height; otherwise a is the number of columns
    // and b the number of rows of an even grid, whose cells are the picture's size divided by them
    // and truncated (a remainder at the right or bottom is never drawn). A grid of no columns or
    // rows, or no picture, gives an empty cell that draws nothing.
    TiledPictureProvider(const QImage& picture, qint64 a, qint64 b, qint64 row, qint64 column, bool inPixels);

    void draw(QPainter& painter, qint64 x, qint64 y) const override;
    void drawScaled(QPainter& painter, qint64 x, qint64 y, qint64 width, qint64 height) const override;
    qint64 getWidth() const override { return mTileWidth; }
    qint64 getHeight() const override { return mTileHeight; }

    qint64 cellLeft() const { return mLeft; }
    qint64 cellTop() const { return mTop; }

private:
    qint64 mLeft = 0;
    qint64 mTop = 0;
    qint64 mTileWidth = 0;
    qint64 mTileHeight = 0;
};
