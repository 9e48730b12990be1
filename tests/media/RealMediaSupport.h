#pragma once

#include "HttpFileServerSupport.h"
#include "MediaFilesSupport.h"
#include "MediaTestSupport.h"

#include "media/MpvMediaProvider.h"
#include "platform/MpvPlayer.h"

#include <QString>

#include <memory>

// Real media played by real players for the provider tests; the media files themselves come from
// MediaFiles.
namespace RealMedia {

// A player that makes no sound and shows no picture (tests only look at frames it grabs).
std::unique_ptr<MpvPlayer> quietPlayer();

// Checks the provider's load progress every 20 ms, as the media pane does, until it is ready or
// has failed; answers the last load state.
qint64 loadUntilSettled(MediaProvider& provider, int timeoutMs = 15000);

// The frame number of the player's picture now.
int shownFrame(MpvPlayer& player);

// Waits until no seek runs and the player has settled on a frame; answers that frame's number.
int settledFrame(MpvMediaProvider& provider, MpvPlayer& player, int timeoutMs = 10000);

std::shared_ptr<MediaReference> fileReference(const QString& path);
std::shared_ptr<MediaReference> urlReference(const QString& url);

// Frame n of the 25 fps test videos, exactly, at base 600.
inline TimeCode frameTime(qint64 frame)
{
    return TimeCode(frame * 24, 600);
}

} // namespace RealMedia
