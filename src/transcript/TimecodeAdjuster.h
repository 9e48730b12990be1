#pragma once

#include "timecode/TimeCode.h"
#include "transcript/TranscriptParserTarget.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class TranscriptWindowInterface;

// Rewrites a transcript with every timecode shifted by one offset and written again in the
// document's timecode style (wrapper, source name, frames), copying all other text as it is. It
// serves the conversion of a transcript to a new frame rate, the timecode adjustment and the import
// of a transcript.
//
// Use: make it with the window whose settings give the style; set the adjustment and, when it must
// differ from the parser's frame rate, the output rate; parse one text with a parser that reports
// text runs and has this adjuster as its target; then read getResult.
//
// The window's style is read at every timecode; a window that cannot answer (no document) ends the
// parse with its exception, and the pieces written until then stay in the result.
class TimecodeAdjuster : public TranscriptParserTarget
{
public:
    // The window is not owned and must outlive the parse; none makes every timecode fail with
    // NilObjectException.
    explicit TimecodeAdjuster(const TranscriptWindowInterface* window);

    QString getResult() const { return mResult.join(QString()); }
    void setAdjustment(const TimeCode& adjustment) { mAdjustment = adjustment; }
    // 0 takes the parser's frame rate when parsing starts.
    void setOutputFrameRate(qint64 rate) { mOutputFrameRate = rate; }
    qint64 outputFrameRate() const { return mOutputFrameRate; }

    void tpEnd() override;
    void tpStart(const TranscriptParser& parser) override;
    void tpTextRun(const QString& text) override;
    void tpTimeCode(TimeCode time) override;

private:
    std::optional<TimeCode> mAdjustment;
    qint64 mOutputFrameRate = 0;
    QStringList mResult;
    const TranscriptWindowInterface* mWindow = nullptr;
};
