#pragma once

#include "timecode/TimeCode.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// Reads the time texts that other programs write into the files a transcript is imported from.
//
// A transcript's own reading (TimeCode::setTime) takes every number after the seconds for frames,
// which is right for the forms this program writes but not for those of subtitle, annotation and
// audio editors: "00:00:06.500" would be 500 frames, "00:00:01:12" and "00:00:08,500" would lose
// their fraction, "00:00:06.5" would be 5 frames where its writer meant half a second, and
// "6.500000" would be no time at all. This reader takes the forms whose meaning is not in doubt as
// their writers meant them, and reads every form the program itself writes exactly as
// TimeCode::setTime does (two frame digits after "." or ";", three at the millisecond rate, which
// mean milliseconds either way). A time too large to hold is no time.
class TimeTextReader
{
public:
    // The first timecode of the text at the rate, with its minus sign and source name; none when
    // the text holds no timecode. Read as TimeCode::setTime reads it, except that
    //  - one digit, or three or more, after "." or "," are a decimal fraction of the second (the
    //    tenths of spreadsheets and label editors, the milliseconds of WebVTT, SubRip and annotation
    //    programs): clock time, never scaled as 29.97 labels are;
    //  - a fourth number after a ":" is frames ("hh:mm:ss:ff", as editors export);
    //  - two digits after "," are frames, as after ".";
    //  - a time whose numbers do not fit in 64-bit units at the rate is none (it would saturate).
    static std::optional<TimeCode> readTimeCode(const QString& text, qint64 rate);

    // The text of a time column: a timecode as readTimeCode reads it, or else a plain decimal
    // number standing alone (blanks around it aside), read as seconds ("12", "6.500000", "-0.25"),
    // as audio editors write label times. None for anything else.
    static std::optional<TimeCode> readTimeField(const QString& text, qint64 rate);

    // The forms readTimeCode takes, for a message that tells what a time may look like.
    static QString describeForms();
};
