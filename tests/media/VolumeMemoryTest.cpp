/*
 * Checks how a provider limits its volume, mutes, and chooses the volume that comes back when
 * muting ends. The tests either write the medium's own volume directly or go through setVolume and
 * the volume commands, then compare what the provider reports. The fake clock takes part, because
 * a volume must stand for a while before it is remembered. Until then a new provider restores 100.
 */
#include "MediaTestSupport.h"

#include "media/RemoteCommandIds.h"

#include <gtest/gtest.h>

#include <limits>

namespace Id = RemoteCommandIds;

namespace {

// The clock is declared first because members are initialised in order of declaration and the
// provider is built from it.
struct Fixture
{
    Fixture() : clock(std::make_shared<FakeMediaClock>()), provider(clock) { provider.checkLoadProgress(); }
    std::shared_ptr<FakeMediaClock> clock;
    FakeProvider provider;
};

} // namespace

TEST(VolumeMemoryTest, SetVolumeClampsAndMutesAtZero)
{
    Fixture f;
    f.provider.setVolume(150, true);
    EXPECT_EQ(f.provider.mediaVolume, 100);
    EXPECT_FALSE(f.provider.isMuted());
    f.provider.setVolume(-5, true);
    EXPECT_EQ(f.provider.mediaVolume, 0);
    EXPECT_TRUE(f.provider.isMuted());
    EXPECT_EQ(f.provider.getVolume(), 0);
}

// Sixty ticks make one second. In the first row 40 stands for 120 ticks and is remembered, while
// 30, 20 and 10 last 10 ticks each and are passed over.
TEST(VolumeMemoryTest, OnlyAVolumeThatStoodForASecondIsRestored)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<qint64, qint64>> slider; // volume, then ticks until the next
        qint64 restored;
    };
    const Row rows[] = {
        {"40 stood for two seconds, then dragged to 0",
         {{40, 120}, {30, 10}, {20, 10}, {10, 10}, {0, 0}},
         40},
        {"40 and within a second 0", {{40, 30}, {0, 0}}, 100},
        {"60 stood, then 40 briefly, then 0", {{60, 90}, {40, 20}, {0, 0}}, 60},
        {"70 stood and the slider left there", {{70, 61}}, 70},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        for (const auto& [volume, ticks] : row.slider) {
            f.provider.setVolume(volume, true);
            f.clock->advanceTicks(ticks);
        }
        // In the last row nothing is set after 70, so this read itself must accept a volume that
        // has stood for 61 ticks.
        EXPECT_EQ(f.provider.unmutedVolume(), row.restored);
        // Rows that end at 0 are muted already, and another toggle would unmute them.
        if (!f.provider.isMuted()) {
            f.provider.toggleMute();
        }
        EXPECT_TRUE(f.provider.isMuted());
        f.provider.toggleMute();
        EXPECT_FALSE(f.provider.isMuted());
        EXPECT_EQ(f.provider.getVolume(), row.restored);
    }
}

TEST(VolumeMemoryTest, ToggleMuteRemembersTheAudibleVolume)
{
    Fixture f;
    // Written past setVolume, so toggleMute has to take the 70 from the medium.
    f.provider.mediaVolume = 70;
    f.provider.toggleMute();
    EXPECT_TRUE(f.provider.isMuted());
    EXPECT_EQ(f.provider.mediaVolume, 0);
    f.provider.toggleMute();
    EXPECT_EQ(f.provider.mediaVolume, 70);

    // Not muted but silent: the confirmed volume stays and comes back.
    Fixture g;
    g.provider.mediaVolume = 0;
    g.provider.toggleMute();
    EXPECT_TRUE(g.provider.isMuted());
    g.provider.toggleMute();
    EXPECT_EQ(g.provider.mediaVolume, 100);

    // While muted the volume reads 0 whatever the medium says.
    Fixture h;
    h.provider.toggleMute();
    h.provider.mediaVolume = 55;
    EXPECT_EQ(h.provider.getVolume(), 0);
}

TEST(VolumeMemoryTest, VolumeCommandsGoThroughTheMuteMemory)
{
    Fixture f;
    f.provider.mediaVolume = 80;
    f.provider.doCommand(command(Id::Mute));
    EXPECT_EQ(f.provider.getVolume(), 0);
    // Raising the volume while muted unmutes: what is shown is what is heard.
    f.provider.doCommand(command(Id::ChangeVolume, {10}));
    EXPECT_FALSE(f.provider.isMuted());
    EXPECT_EQ(f.provider.mediaVolume, 10);
    EXPECT_EQ(f.provider.getVolume(), 10);
    // Fractions are cut off, not rounded: 45.9 gives 45.
    f.provider.doCommand(command(Id::SetVolume, {45.9}));
    EXPECT_EQ(f.provider.getVolume(), 45);
    f.provider.doCommand(command(Id::SetVolume, {500}));
    EXPECT_EQ(f.provider.getVolume(), 100);
    // 100 - 250 is held at 0, and reaching 0 mutes.
    f.provider.doCommand(command(Id::ChangeVolume, {-250}));
    EXPECT_TRUE(f.provider.isMuted());
    EXPECT_EQ(f.provider.mediaVolume, 0);
    // Not a number has no volume to clamp to, so the level stays at 0.
    f.provider.doCommand(command(Id::SetVolume, {std::numeric_limits<double>::quiet_NaN()}));
    EXPECT_EQ(f.provider.mediaVolume, 0);

    // Without sound the commands do nothing.
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider silent(clock, FakeProvider::Capabilities{true, false, true, 1.0});
    silent.checkLoadProgress();
    silent.mediaVolume = 30;
    silent.doCommand(command(Id::SetVolume, {90}));
    silent.doCommand(command(Id::Mute));
    EXPECT_EQ(silent.mediaVolume, 30);
    EXPECT_FALSE(silent.isMuted());
}
