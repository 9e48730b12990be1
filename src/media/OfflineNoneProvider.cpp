/*
 * Puts a fixed message on the canvas when there is one, and leaves everything else to the base
 * class.
 */
#include "media/OfflineNoneProvider.h"

OfflineNoneProvider::OfflineNoneProvider(std::shared_ptr<MediaReference> media, MovieMessageCanvas* canvas)
    : MediaProvider(std::move(media)), messageCanvas(canvas)
{
    if (MovieMessageCanvas* target = messageCanvas.get()) {
        target->setMessage(QStringLiteral("Offline media are not displayed."));
        target->setCanvasVisible(true);
    }
}
