/*
 * Checks the splitter beside the media column: the grip marks it paints and the settings it is
 * given. The painting test draws on a white image and reads single pixels back, and the other test
 * configures a real SmartSplitter and reads its fields.
 */
#include "window/MediaColumnSplitter.h"
#include "controls/SmartSplitter.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(MediaColumnSplitterTest, TheGripsAreThreeGroupsOfThreeLines)
{
    struct Case
    {
        int height;
        int bottom; // first row of the bottom group
        int middle; // first row of the middle group
    };
    // The bottom group starts 16 rows above the lower edge and the middle one at height / 2 - 6 in
    // whole numbers: 671 gives 655 and 335 - 6 = 329.
    const Case cases[] = {{200, 184, 94}, {671, 655, 329}, {101, 85, 44}};
    const QColor grip(0x55, 0x55, 0x55);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        QImage picture(9, c.height, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter g(&picture);
            MediaColumnSplitter::paintGrips(g, c.height);
        }
        // Each line covers 13 rows, top to top + 12, so the rows just outside must still be white.
        for (const int top : {4, c.middle, c.bottom}) {
            for (const int x : {0, 3, 6}) {
                EXPECT_EQ(picture.pixelColor(x, top), grip) << x << "," << top;
                EXPECT_EQ(picture.pixelColor(x, top + 12), grip) << x << "," << top + 12;
                EXPECT_EQ(picture.pixelColor(x + 1, top + 6), QColor(Qt::white)) << x + 1;
            }
            EXPECT_EQ(picture.pixelColor(0, top - 1), QColor(Qt::white)) << top - 1;
            EXPECT_EQ(picture.pixelColor(0, top + 13), QColor(Qt::white)) << top + 13;
        }
    }
}

TEST(MediaColumnSplitterTest, TheSplitterGetsItsLimitsGreysAndAttachedControls)
{
    // The window is declared first and so destroyed last: its children on the stack are gone
    // before it could delete them.
    QWidget window;
    window.resize(1000, 700);
    SmartSplitter splitter(&window);
    QWidget toolbar(&window);
    QWidget transcript(&window);
    MediaColumnSplitter::configure(splitter, &toolbar, &transcript);
    EXPECT_EQ(splitter.MinLimit, 245);
    EXPECT_EQ(splitter.MaxLimit, 240);
    EXPECT_EQ(splitter.handleCount, 0); // no built-in handle
    ASSERT_EQ(splitter.attachedControl.size(), 2);
    EXPECT_EQ(splitter.attachedControl[0], &toolbar);
    EXPECT_EQ(splitter.attachedControl[1], &transcript);
    EXPECT_EQ(splitter.colorLight, QColor::fromHsvF(0, 0, 0.58));
    EXPECT_EQ(splitter.colorLight.red(), 148);
    EXPECT_EQ(splitter.colorMedium, QColor::fromHsvF(0, 0, 0.5));
    EXPECT_EQ(splitter.colorDark, QColor::fromHsvF(0, 0, 0.42));
    EXPECT_EQ(splitter.colorLightDisabled, QColor::fromHsvF(0, 0, 0.63));
    EXPECT_EQ(splitter.colorMediumDisabled, QColor::fromHsvF(0, 0, 0.55));
    EXPECT_EQ(splitter.colorDarkDisabled, QColor::fromHsvF(0, 0, 0.5));
}

} // namespace
