/*
 * Builds indexes of the timecodes in a transcript and checks what they answer by character
 * position, by time and by rank. The parser cuts the text into a prologue and spans, each a
 * timecode with the words up to the next one. Much of the checking is by comparison: an index that
 * was reused, edited or queried by several threads is held against one built alone, the span
 * sorter or a walk over the spans. Some checks need an index that is still unsorted, so the order
 * of calls matters there.
 */
#include "ParserTestSupport.h"

#include "core/Logger.h"
#include "core/StatusLogModel.h"
#include "timecode/SaturatingMath.h"
#include "timecode/TimeCode.h"
#include "transcript/StringCounter.h"
#include "transcript/TimeSpanSorter.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Parses lines joined by a line feed, with bracketed timecodes only. With runs false the parser
// passes on no text, so the prologue and contents stay empty while the positions are unchanged.
std::shared_ptr<TranscriptDOM> indexOf(const QStringList& lines, bool runs = true,
                                       qint64 rate = TimeCode::kRate30)
{
    TranscriptParser parser;
    parser.frameRate = rate;
    parser.recognizeUnbracketedTimeCodes = false;
    parser.parseTextRuns = runs;
    return parser.parseDOM(lines, QStringLiteral("\n"));
}

TimeCode seconds(double value)
{
    return TimeCode::fromSeconds(value);
}

// A first line of 5 characters, then [00:00:01.00] and [00:00:05.00] lines: spans of 13
// characters at 6 and 26.
QStringList threeLines()
{
    // Intro and its line feed take 6 characters, so the first timecode starts at 6. It takes 13,
    // the words after it 6 and the line feed 1, which puts the second at 26.
    return {QStringLiteral("Intro"), QStringLiteral("[00:00:01.00] Hello"),
            QStringLiteral("[00:00:05.00] World")};
}

TEST(TranscriptDOMTest, BuildsPrologueSpansAndContents)
{
    const auto dom = indexOf(threeLines());
    EXPECT_EQ(dom->frameRate(), TimeCode::kRate30);
    // The line feed belongs to the text before the next timecode, so it ends the prologue here and
    // the first content below. The last content has none, because the delimiter stands only
    // between lines.
    EXPECT_EQ(dom->prologue(), QStringLiteral("Intro\n"));
    ASSERT_EQ(dom->spanCount(), 2);
    const auto& first = dom->spans()[0];
    const auto& second = dom->spans()[1];
    EXPECT_EQ(first->offsetChars(), 6);
    EXPECT_EQ(first->timeText(), QStringLiteral("[00:00:01.00]"));
    EXPECT_EQ(first->content(), QStringLiteral(" Hello\n"));
    EXPECT_EQ(first->frameRate(), TimeCode::kRate30);
    EXPECT_EQ(second->offsetChars(), 26);
    EXPECT_EQ(second->content(), QStringLiteral(" World"));
    EXPECT_DOUBLE_EQ(first->time().getSeconds(), 1.0);
    EXPECT_DOUBLE_EQ(second->time().getSeconds(), 5.0);
    EXPECT_EQ(first->getTimeLengthChars(), 13);
    EXPECT_EQ(first->getTimeLengthPoints(), 13);
    // The same time object on every call.
    EXPECT_EQ(&first->time(), &first->time());
}

TEST(TranscriptDOMTest, PositionsCountCharactersNotUnitsOrBytes)
{
    const QString grin = parsertest::astral(U'\U0001F600');
    const auto dom =
        indexOf({QString::fromUtf8("\xC3\xA9 [00:00:02.00]"),
                 grin + grin + QStringLiteral(" [00:00:03.00]") + grin + QStringLiteral("[00:00:04.00]")});
    // The first line has 15 characters (the accented letter, a space and 13 for the timecode) and
    // a line feed, 16 in all. Two emoji and a space bring the second timecode to 19, though each
    // emoji takes two UTF-16 units and four UTF-8 bytes. It covers 19 to 31, the emoji behind it
    // is 32, and the third timecode starts at 33.
    ASSERT_EQ(dom->spanCount(), 3);
    EXPECT_EQ(dom->spans()[0]->offsetChars(), 2);
    EXPECT_EQ(dom->spans()[1]->offsetChars(), 16 + 3);
    EXPECT_EQ(dom->spans()[2]->offsetChars(), 16 + 3 + 13 + 1);
    EXPECT_EQ(dom->spans()[1]->content(), grin);
    ASSERT_NE(dom->timespanAtCharPos(31), nullptr);
    EXPECT_EQ(dom->timespanAtCharPos(31)->offsetChars(), 19);
    EXPECT_EQ(dom->timespanAtCharPos(32), nullptr);
    ASSERT_NE(dom->timespanAtCharPos(33), nullptr);
    EXPECT_EQ(dom->timespanAtCharPos(33)->offsetChars(), 33);
    EXPECT_EQ(dom->timespanAtCharPos(18), nullptr);
}

TEST(TranscriptDOMTest, AdjacentTimecodesAndTextWithoutTimecodes)
{
    // The first timecode ends where the second begins, at 13, which leaves the first span without
    // content.
    const auto adjacent = indexOf({QStringLiteral("[00:00:01.00][00:00:02.00]")});
    ASSERT_EQ(adjacent->spanCount(), 2);
    EXPECT_EQ(adjacent->spans()[0]->offsetChars(), 0);
    EXPECT_EQ(adjacent->spans()[1]->offsetChars(), 13);
    EXPECT_TRUE(adjacent->spans()[0]->content().isEmpty());
    EXPECT_TRUE(adjacent->prologue().isEmpty());
    // A caret between them is inside neither.
    EXPECT_EQ(adjacent->timespanContainingSelection(13, 0), nullptr);

    // Without a timecode all of the text is prologue, and the lookups answer null or nullopt
    // instead of failing on an empty list.
    const auto plain = indexOf({QStringLiteral("no"), QStringLiteral("times")});
    EXPECT_EQ(plain->prologue(), QStringLiteral("no\ntimes"));
    EXPECT_EQ(plain->spanCount(), 0);
    EXPECT_EQ(plain->spanAfter(0), nullptr);
    EXPECT_EQ(plain->spanBefore(100), nullptr);
    EXPECT_EQ(plain->getClosestSpan(seconds(1)), nullptr);
    EXPECT_EQ(plain->spanAfter(seconds(1)), nullptr);
    EXPECT_EQ(plain->spanBefore(seconds(1)), nullptr);
    EXPECT_EQ(plain->timespanAtCharPos(0), nullptr);
    EXPECT_EQ(plain->timecodeAtCharPos(0), std::nullopt);
    EXPECT_EQ(plain->timecodeContainingSelection(0, 1), std::nullopt);
    EXPECT_TRUE(plain->spansByTime().empty());

    const auto none = indexOf({});
    EXPECT_TRUE(none->prologue().isEmpty());
    EXPECT_EQ(none->spanCount(), 0);
}

