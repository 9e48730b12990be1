/*
 * Maps the button's mouse state to a row of the strip and draws that tile at the painter's origin.
 */
#include "controls/ThreeTileLayer.h"

#include "controls/LayeredButton.h"
#include "controls/PictureTile.h"

qint64 ThreeTileLayer::rowForState(const LayeredButton& button)
{
    switch (button.mouseState()) {
    case LayeredButton::MouseStates::Normal:
        return button.pressed() ? 2 : 0;
    case LayeredButton::MouseStates::Down:
        return 2;
    case LayeredButton::MouseStates::Hover:
        return 1;
    default:
        return 0;
    }
}

void ThreeTileLayer::paintRow(QPainter& painter, qint64 rows, qint64 row) const
{
    if (tiles.isNull())
        return;
    // Rows and columns count from 0 here, so column 0 of 1 spans the strip's whole width.
    PictureTile(tiles, rows, 1, row, 0).draw(painter, 0, 0);
}

void ThreeTileLayer::paint(QPainter& painter, const LayeredButton& button)
{
    paintRow(painter, 3, rowForState(button));
}
