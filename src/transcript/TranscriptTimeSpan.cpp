/*
 * Holds one timecode and the text after it, either as offsets into a shared source or as its own
 * copies; a null source pointer tells the readers that the timecode is a copy. A timecode step
 * comes first, because it resets the content stretch and drops any parsed time, and content steps
 * then extend what follows. The readers put the pieces together on demand, and the parsed time is
 * made once under a lock and published through an atomic pointer.
 */
#include "transcript/TranscriptTimeSpan.h"

#include "timecode/SaturatingMath.h"
#include "timecode/TimeCode.h"
#include "transcript/StringCounter.h"
#include "transcript/TranscriptSource.h"

#include <mutex>

namespace {

// Guards only the first read of a span's time; later reads go through the published pointer.
std::mutex& timeParseMutex()
{
    // One mutex serves all spans, so a span carries none of its own, but first reads of different
    // spans wait for each other.
    static std::mutex mutex;
    return mutex;
}

} // namespace

TranscriptTimeSpan::TranscriptTimeSpan(qint64 frameRate) : mFrameRate(frameRate) {}

TranscriptTimeSpan::~TranscriptTimeSpan()
{
    // Deleting needs the complete TimeCode type, which the header only declares, so the destructor
    // has to stay in this file.
    dropTimeCode();
}

const QString& TranscriptTimeSpan::copiedContent() const
{
    // Static, because the caller gets a reference that must outlive the call.
    static const QString none;
    return mCopied != nullptr ? mCopied->content : none;
}

const QString& TranscriptTimeSpan::copiedTime() const
{
    static const QString none;
    return mCopied != nullptr ? mCopied->time : none;
}

QString& TranscriptTimeSpan::copiedContentToWrite()
{
    if (mCopied == nullptr)
        mCopied = std::make_unique<Copied>();
    return mCopied->content;
}

void TranscriptTimeSpan::setTimeCode(std::unique_ptr<TimeCode> time) const
{
    // The release order pairs with the acquire load in time(), so a reader that sees the pointer
    // sees a finished object. The old pointer is overwritten without being deleted, so it must be
    // null here.
    mTimeCode.store(time.release(), std::memory_order_release);
}

void TranscriptTimeSpan::dropTimeCode()
{
    // References that time() handed out earlier dangle after this. The relaxed order is enough
    // only while no other thread uses the span.
    delete mTimeCode.exchange(nullptr, std::memory_order_relaxed);
}

void TranscriptTimeSpan::addTime(const QString& text, qint64 offsetChars)
{
    mSource = nullptr;
    mContentPoints = 0;
    if (mCopied == nullptr)
        mCopied = std::make_unique<Copied>();
    mCopied->time = text;
    mOffsetChar = offsetChars;
    mTimeLengthChars = StringCounter::countCharacters(text);
    dropTimeCode();
}

void TranscriptTimeSpan::addTimeAt(const TranscriptSource* source, qsizetype from, qsizetype length,
                                   qint64 offsetChars, qint64 lengthChars)
{
    mSource = source;
    if (mCopied != nullptr)
        mCopied->time.clear();
    mTimeFrom = from;
    mTimePoints = length;
    mContentPoints = 0;
    mOffsetChar = offsetChars;
    mTimeLengthChars = lengthChars;
    dropTimeCode();
}

void TranscriptTimeSpan::addContent(QStringView text)
{
    if (text.isEmpty())
        return;
    copiedContentToWrite() += text;
}

void TranscriptTimeSpan::addContentAt(qsizetype from, qsizetype length)
{
    if (length <= 0) {
        return;
    }
    if (mSource == nullptr) {
        return;
    }
    if (copiedContent().isEmpty() && mContentPoints == 0) {
        mContentFrom = from;
        mContentPoints = length;
    } else if (copiedContent().isEmpty() && mContentFrom + mContentPoints == from) {
        // A stretch of 5 units at 20 takes in a piece of 7 units at 25 and becomes 12 units long.
        mContentPoints += length;
    } else {
        // Once anything is copied, later pieces are copied too, since content() puts the copies
        // after the stretch.
        copiedContentToWrite() += mSource->text(from, length);
    }
}

QString TranscriptTimeSpan::content() const
{
    if (mSource == nullptr || mContentPoints == 0) {
        return copiedContent();
    }
    QString result = mSource->text(mContentFrom, mContentPoints);
    result += copiedContent();
    return result;
}

QString TranscriptTimeSpan::timeText() const
{
    return mSource != nullptr ? mSource->text(mTimeFrom, mTimePoints) : copiedTime();
}

const TimeCode& TranscriptTimeSpan::time() const
{
    if (const TimeCode* ready = mTimeCode.load(std::memory_order_acquire)) {
        return *ready;
    }
    const std::lock_guard<std::mutex> lock(timeParseMutex());
    // Another thread may have parsed while this one waited; the mutex already orders the two, so a
    // relaxed load is enough.
    if (const TimeCode* ready = mTimeCode.load(std::memory_order_relaxed)) {
        return *ready;
    }
    auto parsed = std::make_unique<TimeCode>();
    parsed->setTime(timeText(), mFrameRate);
    // Taken before the move empties the pointer; the object itself stays where it is.
    const TimeCode& time = *parsed;
    setTimeCode(std::move(parsed));
    return time;
}

bool TranscriptTimeSpan::timecodeContainsCharPos(qint64 position) const
{
    return mOffsetChar <= position && position < mOffsetChar + mTimeLengthChars;
}

bool TranscriptTimeSpan::timecodeContainsSelection(qint64 start, qint64 length) const
{
    const qint64 timeEndChar = SaturatingMath::satAdd(mOffsetChar, mTimeLengthChars);
    if (length == 0) {
        // For a timecode at 10 that is 11 long, carets 11 to 20 are inside, 10 and 21 are not.
        return mOffsetChar < start && start < timeEndChar;
    }
    // Saturated, so that a selection reaching past the end of every text ends after the timecode.
    return mOffsetChar <= start && SaturatingMath::satAdd(start, length) <= timeEndChar;
}
