/*
 * Wraps the media engine's seek results in messages it broadcasts itself, and logs at debug level
 * the text form of a message it receives.
 */
#include "core/AppBroadcaster.h"

#include "core/Logger.h"
#include "core/MessageTypes.h"

void AppBroadcaster::handleMessage(const ZDK_MessagePtr& message)
{
    Logger::debug(QStringLiteral("message"), message->asString());
}

void AppBroadcaster::seekCompleted(double seconds)
{
    broadcastMessage(ZDK_Message::create(this, MessageTypes::SeekCompleted, {QVariant(seconds)}));
}

void AppBroadcaster::seekDropped()
{
    broadcastMessage(ZDK_Message::create(this, MessageTypes::SeekDropped));
}
