/*
 * Turns typed text into a time and applies it to currentTime. Convert takes off a leading sign,
 * tokenize splits the rest into parallel lists of texts and types, and one of two converters
 * builds a time from those lists, so tokenize has to run before them. The result then replaces
 * currentTime or, after a sign, moves it. The lists are members and hold the last text tokenized,
 * even one that was merely validated.
 */
#include "timecode/TimeCodeEntry.h"

#include "timecode/SaturatingMath.h"

namespace {

// The code points of a text, each as its own string.
QStringList codePoints(const QString& text)
{
    QStringList result;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair stays one string of two units, which getCharClass rejects by its size;
        // an unpaired half goes on alone and ends in its illegal default.
        const qsizetype width =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        result.append(text.mid(i, width));
        i += width;
    }
    return result;
}

} // namespace

TimeCodeEntry::TimeCodeEntry()
{
    currentTime = TimeCode();
    rate = TimeCode::kDefaultRate;
}

qint64 TimeCodeEntry::getCharClass(const QString& character)
{
    if (character.size() != 1) {
        return kIllegal;
    }
    const char16_t c = character.at(0).unicode();
    if (c >= u'0' && c <= u'9') {
        return kDigit;
    }
    // Only the ASCII letters, in either case: case folding would also admit look-alikes such as
    // the long s.
    switch (c) {
    case u'h':
    case u'H':
    case u'm':
    case u'M':
    case u's':
    case u'S':
    case u'f':
    case u'F':
        return kUnitLetter;
    case u'+':
    case u'.':
    case u',':
    case u':':
    case u';':
    case u'&':
        return kDelimiter;
    case u' ':
        return kSeparator;
    default:
        return kIllegal;
    }
}

void TimeCodeEntry::tokenize(const QString& text)
{
    tokenStrings.clear();
    tokenTypes.clear();
    bool inDigitRun = false;
    for (const QString& character : codePoints(text)) {
        const qint64 kind = getCharClass(character);
        if (kind == kDigit) {
            if (inDigitRun) {
                tokenStrings.last() += character;
            } else {
                tokenStrings.append(character);
                tokenTypes.append(kDigit);
            }
            inDigitRun = true;
            continue;
        }
        // A space ends the digit run although it leaves no token, so "12 34" stays two numbers and
        // does not become 1234.
        inDigitRun = false;
        if (kind != kSeparator) {
            tokenStrings.append(character);
            tokenTypes.append(kind);
        }
    }
    // Brackets around a pasted timecode, or a stray trailing "-", are not part of the entry.
    while (!tokenTypes.isEmpty() && tokenTypes.first() == kIllegal) {
        // Both lists are cut together to keep their indexes matched. A text of illegal characters
        // alone leaves them empty and fails later for want of a number.
        tokenTypes.removeFirst();
        tokenStrings.removeFirst();
    }
    while (!tokenTypes.isEmpty() && tokenTypes.last() == kIllegal) {
        tokenTypes.removeLast();
        tokenStrings.removeLast();
    }
}

bool TimeCodeEntry::hasIllegalTokens() const
{
    return tokenTypes.contains(kIllegal);
}

// One unit letter anywhere sends the whole entry to the named reader: in "1:30m" the 30 becomes
// minutes and the 1 is ignored.
bool TimeCodeEntry::includesNamedFields(const QString& /*text*/) const
{
    return tokenTypes.contains(kUnitLetter);
}

