#pragma once

#include "timecode/TimeCode.h"

#include <QString>
#include <QStringView>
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
//
// Two digits after "." or "," are the one form of two meanings: this program's frames, or the
// hundredths of a second that spreadsheets and caption editors write. A file means one of them
// throughout, so its reader chooses once for all its times (twoDigitsAreNoFrame tells the texts
// that decide it) and passes the choice to every reading.
class TimeTextReader
{
public:
    // What two digits after "." or "," are.
    enum class TwoDigits { Frames, Hundredths };

    // The first timecode of the text at the rate, with its minus sign and source name; none when
    // the text holds no timecode. Read as TimeCode::setTime reads it, except that
    //  - one digit, or three or more, after "." or "," are a decimal fraction of the second (the
    //    tenths of spreadsheets and label editors, the milliseconds of WebVTT, SubRip and annotation
    //    programs): clock time, never scaled as 29.97 labels are;
    //  - two digits after "." or "," are frames, or hundredths of a second when so chosen;
    //  - a fourth number after a ":" is frames ("hh:mm:ss:ff", as editors export);
    //  - a time whose numbers do not fit in 64-bit units at the rate is none (it would saturate).
    static std::optional<TimeCode> readTimeCode(const QString& text, qint64 rate,
                                                TwoDigits twoDigits = TwoDigits::Frames);

    // The text of a time field, which holds one time and nothing else (blanks around it, and one
    // bracket on either side, aside): a timecode as readTimeCode reads it, or a plain decimal
    // number, read as seconds ("12", "6.500000", "-0.25"), as audio editors write label times.
    // None for anything else: "00:00 :05.00" is no time, nor is "about 00:00:05".
    // framesCarried, when given, tells whether the time counts more frames than a second holds
    // (framesBeyondRate).
    static std::optional<TimeCode> readTimeField(QStringView text, qint64 rate,
                                                 TwoDigits twoDigits = TwoDigits::Frames,
                                                 bool* framesCarried = nullptr);

    // Whether the field's time has two digits after "." or "," that cannot be a frame number at
    // the rate (frame numbers run from 0 to one less than the frames of a second): "00:00:06.50"
    // at 30 fps. Its writer meant hundredths of a second.
    static bool twoDigitsAreNoFrame(QStringView text, qint64 rate);
    // Whether the field's time counts more frames than a second at the rate holds, after ";", a
    // fourth ":", or (read as frames) two digits after "." or ",": they carry into the next second.
    static bool framesBeyondRate(QStringView text, qint64 rate, TwoDigits twoDigits = TwoDigits::Frames);

    // The forms the readers take and what their numbers mean, for a message that tells what a
    // time may look like.
    static QString describeForms();
};
