/*
 * Checks MediaState, a transport state id paired with a play rate, against tables of expected
 * values. One table covers the text and direction of each id, another the command that would bring
 * a state back, and the last test covers equality. Ids outside the known set are included, because
 * they must give a readable text and a command instead of failing.
 */
#include "media/MediaState.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One expected outcome per id; the rate is left out because the test gives every row 1.0.
struct StateRow
{
    qint64 id;
    const char* name;
    bool forward;
    bool backward;
    bool scanning;
};

} // namespace

TEST(MediaStateTest, NamesAndClasses)
{
    // Cue and Review count as scanning and also keep their direction. Unknown ids, zero and
    // negatives included, belong to no class and show their number in the text.
    const StateRow rows[] = {
        {1, "Stop", false, false, false},
        {2, "Pause", false, false, false},
        {10, "Play Forward", true, false, false},
        {11, "Fast Forward", true, false, true},
        {15, "Cue (Alt-click to Fast Forward)", true, false, true},
        {20, "Play Backwards", false, true, false},
        {21, "Rewind", false, true, true},
        {25, "Review (Alt-click to Rewind)", false, true, true},
        {7, "INVALID LOGICAL STATE: 7", false, false, false},
        {0, "INVALID LOGICAL STATE: 0", false, false, false},
        {-3, "INVALID LOGICAL STATE: -3", false, false, false},
    };
    for (const StateRow& row : rows) {
        SCOPED_TRACE(row.id);
        const MediaState state(row.id, 1.0);
        EXPECT_EQ(state.toString(), QString::fromLatin1(row.name));
        EXPECT_EQ(state.isForwardState(), row.forward);
        EXPECT_EQ(state.isBackwardState(), row.backward);
        EXPECT_EQ(state.isScanning(), row.scanning);
        EXPECT_FALSE(state.isLoading());
        EXPECT_EQ(state.logicalState(), row.id);
    }
}

TEST(MediaStateTest, RestoreCommands)
{
    struct Row
    {
        qint64 id;
        double rate;
        qint64 command;
        std::optional<double> parameter;
    };
    // Normal play at exactly 1.0 restores as the plain command; any other rate turns 10 into 13,
    // or 20 into 23, with the rate as parameter. There is no tolerance, so 0.9995 already counts
    // as custom. Cue and Review carry their rate even at 1.0, while 11 and 21 never do here. The
    // unknown id 7 comes back as command 7.
    const Row rows[] = {
        {1, 0.0, 1, std::nullopt}, {2, 0.0, 2, std::nullopt},   {10, 1.0, 10, std::nullopt},
        {10, 1.5, 13, 1.5},        {10, 0.9995, 13, 0.9995},    {11, 3.0, 11, std::nullopt},
        {15, 1.0, 15, 1.0},        {15, 2.0, 15, 2.0},          {20, 1.0, 20, std::nullopt},
        {20, 2.0, 23, 2.0},        {21, 3.0, 21, std::nullopt}, {25, 2.0, 25, 2.0},
        {7, 4.0, 7, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.id << " at " << row.rate);
        const RemoteCommand command = MediaState(row.id, row.rate).restoreCommand();
        EXPECT_EQ(command.getCommand(), row.command);
        if (row.parameter) {
            ASSERT_EQ(command.countParams(), 1);
            // The stored type is checked besides the value, so a rate such as 1.0 must not turn
            // into an integer on the way.
            EXPECT_EQ(command.getParam(0).typeId(), QMetaType::Double);
            EXPECT_EQ(command.getParamAsNumber(0), *row.parameter);
        } else {
            EXPECT_EQ(command.countParams(), 0);
        }
    }
}

TEST(MediaStateTest, MatchesIsExact)
{
    const qint64 play = MediaState::TransportPlayForward;
    const qint64 stop = MediaState::TransportStop;
    EXPECT_TRUE(MediaState(play, 1.0).matches(MediaState(play, 1.0)));
    // The rates are compared exactly: a difference of one ten-millionth is enough to make two
    // states differ.
    EXPECT_FALSE(MediaState(play, 1.0).matches(MediaState(play, 1.0000001)));
    EXPECT_TRUE(MediaState(stop, 0.0).matches(MediaState(stop, 0.0)));
    EXPECT_FALSE(MediaState(stop, 0.0).matches(MediaState(MediaState::TransportPause, 0.0)));
}
