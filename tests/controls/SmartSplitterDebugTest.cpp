#include "SplitterTestWindow.h"

#include "controls/CanvasSmartSplitterDebugger.h"
#include "controls/ControlLocks.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>

using splitter_test::Window;

namespace {

// The overlay with its drawing steps open to the test, and a picture that can fail to appear.
class Overlay : public CanvasSmartSplitterDebugger
{
public:
    using CanvasSmartSplitterDebugger::CanvasSmartSplitterDebugger;
    using CanvasSmartSplitterDebugger::drawLine;
    using CanvasSmartSplitterDebugger::drawRect;
    bool failPicture = false;

protected:
    QImage makePicture(QSize size) override
    {
        return failPicture ? QImage() : CanvasSmartSplitterDebugger::makePicture(size);
    }
};

int maskGrey(const CanvasSmartSplitterDebugger* overlay, int x, int y)
{
    return qRed(overlay->mask.pixel(x, y));
}

QImage paintOverlay(CanvasSmartSplitterDebugger* overlay)
{
    QImage image(overlay->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    overlay->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

int opaquePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                ++n;
    return n;
}

qint64 labelWidth(const QString& text, const QImage& picture)
{
    return static_cast<qint64>(
        QFontMetricsF(CanvasSmartSplitterDebugger::labelFont(), &picture).horizontalAdvance(text) + 2.0);
}

// The two panes, shown, with the debugging overlay over them where asked.
struct Scene : splitter_test::Panes
{
    Overlay* overlay = nullptr;

    explicit Scene(bool vertical = true, bool withOverlay = true) : splitter_test::Panes(vertical)
    {
        if (withOverlay)
            overlay = window.add<Overlay>({0, 0, 10, 10}, QStringLiteral("Overlay"));
        window.show();
    }
};

TEST(SmartSplitterDebug, TheOverlayCoversTheWindow)
{
    Scene scene;
    EXPECT_EQ(Window::rect(scene.overlay), QRect(0, 0, 800, 600));
    EXPECT_EQ(scene.overlay->boxHeight, 11);
    EXPECT_TRUE(ControlLocks::lockLeft(scene.overlay) && ControlLocks::lockRight(scene.overlay));
    EXPECT_TRUE(scene.overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    scene.window.resize(900, 700);
    EXPECT_EQ(Window::rect(scene.overlay), QRect(0, 0, 900, 700));
    EXPECT_FALSE(scene.overlay->p.has_value()); // nothing is made while no splitter needs it
}

TEST(SmartSplitterDebug, DebugModeNeedsAnOverlay)
{
    splitter_test::Dialogs dialogs;
    Scene scene(true, false);
    scene.bar->setDebug(true);
    EXPECT_FALSE(scene.bar->Debug);
    EXPECT_TRUE(scene.bar->debugCanvas.isNull());
    ASSERT_EQ(dialogs.responder->count(), 1);
    EXPECT_EQ(dialogs.responder->last().message,
              QStringLiteral(
                  "SmartSplitter 'Split' needs a CanvasSmartSplitterDebugger to be present in the window "
                  "for debug mode to work."));
    scene.bar->setDebug(true);
    EXPECT_EQ(dialogs.responder->count(), 2);
}

TEST(SmartSplitterDebug, TheFirstOverlayInWindowOrderIsUsed)
{
    Scene scene;
    auto* second = scene.window.add<Overlay>({0, 0, 10, 10}, QStringLiteral("Second"));
    scene.bar->setDebug(true);
    EXPECT_TRUE(scene.bar->Debug);
    EXPECT_EQ(scene.bar->debugCanvas.data(), scene.overlay);
    EXPECT_TRUE(scene.overlay->debug);
    EXPECT_FALSE(second->debug);
    ASSERT_TRUE(scene.overlay->p.has_value());
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(scene.overlay->p->size(), screen);
}

TEST(SmartSplitterDebug, TheSplitterIsMarkedWithItsLimitsAndOffsets)
{
    Scene scene;
    scene.bar->setDebug(true);
    const CanvasSmartSplitterDebugger* o = scene.overlay;
    const QImage& picture = *o->p;
    const qint64 a = scene.bar->MinLimit;       // -10: the left control's start less the bar
    const qint64 b = scene.bar->MaxLimit;       // 800
    const qint64 m = scene.bar->MinLimitOffset; // 30
    const qint64 n = scene.bar->MaxLimitOffset;
    ASSERT_EQ(a, -10);
    ASSERT_EQ(b, 800);
    // Green box around the bar: a 2-pixel outline in the picture, 1 pixel in the mask.
    EXPECT_EQ(picture.pixel(300, 100), qRgb(0, 150, 0));
    EXPECT_EQ(picture.pixel(301, 100), qRgb(0, 150, 0));
    EXPECT_EQ(maskGrey(o, 300, 100), 68);
    EXPECT_EQ(maskGrey(o, 301, 100), 255);
    // Blue stop lines at a + m and b - n.
    EXPECT_EQ(picture.pixel(static_cast<int>(a + m), 100), qRgb(0, 0, 150));
    EXPECT_EQ(maskGrey(o, static_cast<int>(a + m), 100), 68);
    EXPECT_EQ(picture.pixel(static_cast<int>(b - n), 400), qRgb(0, 0, 150));
    // The min offset label left-aligned at the stop, its box 11 high ending above the middle.
    const int labelTop = static_cast<int>(600 / 2.0 + 0 - 11);
    EXPECT_EQ(maskGrey(o, static_cast<int>(a + m) + 3, labelTop), 34);
    EXPECT_EQ(maskGrey(o, static_cast<int>(a + m) + 3, labelTop + 10), 34);
    EXPECT_NE(maskGrey(o, static_cast<int>(a + m) + 3, labelTop + 11), 34);
    // The max offset label right-aligned: it ends at the stop line.
    const qint64 w = labelWidth(QStringLiteral("maxLOffset=") + QString::number(n), picture);
    EXPECT_EQ(maskGrey(o, static_cast<int>(b - n - 1), 305), 34);
    EXPECT_EQ(maskGrey(o, static_cast<int>(b - n - w), 305), 34);
    EXPECT_NE(maskGrey(o, static_cast<int>(b - n - w - 1), 305), 34);
    // The drawn-area box holds the bar's box and the limit rectangle.
    EXPECT_EQ(o->minXdrawn, a);
    EXPECT_EQ(o->minYdrawn, 0);
    EXPECT_EQ(o->maxXdrawn, b);
    EXPECT_EQ(o->maxYdrawn, 600);

    // Painted: only the drawn-area box, each pixel as opaque as its mask says.
    const QImage shown = paintOverlay(scene.overlay);
    const QRgb edge = shown.pixel(300, 100);
    EXPECT_EQ(qAlpha(edge), 255 - 68);
    EXPECT_NEAR(qGreen(edge), 150, 1);
    EXPECT_EQ(qAlpha(shown.pixel(301, 100)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(static_cast<int>(a + m) + 3, labelTop + 5)), 255 - 34);
}

TEST(SmartSplitterDebug, HorizontalLabelsAreCentred)
{
    Scene scene(false);
    scene.bar->setDebug(true);
    const CanvasSmartSplitterDebugger* o = scene.overlay;
    const qint64 a = scene.bar->MinLimit;
    const qint64 m = scene.bar->MinLimitOffset;
    const QString text = QStringLiteral("minLOffset=") + QString::number(m);
    const qint64 w = labelWidth(text, *o->p);
    const auto x0 = static_cast<int>(std::trunc(400.0 - static_cast<double>(w) / 2.0));
    const int row = static_cast<int>(a + m) + 5;
    EXPECT_EQ(maskGrey(o, x0, row), 34);
    EXPECT_NE(maskGrey(o, x0 - 1, row), 34);
    EXPECT_EQ(maskGrey(o, static_cast<int>(x0 + w - 1), row), 34);
    EXPECT_NE(maskGrey(o, static_cast<int>(x0 + w), row), 34);
}

TEST(SmartSplitterDebug, LabelPositionsTruncateTowardZero)
{
    Window window;
    SmartSplitter* bar = window.splitter({300, -3, 10, 21});
    window.add<QWidget>({0, -3, 300, 21}, QStringLiteral("Left"));
    window.add<QWidget>({310, -3, 490, 21}, QStringLiteral("Right"));
    auto* overlay = window.add<Overlay>({0, 0, 10, 10}, QStringLiteral("Overlay"));
    window.show();
    bar->setDebug(true);
    // -3 + 10.5 - 11 = -3.5: the box starts at -3, so its last row is 7. Look near the label's
    // end, clear of the min limit label that starts at the limit itself.
    const qint64 w =
        labelWidth(QStringLiteral("minLOffset=") + QString::number(bar->MinLimitOffset), *overlay->p);
    const int x = static_cast<int>(bar->MinLimit + bar->MinLimitOffset + w) - 3;
    EXPECT_EQ(maskGrey(overlay, x, 7), 34);
    EXPECT_NE(maskGrey(overlay, x, 8), 34);
}

TEST(SmartSplitterDebug, MarksBeforeTheOverlayOpensHaveFlatLabels)
{
    Window window;
    SmartSplitter* bar = window.splitter({300, 0, 10, 600});
    window.add<QWidget>({310, 0, 490, 600}, QStringLiteral("Right"));
    auto* overlay = new Overlay(window.widget());
    overlay->setGeometry(0, 0, 800, 600);
    overlay->setAttribute(Qt::WA_DontShowOnScreen);
    bar->setDebug(true); // the window never showed: nothing opened the overlay
    ASSERT_EQ(bar->debugCanvas.data(), overlay);
    EXPECT_EQ(overlay->boxHeight, 0);
    ASSERT_TRUE(overlay->p.has_value());
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            ASSERT_NE(maskGrey(overlay, x, y), 34) << x << "," << y;
}

TEST(SmartSplitterDebug, AdjustedControlsAreMarkedAndHiddenOnesCrossed)
{
    Scene scene;
    scene.bar->setDebug(true);
    scene.bar->handleMouseDown(5, 5);
    scene.bar->MinLimitOffset = 0;
    scene.bar->handleMouseDrag(5 - 320, 5); // to -10: the left control gets width -10 and hides
    ASSERT_TRUE(scene.left->isHidden());
    const QImage& picture = *scene.overlay->p;
    // The right control's red box (it now starts at 0; the rest of it lies under the limits).
    EXPECT_EQ(picture.pixel(1, 300), qRgb(200, 0, 0));
    EXPECT_EQ(maskGrey(scene.overlay, 0, 300), 68);
    scene.bar->handleMouseUp(5, 5);

    // A hidden splitter has an X across its green box.
    Scene hidden;
    hidden.bar->setVisible(false);
    hidden.bar->setDebug(true);
    const QImage& p2 = *hidden.overlay->p;
    EXPECT_EQ(p2.pixel(304, 299), qRgb(0, 150, 0)); // where the diagonals cross
    EXPECT_EQ(p2.pixel(304, 100), qRgb(255, 255, 255));
    EXPECT_EQ(maskGrey(hidden.overlay, 300, 598), 68);
}

TEST(SmartSplitterDebug, PaintingShowsOnlyWhatLiesInTheDrawnRectangles)
{
    Scene scene;
    scene.bar->setDebug(true);
    EXPECT_GT(opaquePixels(paintOverlay(scene.overlay)), 0);
    scene.overlay->clearP();
    EXPECT_GT(scene.overlay->minXdrawn, scene.overlay->maxXdrawn);
    EXPECT_EQ(opaquePixels(paintOverlay(scene.overlay)), 0);

    scene.overlay->drawRect(10, 10, 20, 20);
    scene.overlay->drawLine(100, 100, 150, 100);
    EXPECT_EQ(maskGrey(scene.overlay, 120, 100), 68); // the line is in the picture...
    const QImage shown = paintOverlay(scene.overlay);
    EXPECT_EQ(qAlpha(shown.pixel(120, 100)), 0); // ...but outside every rectangle
    EXPECT_NE(qAlpha(shown.pixel(10, 15)), 0);
    EXPECT_EQ(opaquePixels(shown), 20 * 4 - 4);

    // After a change of size the next paint still shows the marks, then wipes them.
    scene.window.widget()->resize(820, 600); // no event loop: no paint comes in between
    EXPECT_GT(opaquePixels(paintOverlay(scene.overlay)), 0);
    EXPECT_EQ(opaquePixels(paintOverlay(scene.overlay)), 0);
    // The splitter's next refresh brings them back.
    scene.bar->behave();
    scene.bar->setPosition(310);
    EXPECT_GT(opaquePixels(paintOverlay(scene.overlay)), 0);
}

TEST(SmartSplitterDebug, SwitchingOffWipesTheOverlay)
{
    Scene scene;
    scene.bar->setDebug(true);
    scene.bar->setDebug(false);
    EXPECT_FALSE(scene.bar->Debug);
    EXPECT_TRUE(scene.bar->debugCanvas.isNull());
    EXPECT_FALSE(scene.overlay->debug);
    EXPECT_TRUE(scene.overlay->p.has_value());
    EXPECT_EQ(opaquePixels(paintOverlay(scene.overlay)), 0);
    // Operations without an overlay leave it alone.
    scene.bar->setPosition(400);
    EXPECT_EQ(opaquePixels(paintOverlay(scene.overlay)), 0);
}

TEST(SmartSplitterDebug, APictureThatCannotBeMadeIsReportedOnce)
{
    splitter_test::Dialogs dialogs;
    Scene scene;
    scene.overlay->failPicture = true;
    scene.bar->setDebug(true);
    EXPECT_TRUE(scene.bar->Debug); // the overlay is there, only its picture is missing
    scene.bar->setPosition(350);
    scene.overlay->clearP();
    EXPECT_FALSE(scene.overlay->p.has_value());
    ASSERT_EQ(dialogs.responder->count(), 1);
    EXPECT_EQ(
        dialogs.responder->last().message,
        QStringLiteral("CanvasSmartSplitterDebugger can not be initialized.   Not enough available memory."));
    EXPECT_EQ(opaquePixels(paintOverlay(scene.overlay)), 0);
    // Once memory is there again the picture is made silently.
    scene.overlay->failPicture = false;
    scene.overlay->clearP();
    EXPECT_TRUE(scene.overlay->p.has_value());
    EXPECT_EQ(dialogs.responder->count(), 1);
}

TEST(SmartSplitterDebug, ClosingTheSplitterDropsTheOverlay)
{
    Scene scene;
    scene.bar->setDebug(true);
    scene.bar->handleClose();
    EXPECT_TRUE(scene.bar->debugCanvas.isNull());
    EXPECT_TRUE(scene.overlay->debug); // the overlay itself is not closed
}

} // namespace
