#pragma once

#include "controls/ThreeTileButton.h"

// A springy tile button whose strip has a fourth row, the disabled look: normal, hover, pressed,
// disabled. Down and disabled shows the pressed row.
class FourTileButton : public ThreeTileButton
{
    Q_OBJECT
public:
    using ThreeTileButton::ThreeTileButton;

    void setBackdrop(const QImage& picture, qint64 column, qint64 columns) override;
    void setBackdrop(const QImage& picture) override;
};
