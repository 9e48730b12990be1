/*
 * Turns what the broadcaster delivers into two lists in order of arrival, the messages themselves
 * and a text line for each. The destructor unsubscribes, so that nothing is delivered to a
 * recorder that is gone.
 */
#include "MessageRecorder.h"

#include "core/Globals.h"

#include <QVariant>

namespace verbexa::test {

MessageRecorder::MessageRecorder(ZDK_Sender sender, const QString& pattern)
{
    Globals::broadcaster().addPatternListener(this, sender, pattern);
}

MessageRecorder::~MessageRecorder()
{
    Globals::broadcaster().removeListener(this);
}

void MessageRecorder::handleMessage(const ZDK_MessagePtr& message)
{
    messages.push_back(message);
    QString entry = message->getType();
    if (message->countParams() > 0) {
        // The first parameter has number 1: a message of type "a.b" whose first parameter is true
        // is logged as "a.b=true".
        const QVariant param = message->getParam(1);
        entry += u'=' + (param.typeId() == QMetaType::Bool
                             ? (param.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                             : param.toString());
    }
    log.append(entry);
}

QStringList MessageRecorder::firstParams() const
{
    QStringList result;
    for (const auto& m : messages)
        result.append(m->getParam(1).toString());
    return result;
}

void MessageRecorder::clear()
{
    messages.clear();
    log.clear();
}

} // namespace verbexa::test
