#include "transcript/TranscriptDOMHolder.h"
#include "timecode/TimeCode.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// A transcript whose first line names how many timecodes follow, so a reader can tell a complete
// index from a torn one.
QStringList transcriptWith(int count)
{
    QStringList lines{QStringLiteral("N=%1").arg(count)};
    for (int i = 0; i < count; ++i) {
        lines << QStringLiteral("[00:%1:%2.00] line")
                     .arg(i / 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'));
    }
    return lines;
}

TEST(TranscriptDOMHolderTest, NeverAnswersNone)
{
    TranscriptDOMHolder holder;
    EXPECT_EQ(holder.current(), nullptr);
    const auto empty = holder.dom(25);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->frameRate(), TimeCode::kRate25);
    EXPECT_EQ(empty->spanCount(), 0);
    // The empty index is held from then on.
    EXPECT_EQ(holder.dom(30), empty);
    EXPECT_EQ(holder.current(), empty);

    TranscriptParser parser;
    parser.frameRate = TimeCode::kRate30;
    std::shared_ptr<const TranscriptDOM> built = parser.parseDOM(transcriptWith(3), QStringLiteral("\n"));
    holder.setDom(built);
    EXPECT_EQ(holder.dom(25), built);
    // A reader keeps the index it got after it is replaced.
    holder.setDom(parser.parseDOM(transcriptWith(1), QStringLiteral("\n")));
    EXPECT_EQ(built->spanCount(), 3);
    EXPECT_EQ(holder.current()->spanCount(), 1);
}

// The colouring thread publishes fresh indexes while the main thread queries whatever is current.
TEST(TranscriptDOMHolderTest, PublishesWholeIndexesAcrossThreads)
{
    TranscriptDOMHolder holder;
    std::atomic<bool> stop{false};
    std::atomic<int> published{0};

    std::thread worker([&] {
        for (int round = 1; round <= 200 && !stop.load(); ++round) {
            TranscriptParser parser;
            parser.frameRate = TimeCode::kRate30;
            parser.recognizeUnbracketedTimeCodes = false;
            holder.setDom(parser.parseDOM(transcriptWith(round % 40 + 1), QStringLiteral("\n")));
            published.fetch_add(1);
        }
    });

    int checks = 0;
    int torn = 0;
    while (published.load() < 200 && checks < 2000000) {
        const auto dom = holder.dom(30);
        ASSERT_NE(dom, nullptr);
        if (dom->spanCount() > 0) {
            const qint64 count = dom->prologue().mid(2).trimmed().toLongLong();
            torn += count == dom->spanCount() ? 0 : 1;
            // Lookups fill the caches of whatever index the reader holds.
            const auto last = dom->spans().back();
            torn += dom->timespanAtCharPos(last->offsetChars()) == last ? 0 : 1;
            torn += dom->getClosestSpan(TimeCode::fromSeconds(1e6)) == dom->spansByTime().back() ? 0 : 1;
        }
        ++checks;
    }
    stop.store(true);
    worker.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(checks, 0);
    EXPECT_EQ(holder.current()->spanCount(), 200 % 40 + 1);
}

// Two threads may fill one index's caches at the same time.
TEST(TranscriptDOMHolderTest, CachesFillOnceUnderConcurrentQueries)
{
    TranscriptParser parser;
    parser.frameRate = TimeCode::kRate30;
    std::shared_ptr<const TranscriptDOM> dom = parser.parseDOM(transcriptWith(500), QStringLiteral("\n"));
    const TranscriptTimeSpanList* seen[2] = {nullptr, nullptr};
    const TimeCode* firstTime[2] = {nullptr, nullptr};
    std::thread other([&] {
        seen[1] = &dom->spansByTime();
        firstTime[1] = &dom->spans().front()->time();
    });
    seen[0] = &dom->spansByTime();
    firstTime[0] = &dom->spans().front()->time();
    other.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(firstTime[0], firstTime[1]);
    ASSERT_EQ(dom->spansByTime().size(), 500u);
    for (size_t i = 1; i < dom->spansByTime().size(); ++i) {
        EXPECT_LE(dom->spansByTime()[i - 1]->time().compare(dom->spansByTime()[i]->time()), 0);
    }
}

} // namespace
