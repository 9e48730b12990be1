#include "timecode/TimeTextReader.h"

#include "core/TextUtilities.h"
#include "timecode/TimeCodePatterns.h"

#include <QRegularExpression>

namespace {

// Digits of a decimal fraction kept: nanoseconds are finer than any frame, and 10^9 units per
// second leave room for centuries of hours in 64 bits.
constexpr qsizetype kFractionDigits = 9;
// Digits of plain seconds: more would be no label time any program writes.
constexpr qsizetype kSecondsDigits = 12;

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

// The pieces of one time text as written: the digit runs and what stands between them.
struct TimeParts
{
    QStringView source;
    bool negative = false;
    QStringView hours;
    QStringView minutes;
    QStringView seconds;
    // Null when nothing follows the seconds.
    QChar separator;
    QStringView after;
    // A plain decimal number of seconds, "6.5": seconds and, after the point, `after`.
    bool plainSeconds = false;
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The characters of a source name, as the transcript's own search takes them (ASCII word
// characters and hyphens).
bool isNameCharacter(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'-';
}

bool isOpeningBracket(QChar c)
{
    return c == u'[' || c == u'(' || c == u'{' || c == u'<';
}

bool isClosingBracket(QChar c)
{
    return c == u']' || c == u')' || c == u'}' || c == u'>';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c.isSpace();
}

qsizetype digitsFrom(QStringView text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - at;
}

// The value of a run of decimal digits; none when it does not fit in 64 bits (a field of thousands
// of digits would otherwise saturate into a time of billions of hours and pass as valid).
std::optional<qint64> exactValue(QStringView digits)
{
    qint64 value = 0;
    for (const QChar c : digits) {
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, c.unicode() - '0', &value))
            return std::nullopt;
    }
    return value;
}

