#pragma once

#include "controls/ThreeTileButton.h"

// A radio tile button of one column of four rows (normal, hover, pressed, disabled): a press while
// up puts it down and clicks; only the program puts it back up. Disabled, it shows the disabled
// row whether up or down. Given a column and column count, it is a three-row springy button.
class FourTileStickyButton : public ThreeTileButton
{
    Q_OBJECT
public:
    using ThreeTileButton::ThreeTileButton;

    using ThreeTileButton::setBackdrop;
    void setBackdrop(const QImage& picture) override;
};
