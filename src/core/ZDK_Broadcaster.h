#pragma once

#include "core/ZDK_Listener.h"
#include "core/ZDK_MessageFilter.h"
#include "core/ZDK_Sender.h"

#include <QString>

#include <memory>
#include <vector>

// The synchronous publish/subscribe hub. Listeners are held weakly and called on the caller's
// thread, in subscription order. Main thread only; it takes no lock.
class ZDK_Broadcaster
{
public:
    ZDK_Broadcaster() = default;
    ZDK_Broadcaster(const ZDK_Broadcaster&) = delete;
    ZDK_Broadcaster& operator=(const ZDK_Broadcaster&) = delete;
    virtual ~ZDK_Broadcaster() = default;

    // Every message type, from any sender.
    virtual void addGlobalListener(ZDK_Listener* listener);
    // Types matching a case-insensitive regular expression searched anywhere in the type; a null
    // sender accepts any sender. Throws ValueError for an invalid pattern.
    virtual void addPatternListener(ZDK_Listener* listener, ZDK_Sender sender, const QString& pattern);
    // One type: the pattern "^" + type + "$". The type is deliberately not escaped, so its dots
    // match any character, as every subscriber has always relied on.
    virtual void addTypeListener(ZDK_Listener* listener, ZDK_Sender sender, const QString& type);
    // Gathers the matching subscriptions first, then calls each in order. An exception from a
    // listener ends the delivery and reaches the caller.
    virtual void broadcastMessage(const ZDK_MessagePtr& message);
    void broadcastMessage(ZDK_Sender sender, const QString& type, const QVariantList& params = {});
    // Removes every subscription of the listener.
    virtual void removeListener(const ZDK_Listener* listener);

    // Number of subscriptions held (dead ones not yet dropped included).
    qsizetype countFilters() const { return static_cast<qsizetype>(mFilters.size()); }

private:
    std::vector<std::shared_ptr<ZDK_MessageFilter>> mFilters;
};
