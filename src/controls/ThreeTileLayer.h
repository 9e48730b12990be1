#pragma once

#include "controls/BaseButtonLayer.h"

#include <QImage>
#include <QtGlobal>

// Draws one image of a vertical strip of three equally tall images at the button's top-left corner
// at the tile's own size: row 0 normal, 1 hover, 2 held or latched. A latched button shows row 2
// only while the pointer is away and nothing is held.
class ThreeTileLayer : public BaseButtonLayer
{
public:
    void paint(QPainter& painter, const LayeredButton& button) override;

    // The row the layer shows for the button's present state.
    static qint64 rowForState(const LayeredButton& button);

    QImage tiles;

protected:
    void paintRow(QPainter& painter, qint64 rows, qint64 row) const;
};
