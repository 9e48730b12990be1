/*
 * Invites the user to choose a medium through a message and an icon on the canvas; without a
 * canvas the constructor adds nothing to the base class's setup.
 */
#include "media/UndefinedProvider.h"

#include "media/MediaIcons.h"

UndefinedProvider::UndefinedProvider(std::shared_ptr<MediaReference> media, MovieMessageCanvas* canvas)
    : MediaProvider(std::move(media)), messageCanvas(canvas)
{
    if (MovieMessageCanvas* target = messageCanvas.get()) {
        target->setMessage(
            QStringLiteral("No media selected.\nDrag a media file here, or click for more options."));
        target->setIcon(MediaIcons::named(QStringLiteral("mediaUndefinedIcon")));
        target->setCanvasVisible(true);
    }
}
