/*
 * Keeps a command's parameters as variants and reads them leniently: an index past the end gives
 * an empty text and an unreadable number gives 0, while a negative index throws. Writing past the
 * end is allowed and fills the gap.
 */
#include "media/RemoteCommand.h"

#include "core/OutOfBoundsException.h"

#include <QLocale>

#include <cmath>

void RemoteCommand::addParam(const QVariant& value)
{
    mParams.append(value);
}

QVariant RemoteCommand::getParam(qint64 index) const
{
    if (index < 0) {
        throw OutOfBoundsException(QStringLiteral("Parameter index out of bounds: %1").arg(index));
    }
    if (index >= mParams.size()) {
        return QString();
    }
    return mParams.at(index);
}

double RemoteCommand::getParamAsNumber(qint64 index) const
{
    // Infinities and NaN are no usable seconds, rates or volumes.
    const double number = numberOf(getParam(index));
    return std::isfinite(number) ? number : 0.0;
}

double RemoteCommand::numberOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return value.toDouble();
    case QMetaType::Bool:
        // Handled apart from the texts below, since a bool's text form "true" would not parse as a
        // number and would give 0.
        return value.toBool() ? 1.0 : 0.0;
    default:
        break;
    }
    // Parameters of shortcuts are stored as en-US texts whatever the user's locale.
    bool ok = false;
    // Surrounding blanks are dropped first, so " 1.5 " gives 1.5; "fast" fails to parse and gives
    // 0.
    const double number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    return ok ? number : 0.0;
}

bool RemoteCommand::isTemporary() const
{
    return mCommand == RemoteCommandIds::PlayUntilReleased || mCommand == RemoteCommandIds::Cue ||
           mCommand == RemoteCommandIds::Review;
}

void RemoteCommand::setParam(qint64 index, const QVariant& value)
{
    if (index < 0) {
        throw OutOfBoundsException(QStringLiteral("Parameter index out of bounds: %1").arg(index));
    }
    // Guarantees that the index exists before the assignment: index 2 on an empty list appends
    // three empty texts, and the last of them is then replaced.
    while (mParams.size() <= index) {
        mParams.append(QString());
    }
    mParams[index] = value;
}
