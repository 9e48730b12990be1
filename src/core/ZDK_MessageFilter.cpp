/*
 * Decides whether one listener gets a message and delivers it. shouldReceive() and sendMessage()
 * are separate steps: sending does not test the sender or the patterns again, so the caller must
 * ask first.
 */
#include "core/ZDK_MessageFilter.h"

#include "core/NilObjectException.h"
#include "core/ValueError.h"

ZDK_MessageFilter::ZDK_MessageFilter(ZDK_Listener* listener, ZDK_Sender sender)
    : mListener(listener), mSender(sender)
{
    if (listener == nullptr) {
        throw NilObjectException(QStringLiteral("Listener cannot be nil."));
    }
    mListenerToken = listener->lifeToken();
}

ZDK_Listener* ZDK_MessageFilter::getListener() const
{
    // The raw pointer outlives its listener and serves for identity only; the token has to be
    // checked before handing it out.
    return mListenerToken.expired() ? nullptr : mListener;
}

void ZDK_MessageFilter::matchPattern(const QString& pattern)
{
    QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid()) {
        throw ValueError(
            QStringLiteral("Invalid message pattern \"%1\": %2").arg(pattern, expression.errorString()));
    }
    expression.optimize();
    mPatterns.append(expression);
}

void ZDK_MessageFilter::sendMessage(const ZDK_MessagePtr& message) const
{
    if (ZDK_Listener* listener = getListener()) {
        listener->handleMessage(message);
    }
}

bool ZDK_MessageFilter::shouldReceive(const ZDK_Message& message) const
{
    // A null sender in the filter accepts messages from anyone.
    if (!mSender.isNull() && !(message.getSender() == mSender)) {
        return false;
    }
    const QString type = message.getType();
    // One matching pattern is enough, and a filter without patterns receives nothing.
    for (const QRegularExpression& pattern : mPatterns) {
        if (pattern.match(type).hasMatch()) {
            return true;
        }
    }
    return false;
}