TEST(TranscriptDOMTest, WithoutRunsOnlyPositionsAreKept)
{
    const auto dom = indexOf(threeLines(), false);
    EXPECT_TRUE(dom->prologue().isEmpty());
    ASSERT_EQ(dom->spanCount(), 2);
    EXPECT_EQ(dom->spans()[0]->offsetChars(), 6);
    EXPECT_EQ(dom->spans()[1]->offsetChars(), 26);
    EXPECT_TRUE(dom->spans()[0]->content().isEmpty());
}

// One position query. length is used for "selection" alone, and expectedOffset names the span by
// where its timecode starts.
struct PositionCase
{
    const char* query;
    qint64 start;
    qint64 length;
    qint64 expectedOffset; // -1: none
};

TEST(TranscriptDOMTest, PositionLookups)
{
    const auto dom = indexOf(threeLines());
    // The timecode at 6 covers 6 to 18, as its end 19 is exclusive. An empty selection must lie
    // strictly inside, so carets at 6 and 19 miss while 7 and 18 hit. A selection with a length
    // may touch both edges, so 6 with length 13 fits and with 14 does not. After and before are
    // strict: after 6 comes 26, and before 6 there is none.
    const std::vector<PositionCase> cases = {
        {"at", 6, 0, 6},
        {"at", 18, 0, 6},
        {"at", 5, 0, -1},
        {"at", 19, 0, -1},
        {"at", 26, 0, 26},
        {"at", 38, 0, 26},
        {"at", 39, 0, -1},
        {"at", -1, 0, -1},
        {"selection", 6, 0, -1},
        {"selection", 7, 0, 6},
        {"selection", 18, 0, 6},
        {"selection", 19, 0, -1},
        {"selection", 6, 13, 6},
        {"selection", 8, 3, 6},
        {"selection", 6, 14, -1},
        {"selection", 5, 2, -1},
        // A selection reaching past every text holds no timecode; its end does not wrap around.
        {"selection", 6, std::numeric_limits<qint64>::max(), -1},
        {"selection", 8, std::numeric_limits<qint64>::max(), -1},
        {"after", 6, 0, 26},
        {"after", 5, 0, 6},
        {"after", 26, 0, -1},
        {"after", -10, 0, 6},
        {"before", 26, 0, 6},
        {"before", 27, 0, 26},
        {"before", 6, 0, -1},
        {"before", 1000, 0, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " " + std::to_string(c.start) + "/" + std::to_string(c.length));
        TranscriptTimeSpanRef span;
        // Stays empty for "after" and "before", which ask for a span only; that is why the nullopt
        // check below can serve all four queries.
        std::optional<TimeCode> time;
        const std::string query = c.query;
        if (query == "at") {
            span = dom->timespanAtCharPos(c.start);
            time = dom->timecodeAtCharPos(c.start);
        } else if (query == "selection") {
            span = dom->timespanContainingSelection(c.start, c.length);
            time = dom->timecodeContainingSelection(c.start, c.length);
        } else if (query == "after") {
            span = dom->spanAfter(c.start);
        } else {
            span = dom->spanBefore(c.start);
        }
        if (c.expectedOffset < 0) {
            EXPECT_EQ(span, nullptr);
            EXPECT_EQ(time, std::nullopt);
        } else {
            ASSERT_NE(span, nullptr);
            EXPECT_EQ(span->offsetChars(), c.expectedOffset);
            if (query == "at" || query == "selection") {
                ASSERT_TRUE(time.has_value());
                // A timecode lookup must give the span's own time, in the same base and not merely
                // at an equal moment.
                EXPECT_EQ(time->compare(span->time()), 0);
                EXPECT_EQ(time->base(), span->time().base());
            }
        }
    }
}

struct TimeCase
{
    const char* query;
    double seconds;
    qint64 expectedOffset; // -1: none
};

TEST(TranscriptDOMTest, TimeLookups)
{
    const auto dom = indexOf(threeLines());
    // A time of 3 lies midway between 1 and 5 and goes to the earlier one. Times outside the range
    // go to the nearest end, while after and before exclude an exact match: after 1 comes the span
    // at 5 s, and before 1 there is none.
    const std::vector<TimeCase> cases = {
        {"closest", 0.5, 6}, {"closest", 1, 6}, {"closest", 3, 6},   {"closest", 5, 26},  {"closest", 9, 26},
        {"after", 1, 26},    {"after", 5, -1},  {"after", 0, 6},     {"after", 4.99, 26}, {"before", 5, 6},
        {"before", 1, -1},   {"before", 9, 26}, {"before", 1.01, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " " + std::to_string(c.seconds));
        const std::string query = c.query;
        const TranscriptTimeSpanRef span = query == "closest" ? dom->getClosestSpan(seconds(c.seconds))
                                           : query == "after" ? dom->spanAfter(seconds(c.seconds))
                                                              : dom->spanBefore(seconds(c.seconds));
        if (c.expectedOffset < 0) {
            EXPECT_EQ(span, nullptr);
        } else {
            ASSERT_NE(span, nullptr);
            EXPECT_EQ(span->offsetChars(), c.expectedOffset);
        }
    }
}

TEST(TranscriptDOMTest, TimeOrderIsSortedOnceAndKeepsTextOrder)
{
    // Each line is 15 characters and all but the last end in a line feed, so the spans start at 0,
    // 16, 32 and 48 with times 5, 1, 3 and 3. In time order the one at 16 comes first and the one
    // at 0 last.
    const auto dom = indexOf({QStringLiteral("[00:00:05.00] A"), QStringLiteral("[00:00:01.00] B"),
                              QStringLiteral("[00:00:03.00] C"), QStringLiteral("[00:00:03.00] D")});
    ASSERT_EQ(dom->spanCount(), 4);
    EXPECT_EQ(dom->spans()[1]->offsetChars(), 16);
    const TranscriptTimeSpanList& byTime = dom->spansByTime();
    ASSERT_EQ(byTime.size(), 4u);
    EXPECT_EQ(byTime[0]->offsetChars(), 16);
    EXPECT_DOUBLE_EQ(byTime[1]->time().getSeconds(), 3);
    EXPECT_DOUBLE_EQ(byTime[2]->time().getSeconds(), 3);
    EXPECT_EQ(byTime[3]->offsetChars(), 0);
    // A reference taken earlier stays usable: the second call returns the same list object.
    EXPECT_EQ(&dom->spansByTime(), &byTime);
    // Text order unchanged.
    EXPECT_EQ(dom->spans()[0]->offsetChars(), 0);
    // 2 s is midway between 1 s and 3 s, and the earlier one wins.
    EXPECT_EQ(dom->getClosestSpan(seconds(2))->offsetChars(), 16);
    // Equal times: the closest is one of them, exact; after and before skip both.
    EXPECT_DOUBLE_EQ(dom->getClosestSpan(seconds(3))->time().getSeconds(), 3);
    EXPECT_EQ(dom->spanAfter(seconds(3))->offsetChars(), 0);
    EXPECT_EQ(dom->spanBefore(seconds(3))->offsetChars(), 16);
}

