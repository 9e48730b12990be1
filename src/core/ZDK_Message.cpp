/*
 * Builds a notification, refuses one without a sender, and renders it as a line of text. The
 * constructor does the checking, so create() is held to the same rule. For the text, asString()
 * joins the sender's class name, the type and each parameter as describeVariant() words it.
 */
#include "core/ZDK_Message.h"

#include "core/NilObjectException.h"

#include <QMetaType>

ZDK_Message::ZDK_Message(ZDK_Sender sender, const QString& type, const QVariantList& params)
    : mParams(params), mSender(sender), mType(type)
{
    if (sender.isNull()) {
        throw NilObjectException(QStringLiteral("Sender cannot be nil."));
    }
}

ZDK_MessagePtr ZDK_Message::create(ZDK_Sender sender, const QString& type, const QVariantList& params)
{
    return std::make_shared<const ZDK_Message>(sender, type, params);
}

qint64 ZDK_Message::countParams() const
{
    return mParams.size();
}

QVariant ZDK_Message::getParam(qint64 index) const
{
    // Positions count from 1: with two parameters, index 2 reads at(1), while 0 and 3 must stop
    // here because QList::at() requires a valid index.
    if (index < 1 || index > mParams.size()) {
        return {};
    }
    return mParams.at(index - 1);
}

ZDK_Sender ZDK_Message::getSender() const
{
    return mSender;
}

QString ZDK_Message::getType() const
{
    return mType;
}

QString ZDK_Message::describeVariant(const QVariant& value)
{
    // Tested before the pointer check, so a null pointer reads "<nil>" and not "<object>".
    if (!value.isValid() || value.isNull()) {
        return QStringLiteral("<nil>");
    }
    const QMetaType type = value.metaType();
    if (type.id() == QMetaType::QString) {
        return value.toString();
    }
    if (type.flags().testFlag(QMetaType::PointerToQObject) || type.flags().testFlag(QMetaType::IsPointer) ||
        type.id() == QMetaType::VoidStar) {
        return QStringLiteral("<object>");
    }
    if (type.id() == QMetaType::QDateTime) {
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (value.canConvert<QString>()) {
        const QString text = value.toString();
        // Being convertible does not promise any text, so an empty result falls through to the
        // type number; an empty byte array is a legitimate value and stays empty.
        if (!text.isEmpty() || type.id() == QMetaType::QByteArray) {
            return text;
        }
    }
    return QStringLiteral("unknown type %1").arg(type.id());
}

QString ZDK_Message::asString() const
{
    QString result = mSender.className() + QStringLiteral(" sent message '") + mType + QLatin1Char('\'');
    if (!mParams.isEmpty()) {
        QStringList parts;
        parts.reserve(mParams.size());
        for (const QVariant& param : mParams) {
            parts.append(describeVariant(param));
        }
        result += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return result;
}
