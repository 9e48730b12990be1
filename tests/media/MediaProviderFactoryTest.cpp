/*
 * Checks which provider class the factory returns for a media reference, and which listener hears
 * a provider's events. A reference goes in with a canvas and sometimes a creation callback; the
 * class that comes out is read with dynamic_cast, so a null result also fails a positive check.
 * The subscription test skips the factory and sets two fake providers on one clock, so that only
 * the sender tells their events apart.
 */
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
    // The method name is matched without regard to case, so "clock" and "CLOCK" give the same
    // class. An unknown method, an undefined reference and a null pointer each still yield a
    // provider, the undefined one.
    EXPECT_NE(dynamic_cast<OfflineClockProvider*>(make(offline("clock")).get()), nullptr);
    EXPECT_NE(dynamic_cast<OfflineClockProvider*>(make(offline("CLOCK")).get()), nullptr);
    EXPECT_NE(dynamic_cast<OfflineStopwatchProvider*>(make(offline("Stopwatch")).get()), nullptr);
    EXPECT_NE(dynamic_cast<OfflineNoneProvider*>(make(offline("none")).get()), nullptr);
    EXPECT_NE(dynamic_cast<UndefinedProvider*>(make(offline("sundial")).get()), nullptr);
    EXPECT_NE(dynamic_cast<UndefinedProvider*>(make(undefinedReference()).get()), nullptr);
    EXPECT_NE(dynamic_cast<UndefinedProvider*>(make(nullptr).get()), nullptr);

    auto url = std::make_shared<MediaReference>(
        MediaReference::newURLReference(QStringLiteral("https://example.org/a.mp4"), std::nullopt));
    // Without a creation callback the factory has nothing to build URL media with and returns
    // null.
    EXPECT_EQ(make(url), nullptr);
    bool asked = false;
    auto clock = std::make_shared<FakeMediaClock>();
    const auto provider =
        MediaProviderFactory::createProvider(url, &canvas, [&](std::shared_ptr<MediaReference> m) {
            // Compares shared pointers, so the callback must be handed the very same reference and
            // not an equal copy.
            asked = m == url;
            return std::make_unique<FakeProvider>(clock);
        });
    EXPECT_TRUE(asked);
    EXPECT_NE(dynamic_cast<FakeProvider*>(provider.get()), nullptr);
}

// The media pane takes its provider from the factory, so the factory answers for every type the
// pane meets: a recording gets none, and media of no known kind plays as undefined without the
// pane's reference being changed.
TEST(MediaProviderFactoryTest, ARecordingHasNoProviderAndOtherTypesPlayAsUndefinedOnACopy)
{
    FakeCanvas canvas;
    for (const char* type : {"recording", "RECORDING"}) {
        auto recording = undefinedReference();
        recording->type = QString::fromLatin1(type);
        EXPECT_EQ(MediaProviderFactory::createProvider(recording, &canvas), nullptr) << type;
    }
    auto tape = undefinedReference();
    tape->type = QStringLiteral("tape");
    for (const auto& media : {offlineReference(QStringLiteral("sundial")), tape}) {
        const QString before = media->type;
        const auto provider = MediaProviderFactory::createProvider(media, &canvas);
        ASSERT_NE(dynamic_cast<UndefinedProvider*>(provider.get()), nullptr) << before.toStdString();
        EXPECT_EQ(media->type, before);
        ASSERT_NE(provider->getMedia(), nullptr);
        // The provider must hold another object than the caller's, because rewriting the type to
        // undefined in place would change the reference the caller still uses.
        EXPECT_NE(provider->getMedia(), media);
        EXPECT_EQ(provider->getMedia()->type, MediaReference::TypeUndefined);
    }
}

TEST(MediaProviderFactoryTest, SubscriptionHearsItsOwnProviderOnly)
{
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider mine(clock);
    FakeProvider other(clock);
    std::vector<qint64> heard;
    {
        // The inner scope ends the subscription before the Pause below, so a code from that
        // command would show up as an extra entry.
        MediaProviderSubscription subscription(mine, [&](qint64 code) { heard.push_back(code); });
        mine.checkLoadProgress();
        other.checkLoadProgress();
        mine.doCommand(command(RemoteCommandIds::Play));
        mine.setPlayRate(2.0);
    }
    mine.doCommand(command(RemoteCommandIds::Pause));
    // The leading 1 and 2 are the load change and the loaded event of mine; the rest come from
    // Play and the rate change. Had other been heard, a second 1 and 2 would follow the first
    // pair.
    EXPECT_EQ(heard, (std::vector<qint64>{1, 2, 21, 21, 22}));
}