TEST(TranscriptDOMTest, TimesAlreadyInOrderKeepTheTextOrder)
{
    const auto dom = indexOf({QStringLiteral("[00:00:01.00] A"), QStringLiteral("[00:00:03.00] B"),
                              QStringLiteral("[00:00:03.00] C"), QStringLiteral("[00:00:07.00] D")});
    const TranscriptTimeSpanList& byTime = dom->spansByTime();
    ASSERT_EQ(byTime.size(), 4u);
    // The span objects themselves are compared, not just their offsets: with times in order each
    // span, the equal pair included, keeps its place in the text.
    for (size_t i = 0; i < byTime.size(); ++i)
        EXPECT_EQ(byTime[i], dom->spans()[i]) << i;
    EXPECT_EQ(dom->spanAfter(seconds(3))->offsetChars(), dom->spans()[3]->offsetChars());
    EXPECT_EQ(dom->spanBefore(seconds(3))->offsetChars(), 0);
    EXPECT_EQ(dom->getClosestSpan(seconds(5))->time().getSeconds(), 3);
}

namespace {

// A long text pasted together out of time order: times within four minutes, three frames a second,
// so many times stand more than once; with named, some timecodes name a source, and such times
// compare through their own time objects.
QStringList pastedOutOfOrder(int count, unsigned seed, bool named)
{
    // The C++ standard fixes this generator's output, and it is reduced with a remainder rather
    // than a library distribution, so a seed gives the same text with any standard library.
    std::mt19937 random(seed);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        // 240 seconds with three frame values allow 720 different times, so a longer list must
        // repeat some. The callers ask for 3000 or 4000 lines, which makes ties certain.
        const int second = int(random() % 240);
        // With named false this draw is skipped, so the same seed yields other times in the two
        // modes.
        const bool withName = named && random() % 8 == 0;
        const QString name = withName ? QStringLiteral("Cam_%1 ").arg(random() % 3) : QString();
        lines << QStringLiteral("[%1%2:%3:%4.%5] line %6")
                     .arg(name, QStringLiteral("00"))
                     .arg(second / 60, 2, 10, QLatin1Char('0'))
                     .arg(second % 60, 2, 10, QLatin1Char('0'))
                     .arg(int(random() % 3) * 10, 2, 10, QLatin1Char('0'))
                     .arg(i);
    }
    return lines;
}

// -1 stands for no span, so that a miss and a hit at offset 0 give different rows.
qint64 offsetOf(const TranscriptTimeSpanRef& span)
{
    return span == nullptr ? -1 : span->offsetChars();
}

// The answers of lookups by time at random times (every other one on a frame that timecodes hold,
// the others anywhere) and of ranks, as "operation time answer" rows.
std::vector<std::string> lookupsByTime(const TranscriptDOM& index, unsigned seed, int count)
{
    // The queries depend only on the seed, the count and the number of spans, so two indexes of
    // the same text receive the same ones and their rows can be compared directly.
    std::mt19937 random(seed);
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i) {
        // Seconds run to 249 while the pasted times stay below 240, so a query may fall after the
        // last span.
        const int second = int(random() % 250);
        const int frame = i % 2 == 0 ? int(random() % 3) * 10 : int(random() % 30);
        TimeCode time;
        time.setFields(TimeCode::kRate30, 0, second / 60, second % 60, frame, false);
        const std::string at = std::to_string(time.getSeconds());
        switch (random() % 4) {
        case 0:
            rows.push_back("closest " + at + " " + std::to_string(offsetOf(index.getClosestSpan(time))));
            break;
        case 1:
            rows.push_back("after " + at + " " + std::to_string(offsetOf(index.spanAfter(time))));
            break;
        case 2:
            rows.push_back("before " + at + " " + std::to_string(offsetOf(index.spanBefore(time))));
            break;
        default: {
            // The remainder needs at least one span; an empty index would divide by zero.
            const qint64 rank = qint64(random() % quint64(index.spanCount()));
            // A rank is a place in the order by time. indexByTime turns it into the place in the
            // text, which is what offsetCharsAt takes.
            rows.push_back("rank " + std::to_string(rank) + " " +
                           std::to_string(index.offsetCharsAt(index.indexByTime(rank))));
            break;
        }
        }
    }
    return rows;
}

std::vector<qint64> offsetsByTime(const TranscriptDOM& index)
{
    // Walking spansByTime asks for the whole order, so a test that wants lookups on an unsorted
    // index calls this after them.
    std::vector<qint64> offsets;
    for (const auto& span : index.spansByTime())
        offsets.push_back(span->offsetChars());
    return offsets;
}

} // namespace

// The index puts every span, equal times and named ones included, where the span sorter puts it.
TEST(TranscriptDOMTest, LongTextOutOfOrderIsOrderedAsTheSpanSorterOrdersIt)
{
    const auto index = indexOf(pastedOutOfOrder(3000, 29, true), false);
    ASSERT_EQ(index->spanCount(), 3000);
    // A copy, because the sorter reorders its argument in place and the index's text order must
    // stay as it is.
    TimeSpanSorter::Spans sorted = index->spans();
    TimeSpanSorter sorter;
    sorter.sortByTime(sorted);
    for (size_t rank = 0; rank < sorted.size(); ++rank)
        ASSERT_EQ(index->offsetCharsAt(index->indexByTime(qint64(rank))), sorted[rank]->offsetChars())
            << rank;
}

// Lookups by time on an index whose order was never sorted through (each sorts only what it needs)
// answer as on an index sorted whole, one span among equal times included, and the order that they
// leave behind is the whole one.
TEST(TranscriptDOMTest, LookupsBeforeTheWholeSortAnswerAsAfterIt)
{
    for (const bool named : {false, true}) {
        const QStringList lines = pastedOutOfOrder(4000, 31, named);
        const auto sorted = indexOf(lines, false);
        // sorted is put in order as a whole before its lookups, while fresh below answers the same
        // queries before anything asks for its whole order. Asking fresh for the order first would
        // leave both indexes in the same state and compare nothing new.
        const std::vector<qint64> wholeOrder = offsetsByTime(*sorted);
        const std::vector<std::string> expected = lookupsByTime(*sorted, 7, 400);
        const auto fresh = indexOf(lines, false);
        EXPECT_EQ(lookupsByTime(*fresh, 7, 400), expected) << named;
        EXPECT_EQ(offsetsByTime(*fresh), wholeOrder) << named;
    }
}

// Threads looking up by time on one index, none of which sorted it, each get the answers of the
// index sorted whole.
TEST(TranscriptDOMTest, LookupsFromSeveralThreadsSortOneOrderTogether)
{
    const QStringList lines = pastedOutOfOrder(4000, 37, false);
    const auto sorted = indexOf(lines, false);
    (void)sorted->spansByTime();
    // Nothing queries this index before the threads start, so they meet an order not yet made.
    const auto fresh = indexOf(lines, false);
    std::vector<std::vector<std::string>> answers(4);
    std::vector<std::thread> threads;
    // Each thread writes to its own slot of a vector already at full size, so the slots need no
    // lock, and the joins come before they are read. The seeds 11 to 14 give the threads different
    // queries.
    for (unsigned t = 0; t < answers.size(); ++t)
        threads.emplace_back([&, t] { answers[t] = lookupsByTime(*fresh, 11 + t, 300); });
    for (std::thread& thread : threads)
        thread.join();
    for (unsigned t = 0; t < answers.size(); ++t)
        EXPECT_EQ(answers[t], lookupsByTime(*sorted, 11 + t, 300)) << t;
    EXPECT_EQ(offsetsByTime(*fresh), offsetsByTime(*sorted));
}

