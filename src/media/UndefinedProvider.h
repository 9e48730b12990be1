#pragma once

#include "media/MediaProvider.h"
#include "media/MovieMessageCanvas.h"

// A document without media yet: an invitation on the canvas, no capabilities.
class UndefinedProvider : public MediaProvider
{
public:
    UndefinedProvider(std::shared_ptr<MediaReference> media, MovieMessageCanvas* canvas);

protected:
    MovieMessageCanvasRef messageCanvas;
};
