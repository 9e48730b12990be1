#pragma once

#include <QImage>

// The pictures of the media pane's buttons, drawn by code once and kept for the life of the
// process (main thread only). Each is a strip of equal tiles, one row per look.
namespace MediaPanePictures {

// The glyphs of the on-screen remote's buttons.
enum class RemoteGlyph { Start, Review, StepBack, Step, Cue, End, SkipBack, SkipForward };

// One column of four rows of width x height: normal, hover, pressed, disabled.
QImage remoteStrip(RemoteGlyph glyph, int width, int height);
// Two columns (play, pause) of four rows of 100 x 84: rest, hover, held, disabled.
QImage playPauseTiles();
// One column of four rows of 24 x 20: rest, hover, held, disabled.
QImage playRateTiles();
// One column of four rows of 26 x 26: loud, medium, quiet, silent.
QImage volumeLevelTiles();

} // namespace MediaPanePictures