TEST(TranscriptDOMTest, LineNotInUtf8IsLoggedAndKeepsItsSpans)
{
    // Logging goes through shared state, so it is reset before the local log is installed and
    // again at the end, while log still exists.
    Logger::resetForTesting();
    StatusLogModel log;
    Logger::setLogWindow(&log);
    // A lone low surrogate has no UTF-8 form, yet it counts as one character: 3 + 13 and a line
    // feed make 17, so the second timecode starts at 18. One message is logged, and the content
    // keeps the surrogate.
    const auto dom = indexOf({QStringLiteral("ok [00:00:01.00]"),
                              QChar(0xDC01) + QStringLiteral("[00:00:02.00]"), QStringLiteral("x")});
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.row(0).message, QStringLiteral("[parser] transcript is not UTF-8"));
    ASSERT_EQ(dom->spanCount(), 2);
    EXPECT_EQ(dom->spans()[1]->offsetChars(), 17 + 1);
    EXPECT_EQ(dom->spans()[0]->content(), QStringLiteral("\n") + QChar(0xDC01));
    Logger::resetForTesting();
}

TEST(TranscriptDOMTest, SpanBuildStepsAndTests)
{
    TranscriptTimeSpan span(25);
    EXPECT_EQ(span.offsetChars(), 0);
    EXPECT_TRUE(span.timeText().isEmpty());
    // The timecode takes 13 characters from 4, so it covers 4 to 16. At 25 frames a second
    // 00:00:01.12 is 25 + 12 = 37 units.
    span.addTime(QStringLiteral("[00:00:01.12]"), 4);
    span.addContent(QStringLiteral("a"));
    span.addContent(QStringLiteral("b"));
    EXPECT_EQ(span.content(), QStringLiteral("ab"));
    EXPECT_EQ(span.time().units(), 37);
    EXPECT_EQ(span.time().base(), 25);
    EXPECT_TRUE(span.timecodeContainsCharPos(4));
    EXPECT_TRUE(span.timecodeContainsCharPos(16));
    EXPECT_FALSE(span.timecodeContainsCharPos(17));
    EXPECT_FALSE(span.timecodeContainsCharPos(3));
    // A caret at the very start is outside and one step further is inside. A selection of 13 from
    // 4 just fits, and one of 14 runs past the end at 17.
    EXPECT_FALSE(span.timecodeContainsSelection(4, 0));
    EXPECT_TRUE(span.timecodeContainsSelection(5, 0));
    EXPECT_FALSE(span.timecodeContainsSelection(17, 0));
    EXPECT_TRUE(span.timecodeContainsSelection(4, 13));
    EXPECT_FALSE(span.timecodeContainsSelection(4, 14));
    // A new time text replaces the parsed time.
    span.addTime(QStringLiteral("[00:00:02.00]"), 10);
    // The time was already read above, so addTime has to drop it: 2 s at 25 is 50 units, not the
    // earlier 37.
    EXPECT_EQ(span.time().units(), 50);

    const QString grin = parsertest::astral(U'\U0001F600');
    TranscriptTimeSpan wide(30);
    wide.addTime(QStringLiteral("[") + grin + QStringLiteral(" 00:00:01]"), 0);
    // A bracket, an emoji, a space, 8 for the time and a bracket make 12 characters. Points count
    // UTF-16 units, of which the emoji takes two, hence 13.
    EXPECT_EQ(wide.getTimeLengthChars(), 12);
    EXPECT_EQ(wide.getTimeLengthPoints(), 13);
}

} // namespace

namespace {

// Pieces of transcript text: timecodes out of order, with and without brackets and source names,
// a character beyond the first plane, words and line ends.
QString randomPiece(std::mt19937& random)
{
    // Lone brackets and bare times are among the pieces, so that joining or cutting them can form,
    // break or change a timecode around the place of an edit.
    static const QStringList pieces = {
        QStringLiteral("[00:01:02.03]"),
        QStringLiteral("[01:00:00.00] "),
        QStringLiteral("00:00:05.10"),
        QStringLiteral("[Cam 2 00:00:07.00]"),
        QStringLiteral("[00:00:03.15]"),
        QStringLiteral("\U0001F600"),
        QStringLiteral(" words "),
        QStringLiteral("\n"),
        QStringLiteral("\n\n"),
        QStringLiteral("["),
        QStringLiteral("]"),
        QStringLiteral("x"),
    };
    return pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)];
}

// Splitting at line feeds and joining with the same delimiter gives back the text, so positions in
// the index are character positions in text.
std::shared_ptr<TranscriptDOM> indexOfText(const QString& text, bool unbracketed)
{
    TranscriptParser parser;
    parser.frameRate = TimeCode::kRate30;
    parser.recognizeUnbracketedTimeCodes = unbracketed;
    parser.parseTextRuns = true;
    return parser.parseDOM(text.split(QLatin1Char('\n')), QStringLiteral("\n"));
}

} // namespace

