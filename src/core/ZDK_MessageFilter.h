#pragma once

#include "core/ZDK_Listener.h"
#include "core/ZDK_Sender.h"

#include <QList>
#include <QRegularExpression>

#include <memory>

// One subscription: a weakly held listener, the type patterns it wants and, optionally, the one
// sender it accepts.
class ZDK_MessageFilter
{
public:
    ZDK_MessageFilter(ZDK_Listener* listener, ZDK_Sender sender);
    virtual ~ZDK_MessageFilter() = default;

    // The listener while it still exists, else nullptr.
    virtual ZDK_Listener* getListener() const;
    // Adds a case-insensitive pattern searched anywhere in the type. Throws ValueError when the
    // pattern is not a valid regular expression.
    virtual void matchPattern(const QString& pattern);
    virtual void sendMessage(const ZDK_MessagePtr& message) const;
    virtual bool shouldReceive(const ZDK_Message& message) const;

    bool isListenerGone() const { return mListenerToken.expired(); }
    // True when this subscription belongs to that listener (by identity), alive or not.
    bool belongsTo(const ZDK_Listener* listener) const { return mListener == listener; }

private:
    ZDK_Listener* mListener;
    std::weak_ptr<const void> mListenerToken;
    QList<QRegularExpression> mPatterns;
    ZDK_Sender mSender;
};
