#include "timecode/TimeTextReader.h"

#include "core/TextUtilities.h"
#include "timecode/SaturatingMath.h"
#include "timecode/TimeCodePatterns.h"

#include <QRegularExpression>

using namespace SaturatingMath;

namespace {

// Digits of a decimal fraction kept: nanoseconds are finer than any frame, and 10^9 units per
// second leave room for centuries of hours in 64 bits.
constexpr qsizetype kFractionDigits = 9;

// Groups: 2 source name, 3 minus sign, 5 hours, 6 minutes, 7 seconds, 8 separator, 9 the number
// after it. The hours are tried first, so with three numbers and a fourth after a ":" the fourth is
// frames, and three numbers are always hours, minutes and seconds.
const QRegularExpression& timeCodeExpression()
{
    static const QRegularExpression expression(QStringLiteral("((") + TimeCodePatterns::sourceName() +
                                               QStringLiteral(")\\s+)?([-])?((\\d+):)?(\\d+):(\\d+)"
                                                              "(?:([;.,:])(\\d+))?"));
    return expression;
}

const QRegularExpression& secondsExpression()
{
    static const QRegularExpression expression(QStringLiteral("^\\s*([-+])?(\\d{1,12})(?:\\.(\\d+))?\\s*$"));
    return expression;
}

qint64 powerOfTen(qsizetype digits)
{
    qint64 result = 1;
    for (qsizetype i = 0; i < digits; ++i)
        result *= 10;
    return result;
}

// Whole seconds and a decimal fraction as units at a base of 10^(digits of the fraction).
TimeCode clockTime(qint64 wholeSeconds, const QString& fraction)
{
    const QString kept = fraction.left(kFractionDigits);
    const qint64 base = powerOfTen(kept.size());
    return TimeCode(satAdd(satMul(wholeSeconds, base), decimalValue(kept)), base);
}

} // namespace

std::optional<TimeCode> TimeTextReader::readTimeCode(const QString& text, qint64 rate)
{
    // Qt's expressions match nothing in a text with an unpaired surrogate half; such a half is
    // never part of a time.
    const QRegularExpressionMatch match =
        timeCodeExpression().match(TextUtilities::withUnpairedSurrogatesReplaced(text));
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 hours = decimalValue(match.captured(5));
    const qint64 minutes = decimalValue(match.captured(6));
    const qint64 seconds = decimalValue(match.captured(7));
    const QString separator = match.captured(8);
    const QString after = match.captured(9);
    TimeCode time;
    if ((separator == u"." || separator == u",") && after.size() >= 3) {
        time = clockTime(satAdd(satAdd(satMul(hours, 3600), satMul(minutes, 60)), seconds), after);
    } else {
        const qint64 frames = separator.isEmpty() ? 0 : decimalValue(after);
        time.setTime(TimeCode::fieldsToUnits(rate, hours, minutes, seconds, frames),
                     TimeCode::fpsFrameBase(rate));
    }
    if (!match.captured(3).isEmpty())
        time.toggleNegative();
    time.setSource(match.captured(2));
    return time;
}

std::optional<TimeCode> TimeTextReader::readTimeField(const QString& text, qint64 rate)
{
    if (std::optional<TimeCode> time = readTimeCode(text, rate))
        return time;
    const QRegularExpressionMatch match = secondsExpression().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    TimeCode time = clockTime(decimalValue(match.captured(2)), match.captured(3));
    if (match.captured(1) == u"-")
        time.toggleNegative();
    return time;
}

QString TimeTextReader::describeForms()
{
    return QStringLiteral("A time is read as hours:minutes:seconds or minutes:seconds, with frames after "
                          "\".\" or \",\" (one or two digits), after \";\" or after a fourth \":\" "
                          "(\"00:00:01:12\"), or with a decimal fraction of the second after \".\" or "
                          "\",\" (three digits or more, \"00:00:06.500\"); a time column may also hold "
                          "plain seconds (\"6.5\").");
}
