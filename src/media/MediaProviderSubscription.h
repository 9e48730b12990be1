#pragma once

#include "core/ZDK_Listener.h"

#include <QtGlobal>

#include <functional>

class MediaProvider;

// The media pane's ear on its provider: subscribes to the "media.provider" messages of that one
// provider and hands each event code to a function (which passes it on to the pane's
// MediaListeners). Unsubscribes when destroyed; it never reaches the provider itself, so it may
// outlive it.
class MediaProviderSubscription : public ZDK_Listener
{
public:
    MediaProviderSubscription(const MediaProvider& provider, std::function<void(qint64)> onEvent);
    ~MediaProviderSubscription() override;
    MediaProviderSubscription(const MediaProviderSubscription&) = delete;
    MediaProviderSubscription& operator=(const MediaProviderSubscription&) = delete;

    void handleMessage(const ZDK_MessagePtr& message) override;

private:
    std::function<void(qint64)> mOnEvent;
};
