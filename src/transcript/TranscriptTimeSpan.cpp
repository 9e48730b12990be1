#include "transcript/TranscriptTimeSpan.h"

#include "timecode/SaturatingMath.h"
#include "timecode/TimeCode.h"
#include "transcript/StringCounter.h"
#include "transcript/TranscriptSource.h"

#include <mutex>
#include <optional>

namespace {

// Guards only the first read of a span's time; later reads go through the published pointer.
std::mutex& timeParseMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

TranscriptTimeSpan::TranscriptTimeSpan(qint64 frameRate) : mFrameRate(frameRate) {}

TranscriptTimeSpan::~TranscriptTimeSpan() = default;

void TranscriptTimeSpan::addTime(const QString& text, qint64 offsetChars)
{
    mSource = nullptr;
    mContentPoints = 0;
    mTime = text;
    mOffsetChar = offsetChars;
    mTimeLengthChars = StringCounter::countCharacters(text);
    mTimeCodeReady.store(nullptr, std::memory_order_relaxed);
    mTimeCode.reset();
}

void TranscriptTimeSpan::addTimeAt(const TranscriptSource* source, qsizetype from, qsizetype length,
                                   qint64 offsetChars, qint64 lengthChars)
{
    mSource = source;
    mTime.clear();
    mTimeFrom = from;
    mTimePoints = length;
    mContentPoints = 0;
    mOffsetChar = offsetChars;
    mTimeLengthChars = lengthChars;
    mTimeCodeReady.store(nullptr, std::memory_order_relaxed);
    mTimeCode.reset();
}

void TranscriptTimeSpan::addContent(QStringView text)
{
    mContent += text;
}

void TranscriptTimeSpan::addContentAt(qsizetype from, qsizetype length)
{
    if (length <= 0) {
        return;
    }
    if (mSource == nullptr) {
        return;
    }
    if (mContent.isEmpty() && mContentPoints == 0) {
        mContentFrom = from;
        mContentPoints = length;
    } else if (mContent.isEmpty() && mContentFrom + mContentPoints == from) {
        mContentPoints += length;
    } else {
        mContent += mSource->text(from, length);
    }
}

QString TranscriptTimeSpan::content() const
{
    if (mSource == nullptr || mContentPoints == 0) {
        return mContent;
    }
    QString result = mSource->text(mContentFrom, mContentPoints);
    result += mContent;
    return result;
}

QString TranscriptTimeSpan::timeText() const
{
    return mSource != nullptr ? mSource->text(mTimeFrom, mTimePoints) : mTime;
}

const TimeCode& TranscriptTimeSpan::time() const
{
    if (const TimeCode* ready = mTimeCodeReady.load(std::memory_order_acquire)) {
        return *ready;
    }
    const std::lock_guard<std::mutex> lock(timeParseMutex());
    if (const TimeCode* ready = mTimeCodeReady.load(std::memory_order_relaxed)) {
        return *ready;
    }
    auto parsed = std::make_unique<TimeCode>();
    parsed->setTime(timeText(), mFrameRate);
    mTimeCode = std::move(parsed);
    mTimeCodeReady.store(mTimeCode.get(), std::memory_order_release);
    return *mTimeCode;
}

bool TranscriptTimeSpan::sameTimeText(const TranscriptTimeSpan& other, size_t& line, size_t& otherLine) const
{
    if (getTimeLengthPoints() != other.getTimeLengthPoints()) {
        return false;
    }
    // Read in place where the texts allow it: a new index compares a million spans this way.
    const auto viewOf = [](const TranscriptTimeSpan& span, size_t& at) -> std::optional<QStringView> {
        if (span.mSource == nullptr) {
            return QStringView(span.mTime);
        }
        return span.mSource->view(span.mTimeFrom, span.mTimePoints, at);
    };
    const std::optional<QStringView> mine = viewOf(*this, line);
    const std::optional<QStringView> theirs = viewOf(other, otherLine);
    if (mine && theirs) {
        return *mine == *theirs;
    }
    return timeText() == other.timeText();
}

bool TranscriptTimeSpan::takeTimeOf(const TranscriptTimeSpan& other, size_t& line, size_t& otherLine)
{
    if (mFrameRate != other.mFrameRate || !sameTimeText(other, line, otherLine)) {
        return false;
    }
    // A time reads the same from the same text at the same rate.
    const TimeCode* parsed = other.mTimeCodeReady.load(std::memory_order_acquire);
    if (parsed != nullptr && mTimeCodeReady.load(std::memory_order_relaxed) == nullptr) {
        mTimeCode = std::make_unique<TimeCode>(*parsed);
        mTimeCodeReady.store(mTimeCode.get(), std::memory_order_release);
    }
    return true;
}

bool TranscriptTimeSpan::timecodeContainsCharPos(qint64 position) const
{
    return mOffsetChar <= position && position < mOffsetChar + mTimeLengthChars;
}

bool TranscriptTimeSpan::timecodeContainsSelection(qint64 start, qint64 length) const
{
    const qint64 timeEndChar = SaturatingMath::satAdd(mOffsetChar, mTimeLengthChars);
    if (length == 0) {
        return mOffsetChar < start && start < timeEndChar;
    }
    // Saturated, so that a selection reaching past the end of every text ends after the timecode.
    return mOffsetChar <= start && SaturatingMath::satAdd(start, length) <= timeEndChar;
}
