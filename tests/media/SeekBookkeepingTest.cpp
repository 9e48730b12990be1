#include "MediaTestSupport.h"

#include "core/Globals.h"
#include "media/RemoteCommandIds.h"

#include <gtest/gtest.h>

namespace Id = RemoteCommandIds;

namespace {

struct Fixture
{
    Fixture() : clock(std::make_shared<FakeMediaClock>()), provider(clock), events(provider)
    {
        provider.checkLoadProgress();
        provider.asynchronousSeeks = true;
        provider.setPosition(30);
        events.codes.clear();
    }
    std::shared_ptr<FakeMediaClock> clock;
    FakeProvider provider;
    EventRecorder events;
};

} // namespace

TEST(SeekBookkeepingTest, ASeekAskedDuringAnotherRunsWhenItCompletesAndTheLatestWins)
{
    Fixture f;
    f.provider.doCommand(command(Id::SkipBack, {5}));
    EXPECT_TRUE(f.provider.seekInProgress());
    EXPECT_EQ(f.provider.issuedSeeks, std::vector<double>{25});

    // Two more skips while the first runs: both counted as dropped, only the last one is kept.
    f.provider.doCommand(command(Id::SkipBack, {5}));
    f.provider.setRawCurrentTime(TimeCode::fromSeconds(12));
    EXPECT_EQ(f.events.seekMessages, QStringList({"seek.dropped", "seek.dropped"}));
    ASSERT_TRUE(f.provider.pendingSeek().has_value());
    EXPECT_DOUBLE_EQ(f.provider.pendingSeek()->getSeconds(), 12.0);

    f.clock->advanceSeconds(0.25);
    f.provider.completeSeek(true);
    EXPECT_EQ(f.events.seekMessages, QStringList({"seek.dropped", "seek.dropped", "seek.completed"}));
    EXPECT_EQ(f.provider.issuedSeeks, (std::vector<double>{25, 12}));
    EXPECT_TRUE(f.provider.seekInProgress());
    EXPECT_FALSE(f.provider.pendingSeek().has_value());

    f.provider.completeSeek(true);
    EXPECT_FALSE(f.provider.seekInProgress());
    EXPECT_DOUBLE_EQ(f.provider.position(), 12.0);
    // A seek after the completion runs at once.
    f.provider.setRawCurrentTime(TimeCode::fromSeconds(40));
    EXPECT_EQ(f.provider.issuedSeeks.back(), 40);
}

TEST(SeekBookkeepingTest, CompletionReportsItsDurationAndAnUnfinishedSeekAsDropped)
{
    Fixture f;
    double seconds = -1;
    struct Listener : ZDK_Listener
    {
        double* seconds;
        void handleMessage(const ZDK_MessagePtr& m) override { *seconds = m->getParam(1).toDouble(); }
    } listener;
    listener.seconds = &seconds;
    Globals::broadcaster().addTypeListener(&listener, nullptr, QStringLiteral("seek.completed"));
    f.provider.setRawCurrentTime(TimeCode::fromSeconds(5));
    f.clock->advanceSeconds(0.5);
    f.provider.completeSeek(false);
    Globals::broadcaster().removeListener(&listener);
    EXPECT_EQ(f.events.seekMessages, QStringList({"seek.dropped", "seek.completed"}));
    EXPECT_DOUBLE_EQ(seconds, 0.5);
    EXPECT_FALSE(f.provider.seekInProgress());
}

TEST(SeekBookkeepingTest, FailureAndTeardownForgetRunningSeeks)
{
    {
        Fixture f;
        f.provider.setRawCurrentTime(TimeCode::fromSeconds(5));
        f.provider.setRawCurrentTime(TimeCode::fromSeconds(6));
        f.provider.setLoadState(MediaProvider::LoadStateFailed);
        EXPECT_FALSE(f.provider.seekInProgress());
        EXPECT_FALSE(f.provider.pendingSeek().has_value());
        // The next seek is not held up by one that will never complete.
        f.provider.setRawCurrentTime(TimeCode::fromSeconds(7));
        EXPECT_EQ(f.provider.issuedSeeks.back(), 7);
    }
    {
        Fixture f;
        f.provider.setRawCurrentTime(TimeCode::fromSeconds(5));
        f.provider.setRawCurrentTime(TimeCode::fromSeconds(6));
        f.provider.prepareForRelease();
        EXPECT_FALSE(f.provider.seekInProgress());
        EXPECT_FALSE(f.provider.pendingSeek().has_value());
        // A completion that still arrives afterwards reports nothing it should not.
        f.events.seekMessages.clear();
        f.provider.completeSeek(true);
        EXPECT_TRUE(f.events.seekMessages.isEmpty());
        EXPECT_EQ(f.provider.issuedSeeks.size(), 1u);
    }
}

