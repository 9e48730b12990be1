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
#include <vector>

// The navigation index of one transcript: where each timecode stands (in characters), which text
// follows it, and the text before the first one (the prologue).
//
// An index is built once, by TranscriptParser::parseDOM, through tpTextRun and tpTimeCode in text
// order, and then only queried; it is published to other threads as a const object. Two caches fill
// on first use: the spans in time order and each span's parsed time. Both fills are guarded, so
// every query may run on any thread.
//
// Lookups by position bisect the text-ordered spans; lookups by time bisect the time-ordered
// spans. Every lookup is logarithmic in the number of spans (the first time lookup also reads and
// sorts every span's time once).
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
    // One span per timecode, in strictly increasing character position.
    const TranscriptTimeSpanList& spans() const;

    // Build steps, in text order: a text run (never empty) and a timecode's text with its position.
    void tpTextRun(QStringView text);
    void tpTimeCode(const QString& text, qint64 offsetChars);
    // Room for the expected number of spans, so that a large build does not copy its lists as they
    // grow.
    void reserve(qsizetype spans);
    // The same steps for pieces of the source text, given by their UTF-16 offsets in it, which the
    // index then keeps and refers to instead of copying the pieces. setSource comes first.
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
    // The same spans in time order; spans with equal times keep no defined order among themselves.
    // Sorted on the first call; every later call answers the same list.
    const TranscriptTimeSpanList& spansByTime() const;
    // The times of the spans in time order, without the spans.
    std::vector<TimeCode> timesByTime() const;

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
    // The time of the span that the matching query answers, or none. The value belongs to the span
    // and lives as long as the index does.
    const TimeCode* timecodeAtCharPos(qint64 position) const;
    const TimeCode* timecodeContainingSelection(qint64 start, qint64 length) const;

private:
    // The text-ordered index of the span whose timecode text covers the position, or -1.
    qint64 coveringSpan(qint64 position) const;

    // How an index made after an edit knows its order by time before it is asked for the list.
    enum class Order { Unknown, TextOrder, Carried };

    // The span object at a text-order index (for an index made after an edit, the one that read its
    // time first, whose position may be that of an earlier text) and the UTF-16 offset of its
    // timecode text in this index's source.
    const TranscriptTimeSpan& stored(size_t at) const;
    qsizetype fromPoints(size_t at) const;
    // The span at a text-order index as a caller sees it, at its place in this index's text.
    TranscriptTimeSpanRef spanAt(size_t at) const;
    // Whether the order by time can be answered without sorting.
    bool orderKnown() const;
    // Makes ready the order by time, as searches need it: the spans' ranks, the text-order index
    // and the time at a rank. Sorts only when the order is not known.
    struct Ranks;
    Ranks ranks() const;
    size_t firstNotEarlier(const Ranks& ranks, const TimeCode& time) const;
    size_t firstLater(const Ranks& ranks, const TimeCode& time) const;

    qint64 mFrameRate = 0;
    // The prologue: a stretch of the source, then any copied text.
    qsizetype mPrologueFrom = 0;
    qsizetype mProloguePoints = 0;
    QString mPrologue;
    // Made on first use for an index made after an edit.
    mutable TranscriptTimeSpanList mSpans;

    TranscriptTimeSpan& newSpan();
    void appendSpan(TranscriptTimeSpan& span);

    // The spans live in chunks of one store, together with the source text that their pieces refer
    // to, so that building a large index costs one allocation per chunk rather than per span. Each
    // span reference shares the store: a span kept beyond its index keeps its source alive.
    struct SpanStore;
    std::shared_ptr<SpanStore> mStore;

    // Flat copies of the search keys, so that a bisection over a large index reads contiguous
    // memory instead of following a pointer per probe: each span's first character and the
    // character after its timecode text, in text order, and each span's time in time order.
    std::vector<qint64> mOffsets;
    std::vector<qint64> mEnds;

    mutable std::mutex mByTimeMutex;
    mutable std::atomic<bool> mByTimeReady{false};
    mutable TranscriptTimeSpanList mSpansByTime;
    mutable std::shared_ptr<const std::vector<TimeCode>> mTimesByTime;
    // The text-order position of each span in time order, so that the next index of the same
    // transcript can take the order over without searching for its spans.
    mutable std::shared_ptr<const std::vector<quint32>> mOrderByTime;

    bool mFromSource = false;
    bool mKeepsText = true;
    // An index made after an edit keeps the span objects of the indexes it came from, with their
    // positions in this text, and makes the spans that callers see only when asked: the list of
    // all of them on the first call of spans().
    bool mAfterEdit = false;
    Order mOrder = Order::Unknown;
    std::vector<const TranscriptTimeSpan*> mStored;
    // Where each timecode text starts in the source, in UTF-16 units, for an index built from one.
    std::vector<qsizetype> mFromPoints;
    std::vector<std::shared_ptr<const void>> mKeep;
    mutable std::mutex mSpansMutex;
    mutable std::atomic<bool> mSpansReady{false};
};
