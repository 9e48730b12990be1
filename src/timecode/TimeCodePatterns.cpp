#include "timecode/TimeCodePatterns.h"

namespace TimeCodePatterns {

QString sourceName()
{
    // The look-behind lets a name start only where no name could have started earlier, so that a
    // search over a long run of name characters tries each run once instead of once per position.
    return QStringLiteral("(?<![\\w-])-*\\w[\\w-]*");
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
    // The opening part is a bracket with its optional source name or, where the time does not follow
    // a space, nothing; it is left out only for a bare time after a space. The closing bracket may
    // follow only when the opening part took part: after a space a bare time stands in running text,
    // and a bracket after it closes the text's own ("[two words 01:02:03]"), which a rewrite of the
    // timecode must not swallow. A lone closing bracket elsewhere ("01:02:03]") still belongs to the
    // time. The space is the only character looked at, and no inert line delimiter holds one.
    return QStringLiteral("(([[({<](") + sourceName() + QStringLiteral(" +)?)|(?<! ))?") + timeStartGuard() +
           QStringLiteral("([-]?\\d\\d?(:\\d\\d)+([\\.;]\\d+)?)") + timeEndGuard() +
           QStringLiteral("((?(1)[])}>]?))");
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
