/*
 * Turns the parser's stream of text runs and timecodes into caption records, then refines them in
 * up to two optional passes. Runs collect until the next timecode or the end of the text, when a
 * flush files them under the timecode that came before them. The out-point pass needs the complete
 * list, since a record's end comes from its successor. It runs before the speaker pass, so its
 * test for text-less records sees the texts before speaker names are split off.
 */
#include "transcript/CaptionsDOM.h"

#include "core/OutOfBoundsException.h"
#include "transcript/TranscriptParser.h"

#include <memory>

void CaptionsDOM::parse(const QString& text, bool allowUnbracketed, const std::optional<TimeCode>& endTime)
{
    TranscriptParser parser;
    parser.recognizeUnbracketedTimeCodes = allowUnbracketed;
    parser.frameRate = mSourceFPS;
    // The parser lives only inside this call: it refers to the model without owning it.
    parser.setTarget(std::shared_ptr<TranscriptParserTarget>(std::shared_ptr<void>(), this));
    parser.parse(text);
    if (mParseOutPoints) {
        parseOutPoints(endTime);
    }
    if (mParseSpeakers) {
        parseSpeakers();
    }
}

const TimeRecord& CaptionsDOM::getNthRecord(qint64 n) const
{
    if (n < 1 || n > recordCount()) {
        throw OutOfBoundsException(QStringLiteral("Caption record %1 of %2").arg(n).arg(recordCount()));
    }
    return mRecords[static_cast<size_t>(n - 1)];
}

void CaptionsDOM::tpStart(const TranscriptParser&)
{
    mRecords.clear();
    mPrologue.clear();
    mCurrentTimeCode.reset();
    mCurrentTextRuns.clear();
}

void CaptionsDOM::tpTextRun(const QString& text)
{
    mCurrentTextRuns.append(text);
}

void CaptionsDOM::tpTimeCode(TimeCode time)
{
    // Flush first: the collected runs belong to the previous timecode, which the next line
    // overwrites.
    tpFlushRecord();
    mCurrentTimeCode = std::move(time);
    mCurrentTextRuns.clear();
}

void CaptionsDOM::tpEnd()
{
    tpFlushRecord();
}

void CaptionsDOM::tpFlushRecord()
{
    const QString joined = mCurrentTextRuns.join(QString());
    // True only for the flush before the first timecode; that text becomes the prologue even when
    // empty, and no record is made.
    if (!mCurrentTimeCode && mRecords.empty()) {
        mPrologue = joined;
        return;
    }
    TimeRecord record;
    record.timeIN = mCurrentTimeCode;
    record.text = joined;
    mRecords.push_back(std::move(record));
}

void CaptionsDOM::parseOutPoints(const std::optional<TimeCode>& endTime)
{
    const qint64 frame = TimeCode::fpsFrameSize(mTargetFPS);
    std::vector<bool> marker(mRecords.size(), false);
    size_t i = 1;
    // With A at 10 s, a text-less record at 12 s and B at 15 s, A ends at 12 s, the marker is
    // dropped and i goes from 1 to 3, past B.
    while (i < mRecords.size()) {
        TimeRecord& previous = mRecords[i - 1];
        const TimeRecord& current = mRecords[i];
        if (current.hasNoText()) {
            // A text-less record marks where the one before it ends; the record after a marker is
            // not tested as a marker itself.
            previous.timeOUT = current.timeIN;
            marker[i] = true;
            i += 2;
        } else {
            if (current.timeIN) {
                TimeCode out = current.timeIN->cloneAtRate(mTargetFPS);
                out.subtract(frame);
                previous.timeOUT = out;
            }
            i += 1;
        }
    }
    // Drop the markers in one pass, keeping the order of the rest.
    size_t kept = 0;
    for (size_t index = 0; index < mRecords.size(); ++index) {
        if (!marker[index]) {
            // Skips moving a record onto itself while nothing has been dropped yet.
            if (kept != index) {
                mRecords[kept] = std::move(mRecords[index]);
            }
            ++kept;
        }
    }
    mRecords.resize(kept);
    // Markers are gone by now, so the last record is a real caption; an out time it got from a
    // marker wins over the end time.
    if (!mRecords.empty() && !mRecords.back().timeOUT && endTime) {
        mRecords.back().timeOUT = endTime->clone();
    }
    for (TimeRecord& record : mRecords) {
        if (record.timeIN && record.timeOUT && record.timeOUT->compare(*record.timeIN) < 0) {
            record.timeOUT = record.timeIN->clone();
        }
    }
}

void CaptionsDOM::parseSpeakers()
{
    QString lastSpeaker;
    for (TimeRecord& record : mRecords) {
        record.extractSpeaker(mSpeakerDelimiter);
        if (!record.speaker.isEmpty()) {
            lastSpeaker = record.speaker;
        } else {
            // Unnamed records inherit the latest speaker; those before the first name stay empty.
            record.speaker = lastSpeaker;
        }
    }
}
