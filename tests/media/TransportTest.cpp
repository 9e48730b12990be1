/*
 * Sends transport commands to a fake media provider and checks the state, rate, position, events
 * and beeps that result. Each scenario holds two lists of steps, and run() turns a step into one
 * call on the provider or on the fake clock, which the provider shares. The setup list runs first,
 * the recorded events are then dropped, and the second list is what the scenario measures. The
 * state is read before the position at the end, because reading the state is itself what stops a
 * medium that has run past its end. A separate test reads the state from inside the change
 * notification.
 */
#include "MediaTestSupport.h"

#include "core/Globals.h"
#include "core/MessageTypes.h"
#include "media/RemoteCommandIds.h"

#include <gtest/gtest.h>

#include <optional>

namespace Id = RemoteCommandIds;

namespace {

// One step of a scenario. The kind decides which fields count: Command and Release use id and
// params, while Advance, SetRate and ExpectPosition use value. ExpectState reuses id for the
// expected logical state and value for the expected rate. Scan and Stall need neither.
struct Op
{
    enum Kind { Command, Release, Advance, Scan, SetRate, Stall, ExpectState, ExpectPosition };
    Kind kind;
    qint64 id = 0;
    QVariantList params;
    double value = 0.0;
};

// Without params the command goes out with an empty list, which is how the row with the missing
// rate is made.
Op cmd(qint64 id, QVariantList params = {})
{
    return {Op::Command, id, std::move(params)};
}
// The release half of a held command, with its own params. PlayUntilReleased uses them to back up:
// from 10, after 2 s of play, a release with 3 pauses at 10 + 2 - 3 = 9.
Op rel(qint64 id, QVariantList params = {})
{
    return {Op::Release, id, std::move(params)};
}
// Moves the clock only and calls nothing on the provider, so running past an end has no effect on
// the state until a later step or the final read asks for it.
Op advance(double seconds)
{
    return {Op::Advance, 0, {}, seconds};
}
// Makes the medium stand still while the logical state stays as it was. A toggle then starts the
// medium again in the same direction instead of pausing it, and since the state does not change,
// no event is expected.
Op stall()
{
    return {Op::Stall, 0, {}, 0.0};
}
// Runs one scan update. Fast forward, cue and review rows put it after advance(), so that the scan
// position is brought up to the new clock time.
Op scan()
{
    return {Op::Scan, 0, {}, 0.0};
}
// Sets the play rate directly on the provider, not through the SetPlayRate command. During a cue
// this shows which rate the release returns to: a cue begun at 1.0 keeps the new 1.2, one begun at
// 1.5 goes back to 1.5.
Op setRate(double rate)
{
    return {Op::SetRate, 0, {}, rate};
}
// Checks state and rate between two steps. It reads the provider's state, so it has the same side
// effect as the final read and can stop a medium that is past its end.
Op expectState(qint64 id, double rate)
{
    return {Op::ExpectState, id, {}, rate};
}
// Checks the position between two steps, for example that a cue from 55 at 2.0 has been held at 60
// after 3 s, where 55 + 6 would be 61.
Op expectPosition(double seconds)
{
    return {Op::ExpectPosition, 0, {}, seconds};
}

// One row of the table. The rows are filled by position, so the order of the fields is part of
// every row, and a row that needs a late field must spell out the ones before it with
// std::nullopt, {} or 0.
struct Scenario
{
    const char* name;
    double start;
    std::vector<Op> setup;
    std::vector<Op> ops;
    // The state carries the direction, so the rate beside it is positive even for backward play
    // and review. Stopped and paused rows expect 0.0.
    qint64 state;
    double rate;
    double position;
    // Left empty, the events are not checked. Codes{} is different: it demands that the measured
    // steps raise no event at all.
    std::optional<std::vector<qint64>> events = std::nullopt;
    // The remembered play rate, which is not the rate of the state: after a change by 0.1 during a
    // pause the state still has rate 0.0, but the play rate is 1.1.
    std::optional<double> playRate = std::nullopt;
    FakeProvider::Capabilities caps = {};
    int beeps = 0;
    // The rate of the medium itself, with a sign. Backward play at 1.5 has a state rate of 1.5 and
    // a medium rate of -1.5.
    std::optional<double> mediumRate = std::nullopt;
};

constexpr qint64 kStop = MediaState::TransportStop;
constexpr qint64 kPause = MediaState::TransportPause;
constexpr qint64 kPlay = MediaState::TransportPlayForward;
constexpr qint64 kFast = MediaState::TransportFastForward;
constexpr qint64 kCue = MediaState::TransportCue;
constexpr qint64 kBack = MediaState::TransportPlayBackwards;
constexpr qint64 kReview = MediaState::TransportReview;
constexpr qint64 kStateChanged = MediaProvider::ProviderEventStateChanged;
constexpr qint64 kRateChanged = MediaProvider::ProviderEventRateChanged;

using Codes = std::vector<qint64>;
// The third value turns reverse play off. Play backwards is then ignored, while review still works
// because it is emulated by seeks.
const FakeProvider::Capabilities kNoReverse{true, true, false, 1.0};
// The last value is the step size in seconds. With 0 a single step is 1/30 s, with the default
// capabilities it is 1 s, as the step from 10 to 11 shows.
const FakeProvider::Capabilities kFrameSteps{true, true, true, 0.0};
// Commands the provider knows are ignored silently here, but an unknown id still beeps, hence the
// one beep expected for command 61.
const FakeProvider::Capabilities kNothing{false, false, false, 1.0};

// The medium of every scenario runs from 0 to 60 seconds.
std::vector<Scenario> scenarios()
{
    // Expected positions follow from start, rate and clock. Play from 8 for 2 s reaches 10, and a
    // toggle with 2 pauses at 8. Fast forward from 10 at 3.0 reaches 16 after 2 s. Skips are held
    // inside the medium: 3 - 5 gives 0 and 58 + 5 gives 60. A change of -0.6 at rate 0.5 would
    // fall below zero and is refused, and 1.0004 is only 0.0004 from 1.0, so it counts as no
    // change. The combined skip first pauses at 21, then its repeats go back to 16 and 11.
    return {
        {"play at the end starts from the start",
         60,
         {},
         {cmd(Id::Play)},
         kPlay,
         1.0,
         0,
         Codes{kStateChanged}},
        {"fast forward at the end starts from the start",
         60,
         {},
         {cmd(Id::FastForward)},
         kFast,
         3.0,
         0,
         Codes{kStateChanged}},
        {"cue at the end is stopped at once and its release changes nothing",
         60,
         {},
         {cmd(Id::Cue, {2.0}), advance(1), rel(Id::Cue)},
         kStop,
         0.0,
         60,
         Codes{kStateChanged, kStateChanged}},
        {"play backwards at the start stops and leaves the medium still",
         0,
         {},
         {cmd(Id::PlayBackwards), advance(1)},
         kStop,
         0.0,
         0,
         Codes{kStateChanged, kStateChanged},
         std::nullopt,
         {},
         0,
         0.0},
        {"skip back lands on the start", 3, {}, {cmd(Id::SkipBack, {5})}, kStop, 0.0, 0, Codes{}},
        {"skip forward lands on the end", 58, {}, {cmd(Id::SkipForward, {5})}, kStop, 0.0, 60, Codes{}},
        {"skip back while playing keeps playing",
         20,
         {cmd(Id::Play), advance(2)},
         {cmd(Id::SkipBack, {5})},
         kPlay,
         1.0,
         17,
         Codes{}},
        {"toggle with 2 while playing pauses 2 s back",
         8,
         {cmd(Id::Play), advance(2)},
         {cmd(Id::TogglePauseAndPlay, {2})},
         kPause,
         0.0,
         8},
        {"toggle with 0 while playing pauses where it is",
         8,
         {cmd(Id::Play), advance(2)},
         {cmd(Id::TogglePauseAndPlay, {0})},
         kPause,
         0.0,
         10},
        {"toggle while paused plays at the play rate",
         10,
         {cmd(Id::SetPlayRate, {1.5}), cmd(Id::Pause)},
         {cmd(Id::TogglePauseAndPlay, {2})},
         kPlay,
         1.5,
         10},
        {"toggle during a cue pauses without backing up",
         10,
         {cmd(Id::Cue, {2.0}), advance(1), scan()},
         {cmd(Id::TogglePauseAndPlay, {2})},
         kPause,
         0.0,
         12},
        {"toggle while a backward state stands still plays backward at the play rate",
         30,
         {cmd(Id::SetPlayRate, {1.5}), cmd(Id::PlayBackwards), advance(1), stall()},
         {cmd(Id::TogglePauseAndPlay, {2})},
         kBack,
         1.5,
         28.5,
         Codes{},
         1.5,
         {},
         0,
         -1.5},
        {"toggle while play forward stands still plays, not pauses",
         10,
         {cmd(Id::Play), advance(1), stall()},
         {cmd(Id::TogglePauseAndPlay, {2})},
         kPlay,
         1.0,
         11,
         Codes{},
         1.0,
         {},
         0,
         1.0},
        {"toggle after a stop plays forward",
         30,
         {cmd(Id::PlayBackwards), cmd(Id::Stop)},
         {cmd(Id::TogglePauseAndPlay)},
         kPlay,
         1.0,
         30},
        {"advance one frame while playing pauses, then steps",
         10,
         {cmd(Id::Play), advance(1)},
         {cmd(Id::AdvanceOneFrame)},
         kPause,
         0.0,
         12},
        {"advance one frame while paused only steps",
         10,
         {cmd(Id::Pause)},
         {cmd(Id::AdvanceOneFrame)},
         kPause,
         0.0,
         11,
         Codes{}},
        {"a step size of 0 steps one frame of 1/30 s",
         10,
         {cmd(Id::Pause)},
         {cmd(Id::RewindOneFrame)},
         kPause,
         0.0,
         10 - 1.0 / 30,
         std::nullopt,
         std::nullopt,
         kFrameSteps},
        {"cue during play at 1.0 returns to play at 1.0",
         10,
         {cmd(Id::Play)},
         {cmd(Id::Cue, {2.0}), expectState(kCue, 2.0), advance(1), scan(), rel(Id::Cue)},
         kPlay,
         1.0,
         12},
        {"cue during play at 1.5 returns through command 13",
         10,
         {cmd(Id::PlayAtCustomRate, {1.5})},
         {cmd(Id::Cue, {2.0}), rel(Id::Cue)},
         kPlay,
         1.5,
         10,
         std::nullopt,
         1.5},
        {"cue during pause returns to pause",
         10,
         {cmd(Id::Pause)},
         {cmd(Id::Cue, {2.0}), rel(Id::Cue)},
         kPause,
         0.0,
         10},
        {"cue during stop returns to stop", 10, {}, {cmd(Id::Cue, {2.0}), rel(Id::Cue)}, kStop, 0.0, 10},
        {"a cue that reaches the end is stopped and its release changes nothing",
         55,
         {cmd(Id::Play)},
         {cmd(Id::Cue, {2.0}), advance(3), scan(), expectPosition(60), rel(Id::Cue)},
         kStop,
         0.0,
         60},
        {"releasing cue during a review changes nothing",
         10,
         {},
         {cmd(Id::Review, {2.0}), rel(Id::Cue)},
         kReview,
         2.0,
         10},
        {"a rate set during a cue begun at 1.0 is kept on release",
         10,
         {cmd(Id::Play)},
         {cmd(Id::Cue, {2.0}), setRate(1.2), rel(Id::Cue)},
         kPlay,
         1.2,
         10,
         std::nullopt,
         1.2},
        {"a cue begun at 1.5 restores 1.5 on release",
         10,
         {cmd(Id::PlayAtCustomRate, {1.5})},
         {cmd(Id::Cue, {2.0}), setRate(1.2), rel(Id::Cue)},
         kPlay,
         1.5,
         10,
         std::nullopt,
         1.5},
        {"review during backward play at 2.0 returns through command 23",
         30,
         {cmd(Id::PlayBackwardsAtCustomRate, {2.0})},
         {cmd(Id::Review, {2.0}), rel(Id::Review)},
         kBack,
         2.0,
         30},
        {"a rate within 0.001 changes nothing",
         10,
         {},
         {cmd(Id::SetPlayRate, {1.0004})},
         kStop,
         0.0,
         10,
         Codes{},
         1.0},
        {"a negative rate is refused", 10, {}, {cmd(Id::SetPlayRate, {-1})}, kStop, 0.0, 10, Codes{}, 1.0},
        {"a missing rate is refused", 10, {}, {cmd(Id::SetPlayRate)}, kStop, 0.0, 10, Codes{}, 1.0},
        {"a rate change below zero is refused",
         10,
         {cmd(Id::SetPlayRate, {0.5})},
         {cmd(Id::ChangePlayRate, {-0.6})},
         kStop,
         0.0,
         10,
         Codes{},
         0.5},
        {"change play rate while playing replays at the new rate",
         10,
         {cmd(Id::Play)},
         {cmd(Id::ChangePlayRate, {0.1})},
         kPlay,
         1.1,
         10,
         Codes{kStateChanged, kRateChanged},
         1.1},
        {"change play rate while paused only changes the rate",
         10,
         {cmd(Id::Pause)},
         {cmd(Id::ChangePlayRate, {0.1})},
         kPause,
         0.0,
         10,
         Codes{kRateChanged},
         1.1},
        {"change play rate while playing backward keeps the direction",
         30,
         {cmd(Id::PlayBackwards)},
         {cmd(Id::ChangePlayRate, {0.1})},
         kBack,
         1.1,
         30,
         Codes{kStateChanged, kRateChanged},
         1.1,
         {},
         0,
         -1.1},
        {"play at a custom rate of 0 plays at the play rate",
         10,
         {},
         {cmd(Id::PlayAtCustomRate, {0})},
         kPlay,
         1.0,
         10,
         std::nullopt,
         1.0},
        {"play at a custom negative rate plays at the play rate",
         10,
         {cmd(Id::SetPlayRate, {1.5})},
         {cmd(Id::PlayAtCustomRate, {-2})},
         kPlay,
         1.5,
         10,
         std::nullopt,
         1.5},
        {"jump to end while playing stops at the end",
         10,
         {cmd(Id::Play)},
         {cmd(Id::JumpToEnd)},
         kStop,
         0.0,
         60},
        {"jump to end while paused stays paused",
         10,
         {cmd(Id::Pause)},
         {cmd(Id::JumpToEnd)},
         kPause,
         0.0,
         60},
        {"jump to beginning while playing forward goes on playing",
         10,
         {cmd(Id::Play)},
         {cmd(Id::JumpToBeginning)},
         kPlay,
         1.0,
         0},
        {"jump to beginning while playing backward stops",
         10,
         {cmd(Id::PlayBackwards)},
         {cmd(Id::JumpToBeginning)},
         kStop,
         0.0,
         0},
        {"skip back and toggle: pause, then back and play, then back again",
         20,
         {cmd(Id::Play), advance(1)},
         {cmd(Id::SkipBackToggleCombination, {5, 1}), expectState(kPause, 0.0), expectPosition(21),
          cmd(Id::SkipBackToggleCombination, {5, 2}), expectState(kPlay, 1.0), expectPosition(16),
          cmd(Id::SkipBackToggleCombination, {5, 3})},
         kPlay,
         1.0,
         11},
        {"a repeated skip back without a recorded rate plays at the play rate",
         20,
         {},
         {cmd(Id::SkipBackToggleCombination, {5, 2})},
         kPlay,
         1.0,
         15,
         std::nullopt,
         1.0},
        {"a repeated skip back after backward play plays forward",
         30,
         {cmd(Id::PlayBackwardsAtCustomRate, {2.0})},
         {cmd(Id::SkipBackToggleCombination, {5, 1}), cmd(Id::SkipBackToggleCombination, {5, 2})},
         kPlay,
         2.0,
         25},
        {"play that runs past the end is stopped by the next read",
         59.5,
         {cmd(Id::Play)},
         {advance(1)},
         kStop,
         0.0,
         60.5,
         std::nullopt,
         std::nullopt,
         {},
         0,
         0.0},
        {"backward play that runs past the start is stopped",
         0.5,
         {cmd(Id::PlayBackwards)},
         {advance(1)},
         kStop,
         0.0,
         -0.5},
        {"fast forward is emulated from its anchor",
         10,
         {},
         {cmd(Id::FastForward), advance(1), scan(), advance(1), scan()},
         kFast,
         3.0,
         16},
        {"review is emulated backward",
         10,
         {},
         {cmd(Id::Review, {2.0}), advance(2), scan()},
         kReview,
         2.0,
         6},
        {"rewind pinned at the start is stopped",
         2,
         {},
         {cmd(Id::Rewind), advance(1), scan()},
         kStop,
         0.0,
         0},
        {"review without reverse play is emulated by seeks",
         10,
         {},
         {cmd(Id::Review, {2.0}), advance(1), scan()},
         kReview,
         2.0,
         8,
         std::nullopt,
         std::nullopt,
         kNoReverse},
        {"play backwards without reverse play is ignored",
         10,
         {},
         {cmd(Id::PlayBackwards)},
         kStop,
         0.0,
         10,
         Codes{},
         std::nullopt,
         kNoReverse},
        {"play until released pauses and backs up on release",
         10,
         {},
         {cmd(Id::PlayUntilReleased, {3}), advance(2), rel(Id::PlayUntilReleased, {3})},
         kPause,
         0.0,
         9},
        {"unknown commands beep and change nothing",
         10,
         {cmd(Id::Play)},
         {cmd(0), cmd(Id::InsertCurrentTime), cmd(Id::SetSize, {100}), cmd(99)},
         kPlay,
         1.0,
         10,
         Codes{},
         1.0,
         {},
         4},
        {"a provider without capabilities ignores every command",
         10,
         {},
         {cmd(Id::Play), cmd(Id::FastForward), cmd(Id::Cue, {2.0}), rel(Id::Cue), cmd(Id::SkipBack, {5}),
          cmd(Id::JumpToEnd), cmd(Id::AdvanceOneFrame), cmd(Id::SetPlayRate, {2}), cmd(Id::SetVolume, {10}),
          cmd(Id::Mute), cmd(Id::TogglePauseAndPlay), cmd(Id::PlayBackwards), cmd(Id::Review, {2.0}),
          cmd(61)},
         kStop,
         0.0,
         10,
         Codes{},
         1.0,
         kNothing,
         1},
    };
}

// The clock must be the one the provider was built with, otherwise Advance would not reach it. The
// switch has no default, so a new kind without a case here would be skipped silently at run time.
void run(FakeProvider& provider, std::shared_ptr<FakeMediaClock>& clock, const Op& op)
{
    switch (op.kind) {
    case Op::Command:
        provider.doCommand(command(op.id, op.params));
        break;
    case Op::Release:
        // A release acts only on the state its own command began. Releasing cue during a review,
        // or after the end has already stopped the cue, must change nothing.
        provider.doCommandReleased(command(op.id, op.params));
        break;
    case Op::Advance:
        clock->advanceSeconds(op.value);
        break;
    case Op::Scan:
        provider.updateScanPosition();
        break;
    case Op::SetRate:
        provider.setPlayRate(op.value);
        break;
    case Op::Stall:
        provider.stall();
        break;
    // The braces are needed because the case declares a variable, and C++ does not allow a jump to
    // a later case past its initialisation.
    case Op::ExpectState: {
        // One snapshot serves both checks, so state and rate belong to the same moment.
        const MediaState state = provider.state();
        EXPECT_EQ(state.logicalState(), op.id);
        EXPECT_DOUBLE_EQ(state.rate(), op.value);
        break;
    }
    case Op::ExpectPosition:
        EXPECT_NEAR(provider.position(), op.value, 1e-3);
        break;
    }
}

} // namespace

