/*
 * Checks the providers that work without a media file by sending them commands and reading back
 * their state and times. Where time matters, a test gives the provider a fake clock, calls
 * checkLoadProgress once to make it ready, and then advances the clock, so each expected position
 * follows from rate times elapsed seconds. For the stopwatch, raw times count from zero and
 * adjusted times add the reference's start. The fake canvas receives the message and icon that a
 * provider shows in place of a picture.
 */
#include "MediaTestSupport.h"

#include "media/MediaIcons.h"
#include "media/OfflineClockProvider.h"
#include "media/OfflineNoneProvider.h"
#include "media/OfflineStopwatchProvider.h"
#include "media/RemoteCommandIds.h"
#include "media/UndefinedProvider.h"
#include "timecode/TimeCode.h"

#include <gtest/gtest.h>

#include <limits>

namespace Id = RemoteCommandIds;

namespace {

// A stopwatch provider that is already loaded and tied to its own clock when construction ends, so
// a test can send commands at once. The canvas is declared before the provider, which is given its
// address: members are destroyed in reverse order, so the canvas outlives the provider.
struct Stopwatch
{
    explicit Stopwatch(double start = 60, double duration = 120)
        : clock(std::make_shared<FakeMediaClock>()),
          provider(offlineReference(MediaReference::MethodStopwatch, start, duration), &canvas)
    {
        provider.setClock(clock);
        provider.checkLoadProgress();
    }
    // Raw position in seconds, counted from zero whatever the start: with start 60, a reading of 6
    // matches an adjusted time of 66.
    double reading() { return provider.rawCurrentTime().getSeconds(); }

    FakeCanvas canvas;
    std::shared_ptr<FakeMediaClock> clock;
    OfflineStopwatchProvider provider;
};

} // namespace

