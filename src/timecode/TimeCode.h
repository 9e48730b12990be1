#pragma once

#include <QString>
#include <QtGlobal>

struct MediaTimeCodeRecord;

// The hours, minutes, seconds and frames of a time at a frame-rate code, with its sign. The four
// numbers are those of the magnitude and never negative.
struct TimeCodeFields
{
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    qint64 frames = 0;
    bool negative = false;

    bool operator==(const TimeCodeFields&) const = default;
};

// The program's one time value: a signed count of units at a base (units per second) and an
// optional source (reel) name. A value keeps the base that produced it (600 when new, 6000 when set
// from seconds, the frame base of the rate when set from timecode fields or text) and converts only
// when asked, so media positions, offsets and timecodes read from text stay exact.
//
// A frame-rate code is a plain integer that selects how a time splits into timecode fields:
// 24, 25, 29 (29.97 non-drop), -29 (29.97 drop-frame), 30, 48, 50, 60, 100, 120, 1000
// (milliseconds), 2398 (23.976), 4795 (47.952), 5994 (59.94 non-drop), -5994 (59.94 drop-frame)
// and 11988 (119.88). Any other code counts as 30 fps, unknown. The drop-frame codes are the
// negated non-drop ones: -29 skips two frame numbers at every minute but the tenth, -5994 four.
// The 1000/1001 codes count whole-rate labels whose second lasts 1.001 s.
class TimeCode
{
public:
    // Frame-rate codes.
    static constexpr qint64 kRateNone = 0;
    static constexpr qint64 kRate24 = 24;
    static constexpr qint64 kRate25 = 25;
    static constexpr qint64 kRate2997 = 29;
    static constexpr qint64 kRate2997Drop = -29;
    static constexpr qint64 kRate30 = 30;
    static constexpr qint64 kRate48 = 48;
    static constexpr qint64 kRate50 = 50;
    static constexpr qint64 kRate60 = 60;
    static constexpr qint64 kRate100 = 100;
    static constexpr qint64 kRate120 = 120;
    static constexpr qint64 kRateMilliseconds = 1000;
    static constexpr qint64 kRate23976 = 2398;
    static constexpr qint64 kRate5994 = 5994;
    static constexpr qint64 kRate5994Drop = -5994;
    static constexpr qint64 kRate47952 = 4795;
    static constexpr qint64 kRate11988 = 11988;
    static constexpr qint64 kDefaultRate = 30;

    // 0 units at base 600, no source name.
    TimeCode() = default;
    // units at base (asserts base > 0).
    TimeCode(qint64 units, qint64 base);
    virtual ~TimeCode() = default;
    TimeCode(const TimeCode&) = default;
    TimeCode& operator=(const TimeCode&) = default;
    TimeCode(TimeCode&&) = default;
    TimeCode& operator=(TimeCode&&) = default;

    // ---- raw access ----
    // Throws RuntimeException "assertion failure" when base <= 0; the value then keeps its time.
    void setTime(qint64 units, qint64 base);
    // Seconds stored at base 6000, rounded to the nearest unit (halves away from zero).
    void setTime(double seconds);
    static TimeCode fromSeconds(double seconds);

    qint64 units() const { return mTime; }
    qint64 base() const { return mBase; }
    double getSeconds() const;
    // This time counted in units of the given base; mTime itself when base <= 0.
    double getTime(qint64 base) const;
    // Whole frames at the rate, truncated toward zero.
    qint64 getFrames(qint64 rate) const;
    void toggleNegative();

    // ---- timecode fields ----
    // Splits the magnitude at the rate, frames rounded to the nearest frame (drop-frame labels at
    // the drop-frame codes). Hours are not wrapped at 24.
    void getFields(qint64 rate, qint64& hours, qint64& minutes, qint64& seconds, qint64& frames,
                   bool& negative) const;
    TimeCodeFields getFields(qint64 rate) const;
    // Carries the fields, then sets the time at the rate's frame base. The source name stays.
    void setFields(qint64 rate, qint64 hours, qint64 minutes, qint64 seconds, qint64 frames, bool negative);
    void setFields(qint64 rate, const TimeCodeFields& fields);
    // Adds the time that setFields would give.
    void addFields(qint64 rate, qint64 hours, qint64 minutes, qint64 seconds, qint64 frames, bool negative);
    // The field conversion without carry: the magnitude in units at the rate's frame base.
    static qint64 fieldsToUnits(qint64 rate, qint64 hours, qint64 minutes, qint64 seconds, qint64 frames);

    // ---- arithmetic (in this value's base) ----
    void add(qint64 units);
    void subtract(qint64 units);
    // A zero value adopts the other's units and base (keeping its own source name); otherwise the
    // other is converted into this base and truncated.
    void add(const TimeCode& other);
    void subtract(const TimeCode& other);

