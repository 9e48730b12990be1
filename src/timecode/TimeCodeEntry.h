#pragma once

#include "timecode/TimeCode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules by which a typed entry becomes a time. Accepted: a full timecode with any delimiters
// ("4:3;2,1"), a pasted timecode with brackets ("[00:01:02.03]"), a run of digits split into
// two-digit fields from the right ("123405"), partial entries whose trailing delimiters stand for
// zero fields ("3..."), unit letters ("1h 30m15s") and entries relative to the current time
// ("+5m", "-15"). Failure is reported only by the Boolean result.
class TimeCodeEntry
{
public:
    // Character classes (getCharClass) and token types (tokenTypes).
    static constexpr qint64 kDelimiter = 1;
    static constexpr qint64 kDigit = 2;
    static constexpr qint64 kUnitLetter = 3;
    static constexpr qint64 kIllegal = 4;
    static constexpr qint64 kSeparator = 5;

    TimeCodeEntry();

    // Reads one entry: true with the result in currentTime; false leaves currentTime unchanged.
    bool Convert(const QString& text);
    // What Convert would answer, leaving currentTime as it is.
    bool validate(const QString& text);

    // The class of one character (a string holding one code point).
    static qint64 getCharClass(const QString& character);
    // Fills tokenStrings and tokenTypes; illegal characters at either end are dropped.
    void tokenize(const QString& text);
    bool hasIllegalTokens() const;
    bool includesNamedFields(const QString& text) const;
    // Build a time from the tokens (the text is not read); none when the entry does not convert.
    std::optional<TimeCode> ConvertDelimitedFields(const QString& text) const;
    std::optional<TimeCode> ConvertNamedFields(const QString& text) const;

    // "1234567890hmsf+.,:;& ": the characters an entry may hold.
    static QString validCharacters();

    // The time that an absolute entry replaces and a relative entry moves.
    TimeCode currentTime;
    // Delimited entries have hours, minutes and seconds only.
    bool omitFrames = false;
    // The frame-rate code at which the fields are counted.
    qint64 rate = TimeCode::kDefaultRate;
    // The tokens of the last entry read, texts and types in parallel.
    QStringList tokenStrings;
    QList<qint64> tokenTypes;
};
