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

// The value of a run of decimal digits; none when it does not fit in 64 bits (a field of thousands
// of digits would otherwise saturate into a time of billions of hours and pass as valid).
std::optional<qint64> exactValue(const QString& digits)
{
    qint64 value = 0;
    for (const QChar c : digits) {
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, c.unicode() - '0', &value))
            return std::nullopt;
    }
    return value;
}

// Hours, minutes and seconds as seconds; none when they do not fit.
std::optional<qint64> totalSeconds(qint64 hours, qint64 minutes, qint64 seconds)
{
    qint64 total = 0;
    qint64 part = 0;
    if (__builtin_mul_overflow(hours, 3600, &total) || __builtin_mul_overflow(minutes, 60, &part) ||
        __builtin_add_overflow(total, part, &total) || __builtin_add_overflow(total, seconds, &total))
        return std::nullopt;
    return total;
}

// Whole seconds and a decimal fraction as units at a base of 10^(digits of the fraction); none when
// the time does not fit.
std::optional<TimeCode> clockTime(qint64 wholeSeconds, const QString& fraction)
{
    const QString kept = fraction.left(kFractionDigits);
    const qint64 base = powerOfTen(kept.size());
    qint64 units = 0;
    if (__builtin_mul_overflow(wholeSeconds, base, &units) ||
        __builtin_add_overflow(units, decimalValue(kept), &units))
        return std::nullopt;
    return TimeCode(units, base);
}

// Whether a time of the seconds and frames fits at the rate's unit base, with room for the slower
// rates' scaling: beyond it the arithmetic saturates and the time would be no time the text names.
bool fitsAtRate(qint64 rate, qint64 seconds, qint64 frames)
{
    const qint64 base = TimeCode::fpsFrameBase(rate);
    qint64 units = 0;
    qint64 frameUnits = 0;
    return !__builtin_mul_overflow(seconds, base, &units) &&
           !__builtin_mul_overflow(frames, base, &frameUnits) &&
           !__builtin_add_overflow(units, frameUnits, &units) && !__builtin_mul_overflow(units, 2, &units);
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
    const std::optional<qint64> hours = exactValue(match.captured(5));
    const std::optional<qint64> minutes = exactValue(match.captured(6));
    const std::optional<qint64> seconds = exactValue(match.captured(7));
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    const std::optional<qint64> whole = totalSeconds(*hours, *minutes, *seconds);
    if (!whole)
        return std::nullopt;
    const QString separator = match.captured(8);
    const QString after = match.captured(9);
    TimeCode time;
    if ((separator == u"." || separator == u",") && after.size() != 2) {
        const std::optional<TimeCode> clock = clockTime(*whole, after);
        if (!clock)
            return std::nullopt;
        time = *clock;
    } else {
        const std::optional<qint64> frames =
            separator.isEmpty() ? std::optional<qint64>(0) : exactValue(after);
        if (!frames || !fitsAtRate(rate, *whole, *frames))
            return std::nullopt;
        time.setTime(TimeCode::fieldsToUnits(rate, *hours, *minutes, *seconds, *frames),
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
    const std::optional<TimeCode> clock = clockTime(decimalValue(match.captured(2)), match.captured(3));
    if (!clock)
        return std::nullopt;
    TimeCode time = *clock;
    if (match.captured(1) == u"-")
        time.toggleNegative();
    return time;
}

QString TimeTextReader::describeForms()
{
    return QStringLiteral("A time is read as hours:minutes:seconds or minutes:seconds, with frames after "
                          "\".\" or \",\" (two digits), after \";\" or after a fourth \":\" "
                          "(\"00:00:01:12\"), or with a decimal fraction of the second after \".\" or "
                          "\",\" (one digit, or three or more: \"00:00:06.5\", \"00:00:06.500\"); a time "
                          "column may also hold plain seconds (\"6.5\").");
}
