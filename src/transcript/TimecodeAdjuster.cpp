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
    // A source name that the text carried is written again whatever the setting: the conversion to
    // a new rate and the import rewrite every timecode, and would otherwise delete every reel name.
    // A time without a name gets none either way.
    const bool includeSource = mWindow->getIncludeSourceName() || !time.getSource().isEmpty();
    const bool omitFrames = mWindow->getOmitFrames();
    mResult.append(time.toFormattedString(wrapper, mOutputFrameRate, includeSource, omitFrames));
}

void TimecodeAdjuster::tpEnd() {}