TEST(TransportTest, CommandsFollowTheStateMachine)
{
    // The vector returned by scenarios() lives until the loop ends, so the references to its rows
    // stay valid.
    for (const Scenario& s : scenarios()) {
        // Adds the row's name to each failure, including those raised inside run(), which knows
        // nothing of the scenario.
        SCOPED_TRACE(s.name);
        // A new clock and provider for each row keep time, rate and state from leaking into the
        // next one.
        auto clock = std::make_shared<FakeMediaClock>();
        FakeProvider provider(clock, s.caps);
        // The load check comes before the position and the first command, as in the other tests
        // that build a FakeProvider.
        provider.checkLoadProgress();
        provider.setPosition(s.start);
        // Declared after the provider it listens to, so it is destroyed before it.
        EventRecorder events(provider);
        // Not reset after the setup, so the expected number covers both lists. The row with four
        // unknown commands expects 4.
        BeepCounter beeps;
        for (const Op& op : s.setup) {
            run(provider, clock, op);
        }
        // Drops what the setup raised. In the row that changes the rate during play, the event of
        // the first Play is gone and only the state change and the rate change of the measured
        // command remain.
        events.codes.clear();
        for (const Op& op : s.ops) {
            run(provider, clock, op);
        }
        // The media pane's idle tick reads the state.
        const MediaState state = provider.state();
        // The read above counts as part of the scenario. Play from 59.5 for 1 s stands at 60.5 and
        // turns into a stop, but the position is not pulled back to 60. Backward play from 0.5
        // likewise ends at -0.5.
        EXPECT_EQ(state.logicalState(), s.state) << state.toString().toStdString();
        EXPECT_DOUBLE_EQ(state.rate(), s.rate);
        EXPECT_NEAR(provider.position(), s.position, 1e-3);
        // Events raised by the final read are included, since the recorder is still attached.
        if (s.events) {
            EXPECT_EQ(events.codes, *s.events);
        }
        if (s.playRate) {
            EXPECT_DOUBLE_EQ(provider.getPlayRate(), *s.playRate);
        }
        if (s.mediumRate) {
            EXPECT_DOUBLE_EQ(provider.currentRate(), *s.mediumRate);
        }
        // Checked for every row, with 0 as the default, so a refused rate must also be refused
        // without a beep.
        EXPECT_EQ(beeps.count, s.beeps);
    }
}

