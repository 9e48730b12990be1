#pragma once

#include "timecode/TimeCode.h"
#include "transcript/TimeRecord.h"
#include "transcript/TranscriptParserTarget.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

// The caption model: a transcript as an ordered list of caption records. Each timecode opens a
// record that holds the text up to the next timecode; the text before the first timecode is the
// prologue. After parsing the model can derive out times (each record ends one frame of the target
// rate before the next one starts; a text-less record marks the end of the one before it) and split
// speaker names off the texts.
//
// No record ever ends before it starts: an out time that would precede its in time (the next
// timecode is earlier, two records start together, or the end time lies before the last record) is
// set to the in time, so the record keeps its text with a zero duration.
class CaptionsDOM : public TranscriptParserTarget
{
public:
    CaptionsDOM() = default;

    void setParseOutPoints(bool on) { mParseOutPoints = on; }
    void setParseSpeakers(bool on) { mParseSpeakers = on; }
    void setSourceFPS(qint64 rate) { mSourceFPS = rate; }
    void setSpeakerDelimiter(const QString& delimiter) { mSpeakerDelimiter = delimiter; }
    void setTargetFPS(qint64 rate) { mTargetFPS = rate; }

    bool parseOutPointsEnabled() const { return mParseOutPoints; }
    bool parseSpeakersEnabled() const { return mParseSpeakers; }
    qint64 sourceFPS() const { return mSourceFPS; }
    qint64 targetFPS() const { return mTargetFPS; }
    const QString& speakerDelimiter() const { return mSpeakerDelimiter; }

    // Rebuilds the prologue and the records from the text, then derives out points and speakers as
    // set. The end time closes the last record; without one the last record's out time stays absent
    // unless a marker gave it one.
    void parse(const QString& text, bool allowUnbracketed, const std::optional<TimeCode>& endTime);

    qint64 recordCount() const { return static_cast<qint64>(mRecords.size()); }
    // Record n counted from 1; OutOfBoundsException outside 1 to recordCount.
    const TimeRecord& getNthRecord(qint64 n) const;
    const std::vector<TimeRecord>& records() const { return mRecords; }
    const QString& getPrologue() const { return mPrologue; }

    void tpEnd() override;
    void tpStart(const TranscriptParser& parser) override;
    void tpTextRun(const QString& text) override;
    void tpTimeCode(TimeCode time) override;

protected:
    void parseOutPoints(const std::optional<TimeCode>& endTime);
    void parseSpeakers();
    void tpFlushRecord();

private:
    QStringList mCurrentTextRuns;
    std::optional<TimeCode> mCurrentTimeCode;
    bool mParseOutPoints = false;
    bool mParseSpeakers = false;
    QString mPrologue;
    std::vector<TimeRecord> mRecords;
    qint64 mSourceFPS = 0;
    QString mSpeakerDelimiter = QStringLiteral(":");
    qint64 mTargetFPS = 0;
};
