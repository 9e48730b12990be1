/*
 * Draws one tile of a shared picture, picked afresh at each paint from the enabled, mouse and
 * pressed states and from the glyph the owner last asked for.
 */
#include "mediapane/PlayPauseButton.h"

#include "mediapane/MediaPanePictures.h"

#include <QPainter>

PlayPauseButton::PlayPauseButton(QWidget* parent) : LayeredButton(parent)
{
    Behavior = Behaviors::Springy;
}

void PlayPauseButton::config()
{
    mTiles = MediaPanePictures::playPauseTiles();
    clearCanvasBackdrop();
    drawBackdrop = false;
}

void PlayPauseButton::showPauseIcon()
{
    mShowPause = true;
    update();
}

void PlayPauseButton::showPlayIcon()
{
    mShowPause = false;
    update();
}

// Hover uses row 1 for both glyphs and ignores the pressed flag. With the pause glyph showing,
// Down gives row 0 and DownOutside goes back to row 2.
int PlayPauseButton::tileRow(bool enabled, qint64 mouseState, bool pressed, bool showPause)
{
    if (!enabled)
        return 3;
    const int rest = showPause ? 2 : 0;
    const int held = showPause ? 0 : 2;
    switch (mouseState) {
    case MouseStates::Normal:
        return pressed ? held : rest;
    case MouseStates::DownOutside:
        return rest;
    case MouseStates::Down:
        return held;
    case MouseStates::Hover:
        return 1;
    default:
        return rest;
    }
}

int PlayPauseButton::currentRow() const
{
    return tileRow(isEnabled(), mouseState(), pressed(), mShowPause);
}

void PlayPauseButton::customPaint(QPainter& painter)
{
    if (mTiles.isNull())
        return;
    // A picture of 120 x 240 has tiles of 60 x 60, so column 1, row 2 is cut from (60, 120).
    const int tileWidth = mTiles.width() / 2;
    const int tileHeight = mTiles.height() / 4;
    painter.drawImage(QPoint(0, 0), mTiles,
                      QRect(currentColumn() * tileWidth, currentRow() * tileHeight, tileWidth, tileHeight));
}
