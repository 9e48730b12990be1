#pragma once

#include "controls/ThreeTileLayer.h"

// A strip of four rows: the three of ThreeTileLayer and row 3, shown whenever the button is
// disabled.
class FourTileLayer : public ThreeTileLayer
{
public:
    void paint(QPainter& painter, const LayeredButton& button) override;
};
