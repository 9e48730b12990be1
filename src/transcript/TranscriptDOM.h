#pragma once

#include "timecode/TimeCode.h"
#include "transcript/TranscriptSource.h"
#include "transcript/TranscriptTimeSpan.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// The navigation index of one transcript: where each timecode stands (in characters), which text
// follows it, and the text before the first one (the prologue).
//
// An index is built once, by TranscriptParser::parseDOM, through tpTextRun and tpTimeCode in text
// order, and then only queried; it is published to other threads as a const object. Two caches fill
// on first use: the spans' times with their order by time, and the span objects that the lists
// answer. Every fill is guarded, so every query may run on any thread.
//
// A long transcript's index holds a million timecodes, so it keeps them as flat arrays (a position
// and two lengths per timecode, and once read a time as a count of units at the rate's frame base)
// and makes a TranscriptTimeSpan only for a caller that asks for one: the queries that answer one
// span make that span, the lists make theirs once, when first asked for.
//
// Lookups by position bisect the text-ordered arrays; lookups by time bisect the time order. Every
// lookup is logarithmic in the number of spans (the first time lookup also reads and sorts every
// span's time once).
//
// The after and before queries are strict: a span exactly at the given position or time is neither
// after nor before it, so stepping from a selected timecode passes over it.
class TranscriptDOM
{
public:
    explicit TranscriptDOM(qint64 frameRate);
    ~TranscriptDOM();

    TranscriptDOM(const TranscriptDOM&) = delete;
    TranscriptDOM& operator=(const TranscriptDOM&) = delete;

    qint64 frameRate() const { return mFrameRate; }
    // The text before the first timecode.
    QString prologue() const;
    // One span per timecode, in strictly increasing character position. The list is made on the
    // first call (a span object per timecode): callers that walk a long index read the facts of
    // each span by its index below instead.
    const TranscriptTimeSpanList& spans() const;

    // Build steps, in text order: a text run (never empty) and a timecode's text with its position.
    void tpTextRun(QStringView text);
    void tpTimeCode(const QString& text, qint64 offsetChars);
    // Room for the expected number of spans, so that a large build does not copy its lists as they
    // grow.
    void reserve(qsizetype spans);
    // Gives back the room reserved beyond the spans built; the last build step.
    void squeeze();
    // The same steps for pieces of the source text, given by their UTF-16 offsets in it, which the
    // index then keeps and refers to instead of copying the pieces. setSource comes first. The runs
    // are the text between the timecodes, all of it, or none when the text runs are not kept.
    void setSource(TranscriptSource source);
    // Whether the text runs were given (the spans' contents and the prologue are kept).
    void setKeepsText(bool keeps) { mKeepsText = keeps; }
    void tpTextRunAt(qsizetype from, qsizetype length);
    void tpTimeCodeAt(qsizetype from, qsizetype length, qint64 offsetChars, qint64 lengthChars);

    // Once the last index of the same transcript was asked for its order by time, takes its parsed
    // times and makes the order now: an edit changes one stretch of the text, so the spans before
    // it and after it read the same timecode texts as before and need not be read again, and when
    // no timecode text changed the order carries over whole. Only spans whose texts are the same
    // take a time; the answers are those of the index built alone. Called after the build, before
    // the index is shared.
    void reuseTimesOf(const TranscriptDOM& previous);

    // The index of a text that differs from the one the previous index was built from only in the
    // lines from firstLine to lastOldLine, which became the lines from firstLine to lastNewLine of
    // the new lines (joined by the same delimiter): `edited` is the index of those new lines alone.
    // The spans of the other lines are those of the previous index, moved, and the times they read
    // stay read; when the order by time is known and still holds, or no timecode text changed, it
    // carries over too. So an edit costs a few copies of flat arrays and the parse of its own
    // lines, not a parse of the whole text, and every answer is that of the index built alone from
    // the new lines. Answers none when the previous index was not built from a source with its
    // text runs.
    static std::shared_ptr<TranscriptDOM> afterEdit(const TranscriptDOM& previous, const QStringList& lines,
                                                    const QString& delimiter, qsizetype firstLine,
                                                    qsizetype lastOldLine, qsizetype lastNewLine,
                                                    std::shared_ptr<const TranscriptDOM> edited);

    qint64 spanCount() const { return static_cast<qint64>(mOffsets.size()); }
    // The facts of the span at a text-order index (0 to spanCount() - 1), as its span object would
    // answer them, without making it.
    qint64 offsetCharsAt(qint64 at) const { return mOffsets[size_t(at)]; }
    qint64 timeLengthCharsAt(qint64 at) const;
    qint64 timeLengthPointsAt(qint64 at) const;
    QString timeTextAt(qint64 at) const;
    QString contentAt(qint64 at) const;
    TimeCode timeAt(qint64 at) const;
    // The text-order index of the span at a rank of the order by time.
    qint64 indexByTime(qint64 rank) const;

    // The same spans in time order; spans with equal times keep no defined order among themselves.
    // Sorted on the first call; every later call answers the same list, of the same span objects
    // as spans().
    const TranscriptTimeSpanList& spansByTime() const;
    // The times of the spans in time order, without the spans.
    std::vector<TimeCode> timesByTime() const;
    // Reads every time and sorts them all now: a parse on a worker does it before it shares the
    // index, so that no command by time waits for a million times.
    void prepareOrderByTime() const { finishOrder(); }

