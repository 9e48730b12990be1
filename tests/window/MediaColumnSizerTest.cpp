/*
 * Checks how a media size typed as a percentage becomes a column width and a window width. The
 * first two tests call the arithmetic directly with tables of cases: percentage to requested
 * pixels, then request and layout to a plan. The last one runs setMediaSize over a host that
 * records what it is asked and updates its own widths, so both the order of calls and the widths
 * they leave can be compared. Its steps share one host, and each starts from the widths the step
 * before left.
 */
#include "window/MediaColumnSizer.h"
#include "window/MediaSizeHost.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Text that gives no finite, positive number asks for 0 pixels, while a finite number that is too
// large is held at kLargestRequest. The last case needs that limit although its number can be
// read: 1e308 per cent of 1000000000 is beyond the range of a double.
TEST(MediaColumnSizerTest, TheRequestIsThePercentageOfTheMediaWidthInWholePixels)
{
    struct Case
    {
        const char* size;
        qint64 mediaWidth;
        qint64 expected;
    };
    const Case cases[] = {
        {"100", 640, 640},
        {"50", 400, 200},
        {"200", 640, 1280},
        {"50", 641, 321}, // 320.5: halves away from zero
        {"33.3", 640, 213},
        {" 75 ", 640, 480},
        {"100", 0, 0}, // media width not known yet
        {"", 640, 0},
        {"large", 640, 0},
        {"-50", 640, 0},
        {"inf", 640, 0},
        {"-inf", 640, 0},
        {"nan", 640, 0},
        {"1e30", 640, MediaColumnSizer::kLargestRequest},
        {"1e308", 1000000000, MediaColumnSizer::kLargestRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(MediaColumnSizer::requestedWidth(QString::fromLatin1(c.size), c.mediaWidth), c.expected);
    }
}

TEST(MediaColumnSizerTest, TheWindowGrowsOntoTheScreenFirstAndTheTranscriptKeepsThreeHundredTwenty)
{
    const QList<QRect> oneScreen{QRect(0, 0, 1600, 1000)};
    const QList<QRect> twoScreens{QRect(0, 0, 1600, 1000), QRect(1600, 0, 1200, 1000)};
    struct Case
    {
        const char* what;
        qint64 requested;
        bool grow;
        qint64 pane;
        qint64 transcript;
        QRect window;
        QList<QRect> screens;
        MediaColumnSizer::Plan expected;
    };
    // The change is the request, raised to at least 240, less the pane's width: 640 - 400 = 240.
    // In the second case the right edge is at 500 + 1000 = 1500 on a screen 1600 wide, so the
    // window takes 100 and the transcript goes from 500 to 360. In the third there is no room and
    // the transcript can give 400 - 320 = 80, so the column ends at 480.
    const Case cases[] = {
        {"room enough: the window grows by the change",
         640,
         true,
         400,
         500,
         QRect(300, 50, 1000, 700),
         oneScreen,
         {1240, 640}},
        {"room for 100: the transcript gives up 140",
         640,
         true,
         400,
         500,
         QRect(500, 50, 1000, 700),
         oneScreen,
         {1100, 640}},
        {"no room: the transcript stops at 320",
         640,
         true,
         400,
         400,
         QRect(600, 50, 1000, 700),
         oneScreen,
         {1000, 480}},
        {"smaller: the window shrinks by the same amount",
         300,
         true,
         400,
         500,
         QRect(300, 50, 1000, 700),
         oneScreen,
         {900, 300}},
        {"below the minimum column", 200, true, 400, 500, QRect(300, 50, 1000, 700), oneScreen, {840, 240}},
        {"right edge off every screen: no growth",
         640,
         true,
         400,
         500,
         QRect(3000, 50, 1000, 700),
         oneScreen,
         {1000, 580}},
        {"the right edge on a second screen",
         640,
         true,
         400,
         500,
         QRect(1000, 50, 1000, 700),
         twoScreens,
         {1240, 640}},
        {"without growing the window",
         640,
         false,
         400,
         500,
         QRect(300, 50, 1000, 700),
         oneScreen,
         {1000, 580}},
        {"without growing, enough to spare",
         500,
         false,
         400,
         500,
         QRect(300, 50, 1000, 700),
         oneScreen,
         {1000, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MediaColumnSizer::Plan plan = MediaColumnSizer::planColumn(
            c.requested, c.grow, MediaColumnSizer::Layout{c.pane, c.transcript, c.window, c.screens});
        EXPECT_EQ(plan.windowWidth, c.expected.windowWidth);
        EXPECT_EQ(plan.columnWidth, c.expected.columnWidth);
    }
    EXPECT_EQ(MediaColumnSizer::leftColumnWidth(405), 400);
}

// A window whose splitter and pane follow every move at once, recording what was asked of it.
class RecordingHost : public MediaSizeHost
{
public:
    qint64 naturalMediaWidth() const override { return media; }
    qint64 mediaPaneWidth() const override { return pane; }
    qint64 transcriptWidth() const override { return transcript; }
    QRect windowBounds() const override { return window; }
    QList<QRect> screenGeometries() const override { return {QRect(0, 0, 1600, 1000)}; }
    // The transcript is changed before the new width is stored, since the difference needs the old
    // one: going from 1000 to 1240 adds 240.
    void setWindowWidth(qint64 width) override
    {
        calls << QStringLiteral("window %1").arg(width);
        // The transcript follows the window's right edge.
        transcript += width - window.width();
        window.setWidth(static_cast<int>(width));
    }
    // A positive distance widens the pane at the transcript's cost, so their sum stays the same.
    void moveSplitter(qint64 distance) override
    {
        calls << QStringLiteral("splitter %1").arg(distance);
        pane += distance;
        transcript -= distance;
    }
    bool splitterDisablesLiveDrag() const override { return noLiveDrag; }
    void adjustLeftColumn() override { calls << QStringLiteral("adjust"); }
    void requestRedraw() override { calls << QStringLiteral("redraw"); }

    qint64 media = 640;
    qint64 pane = 400;
    qint64 transcript = 500;
    QRect window{300, 50, 1000, 700};
    bool noLiveDrag = false;
    QStringList calls;
};

TEST(MediaColumnSizerTest, SetSizeResizesTheWindowThenMovesTheSplitter)
{
    // The request is 640 against a pane of 400, and the right edge at 1300 leaves 300 pixels of
    // screen. So the window takes the whole 240: the transcript grows to 740 with it and goes back
    // to 500 with the splitter.
    RecordingHost host;
    MediaColumnSizer::setMediaSize(host, QStringLiteral("100"));
    EXPECT_EQ(host.calls, (QStringList{"window 1240", "splitter 240", "redraw"}));
    EXPECT_EQ(host.pane, 640);
    EXPECT_EQ(host.transcript, 500);

    // Asking for the width it has moves nothing but still fits the pane.
    host.calls.clear();
    MediaColumnSizer::setMediaSize(host, QStringLiteral("100"));
    EXPECT_EQ(host.calls, (QStringList{"adjust", "redraw"}));

    // A splitter that does not drag live leaves the pane to be fitted by hand.
    host.calls.clear();
    host.noLiveDrag = true;
    // Half of 640 is 320, which is 320 less than the pane has, so the window goes from 1240 to
    // 920.
    MediaColumnSizer::setMediaSize(host, QStringLiteral("50"));
    EXPECT_EQ(host.calls, (QStringList{"window 920", "splitter -320", "adjust", "redraw"}));
    EXPECT_EQ(host.pane, 320);

    // Nonsense gives the smallest column.
    host.calls.clear();
    host.noLiveDrag = false;
    MediaColumnSizer::setMediaSize(host, QStringLiteral("nan"));
    EXPECT_EQ(host.pane, MediaColumnSizer::kMinimumColumnWidth);
}

} // namespace
