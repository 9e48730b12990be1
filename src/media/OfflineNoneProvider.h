#pragma once

#include "media/MediaProvider.h"
#include "media/MovieMessageCanvas.h"

// Offline media without a time base: a message on the canvas, no capabilities.
class OfflineNoneProvider : public MediaProvider
{
public:
    OfflineNoneProvider(std::shared_ptr<MediaReference> media, MovieMessageCanvas* canvas);

protected:
    MovieMessageCanvasRef messageCanvas;
};