    // ---- comparison ----
    // 1 later, 0 equal, -1 earlier; 1 when other is null.
    qint64 compare(const TimeCode& other) const;
    qint64 compare(const TimeCode* other) const;
    bool equals(const TimeCode& other) const { return compare(other) == 0; }
    bool equals(const TimeCode* other) const { return other != nullptr && compare(*other) == 0; }
    // Compares whole frames at the rate (each time rounded to its nearest frame).
    qint64 compareAtRate(const TimeCode& other, qint64 rate) const;
    // Compare by time only (the source name is not compared).
    bool operator==(const TimeCode& other) const { return equals(other); }
    bool operator<(const TimeCode& other) const { return compare(other) < 0; }

    // ---- copies ----
    TimeCode clone() const;
    void copyFrom(const TimeCode& other);
    void copyTo(TimeCode& other) const;

    // ---- source name ----
    QString getSource() const { return mSource; }
    // Stores the name with spaces, tabs, line feeds and carriage returns turned into "_".
    void setSource(const QString& name);
    static QString convertWhitespace(const QString& text);

    // ---- text forms ----
    // Reads the first timecode of the text; false (outputs untouched) when there is none.
    static bool parseTimeCodeString(const QString& text, QString& source, bool& negative, qint64& hours,
                                    qint64& minutes, qint64& seconds, qint64& frames);
    // Sets this value from the first timecode in the text read at the rate; with no timecode the
    // value becomes 0 at base 600 and keeps its source name. The text's source name (or none)
    // replaces the old one.
    void setTime(const QString& text, qint64 rate);
    // Sets this value from a media timecode record (frame quanta 0: 0 at base 600); the source name
    // is emptied. A caller without a record sets 0 at base 600 itself.
    void setTime(const MediaTimeCodeRecord& record);
    // This time on the frame grid of the rate (rounded to the nearest frame), same source name.
    TimeCode cloneAtRate(qint64 rate) const;
    // The digits of the text read as one decimal number; 0 without digits.
    static qint64 calcFieldValue(const QString& text);

    // "[source ][-]hh:mm:ss[<separator>ff]"; ";" is always the separator at the drop-frame codes,
    // frames have three digits where frame numbers reach 100 (1000, 120 and 119.88 fps, as a
    // track's own timecode writes them there), else two.
    static QString formatTimeCode(const QString& source, bool negative, qint64 hours, qint64 minutes,
                                  qint64 seconds, qint64 frames, qint64 rate, const QString& separator,
                                  bool omitFrames);
    QString toString(qint64 rate, bool includeSource = false, bool omitFrames = false,
                     const QString& separator = QStringLiteral(".")) const;
    // toString(rate, includeSource, omitFrames, ".") put in place of the wrapper's first "x" (either
    // case); a wrapper without "x" is returned as it is.
    QString toFormattedString(const QString& wrapper, qint64 rate, bool includeSource, bool omitFrames) const;
    // "units/base (seconds)", for inspection: 300 units at 600 give "300/600 (0.500)".
    QString propertyString() const;
    // ";" becomes ":"; a text of four ":"-fields becomes "hh:mm:ss.ff".
    static QString smpteToDottedTime(const QString& text);

    // ---- rate table ----
    static qint64 fpsFrameBase(qint64 rate);
    static qint64 fpsFrameSize(qint64 rate);
    static qint64 fpsMaxFrame(qint64 rate);
    static double fpsErrorTolerance(qint64 rate);
    static double fpsFrameDuration(qint64 rate);
    static double fpsFramesPerSecond(qint64 rate);
    static QString frameRateAsString(qint64 rate);
    // True for the drop-frame codes -29 and -5994.
    static bool isDropFrameRate(qint64 rate);
    // The rate code of a media timecode record; -1 for null or frame quanta 0, and for a count the
    // table holds no code for (timecodeTrackRateName then names it).
    static qint64 AVTimeCodeFrameRate(const MediaTimeCodeRecord* record);
    // The display name of a timecode track's own rate ("72 fps", "119.88 fps DF"), from its frame
    // duration where it gives one; empty for null or frame quanta 0.
    static QString timecodeTrackRateName(const MediaTimeCodeRecord* record);
    // The digits of the frame field at the rate: three where frame numbers reach 100.
    static int frameDigits(qint64 rate);
    // Nominal frames per second of a code (30 for codes without a nominal rate of their own).
    static double rateEnumToFrameRate(qint64 rate);

    // Drop-frame labels: the label count (label frames + nominal fps x label seconds, the skipped
    // labels included) of a real frame count. Identity at the codes that do not drop labels.
    static qint64 frameToLabelFrames(qint64 frame, qint64 rate);

private:
    qint64 mTime = 0;
    QString mSource;
    qint64 mBase = 600;
};
