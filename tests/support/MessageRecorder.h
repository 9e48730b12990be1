#pragma once

#include "core/ZDK_Listener.h"
#include "core/ZDK_Message.h"
#include "core/ZDK_Sender.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace verbexa::test {

// Records the messages it receives, in order, and leaves the program's broadcaster when it goes.
// Made with a sender (or nullptr for any sender) it listens from the start to every message whose
// type matches the pattern; made without one, the test subscribes it as it needs.
class MessageRecorder : public ZDK_Listener
{
public:
    MessageRecorder() = default;
    explicit MessageRecorder(ZDK_Sender sender, const QString& pattern = QStringLiteral("^transcript\\."));
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void handleMessage(const ZDK_MessagePtr& message) override;

    // The first parameter of each message, as text.
    QStringList firstParams() const;
    void clear();

    std::vector<ZDK_MessagePtr> messages;
    // "type=param" for each message, in order: the type alone when it has no parameter, and a
    // boolean parameter as "true" or "false".
    QStringList log;
};

} // namespace verbexa::test
