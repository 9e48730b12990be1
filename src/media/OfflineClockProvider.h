#pragma once

#include "media/MediaProvider.h"
#include "media/MovieMessageCanvas.h"

// The time of day as a transcript's time base: whole seconds since local midnight, ending at 24
// hours. It can only be read, so every transport command that would move it is ignored. Its start
// offset is always zero, whatever the reference says.
class OfflineClockProvider : public MediaProvider
{
public:
    OfflineClockProvider(std::shared_ptr<MediaReference> media, MovieMessageCanvas* canvas);

    TimeCode rawCurrentTime() override;
    TimeCode rawEndTime() override;
    TimeCode rawStartTime() override;
    void updateAttributes() override;

protected:
    MovieMessageCanvasRef messageCanvas;
};
