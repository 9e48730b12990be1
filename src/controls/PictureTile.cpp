/*
 * Works out the size of one grid cell at construction and copies that cell from the shared picture
 * when drawing.
 */
#include "controls/PictureTile.h"

#include <QPainter>

#include <cmath>

PictureTile::PictureTile(const QImage& tiles_, qint64 rows_, qint64 cols_, qint64 row_, qint64 col_)
    : col(col_), cols(cols_), row(row_), rows(rows_), tiles(tiles_)
{
    if (rows > 0)
        height =
            static_cast<qint64>(std::trunc(static_cast<double>(tiles.height()) / static_cast<double>(rows)));
    if (cols > 0)
        width =
            static_cast<qint64>(std::trunc(static_cast<double>(tiles.width()) / static_cast<double>(cols)));
}

void PictureTile::draw(QPainter& painter, qint64 x, qint64 y) const
{
    if (tiles.isNull() || width <= 0 || height <= 0 || row < 0 || row >= rows || col < 0 || col >= cols)
        return;
    // A picture 100 wide with 3 columns has tiles 33 wide; column 2 covers 66 to 98.
    painter.drawImage(QRectF(x, y, width, height), tiles, QRectF(col * width, row * height, width, height));
}
