#include "core/ZDK_Broadcaster.h"

#include <algorithm>

void ZDK_Broadcaster::addGlobalListener(ZDK_Listener* listener)
{
    addPatternListener(listener, nullptr, QStringLiteral(".*"));
}

void ZDK_Broadcaster::addPatternListener(ZDK_Listener* listener, ZDK_Sender sender, const QString& pattern)
{
    auto filter = std::make_shared<ZDK_MessageFilter>(listener, sender);
    filter->matchPattern(pattern);
    mFilters.push_back(std::move(filter));
}

void ZDK_Broadcaster::addTypeListener(ZDK_Listener* listener, ZDK_Sender sender, const QString& type)
{
    addPatternListener(listener, sender, QLatin1Char('^') + type + QLatin1Char('$'));
}

void ZDK_Broadcaster::broadcastMessage(const ZDK_MessagePtr& message)
{
    if (!message) {
        return;
    }
    // Subscriptions of listeners that no longer exist would only ever deliver nothing.
    std::erase_if(mFilters, [](const auto& filter) { return filter->isListenerGone(); });

    // Gather before delivering: listeners may subscribe, unsubscribe or broadcast while they
    // handle the message, and that must not change who receives this one.
    std::vector<std::shared_ptr<ZDK_MessageFilter>> gathered;
    for (const auto& filter : mFilters) {
        if (filter->shouldReceive(*message)) {
            gathered.push_back(filter);
        }
    }
    for (const auto& filter : gathered) {
        filter->sendMessage(message);
    }
}

void ZDK_Broadcaster::broadcastMessage(ZDK_Sender sender, const QString& type, const QVariantList& params)
{
    broadcastMessage(ZDK_Message::create(sender, type, params));
}

void ZDK_Broadcaster::removeListener(const ZDK_Listener* listener)
{
    // From the back, so the positions not yet visited stay valid; dead subscriptions go as well.
    for (auto it = mFilters.size(); it-- > 0;) {
        if (mFilters[it]->belongsTo(listener) || mFilters[it]->isListenerGone()) {
            mFilters.erase(mFilters.begin() + static_cast<std::ptrdiff_t>(it));
        }
    }
}
