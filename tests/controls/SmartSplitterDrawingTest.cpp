/*
 * Checks what a SmartSplitter paints by rendering the bar alone into an image and comparing its
 * pixels. A test builds a Bar, which puts a splitter into a shown window with a chosen style and
 * activation state, hands it to render, and reads the image directly or through drawnPixels.
 * Several tests also read handleDimple, handleLarge and handleCount, which tells a wrong choice of
 * style from a wrong drawing. Activation, enabling and concealment change the colours or what is
 * drawn, so they have to be set before rendering.
 */
#include "SplitterTestWindow.h"

#include <QImage>
#include <QPainter>
#include <QTabWidget>

#include <gtest/gtest.h>

using splitter_test::Window;

namespace {

const QRgb kBackground = qRgb(255, 0, 255);

QRgb grey(double v)
{
    return QColor::fromHsvF(0.0f, 0.0f, static_cast<float>(v)).rgb();
}

// The bar drawn on its own into an image at device pixel ratio 1, over a background colour it
// never uses itself.
QImage render(SmartSplitter* bar)
{
    QImage image(bar->size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(1.0);
    image.fill(kBackground);
    // Empty flags leave out DrawWindowBackground, which QWidget::render sets by default; with it
    // the palette's window colour would cover the fill and drawnPixels would report the whole bar.
    bar->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Every pixel that is not the background, as a set of (x, y, colour).
struct Pixel
{
    int x, y;
    QRgb colour;
    bool operator==(const Pixel&) const = default;
};

// Scans row by row, so the result is ordered by y and then x; a list compared with it must have
// the same order.
std::vector<Pixel> drawnPixels(const QImage& image)
{
    std::vector<Pixel> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kBackground)
                out.push_back({x, y, image.pixel(x, y)});
    return out;
}

// Passing null leaves no window active. Events are processed here so that the activation change
// has reached the widgets before a test renders.
void activate(QWidget* window)
{
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

struct Bar
{
    Window window;
    SmartSplitter* bar;
    // Type 0 skips setHandleType, so the bar keeps the style it chose for itself; -1 is passed on
    // and gives a bar without a handle.
    Bar(QRect r, qint64 type = 0, bool active = true, QVariant frameKind = QVariant())
    {
        if (frameKind.isValid())
            window.widget()->setProperty("frameKind", frameKind);
        bar = window.splitter(r);
        window.show();
        if (type != 0)
            bar->setHandleType(type);
        activate(active ? window.widget() : nullptr);
        EXPECT_EQ(window.widget()->isActiveWindow(), active);
    }
};

TEST(SmartSplitterDrawing, ThreeSmallBarsOnAVerticalBar)
{
    Bar b({300, 0, 10, 600});
    EXPECT_FALSE(b.bar->handleDimple);
    EXPECT_FALSE(b.bar->handleLarge);
    EXPECT_EQ(b.bar->handleCount, 3);
    const std::vector<Pixel> pixels = drawnPixels(render(b.bar));
    std::vector<Pixel> expected;
    // The bar's centre is (5, 300) in its own coordinates: three lines one pixel wide at x = 3, 5
    // and 7, each 11 pixels long from 300 - 5 to 300 + 5.
    for (int y = 295; y <= 305; ++y)
        for (int x : {3, 5, 7})
            expected.push_back({x, y, grey(0.42)});
    std::sort(expected.begin(), expected.end(),
              [](const Pixel& a, const Pixel& c) { return a.y != c.y ? a.y < c.y : a.x < c.x; });
    EXPECT_EQ(pixels, expected);
}

TEST(SmartSplitterDrawing, AutomaticStyles)
{
    // The rows sit on either side of a threshold. Without frameKind, a thickness of 9 gives two
    // small bars and 10 gives three; 13 gives two large ones, but only with a length over 120.
    // With frameKind 9 dimples appear, and the large one needs a thickness of 6 and a length of
    // 21; on a tab page the same property gives plain bars.
    struct Case
    {
        QRect bar;
        QVariant frameKind;
        bool inTabs;
        bool dimple, large;
        qint64 count;
    } cases[] = {
        {{0, 0, 10, 600}, {}, false, false, false, 3}, {{0, 0, 9, 600}, {}, false, false, false, 2},
        {{0, 0, 12, 600}, {}, false, false, false, 3}, {{0, 0, 13, 121}, {}, false, false, true, 2},
        {{0, 0, 13, 120}, {}, false, false, false, 3}, {{0, 0, 121, 13}, {}, false, false, true, 2},
        {{0, 0, 6, 21}, 9, false, true, true, 1},      {{0, 0, 5, 21}, 9, false, true, false, 3},
        {{0, 0, 6, 20}, 9, false, true, false, 3},     {{0, 0, 6, 21}, 9, true, false, false, 2},
        {{0, 0, 5, 21}, 9, true, false, false, 2},
    };
    for (const Case& c : cases) {
        Window window;
        if (c.frameKind.isValid())
            window.widget()->setProperty("frameKind", c.frameKind);
        QWidget* parent = nullptr;
        if (c.inTabs) {
            auto* tabs = window.add<QTabWidget>({0, 0, 800, 600}, QStringLiteral("Tabs"));
            parent = new QWidget;
            tabs->addTab(parent, QStringLiteral("Page"));
        }
        SmartSplitter* bar = window.add<SmartSplitter>(c.bar, QStringLiteral("Split"), parent);
        bar->initializeSmartSplitter();
        EXPECT_EQ(bar->handleDimple, c.dimple) << c.bar.width() << "x" << c.bar.height();
        EXPECT_EQ(bar->handleLarge, c.large) << c.bar.width() << "x" << c.bar.height();
        EXPECT_EQ(bar->handleCount, c.count) << c.bar.width() << "x" << c.bar.height();
    }
}

TEST(SmartSplitterDrawing, FixedStylesAndNone)
{
    struct Case
    {
        qint64 type;
        bool dimple, large;
        qint64 count;
    } cases[] = {{1, false, false, 3}, {2, false, true, 2}, {3, true, false, 3}, {4, true, true, 1}};
    for (const Case& c : cases) {
        Bar b({0, 0, 10, 600}, c.type);
        EXPECT_EQ(b.bar->handleDimple, c.dimple);
        EXPECT_EQ(b.bar->handleLarge, c.large);
        EXPECT_EQ(b.bar->handleCount, c.count);
        // Any other type draws nothing but keeps the element kind.
        b.bar->setHandleType(-1);
        EXPECT_EQ(b.bar->handleDimple, c.dimple);
        EXPECT_EQ(b.bar->handleLarge, c.large);
        EXPECT_EQ(b.bar->handleCount, 0);
        EXPECT_TRUE(drawnPixels(render(b.bar)).empty());
    }
}

TEST(SmartSplitterDrawing, TwoLargeBarsAndTheDisabledColours)
{
    Bar b({0, 0, 14, 200}, 2);
    QImage image = render(b.bar);
    // cx 7, cy 100; offsets -1 and 2.
    for (int x : {6, 9}) {
        // A large bar is two columns wide: the light one at x covers rows 92 to 108, closed by a
        // dark pixel at 91 and 109, and the dark one stands at x - 1. For x = 6, column 7 is
        // already the gap before the second bar.
        for (int y = 92; y <= 108; ++y) {
            EXPECT_EQ(image.pixel(x, y), grey(0.58)) << x << "," << y;
            EXPECT_EQ(image.pixel(x - 1, y), grey(0.50)) << x << "," << y;
        }
        EXPECT_EQ(image.pixel(x, 91), grey(0.50));
        EXPECT_EQ(image.pixel(x, 109), grey(0.50));
        EXPECT_EQ(image.pixel(x - 1, 91), grey(0.50));
        EXPECT_EQ(image.pixel(x, 90), kBackground);
        EXPECT_EQ(image.pixel(x + 1, 100), kBackground);
    }
    b.bar->setEnabled(false);
    image = render(b.bar);
    EXPECT_EQ(image.pixel(6, 100), grey(0.63));
    EXPECT_EQ(image.pixel(5, 100), grey(0.55));

    // With the bar lying down the axes swap: the centre is (100, 7), the light rows are 6 and 9,
    // and the dark end falls at x = 100 - 9 = 91.
    Bar horizontal({0, 0, 200, 14}, 2);
    image = render(horizontal.bar);
    for (int y : {6, 9}) {
        EXPECT_EQ(image.pixel(100, y), grey(0.58));
        EXPECT_EQ(image.pixel(100, y - 1), grey(0.50));
        EXPECT_EQ(image.pixel(91, y), grey(0.50));
    }
}

TEST(SmartSplitterDrawing, InactiveWindowsUseTheDisabledBarColours)
{
    Bar b({0, 0, 10, 100}, 1, false);
    const QImage image = render(b.bar);
    // An active window would give 0.42 here. The points are the bar's centre and the top of the
    // left line, at 50 - 5 = 45.
    EXPECT_EQ(image.pixel(5, 50), grey(0.50));
    EXPECT_EQ(image.pixel(3, 45), grey(0.50));
}

TEST(SmartSplitterDrawing, SmallDimples)
{
    struct Case
    {
        bool active, enabled;
        // Added to each brightness. Only an enabled bar in an inactive window is lightened, so its
        // centre goes from 0.3 to 0.5; a disabled bar keeps the normal shades either way.
        double d;
    } cases[] = {{true, true, 0.0}, {false, true, 0.2}, {true, false, 0.0}, {false, false, 0.0}};
    for (const Case& c : cases) {
        Bar b({0, 0, 10, 100}, 3, c.active);
        b.bar->setEnabled(c.enabled);
        const QImage image = render(b.bar);
        // cx 5, cy 50; dimples at y = 56, 50, 44 along the bar.
        for (int y : {44, 50, 56}) {
            const int x = 5;
            EXPECT_EQ(image.pixel(x - 1, y - 1), grey(0.68 + c.d));
            EXPECT_EQ(image.pixel(x + 1, y + 1), grey(0.68 + c.d));
            EXPECT_EQ(image.pixel(x - 1, y), grey(0.44 + c.d));
            EXPECT_EQ(image.pixel(x, y - 1), grey(0.44 + c.d));
            EXPECT_EQ(image.pixel(x, y + 1), grey(0.6 + c.d));
            EXPECT_EQ(image.pixel(x + 1, y), grey(0.6 + c.d));
            EXPECT_EQ(image.pixel(x, y), grey(0.3 + c.d));
            EXPECT_EQ(image.pixel(x + 2, y), kBackground);
        }
        // Three dimples of 3 by 3 pixels; the count takes in the two corners whose colours are not
        // compared above.
        EXPECT_EQ(drawnPixels(image).size(), 27u);
    }
}

TEST(SmartSplitterDrawing, OneLargeDimple)
{
    for (bool enabled : {true, false}) {
        Bar b({0, 0, 10, 100}, 4);
        b.bar->setEnabled(enabled);
        const QImage image = render(b.bar);
        const SmartSplitter::DimpleTable& table =
            enabled ? b.bar->dimplePixelValue : b.bar->dimplePixelValueDisabled;
        // The table is indexed from 1, with i across and k down, and entry [3][3] lies on the
        // bar's centre (5, 50), so i = 1, k = 1 is the pixel (3, 48). A negative entry means the
        // pixel is not painted.
        for (int k = 1; k <= 5; ++k) {
            for (int i = 1; i <= 5; ++i) {
                const QRgb pixel = image.pixel(5 + i - 3, 50 + k - 3);
                const double v = table[static_cast<size_t>(i)][static_cast<size_t>(k)];
                if (v < 0)
                    EXPECT_EQ(pixel, kBackground) << i << "," << k; // the corners
                else
                    EXPECT_EQ(pixel, grey(v)) << i << "," << k;
            }
        }
        EXPECT_EQ(drawnPixels(image).size(), 21u);
    }
}

TEST(SmartSplitterDrawing, TheOutlineOfADragWithoutLiveDrag)
{
    Bar b({300, 0, 10, 60}, -1);
    b.bar->DisableLiveDrag = true;
    b.bar->mouseDownTriggered = true;
    QImage image = render(b.bar);
    const QRgb background = b.bar->palette().color(QPalette::Window).rgb();
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(image.pixel(x, 0), grey(0.50));
        EXPECT_EQ(image.pixel(x, 59), grey(0.50));
    }
    for (int y = 0; y < 60; ++y) {
        EXPECT_EQ(image.pixel(0, y), grey(0.50));
        EXPECT_EQ(image.pixel(9, y), grey(0.50));
    }
    for (int y = 1; y < 59; ++y)
        for (int x = 1; x < 9; ++x)
            EXPECT_EQ(image.pixel(x, y), background);

    // A bar standing above its window's top starts its outline there.
    b.bar->move(300, -3);
    image = render(b.bar);
    EXPECT_EQ(image.pixel(4, 0), background); // the top edge is at -3, out of sight
    EXPECT_EQ(image.pixel(0, 0), grey(0.50));
    EXPECT_EQ(image.pixel(4, 59), grey(0.50));

    // Not during a live drag, and not on a concealed bar.
    b.bar->mouseDownTriggered = false;
    // DisableLiveDrag draws nothing without a press, and concealment suppresses the outline even
    // while the press flag is set.
    EXPECT_TRUE(drawnPixels(render(b.bar)).empty());
    b.bar->mouseDownTriggered = true;
    b.bar->setConceal(true);
    EXPECT_TRUE(drawnPixels(render(b.bar)).empty());
}

TEST(SmartSplitterDrawing, TheWindowDrawsOnTopThroughThePaintEvent)
{
    Bar b({248, 0, 10, 600}, -1);
    int paints = 0;
    // The transcript window's own grip: nine short lines in 0x555555.
    QObject::connect(b.bar, &SmartSplitter::paint, b.bar, [&](QPainter& g) {
        ++paints;
        // With a height of 600, bottom is 584 and middle is 580 / 2 + 4 = 294, so the middle line
        // covers 294 to 306 and includes row 300, tested below.
        const int bottom = b.bar->height() - 16;
        const int middle = (bottom - 4) / 2 + 4;
        for (int x : {0, 3, 6})
            for (int y : {4, middle, bottom})
                g.fillRect(x, y, 1, 13, QColor(0x55, 0x55, 0x55));
    });
    // Type -1 and concealment leave the bar nothing of its own to draw, yet paint is still sent,
    // so the painted pixels are exactly the handler's nine lines.
    b.bar->setConceal(true);
    const QImage image = render(b.bar);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(image.pixel(3, 4), qRgb(0x55, 0x55, 0x55));
    EXPECT_EQ(image.pixel(6, 584), qRgb(0x55, 0x55, 0x55));
    EXPECT_EQ(image.pixel(6, 300), qRgb(0x55, 0x55, 0x55));
    EXPECT_EQ(drawnPixels(image).size(), 9u * 13u);
}

} // namespace
