/*
 * Sets up a radio-style picture button from a single-column strip of four rows.
 */
#include "controls/FourTileStickyButton.h"

#include "controls/PictureButton.h"
#include "controls/TiledPictureProvider.h"

void FourTileStickyButton::setBackdrop(const QImage& picture)
{
    requirePicture(picture);
    auto row = [&](qint64 r) { return std::make_shared<TiledPictureProvider>(picture, 1, 4, r, 1, false); };
    // One provider serves both disabled looks, up and down, so it is passed twice below; the
    // pressed one likewise.
    auto disabled = row(4);
    auto pressed = row(3);
    getButton()->beThis(PictureButtonBehavior::radio, row(1), disabled, row(2), pressed, disabled, pressed);
}
