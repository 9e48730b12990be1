#include "timecode/TimeCodePatterns.h"

namespace TimeCodePatterns {

QString sourceName()
{
    return QStringLiteral("\\w[\\w-]*");
}

QString timeStartGuard()
{
    return QStringLiteral("(?<![\\d:])");
}

QString timeEndGuard()
{
    return QStringLiteral("(?!\\d)");
}

QString parsePattern()
{
    return QStringLiteral("((") + sourceName() +
           QStringLiteral(")\\s+)?([-])?((\\d+):)?(\\d+):(\\d+)([;\\.](\\d+))?");
}

QString unbracketedSearchPattern()
{
    return QStringLiteral("(([[({<](") + sourceName() + QStringLiteral(" +)?)?)") + timeStartGuard() +
           QStringLiteral("([-]?\\d\\d?(:\\d\\d)+([\\.;]\\d+)?)") + timeEndGuard() +
           QStringLiteral("([])}>]?)");
}

QString bracketedSearchPattern()
{
    return QStringLiteral("(([[({<](") + sourceName() +
           QStringLiteral(" +)?))([-]?\\d\\d?(:\\d\\d)+([\\.;]\\d+)?)([])}>])");
}

const QRegularExpression& parseExpression()
{
    static const QRegularExpression expression(parsePattern());
    return expression;
}

} // namespace TimeCodePatterns
