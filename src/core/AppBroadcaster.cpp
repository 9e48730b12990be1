#include "core/AppBroadcaster.h"

#include "core/Logger.h"

void AppBroadcaster::handleMessage(const ZDK_MessagePtr& message)
{
    Logger::debug(QStringLiteral("message"), message->asString());
}

void AppBroadcaster::seekCompleted(double seconds)
{
    broadcastMessage(ZDK_Message::create(this, QStringLiteral("seek.completed"), {QVariant(seconds)}));
}

void AppBroadcaster::seekDropped()
{
    broadcastMessage(ZDK_Message::create(this, QStringLiteral("seek.dropped")));
}
