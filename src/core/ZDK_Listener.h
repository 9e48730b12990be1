#pragma once

#include "core/ZDK_Message.h"

#include <memory>

// Receives broadcast messages. Subscriptions hold a listener only weakly: each listener carries a
// life token that dies with it, so a subscription can tell that its listener is gone without
// keeping it alive, whoever owns the listener (a Qt parent, a unique_ptr, the stack).
class ZDK_Listener
{
public:
    ZDK_Listener() = default;
    // A copy is a different listener with its own subscriptions, so it gets its own token.
    ZDK_Listener(const ZDK_Listener&) : ZDK_Listener() {}
    ZDK_Listener& operator=(const ZDK_Listener&) { return *this; }
    virtual ~ZDK_Listener() = default;

    virtual void handleMessage(const ZDK_MessagePtr& message) = 0;

    std::weak_ptr<const void> lifeToken() const { return mLifeToken; }

private:
    std::shared_ptr<const void> mLifeToken = std::make_shared<char>(0);
};