TEST(SeekBookkeepingTest, AnEmulatedScanAsksOneSeekPerStepAndEndsOnTheLatest)
{
    Fixture f;
    f.provider.doCommand(command(Id::FastForward));
    for (int i = 0; i < 4; ++i) {
        f.clock->advanceSeconds(0.25);
        f.provider.updateScanPosition();
    }
    // The first step is issued, the three later ones replace each other while it runs.
    EXPECT_EQ(f.provider.issuedSeeks.size(), 1u);
    f.provider.completeSeek(true);
    f.provider.completeSeek(true);
    EXPECT_DOUBLE_EQ(f.provider.position(), 33.0);
    EXPECT_EQ(f.events.seekMessages.count("seek.dropped"), 3);
}

TEST(SeekBookkeepingTest, TheTransportWorksFromTheTargetOfAnOutstandingSeek)
{
    {
        // Play at the end seeks to the start; the old reading must not stop it.
        Fixture f;
        f.provider.setPosition(60);
        f.provider.doCommand(command(Id::Play));
        EXPECT_EQ(f.provider.state().logicalState(), MediaState::TransportPlayForward);
        EXPECT_DOUBLE_EQ(f.provider.position(), 60.0);
        f.provider.completeSeek(true);
        EXPECT_EQ(f.provider.state().logicalState(), MediaState::TransportPlayForward);
        EXPECT_NEAR(f.provider.position(), 0.0, 1e-9);
    }
    {
        // Quick skips add up.
        Fixture f;
        f.provider.doCommand(command(Id::SkipBack, {5}));
        f.provider.doCommand(command(Id::SkipBack, {5}));
        f.provider.doCommand(command(Id::SkipBack, {5}));
        f.provider.completeSeek(true);
        f.provider.completeSeek(true);
        EXPECT_DOUBLE_EQ(f.provider.position(), 15.0);
        EXPECT_FALSE(f.provider.seekInProgress());
    }
    {
        // Jump to end while paused stays paused at the end once the seek lands.
        Fixture f;
        f.provider.doCommand(command(Id::Pause));
        f.provider.doCommand(command(Id::JumpToEnd));
        f.provider.completeSeek(true);
        EXPECT_EQ(f.provider.state().logicalState(), MediaState::TransportPause);
        EXPECT_DOUBLE_EQ(f.provider.position(), 60.0);
    }
}

TEST(SeekBookkeepingTest, PlayTakenUpFromAScanNeverGoesBackForTheSeekThatWaited)
{
    // A scan held three ticks while its first seek runs leaves the latest target waiting. Play
    // that takes over goes on from the running seek when the waiting one lies behind it; one
    // that lies ahead, and any the pause after a scan waits for, still goes out.
    struct Case
    {
        const char* what;
        qint64 held;
        qint64 before; // the command in force before the scan: Play or Pause
        std::vector<double> seeks;
        double lands;
    };
    const Case cases[] = {
        {"Review released into play", Id::Review, Id::Play, {29.5}, 29.5},
        {"Cue released into play", Id::Cue, Id::Play, {30.5, 31.5}, 31.5},
        {"Review released into a pause", Id::Review, Id::Pause, {29.5, 28.5}, 28.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.provider.doCommand(RemoteCommand(c.before));
        const RemoteCommand held = command(c.held, {2.0});
        f.provider.doCommand(held);
        for (int tick = 0; tick < 3; ++tick) {
            f.clock->advanceSeconds(0.25);
            f.provider.updateScanPosition();
        }
        ASSERT_TRUE(f.provider.pendingSeek().has_value());
        f.provider.doCommandReleased(held);
        EXPECT_EQ(f.provider.state().logicalState(),
                  c.before == Id::Play ? MediaState::TransportPlayForward : MediaState::TransportPause);
        while (f.provider.seekInProgress())
            f.provider.completeSeek(true);
        EXPECT_EQ(f.provider.issuedSeeks, c.seeks);
        EXPECT_DOUBLE_EQ(f.provider.position(), c.lands);
    }
}