// The listener asks for the state while the event is being delivered. If the provider announced a
// change before storing it, the first entry would still be the stopped state instead of play.
TEST(TransportTest, StateChangesAreStoredBeforeTheyAreAnnounced)
{
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider provider(clock);
    provider.checkLoadProgress();
    provider.setPosition(5);
    std::vector<qint64> seen;
    struct Reader : ZDK_Listener
    {
        // Neither pointer has an initial value, so both must be set before the listener is
        // registered.
        FakeProvider* provider;
        std::vector<qint64>* seen;
        void handleMessage(const ZDK_MessagePtr&) override
        {
            seen->push_back(provider->state().logicalState());
        }
    } reader;
    reader.provider = &provider;
    reader.seen = &seen;
    // Registered after loading and positioning, and only for events sent by this provider, so the
    // list starts with the first command.
    Globals::broadcaster().addTypeListener(&reader, &provider, MessageTypes::MediaProviderEvent);
    provider.doCommand(command(Id::Play));
    // The repeated command raises no event, yet it still reaches the medium: the call log must
    // hold two plays.
    provider.doCommand(command(Id::Play)); // the same state again: no announcement
    provider.doCommand(command(Id::Pause));
    // The broadcaster outlives this test while the reader is a local, so it has to be removed
    // before it goes out of scope.
    Globals::broadcaster().removeListener(&reader);
    EXPECT_EQ(seen, (std::vector<qint64>{kPlay, kPause}));
    // The primitive runs after the state is set.
    EXPECT_EQ(provider.calls.filter("play").size(), 2);
}
