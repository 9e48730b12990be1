#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

class TimeCode;
class TranscriptSource;

// One occurrence of a timecode in a transcript, as the navigation index answers it: where the
// timecode text starts (in characters), the text exactly as written (brackets, source name and sign
// included) and the transcript text that follows it up to the next timecode.
//
// A span is filled when its index makes it for a caller and never changes afterwards, except for
// its parsed time, which is read from the timecode text on the first call of time(). That first
// read is guarded, so a span may be shared between threads.
class TranscriptTimeSpan
{
public:
    explicit TranscriptTimeSpan(qint64 frameRate);
    ~TranscriptTimeSpan();

    TranscriptTimeSpan(const TranscriptTimeSpan&) = delete;
    TranscriptTimeSpan& operator=(const TranscriptTimeSpan&) = delete;

    // Build steps.
    void addTime(const QString& text, qint64 offsetChars);
    void addContent(QStringView text);
    // The same steps for pieces of the source the index was built from, which the span refers to
    // by their UTF-16 offsets instead of copying them. The source must outlive the span (the
    // navigation index keeps it for the spans it makes). `lengthChars` is the timecode's length in
    // characters.
    void addTimeAt(const TranscriptSource* source, qsizetype from, qsizetype length, qint64 offsetChars,
                   qint64 lengthChars);
    void addContentAt(qsizetype from, qsizetype length);

    // The text after the timecode, line delimiters included.
    QString content() const;
    // Character position of the timecode's first character in the transcript.
    qint64 offsetChars() const { return mOffsetChar; }
    // The timecode text as written.
    QString timeText() const;
    qint64 frameRate() const { return mFrameRate; }
    // UTF-16 offset of the timecode text in the source the span was built from.
    qsizetype timeFromPoints() const { return mTimeFrom; }

    // The time read from the timecode text at the span's frame rate; the same object on every call.
    const TimeCode& time() const;

    // Length of the timecode text in characters (code points) and in points (UTF-16 units).
    qint64 getTimeLengthChars() const { return mTimeLengthChars; }
    qint64 getTimeLengthPoints() const { return mSource != nullptr ? mTimePoints : copiedTime().size(); }

    // Whether the character at the position belongs to the timecode text.
    bool timecodeContainsCharPos(qint64 position) const;
    // A caret (length 0) is inside only strictly between the first and last character; a longer
    // selection is inside when it lies within the timecode text, ends included.
    bool timecodeContainsSelection(qint64 start, qint64 length) const;

private:
    // The copied texts, empty when there are none.
    const QString& copiedContent() const;
    const QString& copiedTime() const;
    QString& copiedContentToWrite();
    // Publishes the parsed time, which the span owns from then on.
    void setTimeCode(std::unique_ptr<TimeCode> time) const;
    void dropTimeCode();

    // A long transcript's index holds a million spans: the texts that only build steps with texts
    // (or content in pieces that do not follow each other) need are kept apart, made on first use.
    struct Copied
    {
        // Content and timecode text held as copies (build steps with texts) ...
        QString content;
        QString time;
    };

    std::unique_ptr<Copied> mCopied;
    qint64 mFrameRate = 0;
    qint64 mOffsetChar = 0;
    qint64 mTimeLengthChars = 0;
    // ... or as stretches of the source: the timecode text, then the content; content copied after
    // the stretch follows it in the copied content.
    const TranscriptSource* mSource = nullptr;
    qsizetype mTimeFrom = 0;
    qsizetype mTimePoints = 0;
    qsizetype mContentFrom = 0;
    qsizetype mContentPoints = 0;
    // The parsed time, owned by the span and published once complete.
    mutable std::atomic<TimeCode*> mTimeCode{nullptr};
};

// Spans are shared between the index's text-ordered and time-ordered lists and with callers that
// keep one beyond a query.
using TranscriptTimeSpanRef = std::shared_ptr<TranscriptTimeSpan>;
using TranscriptTimeSpanList = std::vector<TranscriptTimeSpanRef>;