// An index that takes the times its predecessor read answers exactly what an index of the same
// text built alone answers, whatever the edit between them.
TEST(TranscriptDOMTest, ReusedTimesAnswerAsAFreshIndexAfterRandomEdits)
{
    // Each round edits the text, builds two indexes of the result and lets just one take times
    // from its predecessor, then compares the two. That index is the predecessor of the next
    // round, so times can pass through a chain of up to 150 edits.
    std::mt19937 random(20261219);
    qint64 reused = 0;
    for (const bool unbracketed : {false, true}) {
        QString text;
        for (int i = 0; i < 80; ++i)
            text += randomPiece(random);
        std::shared_ptr<TranscriptDOM> previous = indexOfText(text, unbracketed);
        for (int round = 0; round < 150; ++round) {
            // Some rounds ask the old index for its order by time, others for a few times only.
            if (round % 3 == 0) {
                previous->spansByTime();
            } else {
                for (const auto& span : previous->spans()) {
                    if (std::uniform_int_distribution<int>(0, 1)(random) == 0)
                        span->time();
                }
            }
            // An edit: pasting pieces or deleting a stretch, never inside a surrogate pair.
            const auto position = [&] {
                // Stepping back from a low surrogate keeps the pair whole, as half of one would be
                // text that UTF-8 cannot hold.
                qsizetype at = std::uniform_int_distribution<qsizetype>(0, text.size())(random);
                if (at > 0 && at < text.size() && text.at(at).isLowSurrogate())
                    --at;
                return at;
            };
            const qsizetype at = position();
            if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
                // Up to 30 units are deleted, clamped to the end of the text; a cut that would end
                // inside a pair is moved past it.
                qsizetype to =
                    std::min<qsizetype>(text.size(), at + std::uniform_int_distribution<int>(1, 30)(random));
                if (to < text.size() && text.at(to).isLowSurrogate())
                    ++to;
                text.remove(at, to - at);
            } else {
                QString pasted;
                for (int n = std::uniform_int_distribution<int>(1, 4)(random); n > 0; --n)
                    pasted += randomPiece(random);
                text.insert(at, pasted);
            }

            const std::shared_ptr<TranscriptDOM> fresh = indexOfText(text, unbracketed);
            const std::shared_ptr<TranscriptDOM> index = indexOfText(text, unbracketed);
            // Called before any query on index, so the comparisons below see the times that it
            // took over.
            index->reuseTimesOf(*previous);
            const std::string where = "round " + std::to_string(round) + " in " + text.toStdString();
            ASSERT_EQ(index->spanCount(), fresh->spanCount()) << where;
            for (qint64 i = 0; i < fresh->spanCount(); ++i) {
                const TranscriptTimeSpan& mine = *index->spans()[static_cast<size_t>(i)];
                const TranscriptTimeSpan& theirs = *fresh->spans()[static_cast<size_t>(i)];
                EXPECT_EQ(mine.offsetChars(), theirs.offsetChars()) << where;
                EXPECT_EQ(mine.timeText(), theirs.timeText()) << where;
                EXPECT_EQ(mine.time().compare(theirs.time()), 0) << where;
                EXPECT_EQ(mine.time().getSource(), theirs.time().getSource()) << where;
            }
            const auto& byTime = index->spansByTime();
            const auto& freshByTime = fresh->spansByTime();
            ASSERT_EQ(byTime.size(), freshByTime.size()) << where;
            // The very order of the index built alone, equal times included, and so the same answers.
            for (size_t i = 0; i < byTime.size(); ++i)
                EXPECT_EQ(byTime[i]->offsetChars(), freshByTime[i]->offsetChars()) << where;
            for (const auto& span : fresh->spans()) {
                // Probes half a second before, at and after each time. The exact one shows that
                // after and before skip equal times, the others land between spans or beyond the
                // ends.
                for (const qint64 step : {-1, 0, 1}) {
                    const TimeCode probe =
                        TimeCode::fromSeconds(span->time().getSeconds() + 0.5 * double(step));
                    const auto sameSpan = [&](const TranscriptTimeSpanRef& a,
                                              const TranscriptTimeSpanRef& b) {
                        // A failed ASSERT leaves only the lambda, which is enough to keep a null
                        // span from being dereferenced below.
                        ASSERT_EQ(a == nullptr, b == nullptr) << where;
                        if (a != nullptr) {
                            EXPECT_EQ(a->offsetChars(), b->offsetChars()) << where;
                        }
                    };
                    sameSpan(index->spanAfter(probe), fresh->spanAfter(probe));
                    sameSpan(index->spanBefore(probe), fresh->spanBefore(probe));
                    sameSpan(index->getClosestSpan(probe), fresh->getClosestSpan(probe));
                }
            }
            reused += index->spanCount();
            previous = index;
        }
    }
    // Guards against a run whose texts held next to no timecodes, where the comparisons would pass
    // without checking much.
    EXPECT_GT(reused, 1000);
}

namespace {

// Two times must match in units and base as well as in source name, so an equal moment held in
// another base fails.
void expectSameTime(const TimeCode& a, const TimeCode& b, const std::string& where)
{
    EXPECT_EQ(a.units(), b.units()) << where;
    EXPECT_EQ(a.base(), b.base()) << where;
    EXPECT_EQ(a.getSource(), b.getSource()) << where;
}

// The index answers what its span objects answer, each span reading its own timecode text and
// testing positions itself: the facts read by index, the times (units, base and source name), the
// order by time as the span sorter puts the spans (equal times included), and the lookups by
// position as a walk over the spans finds them.
void expectAnswersOfItsSpans(const TranscriptDOM& index, const std::string& where)
{
    const TranscriptTimeSpanList& spans = index.spans();
    ASSERT_EQ(qint64(spans.size()), index.spanCount()) << where;
    for (qint64 i = 0; i < index.spanCount(); ++i) {
        const TranscriptTimeSpan& span = *spans[size_t(i)];
        EXPECT_EQ(index.offsetCharsAt(i), span.offsetChars()) << where;
        EXPECT_EQ(index.timeLengthCharsAt(i), span.getTimeLengthChars()) << where;
        EXPECT_EQ(index.timeLengthPointsAt(i), span.getTimeLengthPoints()) << where;
        EXPECT_EQ(index.timeTextAt(i), span.timeText()) << where;
        EXPECT_EQ(index.contentAt(i), span.content()) << where;
        // Parsed anew from the span's own text, as a reference that shares nothing with times kept
        // in the index or the span.
        TimeCode read;
        read.setTime(span.timeText(), index.frameRate());
        expectSameTime(span.time(), read, where);
        expectSameTime(index.timeAt(i), read, where);
    }
    TimeSpanSorter::Spans sorted = spans;
    TimeSpanSorter sorter;
    sorter.sortByTime(sorted);
    // This list must follow the same ranks as indexByTime, so both are held against the sorter's
    // copy.
    const std::vector<TimeCode> times = index.timesByTime();
    ASSERT_EQ(times.size(), sorted.size()) << where;
    for (size_t rank = 0; rank < sorted.size(); ++rank) {
        EXPECT_EQ(index.offsetCharsAt(index.indexByTime(qint64(rank))), sorted[rank]->offsetChars()) << where;
        expectSameTime(times[rank], sorted[rank]->time(), where);
    }
    for (qint64 i = 0; i < index.spanCount(); ++i) {
        const qint64 offset = index.offsetCharsAt(i);
        // Saturates, so that an offset near the largest qint64 cannot overflow.
        const qint64 end = SaturatingMath::satAdd(offset, index.timeLengthCharsAt(i));
        // Both sides of each edge are tried: for a timecode at 6 with 13 characters these are 5,
        // 6, 7, 18, 19 and 20.
        for (const qint64 position : {offset - 1, offset, offset + 1, end - 1, end, end + 1}) {
            TranscriptTimeSpanRef at;
            for (const auto& span : spans)
                if (span->timecodeContainsCharPos(position))
                    at = span;
            const TranscriptTimeSpanRef found = index.timespanAtCharPos(position);
            ASSERT_EQ(found == nullptr, at == nullptr) << where << " at " << position;
            const std::optional<TimeCode> time = index.timecodeAtCharPos(position);
            ASSERT_EQ(time.has_value(), at != nullptr) << where << " at " << position;
            if (at != nullptr) {
                EXPECT_EQ(found->offsetChars(), at->offsetChars()) << where;
                expectSameTime(*time, at->time(), where);
            }
            // With the largest length, a position of 1 or more plus the length exceeds qint64, so
            // a lookup that simply added them would overflow.
            for (const qint64 length :
                 {qint64(0), qint64(1), qint64(5), std::numeric_limits<qint64>::max()}) {
                TranscriptTimeSpanRef holding;
                for (const auto& span : spans)
                    if (span->timecodeContainsSelection(position, length))
                        holding = span;
                const TranscriptTimeSpanRef selected = index.timespanContainingSelection(position, length);
                ASSERT_EQ(selected == nullptr, holding == nullptr)
                    << where << " at " << position << "/" << length;
                const std::optional<TimeCode> selectedTime =
                    index.timecodeContainingSelection(position, length);
                ASSERT_EQ(selectedTime.has_value(), holding != nullptr) << where;
                if (holding != nullptr) {
                    EXPECT_EQ(selected->offsetChars(), holding->offsetChars()) << where;
                    expectSameTime(*selectedTime, holding->time(), where);
                }
            }
        }
    }
}

} // namespace

