/*
 * Cuts the picture into four rows and hands each to the springy picture button as its own tile
 * provider.
 */
#include "controls/FourTileButton.h"

#include "controls/PictureButton.h"
#include "controls/TiledPictureProvider.h"

void FourTileButton::setBackdrop(const QImage& picture, qint64 column, qint64 columns)
{
    requirePicture(picture);
    auto row = [&](qint64 r) {
        return std::make_shared<TiledPictureProvider>(picture, columns, 4, r, column, false);
    };
    // Not in strip order: the disabled row, 4, goes second, before hover and pressed.
    getButton()->beSpringy(row(1), row(4), row(2), row(3));
}

void FourTileButton::setBackdrop(const QImage& picture)
{
    setBackdrop(picture, 1, 1);
}
