#pragma once

#include "core/ZDK_Broadcaster.h"
#include "core/ZDK_Listener.h"

// The application's one broadcaster (kept in Globals::gBroadcaster). It also announces the seek
// statistics of the media engine and, when subscribed globally, traces every message to the log.
class AppBroadcaster : public ZDK_Broadcaster, public ZDK_Listener
{
public:
    AppBroadcaster() = default;

    // Writes the message's description as a debug entry in the category "message".
    void handleMessage(const ZDK_MessagePtr& message) override;
    // Broadcasts "seek.completed" with the seek's duration in seconds.
    void seekCompleted(double seconds);
    // Broadcasts "seek.dropped".
    void seekDropped();
};