namespace {

// Lines of a transcript written in time order: a timecode and words on each, now and then a line
// of words alone.
QString randomOrderedLine(std::mt19937& random, int& second)
{
    // second is the caller's counter and goes up by 0 to 2, so neighbouring lines may share a time
    // but none goes back.
    second += std::uniform_int_distribution<int>(0, 2)(random);
    if (std::uniform_int_distribution<int>(0, 4)(random) == 0)
        return QStringLiteral("words \U0001F600 alone\n");
    return QStringLiteral("[00:%1:%2.00] said\n")
        .arg(second / 60, 2, 10, QLatin1Char('0'))
        .arg(second % 60, 2, 10, QLatin1Char('0'));
}

// Every answer of the two indexes about the text, the lookups by time and position first (an index
// made after an edit answers those before it makes its list of spans), then the lists.
void expectSameAnswers(const TranscriptDOM& index, const TranscriptDOM& fresh, const QString& text,
                       const std::string& where)
{
    ASSERT_EQ(index.spanCount(), fresh.spanCount()) << where;
    // Compares field by field, as the two spans belong to different indexes and so are not the
    // same object.
    const auto sameSpan = [&](const TranscriptTimeSpanRef& a, const TranscriptTimeSpanRef& b) {
        ASSERT_EQ(a == nullptr, b == nullptr) << where;
        if (a == nullptr)
            return;
        EXPECT_EQ(a->offsetChars(), b->offsetChars()) << where;
        EXPECT_EQ(a->getTimeLengthChars(), b->getTimeLengthChars()) << where;
        EXPECT_EQ(a->getTimeLengthPoints(), b->getTimeLengthPoints()) << where;
        EXPECT_EQ(a->timeText(), b->timeText()) << where;
        EXPECT_EQ(a->content(), b->content()) << where;
        EXPECT_EQ(a->time().compare(b->time()), 0) << where;
        EXPECT_EQ(a->time().getSource(), b->time().getSource()) << where;
    };
    std::vector<TimeCode> probes;
    // The probes are taken from fresh, so that this step does not make index build its list of
    // spans before the lookups below have run.
    for (const auto& span : fresh.spans())
        for (const double step : {-0.5, 0.0, 0.5})
            probes.push_back(TimeCode::fromSeconds(span->time().getSeconds() + step));
    probes.push_back(TimeCode::fromSeconds(-10));
    probes.push_back(TimeCode::fromSeconds(1e6));
    for (const TimeCode& probe : probes) {
        sameSpan(index.spanAfter(probe), fresh.spanAfter(probe));
        sameSpan(index.spanBefore(probe), fresh.spanBefore(probe));
        sameSpan(index.getClosestSpan(probe), fresh.getClosestSpan(probe));
    }
    // Positions count characters, so the loop follows the character count and not text.size(),
    // which is larger when the text holds emoji. One step beyond either end is tried too.
    const qint64 characters = StringCounter::countCharacters(text);
    for (qint64 position = -1; position <= characters + 1; ++position) {
        sameSpan(index.spanAfter(position), fresh.spanAfter(position));
        sameSpan(index.spanBefore(position), fresh.spanBefore(position));
        sameSpan(index.timespanAtCharPos(position), fresh.timespanAtCharPos(position));
        for (const qint64 length : {0, 1, 5})
            sameSpan(index.timespanContainingSelection(position, length),
                     fresh.timespanContainingSelection(position, length));
        const std::optional<TimeCode> mine = index.timecodeAtCharPos(position);
        const std::optional<TimeCode> theirs = fresh.timecodeAtCharPos(position);
        ASSERT_EQ(mine.has_value(), theirs.has_value()) << where;
        if (mine) {
            EXPECT_EQ(mine->compare(*theirs), 0) << where;
        }
    }
    EXPECT_EQ(index.prologue(), fresh.prologue()) << where;
    const std::vector<TimeCode> times = index.timesByTime();
    const std::vector<TimeCode> freshTimes = fresh.timesByTime();
    ASSERT_EQ(times.size(), freshTimes.size()) << where;
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_EQ(times[i].compare(freshTimes[i]), 0) << where;
    // The lookups are done by now, so building the lists here cannot affect how they were
    // answered.
    for (qint64 i = 0; i < fresh.spanCount(); ++i) {
        sameSpan(index.spans()[size_t(i)], fresh.spans()[size_t(i)]);
        expectSameTime(index.timeAt(i), fresh.timeAt(i), where);
    }
    const auto& byTime = index.spansByTime();
    const auto& freshByTime = fresh.spansByTime();
    ASSERT_EQ(byTime.size(), freshByTime.size()) << where;
    // The very order of the index built alone, equal times included.
    for (size_t i = 0; i < byTime.size(); ++i)
        EXPECT_EQ(byTime[i]->offsetChars(), freshByTime[i]->offsetChars()) << where;
}

} // namespace

