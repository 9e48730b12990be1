/*
 * Filters the broadcaster's messages down to one sender and one type, then unpacks the event code
 * for the stored function.
 */
#include "media/MediaProviderSubscription.h"

#include "core/Globals.h"
#include "core/MessageTypes.h"
#include "media/MediaProvider.h"

MediaProviderSubscription::MediaProviderSubscription(const MediaProvider& provider,
                                                     std::function<void(qint64)> onEvent)
    : mOnEvent(std::move(onEvent))
{
    Globals::broadcaster().addTypeListener(this, &provider, MessageTypes::MediaProviderEvent);
}

MediaProviderSubscription::~MediaProviderSubscription()
{
    // The broadcaster may already be gone at shutdown; then there is no registration to remove.
    if (Globals::hasBroadcaster()) {
        Globals::broadcaster().removeListener(this);
    }
}

void MediaProviderSubscription::handleMessage(const ZDK_MessagePtr& message)
{
    bool ok = false;
    const qint64 code = message->getParam(1).toLongLong(&ok);
    // A parameter that is not a number is dropped, not passed on as code 0.
    if (ok && mOnEvent) {
        mOnEvent(code);
    }
}
