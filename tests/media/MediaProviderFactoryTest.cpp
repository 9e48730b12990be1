#include "MediaTestSupport.h"

#include "media/MediaProviderFactory.h"
#include "media/MediaProviderSubscription.h"
#include "media/OfflineClockProvider.h"
#include "media/OfflineNoneProvider.h"
#include "media/OfflineStopwatchProvider.h"
#include "media/RemoteCommandIds.h"
#include "media/UndefinedProvider.h"

#include <gtest/gtest.h>

TEST(MediaProviderFactoryTest, PicksTheProviderByTypeAndMethod)
{
    FakeCanvas canvas;
    auto offline = [](const char* method) { return offlineReference(QString::fromLatin1(method)); };
    auto make = [&](std::shared_ptr<MediaReference> media) {
        return MediaProviderFactory::createProvider(std::move(media), &canvas);
    };
    EXPECT_NE(dynamic_cast<OfflineClockProvider*>(make(offline("clock")).get()), nullptr);
    EXPECT_NE(dynamic_cast<OfflineClockProvider*>(make(offline("CLOCK")).get()), nullptr);
    EXPECT_NE(dynamic_cast<OfflineStopwatchProvider*>(make(offline("Stopwatch")).get()), nullptr);
    EXPECT_NE(dynamic_cast<OfflineNoneProvider*>(make(offline("none")).get()), nullptr);
    EXPECT_NE(dynamic_cast<UndefinedProvider*>(make(offline("sundial")).get()), nullptr);
    EXPECT_NE(dynamic_cast<UndefinedProvider*>(make(undefinedReference()).get()), nullptr);
    EXPECT_NE(dynamic_cast<UndefinedProvider*>(make(nullptr).get()), nullptr);

    auto url = std::make_shared<MediaReference>(
        MediaReference::newURLReference(QStringLiteral("https://example.org/a.mp4"), std::nullopt));
    EXPECT_EQ(make(url), nullptr);
    bool asked = false;
    auto clock = std::make_shared<FakeMediaClock>();
    const auto provider =
        MediaProviderFactory::createProvider(url, &canvas, [&](std::shared_ptr<MediaReference> m) {
            asked = m == url;
            return std::make_unique<FakeProvider>(clock);
        });
    EXPECT_TRUE(asked);
    EXPECT_NE(dynamic_cast<FakeProvider*>(provider.get()), nullptr);
}

TEST(MediaProviderFactoryTest, SubscriptionHearsItsOwnProviderOnly)
{
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider mine(clock);
    FakeProvider other(clock);
    std::vector<qint64> heard;
    {
        MediaProviderSubscription subscription(mine, [&](qint64 code) { heard.push_back(code); });
        mine.checkLoadProgress();
        other.checkLoadProgress();
        mine.doCommand(command(RemoteCommandIds::Play));
        mine.setPlayRate(2.0);
    }
    mine.doCommand(command(RemoteCommandIds::Pause));
    EXPECT_EQ(heard, (std::vector<qint64>{1, 2, 21, 21, 22}));
}