// An index made after an edit from the last one and the edited lines alone answers exactly what
// an index of the new text built alone answers, edit after edit, in texts in time order and not.
TEST(TranscriptDOMTest, IndexesAfterEditsAnswerAsAFreshIndexAfterRandomEdits)
{
    std::mt19937 random(3720261219);
    qint64 carried = 0;
    for (const bool ordered : {true, false}) {
        for (const bool unbracketed : {false, true}) {
            int second = 0;
            QString text;
            for (int i = 0; i < 25; ++i)
                text += ordered ? randomOrderedLine(random, second) : randomPiece(random);
            std::shared_ptr<const TranscriptDOM> previous = indexOfText(text, unbracketed);
            for (int round = 0; round < 40; ++round) {
                // Some rounds ask for the order by time before the edit, as a command by time does.
                if (round % 2 == 0)
                    previous->spanAfter(TimeCode::fromSeconds(1));
                qsizetype at = std::uniform_int_distribution<qsizetype>(0, text.size())(random);
                if (at > 0 && at < text.size() && text.at(at).isLowSurrogate())
                    --at;
                qsizetype to = at;
                QString pasted;
                // One kind deletes up to 30 units, one types a single letter and two paste pieces,
                // so about half of the edits paste. Where nothing is deleted, to stays equal to
                // at.
                const int kind = std::uniform_int_distribution<int>(0, 3)(random);
                if (kind == 0) {
                    to = std::min<qsizetype>(text.size(),
                                             at + std::uniform_int_distribution<int>(1, 30)(random));
                    if (to < text.size() && text.at(to).isLowSurrogate())
                        ++to;
                } else if (kind == 1) {
                    pasted = QStringLiteral("w");
                } else {
                    // In ordered mode the counter runs on from the earlier lines, so pasted lines
                    // carry times at or after those already made, wherever in the text they land.
                    for (int n = std::uniform_int_distribution<int>(1, 3)(random); n > 0; --n)
                        pasted += ordered ? randomOrderedLine(random, second) : randomPiece(random);
                }
                const QString before = text.left(at);
                const qsizetype firstLine = before.count(QLatin1Char('\n'));
                const qsizetype lastOldLine = firstLine + text.mid(at, to - at).count(QLatin1Char('\n'));
                const qsizetype lastNewLine = firstLine + pasted.count(QLatin1Char('\n'));
                text.replace(at, to - at, pasted);

                TranscriptParser parser;
                parser.frameRate = TimeCode::kRate30;
                parser.recognizeUnbracketedTimeCodes = unbracketed;
                parser.parseTextRuns = true;
                // The parser is given all the new lines, with the ranges that say which old lines
                // gave way to which new ones.
                const std::shared_ptr<const TranscriptDOM> index =
                    parser.parseDOMAfterEdit(*previous, text.split(QLatin1Char('\n')), QStringLiteral("\n"),
                                             firstLine, lastOldLine, lastNewLine);
                ASSERT_NE(index, nullptr);
                const std::shared_ptr<TranscriptDOM> fresh = indexOfText(text, unbracketed);
                const std::string where = "round " + std::to_string(round) + " in " + text.toStdString();
                // A whole parse that follows takes over what the index after the edit knows.
                const std::shared_ptr<TranscriptDOM> whole = indexOfText(text, unbracketed);
                // Done before expectSameAnswers queries index, so whole takes over from an index
                // that has answered nothing yet.
                whole->reuseTimesOf(*index);
                expectSameAnswers(*index, *fresh, text, where);
                expectSameAnswers(*whole, *fresh, text, where);
                carried += index->spanCount();
                // Mostly a chain of edits, now and then from a whole parse.
                previous = round % 5 == 4 ? std::shared_ptr<const TranscriptDOM>(whole) : index;
                // A newly parsed index has answered no lookup, whereas index and whole were just
                // queried in full, so the next edit starts from a predecessor in another state.
                if (round % 7 == 3) {
                    const std::shared_ptr<TranscriptDOM> plain = indexOfText(text, unbracketed);
                    previous = plain;
                }
            }
        }
    }
    EXPECT_GT(carried, 500);
}

namespace {

// Timecodes in every form a time can take: source names, signs, frames at and past the rate's
// last frame, drop-frame separators, hours beyond any media, equal times side by side, times
// beyond the first plane's characters.
QStringList timecodeForms()
{
    const QString grin = parsertest::astral(U'\U0001F600');
    // The emoji around the timecode named A make unit and character positions differ, and several
    // lines hold two timecodes, so spans also follow each other within a line.
    return {QStringLiteral("intro"),
            QStringLiteral("[00:00:01.00] plain"),
            QStringLiteral("[Cam_2 00:01:02.03] named"),
            QStringLiteral("[-00:00:05.10] negative"),
            QStringLiteral("(reel-7 01:00:00;15) drop"),
            QStringLiteral("<-x 00:00:09.29> and [00:00:09.59]"),
            QStringLiteral("[99999999999:00:00.00] hours [-99999999999:59:59.99]"),
            QStringLiteral("[00:00:03.00][00:00:03.00] twice"),
            grin + QStringLiteral("[A 00:00:02.00]") + grin + QStringLiteral(" 00:00:02.00 bare"),
            QStringLiteral("{00:00:00.00} zero 01:02 short [7 00:00:04.00]")};
}

std::shared_ptr<TranscriptDOM> indexOfForms(const QStringList& lines, qint64 rate, bool unbracketed,
                                            const QString& delimiter)
{
    // Like indexOf, but the rate, the delimiter and the reading of bare times are left to the
    // caller, since the tests below vary them.
    TranscriptParser parser;
    parser.frameRate = rate;
    parser.recognizeUnbracketedTimeCodes = unbracketed;
    parser.parseTextRuns = true;
    return parser.parseDOM(lines, delimiter);
}

} // namespace

// At every rate, drop-frame included, with or without bare times, from a source (a delimiter that
// no timecode can touch) or from copied texts (one that it can), the index answers as its spans.
TEST(TranscriptDOMTest, TimesOfEveryRateAndFormAnswerAsTheSpansReadThem)
{
    // Eleven rates, two recognition modes and two delimiters make 44 indexes, each compared with
    // its own spans.
    const qint64 rates[] = {TimeCode::kRate24,
                            TimeCode::kRate25,
                            TimeCode::kRate2997,
                            TimeCode::kRate2997Drop,
                            TimeCode::kRate30,
                            TimeCode::kRate50,
                            TimeCode::kRateMilliseconds,
                            TimeCode::kRate23976,
                            TimeCode::kRate5994,
                            TimeCode::kRateNone,
                            7};
    for (const qint64 rate : rates) {
        for (const bool unbracketed : {false, true}) {
            for (const QString& delimiter : {QStringLiteral("\n"), QStringLiteral("x\n")}) {
                const std::string where = "rate " + std::to_string(rate) + (unbracketed ? " bare" : "") +
                                          " delimiter " + delimiter.toStdString();
                const auto index = indexOfForms(timecodeForms(), rate, unbracketed, delimiter);
                // A lower bound: it makes sure that there are spans to compare, not how many the
                // forms hold.
                EXPECT_GE(index->spanCount(), unbracketed ? 13 : 11) << where;
                expectAnswersOfItsSpans(*index, where);
            }
        }
    }
}

// Positions near the end of every number and a timecode longer than any short count: the index
// answers as its spans.
TEST(TranscriptDOMTest, HugePositionsAndLongTimecodesAnswerAsTheirSpans)
{
    // The timecode placed here has 18 characters, so it ends at the largest number minus 2, and
    // the position after its end can still be expressed.
    const qint64 far = std::numeric_limits<qint64>::max() - 20;
    // The index is fed by hand through the calls that a parser makes, since a real text for these
    // positions would be far too long. The positions are taken as given: 5000000000 already needs
    // more than 32 bits.
    TranscriptDOM steps(TimeCode::kRate25);
    steps.tpTextRun(QStringLiteral("before"));
    steps.tpTimeCode(QStringLiteral("[00:00:01.00]"), 5000000000);
    steps.tpTextRun(QStringLiteral(" words"));
    steps.tpTimeCode(QStringLiteral("[Reel 00:00:00.24]"), far);
    steps.squeeze();
    EXPECT_EQ(steps.prologue(), QStringLiteral("before"));
    EXPECT_EQ(steps.contentAt(0), QStringLiteral(" words"));
    EXPECT_EQ(steps.timeAt(1).getSource(), QStringLiteral("Reel"));
    expectAnswersOfItsSpans(steps, "steps");

    // 70000 exceeds 65535, the most that a 16-bit length could hold.
    const QString name = QString(70000, QLatin1Char('n'));
    const QString grin = parsertest::astral(U'\U0001F600');
    for (const QString& delimiter : {QStringLiteral("\n"), QStringLiteral("x\n")}) {
        const auto index =
            indexOfForms({grin + QStringLiteral("[") + name + QStringLiteral(" 00:00:02.00]") + grin,
                          QStringLiteral("[00:00:01.00] after")},
                         TimeCode::kRate30, false, delimiter);
        ASSERT_EQ(index->spanCount(), 2);
        // Two brackets, 70000 for the name, a space and 11 for the time make 70014.
        EXPECT_EQ(index->timeLengthCharsAt(0), 70014);
        EXPECT_EQ(index->timeTextAt(0).size(), 70014);
        EXPECT_EQ(index->timeAt(0).getSource(), name);
        // The emoji on each side of the timecode counts as one character, and the delimiter adds
        // one or two.
        EXPECT_EQ(index->offsetCharsAt(1), 1 + 70014 + 1 + delimiter.size());
        expectAnswersOfItsSpans(*index, "long " + delimiter.toStdString());
    }
}

