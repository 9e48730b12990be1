/*
 * Maps a media reference to a new provider through a chain of tests in which the first match
 * returns. The caller owns the result and must expect null for a recording, and for a file or URL
 * when the maker is empty or itself gives null. An offline reference whose method matches none of
 * the three names falls through to the copy at the end.
 */
#include "media/MediaProviderFactory.h"

#include "document/MediaReference.h"
#include "media/OfflineClockProvider.h"
#include "media/OfflineNoneProvider.h"
#include "media/OfflineStopwatchProvider.h"
#include "media/UndefinedProvider.h"

namespace MediaProviderFactory {

std::unique_ptr<MediaProvider> createProvider(std::shared_ptr<MediaReference> media,
                                              MovieMessageCanvas* canvas,
                                              const FileProviderMaker& makeFileProvider)
{
    // Comes first because the tests below dereference the reference.
    if (!media) {
        return std::make_unique<UndefinedProvider>(nullptr, canvas);
    }
    if (media->isType(MediaReference::TypeFile) || media->isType(MediaReference::TypeURL)) {
        return makeFileProvider ? makeFileProvider(std::move(media)) : nullptr;
    }
    if (media->isType(MediaReference::TypeOffline)) {
        // Refers into the object that media owns, so it is read only before media is moved from;
        // each move returns at once.
        const QString& method = media->method;
        if (method.compare(MediaReference::MethodClock, Qt::CaseInsensitive) == 0) {
            return std::make_unique<OfflineClockProvider>(std::move(media), canvas);
        }
        if (method.compare(MediaReference::MethodStopwatch, Qt::CaseInsensitive) == 0) {
            return std::make_unique<OfflineStopwatchProvider>(std::move(media), canvas);
        }
        if (method.compare(MediaReference::MethodNone, Qt::CaseInsensitive) == 0) {
            return std::make_unique<OfflineNoneProvider>(std::move(media), canvas);
        }
    }
    // A recording is made elsewhere; there is nothing to play.
    if (media->isType(QStringLiteral("recording"))) {
        return nullptr;
    }
    // Anything else plays as undefined media, on a copy, so that the caller's reference keeps what
    // it says.
    auto undefined = std::make_shared<MediaReference>(*media);
    undefined->type = MediaReference::TypeUndefined;
    return std::make_unique<UndefinedProvider>(std::move(undefined), canvas);
}

} // namespace MediaProviderFactory
