/*
 * Keeps a time as a whole number of units over a base (units per second) and converts it to and
 * from hour, minute, second and frame labels at a frame-rate code. Fields and parsed text pass
 * through fieldsToUnits() into mTime and mBase; on the way out getFields() rounds to a frame,
 * frameToLabelFrames() puts the drop-frame gaps back and formatTimeCode() writes the text. Both
 * directions take their numbers from rateInfo(), so a new rate has to be added there. Whole-number
 * steps saturate, while values with different bases meet through doubles.
 */
#include "timecode/TimeCode.h"

#include "core/TextUtilities.h"
#include "core/ZDK_Debug.h"
#include "timecode/MediaTimeCodeRecord.h"
#include "timecode/SaturatingMath.h"
#include "timecode/TimeCodeFormatter.h"
#include "timecode/TimeCodePatterns.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace SaturatingMath;

namespace {

struct RateInfo
{
    qint64 frameBase;
    qint64 frameSize;
    qint64 maxFrame;
    double tolerance;
    const char* name;
};

RateInfo rateInfo(qint64 rate)
{
    switch (rate) {
    case TimeCode::kRate24:
        return {24, 1, 24, 1.0 / 24.0, "24 fps"};
    case TimeCode::kRate25:
        return {25, 1, 25, 0.04, "25 fps"};
    case TimeCode::kRate2997:
        return {2997, 100, 30, 1.0 / 29.97, "29.97 fps NDF"};
    case TimeCode::kRate2997Drop:
        return {2997, 100, 30, 1.0 / 29.97, "29.97 fps DF"};
    case TimeCode::kRate30:
        return {30, 1, 30, 1.0 / 30.0, "30 fps"};
    case TimeCode::kRate48:
        return {48, 1, 48, 1.0 / 48.0, "48 fps"};
    case TimeCode::kRate50:
        return {50, 1, 50, 0.02, "50 fps"};
    case TimeCode::kRate60:
        return {60, 1, 60, 1.0 / 60.0, "60 fps"};
    case TimeCode::kRate100:
        return {100, 1, 100, 0.01, "100 fps"};
    case TimeCode::kRate120:
        return {120, 1, 120, 1.0 / 120.0, "120 fps"};
    case TimeCode::kRateMilliseconds:
        return {1000, 1, 1000, 0.001, "Milliseconds"};
    case TimeCode::kRate23976:
        return {23976, 1000, 24, 1.0 / 23.98, "23.98 fps"};
    case TimeCode::kRate5994:
        return {5994, 100, 60, 1.0 / 59.94, "59.94 fps"};
    case TimeCode::kRate5994Drop:
        return {5994, 100, 60, 1.0 / 59.94, "59.94 fps DF"};
    case TimeCode::kRate47952:
        return {47952, 1000, 48, 1.0 / 47.952, "47.95 fps"};
    case TimeCode::kRate11988:
        return {11988, 100, 120, 1.0 / 119.88, "119.88 fps"};
    case TimeCode::kRateNone:
        return {30, 1, 30, 0.0, "undefined"};
    // An unknown code still gets a positive base and frame size, so callers can divide by them
    // without a check.
    default:
        return {30, 1, 30, 0.0, "unknown"};
    }
}

// Drop-frame counting: labels per timecode second and labels skipped at the start of every minute
// whose number is not a multiple of ten. False for codes that count every label.
bool dropFrameCounting(qint64 rate, qint64& nominal, qint64& dropped)
{
    if (rate == TimeCode::kRate2997Drop) {
        nominal = 30;
        dropped = 2;
        return true;
    }
    if (rate == TimeCode::kRate5994Drop) {
        nominal = 60;
        dropped = 4;
        return true;
    }
    return false;
}

// trunc(minutes / 10 + 6 x hours) computed in integers, so that large fields stay exact.
qint64 wholeTenMinuteBlocks(qint64 hours, qint64 minutes)
{
    const qint64 whole = satAdd(minutes / 10, satMul(6, hours));
    const qint64 tenths = minutes % 10; // same sign as minutes
    // No tenths are left over, or the exact sum lies between -1 and 1 and truncates to 0.
    if (tenths == 0 || whole == 0) {
        return whole;
    }
    // When the signs differ, the division above has dropped a part that pulls the sum back toward
    // zero: 1 hour and -5 minutes give 0 + 6 = 6, but 5.5 truncates to 5.
    if (whole > 0 && tenths < 0) {
        return whole - 1;
    }
    if (whole < 0 && tenths > 0) {
        return whole + 1;
    }
    return whole;
}

// The width counts digits only, so -5 at width 2 gives "-05". Longer numbers are not cut. The sign
// is removed from the text, not by negating, so the smallest 64-bit value works too.
QString zeroPadded(qint64 value, int width)
{
    if (value < 0) {
        return QStringLiteral("-") + QString::number(value).mid(1).rightJustified(width, QLatin1Char('0'));
    }
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Raw access

TimeCode::TimeCode(qint64 units, qint64 base)
{
    setTime(units, base);
}

void TimeCode::setTime(qint64 units, qint64 base)
{
    // getSeconds(), getTime() and getFrames() divide by the base, so it must be positive.
    ZDK_Debug::assertCondition(base > 0);
    mTime = units;
    mBase = base;
}

void TimeCode::setTime(double seconds)
{
    // Every whole rate in the table divides 6000 evenly, so a frame is a whole number of units:
    // 250 at 24 fps, 240 at 25, 200 at 30.
    setTime(roundToInt64(seconds * 6000.0), 6000);
}

TimeCode TimeCode::fromSeconds(double seconds)
{
    TimeCode value;
    value.setTime(seconds);
    return value;
}

double TimeCode::getSeconds() const
{
    return double(mTime) / double(mBase);
}

double TimeCode::getTime(qint64 base) const
{
    // Without a usable base the caller gets the raw units, still counted in this value's own base.
    if (base <= 0) {
        return double(mTime);
    }
    return double(mTime) / double(mBase) * double(base);
}

// Counts real frames, not drop-frame labels, and truncates where getFields() rounds: 0.6 of a
// frame is 0 here but frame 1 there.
qint64 TimeCode::getFrames(qint64 rate) const
{
    // |units| x frame base / (base x frame size), truncated, in exact integers: the same quotient
    // in floating point falls just short of whole frames (100 units at 2997 give 0.9999... frames).
    __extension__ typedef unsigned __int128 Wide;
    const RateInfo info = rateInfo(rate);
    // The smallest 64-bit value has no positive counterpart, so 1 is added before the negation and
    // again after it, in the wider type.
    const Wide magnitude = mTime < 0 ? Wide(-(mTime + 1)) + 1 : Wide(mTime);
    const Wide quotient = magnitude * Wide(info.frameBase) / (Wide(mBase) * Wide(info.frameSize));
    // A small base with a large unit count can give more frames than 64 bits hold, so the quotient
    // is clamped before it is narrowed.
    const qint64 frames = quotient > Wide(kMax) ? kMax : qint64(quotient);
    return mTime < 0 ? satNeg(frames) : frames;
}

void TimeCode::toggleNegative()
{
    mTime = satNeg(mTime);
}

// ---------------------------------------------------------------------------------------------
// Timecode fields

qint64 TimeCode::frameToLabelFrames(qint64 frame, qint64 rate)
{
    qint64 nominal = 0;
    qint64 dropped = 0;
    if (!dropFrameCounting(rate, nominal, dropped)) {
        return frame;
    }
    if (frame < 0) {
        // Negative frames mirror the positive ones, so the block arithmetic below only sees counts
        // from 0 up.
        return satNeg(frameToLabelFrames(satNeg(frame), rate));
    }
    // Each ten-minute block holds one full minute and nine minutes that skip their first labels;
    // only those skipped labels are added, so the last frame of a minute keeps its own label
    // (frame 1,799 at 29.97 drop-frame is 00:00:59;29).
    const qint64 framesPerMinute = 60 * nominal - dropped;
    // At 29.97 drop-frame a short minute has 1,798 frames and a block 18,000 - 18 = 17,982.
    const qint64 framesPerBlock = 600 * nominal - 9 * dropped;
    const qint64 blocks = frame / framesPerBlock;
    const qint64 inBlock = frame % framesPerBlock;
    // The first minute of a block is longer by the dropped labels, hence the subtraction. Frame
    // 1,800 at 29.97 drop-frame gives 1,798 / 1,798 = 1 short minute, so it becomes label 1,802,
    // shown as 00:01:00;02.
    const qint64 droppedMinutes = std::max<qint64>(0, (inBlock - dropped) / framesPerMinute);
    // Each whole block adds nine minutes' worth of skipped labels: frame 17,982 at 29.97
    // drop-frame is one block, gains 18 and becomes label 18,000, which is 00:10:00;00.
    return satAdd(frame, satAdd(satMul(9 * dropped, blocks), dropped * droppedMinutes));
}

void TimeCode::getFields(qint64 rate, qint64& hours, qint64& minutes, qint64& seconds, qint64& frames,
                         bool& negative) const
{
    const RateInfo info = rateInfo(rate);
    const double magnitude = std::fabs(double(mTime)) / double(mBase);
    // Rounds to the nearest real frame first; the label gaps are added afterwards, because they
    // depend on whole frames.
    qint64 n = roundToInt64(double(info.frameBase) * magnitude / double(info.frameSize));
    n = frameToLabelFrames(n, rate);
    frames = n % info.maxFrame;
    const qint64 t = n / info.maxFrame;
    seconds = t % 60;
    minutes = (t / 60) % 60;
    // Hours are not wrapped at 24, so long times keep counting upward.
    hours = t / 3600;
    // Taken from the units and not from the rounded frame count: a negative time of less than half
    // a frame reports negative with all fields zero.
    negative = mTime < 0;
}

TimeCodeFields TimeCode::getFields(qint64 rate) const
{
    TimeCodeFields fields;
    getFields(rate, fields.hours, fields.minutes, fields.seconds, fields.frames, fields.negative);
    return fields;
}

// Returns units in the rate's own frameBase. Fields are used as given, with no range check or
// carry; setFields() carries before calling, while setTime() from text does not.
qint64 TimeCode::fieldsToUnits(qint64 rate, qint64 hours, qint64 minutes, qint64 seconds, qint64 frames)
{
    const RateInfo info = rateInfo(rate);
    qint64 units = 0;
    qint64 nominal = 0;
    qint64 dropped = 0;
    if (dropFrameCounting(rate, nominal, dropped)) {
        // Label frames, less the labels skipped in every minute that is not a tenth minute.
        const qint64 labels = satAdd(satAdd(frames, satMul(nominal, seconds)),
                                     satAdd(satMul(60 * nominal, minutes), satMul(3600 * nominal, hours)));
        const qint64 labelMinutes = satAdd(satMul(60, hours), minutes);
        // At 29.97 drop-frame, 01:00:00;00 has 108,000 labels and 60 - 6 = 54 minutes that skip
        // two, so 108 come off. The 107,892 frames left make 10,789,200 units, exactly 3,600
        // seconds at base 2997.
        const qint64 skipped = satMul(dropped, satSub(labelMinutes, wholeTenMinuteBlocks(hours, minutes)));
        units = satMul(satSub(labels, skipped), info.frameSize);
    } else {
        units = satAdd(satAdd(satMul(frames, info.frameSize), satMul(info.frameBase, seconds)),
                       satAdd(satMul(info.frameBase * 60, minutes), satMul(info.frameBase * 3600, hours)));
    }
    // Labels at 29.97, 59.94, 119.88, 23.976 and 47.952 non-drop run 1.001 times slower than real
    // time.
    if (rate == kRate2997 || rate == kRate5994 || rate == kRate11988) {
        // One second enters as 2997 units but must be 30 whole frames, 3000 units. The product
        // 2999.999997 truncates to 2999, and the next line rounds that to the nearest frame,
        // giving 3000. The same rounding removes the small excess that scaling gives the frames
        // field: 29 frames go from 2900 to 2902 and back to 2900.
        units = truncToInt64(double(units) * 1.001001);
        units = satMul(roundToInt64(double(units) / 100.0), 100);
    } else if (rate == kRate23976 || rate == kRate47952) {
        // The same correction with 1000 units to a frame: one second at 23.976 goes from 23976 to
        // 23999 and is rounded to 24000, which is 24 frames.
        units = truncToInt64(double(units) * 1.001001);
        units = satMul(roundToInt64(double(units) / 1000.0), 1000);
    }
    return units;
}

// Oversized fields carry upward, but negative ones do not borrow. The sign is applied to the
// finished unit count, so the fields are meant as magnitudes.
void TimeCode::setFields(qint64 rate, qint64 hours, qint64 minutes, qint64 seconds, qint64 frames,
                         bool negative)
{
    const RateInfo info = rateInfo(rate);
    // Carry: frames equal to the maximum frame stay (30 frames at 30 fps are not a second), and a
    // multiple of the maximum frame stops at the maximum frame in the last second.
    if (frames > info.maxFrame) {
        // Subtracting 1 keeps a full count in place: 60 frames at 30 fps carry 59 / 30 = 1 second
        // and leave 30 frames, while 61 carry 2 and leave 1.
        const qint64 carried = (frames - 1) / info.maxFrame;
        frames -= carried * info.maxFrame;
        seconds = satAdd(seconds, carried);
    }
    if (seconds > 59) {
        // Drop-frame counting finds the skipped labels from hours and minutes alone, so 60 seconds
        // have to become a minute before fieldsToUnits() runs.
        minutes = satAdd(minutes, seconds / 60);
        seconds %= 60;
    }
    if (minutes > 59) {
        hours = satAdd(hours, minutes / 60);
        minutes %= 60;
    }
    qint64 units = fieldsToUnits(rate, hours, minutes, seconds, frames);
    if (negative) {
        units = satNeg(units);
    }
    setTime(units, info.frameBase);
}

void TimeCode::setFields(qint64 rate, const TimeCodeFields& fields)
{
    setFields(rate, fields.hours, fields.minutes, fields.seconds, fields.frames, fields.negative);
}

void TimeCode::addFields(qint64 rate, qint64 hours, qint64 minutes, qint64 seconds, qint64 frames,
                         bool negative)
{
    TimeCode other;
    other.setFields(rate, hours, minutes, seconds, frames, negative);
    add(other);
}

// ---------------------------------------------------------------------------------------------
// Arithmetic and comparison

void TimeCode::add(qint64 units)
{
    // The units are counted in this value's current base, whatever that is.
    mTime = satAdd(mTime, units);
}

void TimeCode::subtract(qint64 units)
{
    mTime = satSub(mTime, units);
}

void TimeCode::add(const TimeCode& other)
{
    if (mTime == 0) {
        // An empty value stays exact in the base of the first value added to it.
        mTime = other.mTime;
        // Taking over the base also changes what a later add(units) or subtract(units) counts in.
        mBase = other.mBase;
        return;
    }
    // The other value is converted to this base and loses any part of a unit: 1 unit at base 6000
    // is 0.005 at base 30 and adds nothing.
    mTime = satAdd(mTime, truncToInt64(other.getTime(mBase)));
}

void TimeCode::subtract(const TimeCode& other)
{
    // Unlike add(), this has no special case for zero: an empty value keeps its own base.
    mTime = satSub(mTime, truncToInt64(other.getTime(mBase)));
}

qint64 TimeCode::compare(const TimeCode& other) const
{
    // Both sides go through the same formula, so equal units over equal bases give exactly 0.
    // There is no tolerance; compareAtRate() is the one that works in whole frames.
    const double difference = getTime(mBase) - other.getTime(mBase);
    if (difference == 0.0) {
        return 0;
    }
    return difference > 0.0 ? 1 : -1;
}

qint64 TimeCode::compare(const TimeCode* other) const
{
    // A null pointer sorts below every value, even a negative one.
    return other == nullptr ? 1 : compare(*other);
}

// Each side is rounded to its nearest frame. At 25 fps 1.00 s and 1.01 s are both frame 25 and
// compare equal, while 1.03 s is frame 26. The counts stay doubles, so very long times are not
// clamped into equality.
qint64 TimeCode::compareAtRate(const TimeCode& other, qint64 rate) const
{
    const double duration = fpsFrameDuration(rate);
    const double mine = std::round(getSeconds() / duration);
    const double theirs = std::round(other.getSeconds() / duration);
    if (mine == theirs) {
        return 0;
    }
    return mine > theirs ? 1 : -1;
}

// ---------------------------------------------------------------------------------------------
// Copies and source name

TimeCode TimeCode::clone() const
{
    // Only the time and the source name are taken; cloning a TextTimeCode leaves its position and
    // snippet behind.
    TimeCode copy;
    copy.setTime(mTime, mBase);
    copy.mSource = mSource;
    return copy;
}

void TimeCode::copyFrom(const TimeCode& other)
{
    mTime = other.mTime;
    mBase = other.mBase;
    mSource = other.mSource;
}

void TimeCode::copyTo(TimeCode& other) const
{
    other.mBase = mBase;
    other.mTime = mTime;
    other.mSource = mSource;
}

void TimeCode::setSource(const QString& name)
{
    // formatTimeCode() sets the name apart from the time with a space, so the name itself must
    // hold none: "Reel 2" becomes "Reel_2".
    mSource = convertWhitespace(name);
}

QString TimeCode::convertWhitespace(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r')) {
            c = QLatin1Char('_');
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Text forms

bool TimeCode::parseTimeCodeString(const QString& text, QString& source, bool& negative, qint64& hours,
                                   qint64& minutes, qint64& seconds, qint64& frames)
{
    // Qt's regular expressions match nothing in a text holding an unpaired surrogate half; such a
    // half cannot be part of a timecode, so it is read as U+FFFD, which leaves every position as it is.
    const QString searchable = TextUtilities::withUnpairedSurrogatesReplaced(text);
    const QRegularExpressionMatch match = TimeCodePatterns::parseExpression().match(searchable);
    if (!match.hasMatch()) {
        // The output arguments keep what the caller put in them.
        return false;
    }
    // The group numbers belong to parseExpression(), so a group added or removed there has to be
    // matched here.
    source = match.captured(2);
    negative = !match.captured(3).isEmpty();
    // decimalValue() gives 0 for an empty capture, so a field absent from the text counts as zero.
    hours = decimalValue(match.captured(5));
    minutes = decimalValue(match.captured(6));
    seconds = decimalValue(match.captured(7));
    frames = match.captured(8).isEmpty() ? 0 : decimalValue(match.captured(9));
    return true;
}

void TimeCode::setTime(const QString& text, qint64 rate)
{
    QString source;
    bool negative = false;
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    qint64 frames = 0;
    if (!parseTimeCodeString(text, source, negative, hours, minutes, seconds, frames)) {
        // Unreadable text becomes a zero time. Its base of 600 hardly matters, because the next
        // add() of a timecode replaces it.
        setTime(0, 600);
        return;
    }
    // Fields are counted as written, without carry: "1:60:00" is two hours.
    qint64 units = fieldsToUnits(rate, hours, minutes, seconds, frames);
    if (negative) {
        // The sign is applied last, so drop-frame skips are counted on the magnitude.
        units = satNeg(units);
    }
    setTime(units, fpsFrameBase(rate));
    setSource(source);
}

void TimeCode::setTime(const MediaTimeCodeRecord& record)
{
    const qint64 rate = AVTimeCodeFrameRate(&record);
    // The frame count serves as the base in the last branch, so zero or less is turned away first.
    if (record.frameQuanta <= 0) {
        setTime(0, 600);
    } else if (isDropFrameRate(rate)) {
        // A drop-frame track is read from its text, so fieldsToUnits() takes the skipped labels
        // off.
        setTime(smpteToDottedTime(record.timecode), rate);
    } else if (rate == kRate2997 || rate == kRate23976 || rate == kRate5994 || rate == kRate47952 ||
               rate == kRate11988) {
        // A track at a 1000/1001 rate counts whole-rate labels, but its frames last 1.001 times
        // as long: frame 108,000 of a 29.97 fps track is 01:00:00.00 at code 29, 3,603.6 s of media.
        setTime(satMul(record.frameNumber, fpsFrameSize(rate)), fpsFrameBase(rate));
    } else {
        // This also serves tracks whose rate has no code: frame 144 of a 72-frame track is 144 /
        // 72 = 2 seconds.
        setTime(record.frameNumber, record.frameQuanta);
    }
    // The drop-frame branch goes through setTime() from text, which sets the source as well.
    mSource.clear();
}

TimeCode TimeCode::cloneAtRate(qint64 rate) const
{
    TimeCode result;
    // Going through the text moves the time onto the rate's grid: 1.03 s at 25 fps is 25.75
    // frames, written 00:00:01.01 and read back as 26/25 = 1.04 s. The source is left out of the
    // text and set separately.
    result.setTime(toString(rate, false, false, QStringLiteral(".")), rate);
    result.setSource(mSource);
    return result;
}

qint64 TimeCode::calcFieldValue(const QString& text)
{
    return decimalValue(text);
}

QString TimeCode::formatTimeCode(const QString& source, bool negative, qint64 hours, qint64 minutes,
                                 qint64 seconds, qint64 frames, qint64 rate, const QString& separator,
                                 bool omitFrames)
{
    QString result;
    if (!source.isEmpty()) {
        result += source + QLatin1Char(' ');
    }
    if (negative) {
        result += QLatin1Char('-');
    }
    result += zeroPadded(hours, 2) + QLatin1Char(':') + zeroPadded(minutes, 2) + QLatin1Char(':') +
              zeroPadded(seconds, 2);
    if (!omitFrames) {
        // Drop-frame rates are written with a semicolon whatever separator the caller passes.
        result += isDropFrameRate(rate) ? QStringLiteral(";") : separator;
        result += zeroPadded(frames, frameDigits(rate));
    }
    return result;
}

QString TimeCode::toString(qint64 rate, bool includeSource, bool omitFrames, const QString& separator) const
{
    const TimeCodeFields f = getFields(rate);
    return formatTimeCode(includeSource ? mSource : QString(), f.negative, f.hours, f.minutes, f.seconds,
                          f.frames, rate, separator, omitFrames);
}

QString TimeCode::toFormattedString(const QString& wrapper, qint64 rate, bool includeSource,
                                    bool omitFrames) const
{
    return TimeCodeFormatter::applyWrapper(wrapper,
                                           toString(rate, includeSource, omitFrames, QStringLiteral(".")));
}

// Shows the stored fraction beside its value in seconds, for example "1500/6000 (0.250)".
QString TimeCode::propertyString() const
{
    return QString::number(mTime) + QLatin1Char('/') + QString::number(mBase) + QStringLiteral(" (") +
           QString::number(getSeconds(), 'f', 3) + QLatin1Char(')');
}

QString TimeCode::smpteToDottedTime(const QString& text)
{
    QString colons = text;
    colons.replace(QLatin1Char(';'), QLatin1Char(':'));
    const QStringList parts = colons.split(QLatin1Char(':'));
    // With four parts the last is the frame count: "01:00:00;02" becomes "01:00:00.02". Any other
    // number of parts comes back with colons only.
    if (parts.size() == 4) {
        return parts.mid(0, 3).join(QLatin1Char(':')) + QLatin1Char('.') + parts.at(3);
    }
    return colons;
}

// ---------------------------------------------------------------------------------------------
// Rate table

qint64 TimeCode::fpsFrameBase(qint64 rate)
{
    return rateInfo(rate).frameBase;
}

qint64 TimeCode::fpsFrameSize(qint64 rate)
{
    return rateInfo(rate).frameSize;
}

qint64 TimeCode::fpsMaxFrame(qint64 rate)
{
    return rateInfo(rate).maxFrame;
}

// Close to one frame in seconds, but 0 for the undefined and unknown codes, so it is no divisor;
// fpsFrameDuration() is positive for every code.
double TimeCode::fpsErrorTolerance(qint64 rate)
{
    return rateInfo(rate).tolerance;
}

double TimeCode::fpsFrameDuration(qint64 rate)
{
    const RateInfo info = rateInfo(rate);
    return double(info.frameSize) / double(info.frameBase);
}

double TimeCode::fpsFramesPerSecond(qint64 rate)
{
    const RateInfo info = rateInfo(rate);
    return double(info.frameBase) / double(info.frameSize);
}

QString TimeCode::frameRateAsString(qint64 rate)
{
    return QString::fromLatin1(rateInfo(rate).name);
}

bool TimeCode::isDropFrameRate(qint64 rate)
{
    // Must name the same codes as dropFrameCounting(). This test chooses the semicolon and that
    // one skips the labels, so a code in only one of them would be written one way and counted
    // another.
    return rate == kRate2997Drop || rate == kRate5994Drop;
}

qint64 TimeCode::AVTimeCodeFrameRate(const MediaTimeCodeRecord* record)
{
    if (record == nullptr || record->frameQuanta == 0) {
        return -1;
    }
    // Frame counts shared by a whole and a 1000/1001 rate: the frame duration decides, when the
    // track gives one, which of the two lies nearer. Without it a 30-frame track is taken for
    // 29.97 fps, the common video rate.
    const bool durationKnown = record->timeScale > 0 && record->frameDuration > 0;
    const double fps = durationKnown ? double(record->timeScale) / double(record->frameDuration) : 0.0;
    const auto slower = [fps](double whole) {
        // With 24000 / 1001 the rate is 23.976, which lies nearer to 24 x 1000 / 1001 than to 24,
        // so the slower code is chosen.
        return std::fabs(fps - whole * 1000.0 / 1001.0) < std::fabs(fps - whole);
    };
    switch (record->frameQuanta) {
    case 24:
        return durationKnown && slower(24.0) ? kRate23976 : kRate24;
    case 48:
        return durationKnown && slower(48.0) ? kRate47952 : kRate48;
    case 120:
        // No code counts drop-frame labels at 120 frames a second.
        if (record->isDropFrame()) {
            return -1;
        }
        return durationKnown && slower(120.0) ? kRate11988 : kRate120;
    case 60:
        // Drop-frame counting exists only at 59.94 fps, whatever the duration says.
        if (record->isDropFrame()) {
            return kRate5994Drop;
        }
        return durationKnown && slower(60.0) ? kRate5994 : kRate60;
    case 25:
    case 50:
    case 100:
        // For these rates the code is the frame count itself.
        return record->frameQuanta;
    case 30:
        // The flag is tested before the duration, so a drop-frame track keeps its drop-frame code
        // even if its duration says 30 fps.
        if (record->isDropFrame()) {
            return kRate2997Drop;
        }
        return !durationKnown || slower(30.0) ? kRate2997 : kRate30;
    default:
        // Counted as 30 its labels would drift from the track's own: a rate the table cannot hold is
        // none the transcript can take.
        return -1;
    }
}

// Names the rate from the record alone, without the rate table, so it also works for tracks that
// AVTimeCodeFrameRate() answers with -1.
QString TimeCode::timecodeTrackRateName(const MediaTimeCodeRecord* record)
{
    if (record == nullptr || record->frameQuanta <= 0) {
        return QString();
    }
    double fps = double(record->frameQuanta);
    if (record->timeScale > 0 && record->frameDuration > 0) {
        fps = double(record->timeScale) / double(record->frameDuration);
    }
    // Two decimals, without the zeros of a whole rate: "72 fps", "71.93 fps".
    QString name = QString::number(fps, 'f', 2);
    // Requiring a point ends the loop once the point is gone, so "100.00" stops at "100" and keeps
    // its own zeros.
    while (name.contains(QLatin1Char('.')) &&
           (name.endsWith(QLatin1Char('0')) || name.endsWith(QLatin1Char('.')))) {
        name.chop(1);
    }
    name += QStringLiteral(" fps");
    if (record->isDropFrame()) {
        name += QStringLiteral(" DF");
    }
    return name;
}

double TimeCode::rateEnumToFrameRate(qint64 rate)
{
    switch (rate) {
    case kRate24:
    case kRate25:
    case kRate48:
    case kRate50:
    case kRate60:
    case kRate100:
    case kRate120:
    case kRateMilliseconds:
        return double(rate);
    case kRate2997:
    case kRate2997Drop:
        return 29.97;
    default:
        return 30.0;
    }
}

int TimeCode::frameDigits(qint64 rate)
{
    // Labels stop one below maxFrame, so 100 fps ends at 99 and needs two digits, while 120 fps
    // reaches 119 and milliseconds 999.
    return rateInfo(rate).maxFrame > 100 ? 3 : 2;
}
