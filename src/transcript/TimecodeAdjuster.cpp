#include "transcript/TimecodeAdjuster.h"

#include "core/NilObjectException.h"
#include "transcript/TranscriptParser.h"
#include "transcript/TranscriptWindowInterface.h"

TimecodeAdjuster::TimecodeAdjuster(const TranscriptWindowInterface* window) : mWindow(window) {}

void TimecodeAdjuster::tpStart(const TranscriptParser& parser)
{
    if (mOutputFrameRate == 0) {
        mOutputFrameRate = parser.frameRate;
    }
    mResult.clear();
}

void TimecodeAdjuster::tpTextRun(const QString& text)
{
    mResult.append(text);
}

void TimecodeAdjuster::tpTimeCode(TimeCode time)
{
    if (mAdjustment) {
        time.add(*mAdjustment);
    }
    if (mWindow == nullptr) {
        throw NilObjectException(QStringLiteral("The timecode adjustment has no transcript window"));
    }
    const QString wrapper = mWindow->getTimeCodeFormat();
    const bool includeSource = mWindow->getIncludeSourceName();
    const bool omitFrames = mWindow->getOmitFrames();
    mResult.append(time.toFormattedString(wrapper, mOutputFrameRate, includeSource, omitFrames));
}

void TimecodeAdjuster::tpEnd() {}