qint64 powerOfTen(qsizetype digits)
{
    qint64 result = 1;
    for (qsizetype i = 0; i < digits; ++i)
        result *= 10;
    return result;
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
std::optional<TimeCode> clockTime(qint64 wholeSeconds, QStringView fraction)
{
    const QStringView kept = fraction.left(kFractionDigits);
    const qint64 base = powerOfTen(kept.size());
    qint64 units = 0;
    const std::optional<qint64> fractionValue = exactValue(kept);
    if (!fractionValue || __builtin_mul_overflow(wholeSeconds, base, &units) ||
        __builtin_add_overflow(units, *fractionValue, &units))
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

// Whether the number after the seconds is read as frames.
bool readsAsFrames(const TimeParts& parts, TimeTextReader::TwoDigits twoDigits)
{
    if (parts.plainSeconds || parts.separator.isNull())
        return false;
    if (parts.separator == u'.' || parts.separator == u',')
        return parts.after.size() == 2 && twoDigits == TimeTextReader::TwoDigits::Frames;
    return true;
}

// The time the pieces name at the rate.
std::optional<TimeCode> timeOf(const TimeParts& parts, qint64 rate, TimeTextReader::TwoDigits twoDigits)
{
    const std::optional<qint64> hours =
        parts.hours.isEmpty() ? std::optional<qint64>(0) : exactValue(parts.hours);
    const std::optional<qint64> minutes =
        parts.minutes.isEmpty() ? std::optional<qint64>(0) : exactValue(parts.minutes);
    const std::optional<qint64> seconds = exactValue(parts.seconds);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    const std::optional<qint64> whole = totalSeconds(*hours, *minutes, *seconds);
    if (!whole)
        return std::nullopt;
    TimeCode time;
    if (readsAsFrames(parts, twoDigits) || parts.separator.isNull()) {
        const std::optional<qint64> frames =
            parts.separator.isNull() ? std::optional<qint64>(0) : exactValue(parts.after);
        if (!frames || !fitsAtRate(rate, *whole, *frames))
            return std::nullopt;
        time.setTime(TimeCode::fieldsToUnits(rate, *hours, *minutes, *seconds, *frames),
                     TimeCode::fpsFrameBase(rate));
    } else {
        const std::optional<TimeCode> clock = clockTime(*whole, parts.after);
        if (!clock)
            return std::nullopt;
        time = *clock;
    }
    if (parts.negative)
        time.toggleNegative();
    if (!parts.source.isEmpty())
        time.setSource(parts.source.toString());
    return time;
}

// The pieces of a field that holds one time and nothing else: blanks, one opening bracket, a
// source name and its blanks, a minus sign, the time, one closing bracket, blanks. A timecode is
// two to four runs of digits joined by ":", with one more run after ".", "," or ";" where there
// are at most three; plain seconds are a run of digits with a decimal fraction after "." and a
// sign.
std::optional<TimeParts> fieldParts(QStringView text)
{
    text = text.trimmed();
    if (!text.isEmpty() && isOpeningBracket(text.front()))
        text = text.mid(1).trimmed();
    if (!text.isEmpty() && isClosingBracket(text.back()))
        text = text.chopped(1).trimmed();
    qsizetype at = 0;
    const qsizetype end = text.size();
    TimeParts parts;
    // A name before the time: name characters (one not a hyphen) and then blanks.
    qsizetype nameEnd = at;
    bool nameHasWord = false;
    while (nameEnd < end && isNameCharacter(text[nameEnd])) {
        nameHasWord = nameHasWord || text[nameEnd] != u'-';
        ++nameEnd;
    }
    if (nameHasWord && nameEnd < end && nameEnd > at && isBlank(text[nameEnd])) {
        parts.source = text.mid(at, nameEnd - at);
        at = nameEnd;
        while (at < end && isBlank(text[at]))
            ++at;
    }
    QChar sign;
    if (at < end && (text[at] == u'-' || text[at] == u'+'))
        sign = text[at++];
    parts.negative = sign == u'-';
    QStringView runs[4];
    qsizetype count = 0;
    while (true) {
        const qsizetype digits = digitsFrom(text, at);
        if (digits == 0)
            return std::nullopt;
        runs[count++] = text.mid(at, digits);
        at += digits;
        if (at < end && text[at] == u':' && count < 4) {
            ++at;
            continue;
        }
        break;
    }
    if (count == 1) {
        // Plain seconds: a sign is allowed, a source name is not.
        if (!parts.source.isEmpty() || runs[0].size() > kSecondsDigits)
            return std::nullopt;
        parts.plainSeconds = true;
        parts.seconds = runs[0];
        if (at < end && text[at] == u'.') {
            const qsizetype digits = digitsFrom(text, at + 1);
            if (digits == 0)
                return std::nullopt;
            parts.separator = u'.';
            parts.after = text.mid(at + 1, digits);
            at += 1 + digits;
        }
        if (at != end)
            return std::nullopt;
        return parts;
    }
    // A timecode takes a minus sign only, as the transcript's own do.
    if (sign == u'+')
        return std::nullopt;
    if (count == 4) {
        parts.hours = runs[0];
        parts.minutes = runs[1];
        parts.seconds = runs[2];
        parts.separator = u':';
        parts.after = runs[3];
    } else {
        if (count == 3) {
            parts.hours = runs[0];
            parts.minutes = runs[1];
            parts.seconds = runs[2];
        } else {
            parts.minutes = runs[0];
            parts.seconds = runs[1];
        }
        if (at < end && (text[at] == u'.' || text[at] == u',' || text[at] == u';')) {
            const qsizetype digits = digitsFrom(text, at + 1);
            if (digits == 0)
                return std::nullopt;
            parts.separator = text[at];
            parts.after = text.mid(at + 1, digits);
            at += 1 + digits;
        }
    }
    if (at != end)
        return std::nullopt;
    return parts;
}

} // namespace

std::optional<TimeCode> TimeTextReader::readTimeCode(const QString& text, qint64 rate, TwoDigits twoDigits)
{
    // Qt's expressions match nothing in a text with an unpaired surrogate half; such a half is
    // never part of a time.
    const QRegularExpressionMatch match =
        timeCodeExpression().match(TextUtilities::withUnpairedSurrogatesReplaced(text));
    if (!match.hasMatch())
        return std::nullopt;
    TimeParts parts;
    parts.source = match.capturedView(2);
    parts.negative = match.capturedLength(3) > 0;
    parts.hours = match.capturedView(5);
    parts.minutes = match.capturedView(6);
    parts.seconds = match.capturedView(7);
    if (match.capturedLength(8) > 0) {
        parts.separator = match.capturedView(8).front();
        parts.after = match.capturedView(9);
    }
    return timeOf(parts, rate, twoDigits);
}

std::optional<TimeCode> TimeTextReader::readTimeField(QStringView text, qint64 rate, TwoDigits twoDigits,
                                                      bool* framesCarried)
{
    if (framesCarried != nullptr)
        *framesCarried = false;
    const std::optional<TimeParts> parts = fieldParts(text);
    if (!parts)
        return std::nullopt;
    if (!parts->plainSeconds) {
        std::optional<TimeCode> time = timeOf(*parts, rate, twoDigits);
        if (time && framesCarried != nullptr && readsAsFrames(*parts, twoDigits))
            *framesCarried = exactValue(parts->after).value_or(0) >= TimeCode::fpsMaxFrame(rate);
        return time;
    }
    const std::optional<qint64> whole = exactValue(parts->seconds);
    if (!whole)
        return std::nullopt;
    std::optional<TimeCode> time = clockTime(*whole, parts->after);
    if (time && parts->negative)
        time->toggleNegative();
    return time;
}

bool TimeTextReader::twoDigitsAreNoFrame(QStringView text, qint64 rate)
{
    // Most fields are told by their last characters alone: two digits after "." or ",", at the
    // end but for blanks and a closing bracket.
    qsizetype end = text.size();
    while (end > 0 && (isBlank(text[end - 1]) || isClosingBracket(text[end - 1])))
        --end;
    if (end < 4 || !isDigit(text[end - 1]) || !isDigit(text[end - 2]) ||
        (text[end - 3] != u'.' && text[end - 3] != u',') || !isDigit(text[end - 4]))
        return false;
    if ((text[end - 2].unicode() - '0') * 10 + (text[end - 1].unicode() - '0') < TimeCode::fpsMaxFrame(rate))
        return false;
    const std::optional<TimeParts> parts = fieldParts(text);
    return parts && !parts->plainSeconds && parts->after.size() == 2;
}

bool TimeTextReader::framesBeyondRate(QStringView text, qint64 rate, TwoDigits twoDigits)
{
    bool carried = false;
    (void)readTimeField(text, rate, twoDigits, &carried);
    return carried;
}

QString TimeTextReader::describeForms()
{
    return QStringLiteral(
        "A time is read as hours:minutes:seconds or minutes:seconds. After the seconds, one digit after "
        "\".\" or \",\" is tenths of a second (\"00:00:06.5\") and three or more are a decimal fraction "
        "(\"00:00:06.500\"); two digits are frames (\"00:00:06.15\"), but hundredths of a second "
        "throughout a file where one of them is no frame number at its frame rate (\"00:00:06.50\" at "
        "30 fps); frames also follow \";\" or a fourth \":\" (\"00:00:01:12\"). A time column may also "
        "hold plain seconds (\"6.5\").");
}