// Message and icon are expected right after construction, while the load state is still Loading;
// the first checkLoadProgress call is what makes the provider ready.
TEST(OfflineProvidersTest, CanvasMessagesAndIcons)
{
    struct Row
    {
        const char* name;
        std::function<std::unique_ptr<MediaProvider>(FakeCanvas&)> make;
        QString message;
        QString icon;
    };
    const Row rows[] = {
        {"clock",
         [](FakeCanvas& c) {
             return std::make_unique<OfflineClockProvider>(offlineReference(MediaReference::MethodClock), &c);
         },
         "Using time of day\n(24 hour clock)", "mediaTimerIcon"},
        {"stopwatch",
         [](FakeCanvas& c) {
             return std::make_unique<OfflineStopwatchProvider>(
                 offlineReference(MediaReference::MethodStopwatch), &c);
         },
         "Using stopwatch timer.", "mediaStopwatchIcon"},
        {"none",
         [](FakeCanvas& c) {
             return std::make_unique<OfflineNoneProvider>(offlineReference(MediaReference::MethodNone), &c);
         },
         "Offline media are not displayed.", QString()},
        {"undefined",
         [](FakeCanvas& c) { return std::make_unique<UndefinedProvider>(undefinedReference(), &c); },
         "No media selected.\nDrag a media file here, or click for more options.", "mediaUndefinedIcon"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeCanvas canvas;
        const auto provider = row.make(canvas);
        EXPECT_EQ(canvas.message, row.message);
        EXPECT_TRUE(canvas.visible);
        if (row.icon.isEmpty()) {
            EXPECT_TRUE(canvas.icon.isNull());
        } else {
            EXPECT_EQ(canvas.icon, MediaIcons::named(row.icon));
            // Without this check the comparison above would also pass if the name were unknown and
            // both sides were null icons.
            EXPECT_FALSE(canvas.icon.isNull());
        }
        EXPECT_EQ(provider->loadState(), MediaProvider::LoadStateLoading);
        provider->checkLoadProgress();
        EXPECT_EQ(provider->loadState(), MediaProvider::LoadStateReady);
        EXPECT_TRUE(provider->attrs().hasPreciseTiming);
    }
    // A provider never reaches a canvas that is gone.
    auto canvas = std::make_unique<FakeCanvas>();
    OfflineNoneProvider provider(offlineReference(MediaReference::MethodNone), canvas.get());
    canvas.reset();
    provider.checkLoadProgress();
}

TEST(OfflineProvidersTest, ClockReadsTheTimeOfDayAndCannotBeMoved)
{
    auto clock = std::make_shared<FakeMediaClock>();
    clock->setTimeOfDay(QTime(13, 5, 9));
    FakeCanvas canvas;
    // The reference's start is ignored: the clock's offset is always zero.
    OfflineClockProvider provider(offlineReference(MediaReference::MethodClock, 500, 10), &canvas);
    provider.setClock(clock);
    provider.checkLoadProgress();
    EventRecorder events(provider);
    BeepCounter beeps;

    // 13:05:09 is 13 * 3600 + 5 * 60 + 9 = 47109 whole seconds, at base 1.
    EXPECT_EQ(provider.rawCurrentTime().units(), 47'109);
    EXPECT_EQ(provider.rawCurrentTime().base(), 1);
    EXPECT_EQ(provider.adjustedCurrentTime().units(), 47'109);
    EXPECT_EQ(provider.adjustedCurrentTime().base(), 1);
    EXPECT_EQ(provider.rawEndTime().units(), 86'400);
    EXPECT_EQ(provider.adjustedStartTime().units(), 0);
    EXPECT_EQ(provider.attrs().provider, "Clock");
    EXPECT_TRUE(provider.attrs().canGetPosition);
    EXPECT_FALSE(provider.attrs().canPlay);
    EXPECT_FALSE(provider.getSmallIcon().isNull());
    EXPECT_TRUE(provider.getLargeIcon().isNull());

    // The commands are ignored quietly: the state stays stopped, and neither an event nor a beep
    // may result.
    for (qint64 id : {Id::Play, Id::FastForward, Id::SkipBack, Id::JumpToEnd, Id::Pause, Id::Cue}) {
        provider.doCommand(command(id, {5}));
    }
    EXPECT_EQ(provider.state().logicalState(), MediaState::TransportStop);
    EXPECT_TRUE(events.codes.empty());
    EXPECT_EQ(beeps.count, 0);
    clock->setTimeOfDay(QTime(23, 59, 59));
    EXPECT_EQ(provider.adjustedCurrentTime().units(), 86'399);
}

TEST(OfflineProvidersTest, StopwatchRunsFromItsStartForItsDuration)
{
    Stopwatch watch(60, 120);
    OfflineStopwatchProvider& p = watch.provider;
    EXPECT_EQ(p.attrs().provider, "Stopwatch");
    EXPECT_EQ(p.attrs().stepSize, 0.0);
    EXPECT_DOUBLE_EQ(p.adjustedStartTime().getSeconds(), 60.0);
    // Stopwatch times use base 6000, so 120 seconds are 720000 units; the adjusted end is start
    // plus duration, 60 + 120 = 180.
    EXPECT_EQ(p.rawEndTime().units(), 720'000);
    EXPECT_EQ(p.rawEndTime().base(), 6000);
    EXPECT_DOUBLE_EQ(p.adjustedEndTime().getSeconds(), 180.0);

    // Rate 2.0 for 3 seconds.
    p.doCommand(command(Id::PlayAtCustomRate, {2.0}));
    // A read in mid-run must not disturb the run: 1.5 s at rate 2.0 reads 3.0, and the next 1.5 s
    // bring it to 6.0, which is 36000 units once stopped.
    watch.clock->advanceSeconds(1.5);
    EXPECT_DOUBLE_EQ(watch.reading(), 3.0);
    watch.clock->advanceSeconds(1.5);
    p.doCommand(command(Id::Stop));
    EXPECT_EQ(p.rawCurrentTime().units(), 36'000);
    EXPECT_EQ(p.rawCurrentTime().base(), 6000);
    EXPECT_DOUBLE_EQ(p.adjustedCurrentTime().getSeconds(), 66.0);

    // Backward at 1.0 for 2 seconds.
    p.doCommand(command(Id::PlayBackwardsAtCustomRate, {1.0}));
    watch.clock->advanceSeconds(1);
    EXPECT_DOUBLE_EQ(watch.reading(), 5.0);
    watch.clock->advanceSeconds(1);
    p.doCommand(command(Id::Pause));
    EXPECT_DOUBLE_EQ(watch.reading(), 4.0);
    EXPECT_EQ(p.state().logicalState(), MediaState::TransportPause);
}

TEST(OfflineProvidersTest, StopwatchStopsAtItsEndsOnTheNextRead)
{
    {
        Stopwatch watch(0, 120);
        watch.provider.setRawCurrentTime(TimeCode::fromSeconds(119));
        watch.provider.doCommand(command(Id::Play));
        // 119 + 2.3 = 121.3 s, or 727800 units, lies past the end at 720000.
        watch.clock->advanceSeconds(2.3);
        // Between reads the running stretch may pass the end...
        EXPECT_GT(watch.provider.rawCurrentTime().units(), 720'000);
        // ...and the next read of the state stops it there.
        EXPECT_EQ(watch.provider.state().logicalState(), MediaState::TransportStop);
        EXPECT_EQ(watch.provider.rawCurrentTime().units(), 720'000);
        watch.clock->advanceSeconds(5);
        EXPECT_EQ(watch.provider.rawCurrentTime().units(), 720'000);
    }
    {
        Stopwatch watch(0, 120);
        watch.provider.setRawCurrentTime(TimeCode::fromSeconds(1));
        watch.provider.doCommand(command(Id::PlayBackwards));
        watch.clock->advanceSeconds(1.7);
        EXPECT_EQ(watch.provider.state().logicalState(), MediaState::TransportStop);
        EXPECT_EQ(watch.provider.rawCurrentTime().units(), 0);
    }
    {
        // Stopped without a read in between: folded and clamped.
        Stopwatch watch(0, 10);
        watch.provider.doCommand(command(Id::FastForward));
        watch.provider.doCommand(command(Id::Play));
        watch.clock->advanceSeconds(30);
        watch.provider.doCommand(command(Id::Pause));
        EXPECT_EQ(watch.provider.rawCurrentTime().units(), 60'000);
        // Play from the end starts again from the start.
        watch.provider.doCommand(command(Id::TogglePauseAndPlay));
        EXPECT_EQ(watch.provider.state().logicalState(), MediaState::TransportPlayForward);
        EXPECT_EQ(watch.provider.rawCurrentTime().units(), 0);
    }
    {
        // With a zero duration the start is also the end, so Play has nowhere to go and the next
        // read of the state reports a stop at 0.
        Stopwatch watch(0, 0);
        watch.provider.doCommand(command(Id::Play));
        watch.clock->advanceSeconds(3);
        EXPECT_EQ(watch.provider.state().logicalState(), MediaState::TransportStop);
        EXPECT_EQ(watch.provider.rawCurrentTime().units(), 0);
    }
}

TEST(OfflineProvidersTest, StopwatchMovesWhileRunningAndStepsOneFrame)
{
    Stopwatch watch(0, 120);
    OfflineStopwatchProvider& p = watch.provider;
    p.doCommand(command(Id::Play));
    watch.clock->advanceSeconds(10);
    // The skip moves the position without ending the run: 10 - 5 = 5, and one more second of play
    // gives 6.
    p.doCommand(command(Id::SkipBack, {5}));
    EXPECT_DOUBLE_EQ(watch.reading(), 5.0);
    watch.clock->advanceSeconds(1);
    EXPECT_DOUBLE_EQ(watch.reading(), 6.0);
    EXPECT_EQ(p.state().logicalState(), MediaState::TransportPlayForward);

    p.doCommand(command(Id::AdvanceOneFrame));
    EXPECT_EQ(p.state().logicalState(), MediaState::TransportPause);
    // The step taken during play also pauses. One frame of 1/30 s is 200 units at base 6000, so 6
    // s become 36200 units, and advancing the clock no longer changes that.
    EXPECT_EQ(p.rawCurrentTime().units(), 6 * 6000 + 200);
    watch.clock->advanceSeconds(3);
    EXPECT_EQ(p.rawCurrentTime().units(), 6 * 6000 + 200);

    // A cue scans by emulation and its release returns to the pause.
    p.doCommand(command(Id::Cue, {2.0}));
    watch.clock->advanceSeconds(2);
    p.updateScanPosition();
    // The pause stood at 6 + 1/30 s, and 2 s of cue at rate 2.0 add 4 s.
    EXPECT_NEAR(watch.reading(), 6 + 1.0 / 30 + 4, 1e-3);
    p.doCommandReleased(command(Id::Cue));
    EXPECT_EQ(p.state().logicalState(), MediaState::TransportPause);

    // The document's frame rate gives the frame of a step.
    p.updateFrameRate(TimeCode::kRate25);
    // Only the difference is compared, since the cue decides where the step begins. At 25 frames
    // per second one frame is 6000 / 25 = 240 units.
    const qint64 before = p.rawCurrentTime().units();
    p.doCommand(command(Id::RewindOneFrame));
    EXPECT_EQ(p.rawCurrentTime().units(), before - 240);
}

TEST(OfflineProvidersTest, NoneAndUndefinedHaveBaseTimesAndNoCapabilities)
{
    FakeCanvas canvas;
    OfflineNoneProvider none(offlineReference(MediaReference::MethodNone, 30, 30), &canvas);
    UndefinedProvider undefined(nullptr, &canvas);
    // One loop can check both: the start and duration of 30 given to the first provider and the
    // null reference given to the second must lead to the same times.
    for (MediaProvider* p : {static_cast<MediaProvider*>(&none), static_cast<MediaProvider*>(&undefined)}) {
        p->checkLoadProgress();
        EventRecorder events(*p);
        BeepCounter beeps;
        EXPECT_EQ(p->rawEndTime().units(), 2'160'000);
        EXPECT_EQ(p->adjustedStartTime().units(), 0);
        EXPECT_EQ(p->attrs().provider, MediaProvider::UNKNOWN_PROVIDER());
        EXPECT_FALSE(p->attrs().canGetPosition);
        for (qint64 id : {Id::Play, Id::TogglePauseAndPlay, Id::SkipForward, Id::Review, Id::Mute}) {
            p->doCommand(command(id, {2}));
        }
        p->doCommand(command(77));
        EXPECT_EQ(p->state().logicalState(), MediaState::TransportStop);
        EXPECT_TRUE(events.codes.empty());
        // One beep in total is expected for the five commands and id 77 together, and none of them
        // may change the state or send an event.
        EXPECT_EQ(beeps.count, 1);
    }
}

TEST(OfflineProvidersTest, ExtremeParametersSaturateInsteadOfOverflowing)
{
    // Products of values like 1e300 do not fit a 64-bit unit count, and converting such a double
    // to an integer is undefined in C++. The checks below therefore look at sign and range more
    // than at exact positions.
    Stopwatch watch(0, 1e300);
    OfflineStopwatchProvider& p = watch.provider;
    p.doCommand(command(Id::PlayAtCustomRate, {1e300}));
    watch.clock->advanceSeconds(10);
    EXPECT_GT(p.rawCurrentTime().units(), 0);
    p.doCommand(command(Id::SkipForward, {1e300}));
    // The huge skip back is limited to the stopwatch's range, so it lands exactly on 0.
    p.doCommand(command(Id::SkipBack, {1e300}));
    EXPECT_EQ(p.rawCurrentTime().units(), 0);
    p.doCommand(command(Id::Cue, {1e300}));
    watch.clock->advanceSeconds(1);
    p.updateScanPosition();
    p.doCommandReleased(command(Id::Cue));
    p.doCommand(command(Id::PlayBackwardsAtCustomRate, {QStringLiteral("inf")}));
    p.doCommand(command(Id::Review, {QStringLiteral("nan")}));
    watch.clock->advanceSeconds(1);
    p.updateScanPosition();
    p.doCommand(command(Id::Stop));
    EXPECT_GE(p.rawCurrentTime().units(), 0);
    // A nan given as text and an infinite double both read as 0.0, the same value as text that is
    // no number.
    EXPECT_EQ(command(Id::Cue, {QStringLiteral("nan")}).getParamAsNumber(0), 0.0);
    EXPECT_EQ(command(Id::Cue, {std::numeric_limits<double>::infinity()}).getParamAsNumber(0), 0.0);
}
