/*
 * Checks the free functions that cut tiles out of a picture grid, convert sizes to device pixels
 * and turn edge values into rectangles. The drawing test paints onto an image with a known
 * background and compares every pixel, so paint outside the destination fails as surely as a wrong
 * tile. The remaining tests compare returned values, mostly at points where rounding, empty grids
 * or reversed edges matter.
 */
#include "ButtonPictures.h"

#include "controls/Graphic_Utilities.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace buttonpictures;
namespace G = Graphic_Utilities;

TEST(GraphicUtilities, TileSourceRectangleIsFractionalAndCountsFromZero)
{
    // The numbers after the size are rows, columns, row and column. A height of 70 in 4 rows gives
    // 17.5 a row, so row 3 starts at 3 * 17.5 = 52.5.
    EXPECT_EQ(G::tileSourceRect(QSize(20, 70), 4, 1, 3, 0), QRectF(0, 52.5, 20, 17.5));
    EXPECT_EQ(G::tileSourceRect(QSize(30, 20), 2, 3, 1, 2), QRectF(20, 10, 10, 10));
    // A grid with no rows or no columns must give an empty rectangle instead of dividing by zero.
    EXPECT_TRUE(G::tileSourceRect(QSize(30, 20), 0, 3, 0, 0).isEmpty());
    EXPECT_TRUE(G::tileSourceRect(QSize(30, 20), 2, 0, 0, 0).isEmpty());
}

TEST(GraphicUtilities, DrawTileCopiesTheTileIntoTheDestination)
{
    // Four volume tiles stacked in one column; tile 2 drawn 1:1 and then scaled up twice.
    const QImage volume = strip(4, 1, 10, 10);
    QImage target(30, 30, QImage::Format_ARGB32);
    target.fill(background());
    {
        // The inner block destroys the painter, which ends painting before the pixels are read.
        QPainter painter(&target);
        G::drawTile(painter, 0, 0, 10, 10, volume, 4, 1, 2, 0);
        G::drawTile(painter, 10, 10, 20, 20, volume, 4, 1, 3, 0);
        G::drawTile(painter, 0, 20, 10, 10, volume, 0, 1, 0, 0); // no rows: nothing
    }
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            QColor expected = background();
            if (x < 10 && y < 10)
                expected = rowColour(2);
            else if (x >= 10 && y >= 10)
                expected = rowColour(3);
            ASSERT_EQ(target.pixelColor(x, y), expected) << x << "," << y;
        }
    }
}

TEST(GraphicUtilities, ScaledSizesTruncateToDevicePixels)
{
    // 100.6 * 2 is 201.2 and 101 * 1.5 is 151.5; both lose their fraction, so the second gives 151
    // and not 152.
    EXPECT_EQ(G::scaledSize(100.6, 2), 201);
    EXPECT_EQ(G::scaledSize(101, 1.5), 151);
    EXPECT_EQ(G::scaledSize(0, 2), 0);
    QImage doubled(200, 100, QImage::Format_ARGB32);
    doubled.setDevicePixelRatio(2);
    // An image's width already counts device pixels, so the ratio of 2 must not be applied again.
    // A widget's size is in logical units and is multiplied.
    EXPECT_EQ(G::scaledWidth(doubled), 200);
    EXPECT_EQ(G::scaledHeight(doubled), 100);
    QWidget widget;
    widget.resize(37, 21);
    EXPECT_EQ(G::scaledWidth(widget), static_cast<qint64>(37 * widget.devicePixelRatioF()));
    EXPECT_EQ(G::scaledHeight(widget), static_cast<qint64>(21 * widget.devicePixelRatioF()));
}

TEST(GraphicUtilities, OffscreenIsValidOnlyForEqualDevicePixelSizes)
{
    QImage offscreen(100, 50, QImage::Format_ARGB32);
    struct Case
    {
        int width, height;
        qreal ratio;
        bool valid;
    };
    const Case cases[] = {
        {100, 50, 1, true},
        {200, 100, 2, false}, // the same 100 x 50 points on a double-resolution screen
        {100, 51, 1, false},
        {101, 50, 1, false},
    };
    for (const Case& c : cases) {
        QImage target(c.width, c.height, QImage::Format_ARGB32);
        target.setDevicePixelRatio(c.ratio);
        EXPECT_EQ(G::validOffscreenFor(offscreen, target), c.valid) << c.width << "x" << c.height;
    }
}

TEST(GraphicUtilities, EdgesAndRectanglesConvertBothWays)
{
    EXPECT_EQ(G::TLBRtoRect(1, 1, 1, 1), QRectF(1, 1, 0, 0));
    const double values[][4] = {{1, 1, 1, 1}, {10, 20, 30, 50}, {30, 5, 10, 2}, {0.5, 0.25, -3.75, 7}};
    for (const auto& v : values) {
        double top = 0, left = 0, bottom = 0, right = 0;
        // The round trip must also keep edges in reverse order: 30, 5, 10, 2 makes a rectangle of
        // width 2 - 5 = -3 and height 10 - 30 = -20, which must not be normalized.
        G::RectToTLBR(G::TLBRtoRect(v[0], v[1], v[2], v[3]), top, left, bottom, right);
        EXPECT_DOUBLE_EQ(top, v[0]);
        EXPECT_DOUBLE_EQ(left, v[1]);
        EXPECT_DOUBLE_EQ(bottom, v[2]);
        EXPECT_DOUBLE_EQ(right, v[3]);
    }
    const QRectF margins = G::TLBRtoRect(72, 54, 36, 18);
    // The result is left 54, top 72, width 18 - 54 and height 36 - 72, both -36.
    EXPECT_EQ(margins, QRectF(54, 72, -36, -36));
}
