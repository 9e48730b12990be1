#pragma once

#include "core/ZDK_Sender.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class ZDK_Message;
// A message is shared by every listener of a broadcast; a listener may keep it.
using ZDK_MessagePtr = std::shared_ptr<const ZDK_Message>;

// One notification: who sent it, its dotted type and its parameters. It never changes once made.
class ZDK_Message
{
public:
    // Throws NilObjectException("Sender cannot be nil.") when the sender is missing.
    ZDK_Message(ZDK_Sender sender, const QString& type, const QVariantList& params = {});
    virtual ~ZDK_Message() = default;

    static ZDK_MessagePtr create(ZDK_Sender sender, const QString& type, const QVariantList& params = {});

    virtual QString asString() const;
    virtual qint64 countParams() const;
    // Counts from 1; any index outside 1..countParams() gives an invalid QVariant.
    virtual QVariant getParam(qint64 index) const;
    virtual ZDK_Sender getSender() const;
    virtual QString getType() const;

    // How one parameter appears in asString().
    static QString describeVariant(const QVariant& value);

private:
    QVariantList mParams;
    ZDK_Sender mSender;
    QString mType;
};