std::optional<TimeCode> TimeCodeEntry::ConvertDelimitedFields(const QString& /*text*/) const
{
    QList<qint64> numbers;
    qint64 previous = kDigit;
    for (qsizetype i = 0; i < tokenTypes.size(); ++i) {
        const qint64 kind = tokenTypes.at(i);
        if (kind == kDelimiter) {
            // An empty field between two delimiters; delimiters before the first number add none.
            if (previous == kDelimiter && !numbers.isEmpty()) {
                numbers.append(0);
            }
        } else if (kind == kDigit) {
            numbers.append(SaturatingMath::decimalValue(tokenStrings.at(i)));
        }
        previous = kind;
    }
    // An empty entry or one of delimiters alone stops here; the splitting below relies on a first
    // number being there.
    if (numbers.isEmpty()) {
        return std::nullopt;
    }
    if (previous == kDelimiter) {
        numbers.append(0); // a trailing delimiter closes an empty field
    }
    // "123405" becomes 1234 and 5, then 12, 34 and 5. With frames a zero goes in front, giving 12
    // minutes, 34 seconds and 5 frames; without them the three are hours, minutes and seconds.
    // Numbers beyond the field count are ignored.
    const qsizetype fieldCount = omitFrames ? 3 : 4;
    // A run of digits splits into two-digit fields from the right.
    while (numbers.size() < fieldCount && numbers.first() > 99) {
        const qint64 v = numbers.first();
        numbers.replace(0, v % 100);
        numbers.prepend(v / 100);
    }
    while (numbers.size() < fieldCount) {
        numbers.prepend(0);
    }
    TimeCode value;
    value.setFields(rate, numbers.at(0), numbers.at(1), numbers.at(2), omitFrames ? 0 : numbers.at(3), false);
    return value;
}

std::optional<TimeCode> TimeCodeEntry::ConvertNamedFields(const QString& /*text*/) const
{
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    qint64 frames = 0;
    bool found = false;
    // Starts at the second token because a unit letter takes the number directly before it. A
    // letter without one is skipped, a number without a letter is ignored, and a repeated unit
    // keeps its last value.
    for (qsizetype i = 1; i < tokenTypes.size(); ++i) {
        if (tokenTypes.at(i) != kUnitLetter || tokenTypes.at(i - 1) != kDigit) {
            continue;
        }
        const qint64 value = SaturatingMath::decimalValue(tokenStrings.at(i - 1));
        switch (tokenStrings.at(i).at(0).toLower().unicode()) {
        case u'h':
            hours = value;
            break;
        case u'm':
            minutes = value;
            break;
        case u's':
            seconds = value;
            break;
        default:
            frames = value;
            break;
        }
        found = true;
    }
    if (!found) {
        return std::nullopt;
    }
    TimeCode value;
    value.setFields(rate, hours, minutes, seconds, frames, false);
    return value;
}

bool TimeCodeEntry::Convert(const QString& text)
{
    // The sign: a "+" or "-" before the first digit makes the entry relative; what stands before
    // it is dropped. After a digit "+" is a delimiter and "-" an illegal character.
    QChar sign;
    QString entry = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            sign = c;
            entry = text.mid(i + 1);
            break;
        }
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            break;
        }
    }
    tokenize(entry);
    if (hasIllegalTokens()) {
        return false;
    }
    const std::optional<TimeCode> value =
        includesNamedFields(entry) ? ConvertNamedFields(entry) : ConvertDelimitedFields(entry);
    if (!value) {
        return false;
    }
    // A relative entry keeps the source name of currentTime; an absolute one replaces the whole
    // value and brings no name. At 30 fps "-15" is 15 frames, so it moves the time back half a
    // second.
    if (sign == QLatin1Char('+')) {
        currentTime.add(*value);
    } else if (sign == QLatin1Char('-')) {
        currentTime.subtract(*value);
    } else {
        currentTime = *value;
    }
    return true;
}

// Runs the real conversion and then puts the saved time back, so its answer cannot differ from
// Convert's.
bool TimeCodeEntry::validate(const QString& text)
{
    const TimeCode kept = currentTime.clone();
    const bool converted = Convert(text);
    currentTime = kept;
    return converted;
}

QString TimeCodeEntry::validCharacters()
{
    static const QString characters = QStringLiteral("1234567890hmsf+.,:;& ");
    return characters;
}
