#include "transcript/TranscriptTimeSpan.h"

#include "timecode/TimeCode.h"
#include "transcript/StringCounter.h"
#include "transcript/StringPieces.h"

#include <mutex>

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
    mTime = text;
    mOffsetChar = offsetChars;
    mTimeLengthChars = StringCounter::countCharacters(text);
    mTimeCodeReady.store(nullptr, std::memory_order_relaxed);
    mTimeCode.reset();
}

QString TranscriptTimeSpan::content() const
{
    return StringPieces::owned(mContent);
}

QString TranscriptTimeSpan::timeText() const
{
    return StringPieces::owned(mTime);
}

void TranscriptTimeSpan::addContent(QStringView text)
{
    mContent += text;
}

void TranscriptTimeSpan::addTimeView(QStringView text, qint64 offsetChars)
{
    addTime(QString::fromRawData(reinterpret_cast<const QChar*>(text.utf16()), text.size()), offsetChars);
}

void TranscriptTimeSpan::addContentView(QStringView text)
{
    StringPieces::appendView(mContent, text);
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
    parsed->setTime(mTime, mFrameRate);
    mTimeCode = std::move(parsed);
    mTimeCodeReady.store(mTimeCode.get(), std::memory_order_release);
    return *mTimeCode;
}

bool TranscriptTimeSpan::timecodeContainsCharPos(qint64 position) const
{
    return mOffsetChar <= position && position < mOffsetChar + mTimeLengthChars;
}

bool TranscriptTimeSpan::timecodeContainsSelection(qint64 start, qint64 length) const
{
    if (length == 0) {
        return mOffsetChar < start && start < mOffsetChar + mTimeLengthChars;
    }
    return mOffsetChar <= start && start + length <= mOffsetChar + mTimeLengthChars;
}
