/*
 * Tests the media time bar, from its static rate, text and volume rules to layout, throttling,
 * hover panels and painted text. Where playback is needed, a test gives one fake clock to both the
 * provider and the bar, then hands the provider to the bar through providerEvent. The throttle
 * test advances that clock and calls throttleTick by hand, so it never waits for real time. Tests
 * of positions size the bar before calling resizeControls, because the places of the controls
 * follow from that size.
 */
#include "mediapane/MediaTimeBar.h"
#include "mediapane/PaintedCanvas.h"

#include "MediaTestSupport.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Counts the rates that reach the provider.
class RateCountingProvider : public FakeProvider
{
public:
    using FakeProvider::FakeProvider;
    void setPlayRate(double rate) override
    {
        // Recorded before being passed on, repeats included, so the length of the list tells how
        // many changes got through the throttle.
        rates.push_back(rate);
        FakeProvider::setPlayRate(rate);
    }
    std::vector<double> rates;
};

} // namespace

TEST(PlayRateSteps, FollowTheGridOfEachBand)
{
    // Steps are 0.1 up to 2, 0.2 up to 3, 0.5 up to 5 and 1 up to 10. On a border the direction
    // picks the band: 2.0 goes up by 0.2 but down by 0.1. A rate off the grid counts as its
    // nearest grid value, so 4.9 acts as 5.0 and gives 5.5 or 4.5. Results stay between 0.1 and
    // 10, so three steps from 9.0 end at 10.0.
    const struct
    {
        double from;
        qint64 steps;
        double to;
    } cases[] = {
        {4.9, 1, 5.5}, {4.9, -1, 4.5}, {2.0, 1, 2.2},  {2.0, -1, 1.9}, {3.0, 1, 3.5}, {3.0, -1, 2.8},
        {5.0, 1, 6.0}, {5.0, -1, 4.5}, {9.0, 3, 10.0}, {0.1, -1, 0.1}, {1.0, 1, 1.1}, {10.0, -1, 9.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MediaTimeBar::steppedRate(c.from, c.steps), c.to, 1e-9) << c.from << " " << c.steps;
}

TEST(PlayRateSteps, TextDropsAZeroTenth)
{
    EXPECT_EQ(MediaTimeBar::rateToString(1.0), QStringLiteral("1"));
    EXPECT_EQ(MediaTimeBar::rateToString(10.0), QStringLiteral("10"));
    EXPECT_EQ(MediaTimeBar::rateToString(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(MediaTimeBar::rateToString(2.2), QStringLiteral("2.2"));
}

TEST(VolumeLevel, RowsByLevel)
{
    // Both sides of each border: 0 alone gives row 3, 1 to 34 row 2, 35 to 69 row 1, and 70
    // upwards row 0.
    const qint64 levels[] = {0, 1, 34, 35, 69, 70, 100};
    const int rows[] = {3, 2, 2, 1, 1, 0, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(MediaTimeBar::volumeRow(levels[i]), rows[i]) << levels[i];
}

TEST(TimeBarLayout, PanelsAdjoinTheirButtons)
{
    MediaTimeBar bar;
    bar.resize(240, 36);
    bar.resizeControls();
    EXPECT_EQ(bar.volumeButton()->geometry(), QRect(4, 5, 26, 26));
    // The panel starts where its button ends, 4 + 26 = 30; on the other side the rate panel ends
    // at 70 + 140 = 210, where the rate button starts.
    EXPECT_EQ(bar.volumeExtras()->geometry(), QRect(30, -1, 68, 36));
    EXPECT_EQ(bar.rateButton()->geometry(), QRect(210, 3, 30, 30));
    EXPECT_EQ(bar.rateExtras()->geometry(), QRect(70, 0, 140, 36));
    const QLabel* display = bar.timeDisplay();
    EXPECT_EQ(display->x(), (240 - display->width()) / 2);
}

TEST(TimeBarThrottle, FirstRateAtOnceTheNextAfterThreeHundredMilliseconds)
{
    auto clock = std::make_shared<FakeMediaClock>();
    RateCountingProvider provider(clock);
    provider.checkLoadProgress();
    MediaTimeBar bar;
    bar.setClock(clock);
    bar.providerEvent(provider, 1);
    bar.adjustRate(1);
    EXPECT_EQ(provider.rates, (std::vector<double>{1.1}));
    clock->advanceSeconds(0.1);
    bar.adjustRate(1);
    // Only 0.1 s after the first change, so 1.2 is held back instead of sent.
    EXPECT_TRUE(bar.waitingToChangeRate());
    // A step while a rate waits starts from the waiting rate.
    bar.adjustRate(1);
    EXPECT_NEAR(bar.getPromisedRate(), 1.3, 1e-9);
    clock->advanceSeconds(0.15);
    bar.throttleTick();
    // 0.25 s have passed since the first change, still short of 0.3, so the tick sends nothing;
    // the next one comes at 0.35 s.
    EXPECT_EQ(provider.rates.size(), 1u);
    clock->advanceSeconds(0.1);
    bar.throttleTick();
    ASSERT_EQ(provider.rates.size(), 2u);
    EXPECT_NEAR(provider.rates[1], 1.3, 1e-9);
    EXPECT_TRUE(bar.throttleTimerRunning());
    // The timer outlives the send by one tick, and stops once a tick finds no rate waiting.
    bar.throttleTick();
    EXPECT_FALSE(bar.throttleTimerRunning());
}

TEST(TimeBarThrottle, WithoutProviderNothingChanges)
{
    MediaTimeBar bar;
    bar.setRate(2.0);
    EXPECT_FALSE(bar.waitingToChangeRate());
    EXPECT_DOUBLE_EQ(bar.getPromisedRate(), 1.0);
}

TEST(TimeBarVisibility, PanelsWinOverTheDisplayWithHysteresis)
{
    MediaTimeBar bar;
    bar.resize(240, 36);
    bar.show();
    bar.resizeControls();
    QLabel* display = bar.timeDisplay();
    // Set after resizeControls, which would place the display itself. It now covers x 65 to 174,
    // so 64 lies just left of it and 176 just right.
    display->setGeometry(65, 0, 110, 36);
    bar.updateVisibleControls(true, 64);
    EXPECT_TRUE(bar.volumeExtras()->isVisible());
    EXPECT_FALSE(display->isVisible());
    // Already over the display's range, yet the open panel stays until the pointer leaves its own
    // area, which ends at 30 + 68 = 98.
    bar.updateVisibleControls(true, 97);
    EXPECT_TRUE(bar.volumeExtras()->isVisible());
    bar.updateVisibleControls(true, 98);
    EXPECT_FALSE(bar.volumeExtras()->isVisible());
    EXPECT_TRUE(display->isVisible());
    bar.updateVisibleControls(true, 176);
    EXPECT_TRUE(bar.rateExtras()->isVisible());
    EXPECT_FALSE(display->isVisible());
    bar.updateVisibleControls(true, 71);
    EXPECT_TRUE(bar.rateExtras()->isVisible());
    bar.updateVisibleControls(true, 70);
    EXPECT_FALSE(bar.rateExtras()->isVisible());
    bar.updateVisibleControls(false, 0);
    EXPECT_TRUE(display->isVisible());
    EXPECT_FALSE(bar.volumeExtras()->isVisible());
}

// The rate the button shows fits its 30 pixels whole, whatever the rate: the text touches no edge.
TEST(TimeBarPicture, TheRateTextFitsItsButton)
{
    auto clock = std::make_shared<FakeMediaClock>();
    FakeProvider provider(clock);
    provider.checkLoadProgress();
    MediaTimeBar bar;
    bar.setClock(clock);
    bar.resize(240, 36);
    bar.resizeControls();
    bar.providerEvent(provider, 1);
    for (const double rate : {0.7, 1.0, 1.3, 2.5, 10.0, 0.1}) {
        SCOPED_TRACE(rate);
        provider.setPlayRate(rate);
        QImage picture(bar.rateButton()->size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        bar.rateButton()->render(&picture);
        // An empty box to start with: if no dark pixel is found, right stays -1 and the assertion
        // below stops the test before the edge checks.
        int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qGray(picture.pixel(x, y)) < 220) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(right, 0) << "no text drawn";
        EXPECT_GT(left, 0);
        EXPECT_LT(right, picture.width() - 1);
        EXPECT_GT(top, 0);
        EXPECT_LT(bottom, picture.height() - 1);
        EXPECT_LE(std::abs((left + right) / 2 - picture.width() / 2), 2);
    }
}