    // The span at the time, else the last span before it, else the first span; none when empty.
    TranscriptTimeSpanRef getClosestSpan(const TimeCode& time) const;
    // The first span whose timecode starts after the position / the last one that starts before it.
    TranscriptTimeSpanRef spanAfter(qint64 position) const;
    TranscriptTimeSpanRef spanBefore(qint64 position) const;
    // The earliest span later than the time / the latest span earlier than it.
    TranscriptTimeSpanRef spanAfter(const TimeCode& time) const;
    TranscriptTimeSpanRef spanBefore(const TimeCode& time) const;

    // The span whose timecode text holds the character at the position.
    TranscriptTimeSpanRef timespanAtCharPos(qint64 position) const;
    // The span whose timecode text holds the selection (a caret must stand strictly inside it).
    TranscriptTimeSpanRef timespanContainingSelection(qint64 start, qint64 length) const;
    // The time of the span that the matching query answers, or none.
    std::optional<TimeCode> timecodeAtCharPos(qint64 position) const;
    std::optional<TimeCode> timecodeContainingSelection(qint64 start, qint64 length) const;

private:
    // The text-order index of the span whose timecode text covers the position, or -1.
    qint64 coveringSpan(qint64 position) const;
    // The text-order index of the span whose timecode text holds the selection, or -1.
    qint64 spanHoldingSelection(qint64 start, qint64 length) const;

    // The span at a text-order index as a caller sees it: a new span object, or the one of the list
    // once that was made.
    TranscriptTimeSpanRef spanAt(size_t at) const;
    TranscriptTimeSpanRef makeSpan(size_t at) const;

    // What the flat arrays cannot hold of a span, kept apart for the few spans that need it: lengths
    // beyond 16 bits, a timecode text given as a copy to an index built from a source, content that
    // does not run from the timecode to the next one in the source, or copied content after it.
    struct Odd
    {
        qint64 lengthChars = -1;
        qint64 lengthPoints = -1;
        bool timeCopied = false;
        qsizetype contentFrom = -1;
        qsizetype contentEnd = -1;
        QString copiedContent;
    };
    const Odd* oddOf(size_t at) const;
    Odd& oddToWrite(size_t at);
    // Where a span's timecode text and its content stand: in the source, or for an index built
    // from texts (and a timecode text given as a copy) in the copied text.
    bool timeCopied(size_t at) const;
    qsizetype contentFrom(size_t at) const;
    qsizetype contentEnd(size_t at) const;
    QString piece(bool copied, qsizetype from, qsizetype length) const;
    // The time read from the span's text, without the cache.
    TimeCode readTime(size_t at) const;
    void appendSpan(qsizetype from, qint64 offsetChars, qint64 lengthChars, qsizetype lengthPoints);
    qsizetype fromPoints(size_t at) const;
    // Sets where the last span's text starts; spans are placed in text order.
    void placeFrom(size_t at, qsizetype from);
    qsizetype fromDifference(size_t at) const;
    // The first span whose timecode text starts at or after the UTF-16 offset.
    size_t firstFromAtOrAfter(qsizetype points) const;

    // Each span's time once read: units at the rate's frame base, and the few times that are not
    // such a count (another base, a source name) apart.
    struct Times;
    // The order by time, sorted range by range as the lookups reach into it.
    struct Order;
    // Every span's time and the order by time, made ready for the searches: read and set out for
    // sorting only when not known yet.
    void makeOrder() const;
    // The whole order sorted, for the lists that read every rank.
    void finishOrder() const;
    size_t textIndex(size_t rank) const;
    size_t firstNotEarlier(const TimeCode& time) const;
    size_t firstLater(const TimeCode& time) const;

    qint64 mFrameRate = 0;
    qint64 mTimeBase = 0;
    // The prologue: a stretch of the source, then any copied text.
    qsizetype mPrologueFrom = 0;
    qsizetype mProloguePoints = 0;
    QString mPrologue;

    // The text the pieces refer to: the source, and the copied texts of the build steps with texts,
    // in text order. Each span object made for a caller shares the store: a span kept beyond its
    // index keeps its text alive.
    struct SpanStore;
    std::shared_ptr<SpanStore> mStore;

    // Per span, in text order: its first character and the lengths of its timecode text in
    // characters and UTF-16 units (Odd beyond 16 bits). Where that text starts in the source (or
    // the copied text), in UTF-16 units, is its first character's position plus a difference that
    // changes only past a character beyond the first plane: the differences are kept as steps, each
    // from the span it first holds for, none while it is 0.
    struct Lengths
    {
        quint16 chars = 0;
        quint16 points = 0;
    };
    std::vector<qint64> mOffsets;
    std::vector<Lengths> mLengths;
    std::vector<std::pair<size_t, qsizetype>> mFromSteps;
    std::vector<std::pair<size_t, Odd>> mOdd;
    // Where the last span's content ends.
    qsizetype mRunEnd = 0;

    mutable std::mutex mByTimeMutex;
    // Set once the times are all read (before the index is shared, or under the mutex) ...
    mutable std::atomic<bool> mTimesReady{false};
    mutable std::shared_ptr<const Times> mTimes;
    // ... and once the order by time is known: the text-order index of each rank, none when that
    // is the text order itself. Indexes with the same times share it.
    mutable std::atomic<bool> mByTimeReady{false};
    mutable std::shared_ptr<Order> mOrderByTime;

    bool mFromSource = false;
    bool mKeepsText = true;

    // The lists of span objects, made on first use.
    mutable std::mutex mSpansMutex;
    mutable std::atomic<bool> mSpansReady{false};
    mutable TranscriptTimeSpanList mSpans;
    mutable std::atomic<bool> mSpansByTimeReady{false};
    mutable TranscriptTimeSpanList mSpansByTime;
};
