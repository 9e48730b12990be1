#pragma once

#include <QImage>
#include <QtGlobal>

class QPainter;

// One tile of a picture cut into equal rows and columns (counted from 0). Tile sizes are the
// picture's size divided and truncated, so a remainder at the bottom or right is never drawn; a
// grid of no rows or columns, or a tile outside the grid, draws nothing.
class PictureTile
{
public:
    PictureTile(const QImage& tiles, qint64 rows, qint64 cols, qint64 row, qint64 col);

    // Copies the tile unscaled with its top-left corner at (x, y).
    void draw(QPainter& painter, qint64 x, qint64 y) const;

    qint64 col = 0;
    qint64 cols = 0;
    qint64 height = 0;
    qint64 row = 0;
    qint64 rows = 0;
    QImage tiles;
    qint64 width = 0;
};