// Edit after edit of a text of named, signed and drop-frame timecodes, the index made after each
// edit answers as its spans and as an index built alone.
TEST(TranscriptDOMTest, IndexesAfterEditsOfEveryFormAnswerAsTheirSpans)
{
    std::mt19937 random(20261220);
    const QStringList forms = timecodeForms();
    for (const qint64 rate : {TimeCode::kRate2997Drop, TimeCode::kRate25}) {
        QStringList lines = forms;
        const QString delimiter = QStringLiteral("\n");
        // Captures by reference, so each call parses the lines as they stand at that moment.
        auto parse = [&] { return indexOfForms(lines, rate, true, delimiter); };
        std::shared_ptr<const TranscriptDOM> previous = parse();
        for (int round = 0; round < 30; ++round) {
            if (round % 3 != 2)
                previous->spanAfter(TimeCode::fromSeconds(2));
            // A line replaced by another form, a line of two forms added, or a line removed.
            qsizetype line = std::uniform_int_distribution<qsizetype>(0, lines.size() - 1)(random);
            const QString form = forms[std::uniform_int_distribution<qsizetype>(0, forms.size() - 1)(random)];
            const int kind = std::uniform_int_distribution<int>(0, 2)(random);
            qsizetype lastOld = line;
            qsizetype lastNew = line;
            if (kind == 0) {
                lines[line] = form;
            } else if (kind == 1) {
                // The old line becomes two: the new one and itself.
                lines.insert(line, form + form);
                // One old line gave way to two, so the new range is one longer: old 4 to 4 becomes
                // new 4 to 5.
                lastNew = line + 1;
            } else if (lines.size() > 1 && line + 1 < lines.size()) {
                // The line and the next become the next.
                lines.removeAt(line);
                lastOld = line + 1;
            } else if (lines.size() > 1) {
                // The last line goes with the line end before it.
                lines.removeAt(line);
                // lastOld keeps the removed line's number while line moves back by one: with 10
                // lines, old 8 and 9 become new 8. The line before is part of the range because
                // the line end after it goes too.
                --line;
                lastNew = line;
            } else {
                // A single line is left alone, since removing it would leave no line to name.
                continue;
            }
            TranscriptParser parser;
            parser.frameRate = rate;
            parser.recognizeUnbracketedTimeCodes = true;
            parser.parseTextRuns = true;
            const std::shared_ptr<const TranscriptDOM> index =
                parser.parseDOMAfterEdit(*previous, lines, delimiter, line, lastOld, lastNew);
            ASSERT_NE(index, nullptr);
            const QString text = lines.join(delimiter);
            const std::string where = "rate " + std::to_string(rate) + " round " + std::to_string(round);
            const auto fresh = parse();
            expectSameAnswers(*index, *fresh, text, where);
            expectAnswersOfItsSpans(*index, where);
            previous = index;
        }
    }
}

// Threads that query one new index at once (its times read and its order made by whichever comes
// first) get the answers a single thread gets from a twin index.
TEST(TranscriptDOMTest, SpansAskedForFromSeveralThreadsAtOnceAnswerAsFromOne)
{
    QStringList lines;
    // The minutes count down from 59 and start again after 60 lines, so the times are out of order
    // and repeat, and the index has real sorting to do.
    for (int i = 0; i < 400; ++i)
        lines << timecodeForms().value(i % 10) +
                     QStringLiteral(" [00:%1:00.00]").arg(59 - i % 60, 2, 10, QLatin1Char('0'));
    const auto twin = indexOfForms(lines, TimeCode::kRate2997Drop, true, QStringLiteral("\n"));
    const auto shared = indexOfForms(lines, TimeCode::kRate2997Drop, true, QStringLiteral("\n"));
    std::vector<TimeCode> probes;
    for (int second = -1; second < 3700; second += 37)
        probes.push_back(TimeCode::fromSeconds(second + 0.5));
    // Taken from twin so that shared stays untouched until the threads start. The last timecode
    // has 13 characters, so 40 beyond its start runs past its end.
    const qint64 characters = twin->offsetCharsAt(twin->spanCount() - 1) + 40;
    // What a span lookup answers, as numbers: its position and its time.
    const auto facts = [](const TranscriptTimeSpanRef& span) {
        // Plain values stand for the span, because spans of two indexes are different objects; -1
        // keeps a miss apart from offset 0.
        return span == nullptr ? std::make_pair(qint64(-1), QString())
                               : std::make_pair(span->offsetChars(),
                                                span->time().propertyString() + span->time().getSource());
    };
    const auto answers = [&](const TranscriptDOM& index) {
        std::vector<std::pair<qint64, QString>> all;
        for (const TimeCode& probe : probes) {
            all.push_back(facts(index.spanAfter(probe)));
            all.push_back(facts(index.spanBefore(probe)));
            all.push_back(facts(index.getClosestSpan(probe)));
        }
        for (qint64 position = 0; position < characters; position += 7) {
            all.push_back(facts(index.timespanAtCharPos(position)));
            const std::optional<TimeCode> time = index.timecodeAtCharPos(position);
            all.emplace_back(time ? 1 : 0, time ? time->propertyString() + time->getSource() : QString());
        }
        for (qint64 rank = 0; rank < index.spanCount(); rank += 3)
            all.emplace_back(index.indexByTime(rank), index.timeAt(index.indexByTime(rank)).getSource());
        return all;
    };
    // The reference answers come from twin on this thread alone. Both indexes hold the same text,
    // so a difference would come from querying shared from several threads.
    const auto expected = answers(*twin);
    std::vector<std::vector<std::pair<qint64, QString>>> seen(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] { seen[t] = answers(*shared); });
    for (std::thread& thread : threads)
        thread.join();
    // Comparing with == inside EXPECT_TRUE makes a failure name the thread instead of printing two
    // long vectors.
    for (size_t t = 0; t < seen.size(); ++t)
        EXPECT_TRUE(seen[t] == expected) << "thread " << t;
    // Runs after the joins, on one thread, to check that the state the threads left behind is
    // right as well.
    expectAnswersOfItsSpans(*shared, "shared");
}
