/*
 * Checks a picture button twice over: as a bare model driven by direct calls, and inside a canvas
 * widget that receives Qt mouse, enter, leave and paint events. The model holds state, hover,
 * enabled and visible flags, and from them picks a picture and decides whether a press or a
 * release is a click. The canvas passes events to the model and raises signals, which the canvas
 * tests log as words and compare in order. The provider tests in between cover where a cell is cut
 * from a larger picture and how it is drawn.
 */
#include "ButtonPictures.h"

#include "controls/PBCanvas.h"
#include "controls/PictureButton.h"
#include "controls/PictureProvider.h"
#include "controls/TiledPictureProvider.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace buttonpictures;
namespace S = PictureButtonState;

namespace {

// One flat colour looks the same at whatever size it is drawn, so a painted canvas can be checked
// by colour alone. Most callers compare the returned pointer instead, so two providers of the same
// colour still count as different pictures.
std::shared_ptr<PictureProvider> solid(const QColor& colour, int size = 4)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return std::make_shared<PictureProvider>(image);
}

// A canvas on a shown window, with a log of its events in the order raised.
struct HostedCanvas
{
    // The window is the Qt parent of the canvas and deletes it, so the raw pointer below is not an
    // owner.
    QWidget window;
    PBCanvas* canvas = nullptr;
    QStringList events;

    // The edge and drag tests count on the default 30 by 20 canvas; changing it moves the points
    // that lie inside the button.
    explicit HostedCanvas(int width = 30, int height = 20)
    {
        window.resize(100, 80);
        canvas = new PBCanvas(&window);
        canvas->setGeometry(10, 10, width, height);
        // The lambdas hold this, so the struct must stay where it was built. Its QWidget member
        // already rules out copying.
        QObject::connect(canvas, &PBCanvas::pbClick, [this] { events << "click"; });
        QObject::connect(canvas, &PBCanvas::pbMouseDown, [this] { events << "down"; });
        QObject::connect(canvas, &PBCanvas::pbMouseUp, [this] { events << "up"; });
        QObject::connect(canvas, &PBCanvas::pbEnter, [this] { events << "enter"; });
        QObject::connect(canvas, &PBCanvas::pbExit, [this] { events << "exit"; });
        window.show();
        // An ASSERT macro returns from the function and does not compile in a constructor, hence
        // EXPECT here.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    PictureButton& button() { return *canvas->getButton(); }
};

} // namespace

// Disabled wins over hover, and hover wins over the plain picture. The last row passes a raw 7 as
// the state and still expects the plain down picture.
TEST(PictureButton, PictureChosenFromStateHoverAndEnabled)
{
    QWidget host;
    PictureButton button(&host, 0, 0, 10, 10);
    auto up = solid(Qt::red), upDis = solid(Qt::gray), upHover = solid(Qt::green), down = solid(Qt::blue),
         downDis = solid(Qt::darkGray), downHover = solid(Qt::cyan);
    button.beThis(PictureButtonBehavior::springy, up, upDis, upHover, down, downDis, downHover);
    struct Case
    {
        qint64 state;
        bool enabled;
        bool hover;
        std::shared_ptr<PictureProvider> expected;
    };
    const Case cases[] = {
        {S::up, true, false, up},         {S::up, true, true, upHover},    {S::up, false, false, upDis},
        {S::up, false, true, upDis},      {S::down, true, false, down},    {S::down, true, true, downHover},
        {S::down, false, false, downDis}, {S::down, false, true, downDis}, {7, true, false, down},
    };
    for (const Case& c : cases) {
        // The row before may have left the button disabled, and a disabled button ignores a mouse
        // enter. Enabling first lets the hover step take effect; the row's own enabled value comes
        // last.
        button.setEnabled(true);
        button.setState(c.state);
        if (c.hover)
            button.handleMouseEnter();
        else
            button.handleMouseExit();
        button.setEnabled(c.enabled);
        // Disabling clears the hover flag, so the disabled picture shows whatever the hover was.
        EXPECT_EQ(button.getCurrentPicture(), c.expected) << c.state << c.enabled << c.hover;
    }
}

// Follows one button through several steps, each building on the state, hover and enabled flag
// left by the one before, so the steps can't be reordered.
TEST(PictureButton, MissingPicturesFallBackAtConfiguration)
{
    QWidget host;
    PictureButton button(&host, 0, 0, 10, 10);
    auto up = solid(Qt::red);
    // Keys 100, 101, 102, 104 show the up picture; 103 and 105 exist without a provider.
    button.beSpringy(up, nullptr, nullptr, nullptr);
    EXPECT_EQ(button.getCurrentPicture(), up);
    button.setState(S::down);
    EXPECT_EQ(button.getCurrentPicture(), up);
    // Down with hover has an entry that holds no provider, so the result is null and not the up
    // picture. hasPictureEntry tells such an empty entry from an absent one.
    button.handleMouseEnter();
    EXPECT_EQ(button.getCurrentPicture(), nullptr);
    EXPECT_TRUE(button.hasPictureEntry(S::downHover));
    button.setEnabled(false);
    EXPECT_EQ(button.getCurrentPicture(), nullptr);
    EXPECT_TRUE(button.hasPictureEntry(S::downDisabled));

    auto down = solid(Qt::blue);
    // Configuring again replaces the pictures but keeps state and enabled flag: the button is
    // still down and disabled from the steps above, which the last check relies on.
    button.beSticky(up, down);
    EXPECT_EQ(button.behavior(), PictureButtonBehavior::sticky);
    EXPECT_EQ(button.getCurrentPicture(), down); // down, disabled: falls back to the down argument
}

// The far edge is origin plus size and still counts: 5 + 10 = 15 and 6 + 20 = 26 are inside, 16
// and 27 are not. A 10 by 20 button therefore accepts 11 by 21 integer points.
TEST(PictureButton, WithinIncludesBothFarEdges)
{
    QWidget host;
    PictureButton button(&host, 5, 6, 10, 20);
    EXPECT_TRUE(button.within(5, 6));
    EXPECT_TRUE(button.within(15, 26));
    EXPECT_FALSE(button.within(4, 6));
    EXPECT_FALSE(button.within(16, 10));
    EXPECT_FALSE(button.within(10, 27));
}

// The handlers return whether that press or release is a click. Springy clicks on a release
// inside, sticky on each press while toggling, radio on a press that finds it up. The unknown
// behavior 9 neither clicks nor changes state.
TEST(PictureButton, ModelMouseProtocolByBehavior)
{
    struct Case
    {
        qint64 behavior;
        qint64 startState;
        bool downClicks;
        qint64 afterDown;
        bool upInsideClicks;
        qint64 afterUp;
    };
    const Case cases[] = {
        {PictureButtonBehavior::springy, S::up, false, S::down, true, S::up},
        {PictureButtonBehavior::sticky, S::up, true, S::down, false, S::down},
        {PictureButtonBehavior::sticky, S::down, true, S::up, false, S::up},
        {PictureButtonBehavior::radio, S::up, true, S::down, false, S::down},
        {PictureButtonBehavior::radio, S::down, false, S::down, false, S::down},
        {9, S::up, false, S::up, false, S::up},
    };
    for (const Case& c : cases) {
        // A fresh button for each row keeps a press or state of the previous row from leaking in.
        QWidget host;
        PictureButton button(&host, 0, 0, 10, 10);
        button.beThis(c.behavior, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        button.setState(c.startState);
        EXPECT_EQ(button.handleMouseDown(3, 3), c.downClicks) << c.behavior;
        EXPECT_EQ(button.state(), c.afterDown) << c.behavior;
        EXPECT_EQ(button.handleMouseUp(3, 3), c.upInsideClicks) << c.behavior;
        EXPECT_EQ(button.state(), c.afterUp) << c.behavior;
    }
}

TEST(PictureButton, DisabledModelIgnoresTheMouse)
{
    QWidget host;
    PictureButton button(&host, 0, 0, 10, 10);
    // Starting from down makes a wrong reaction visible, since dragging off or releasing is what
    // puts a springy button back up.
    button.setState(S::down);
    button.setEnabled(false);
    EXPECT_FALSE(button.handleMouseDown(1, 1));
    button.handleMouseDrag(50, 50);
    EXPECT_FALSE(button.handleMouseUp(1, 1));
    EXPECT_EQ(button.state(), S::down);
    button.handleMouseEnter();
    EXPECT_FALSE(button.isHovering());
}

// The two numbers after the sizes are row and column, counted from 1. With false the first two are
// a count of columns and rows; with true they are the cell's width and height in pixels.
TEST(TiledPictureProvider, GridCellsTruncateAndPixelCellsAreTaken)
{
    const QImage picture = strip(3, 1, 10, 33, 1); // 10 x 100
    // 100 / 3 truncates to 33, so row 3 starts at 2 * 33 = 66 and the last pixel row of the
    // picture belongs to no cell.
    const TiledPictureProvider third(picture, 1, 3, 3, 1, false);
    EXPECT_EQ(third.getWidth(), 10);
    EXPECT_EQ(third.getHeight(), 33);
    EXPECT_EQ(third.cellTop(), 66);
    // Row 2, column 3 of 4 by 7 pixel cells: left is (3 - 1) * 4 = 8, top is (2 - 1) * 7 = 7.
    const TiledPictureProvider pixels(picture, 4, 7, 2, 3, true);
    EXPECT_EQ(pixels.getWidth(), 4);
    EXPECT_EQ(pixels.getHeight(), 7);
    EXPECT_EQ(pixels.cellLeft(), 8);
    EXPECT_EQ(pixels.cellTop(), 7);
    // No columns, no rows or no picture: an empty cell instead of a division by zero.
    const TiledPictureProvider empty(picture, 0, 0, 1, 1, false);
    EXPECT_EQ(empty.getWidth(), 0);
    EXPECT_EQ(empty.getHeight(), 0);
    const TiledPictureProvider none(QImage(), 2, 2, 1, 1, false);
    EXPECT_EQ(none.getWidth(), 0);
    QImage target(10, 10, QImage::Format_ARGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    // Drawing an empty cell must leave the target untouched, so the white fill has to survive both
    // calls.
    empty.drawScaled(painter, 0, 0, 10, 10);
    none.drawScaled(painter, 0, 0, 10, 10);
    painter.end();
    EXPECT_TRUE(allPixels(target, Qt::white));
    EXPECT_EQ(PictureProvider().getWidth(), 0);
}

// The whole picture is 6 by 8 and lands at the origin; the cell from row 2, column 2 covers x 8 to
// 10 and y 7 to 10. The areas don't overlap, so each target pixel has one expected colour, and a
// draw that scaled would spill into the background.
TEST(PictureProvider, DrawsWholePicturesAndCellsAtTheirOwnSize)
{
    const QImage picture = strip(2, 2, 3, 4); // cells 3 x 4
    QImage target(12, 12, QImage::Format_ARGB32);
    target.fill(background());
    {
        // The inner scope ends the painter before the pixels are read back.
        QPainter painter(&target);
        PictureProvider(picture).draw(painter, 0, 0);
        TiledPictureProvider(picture, 2, 2, 2, 2, false).draw(painter, 8, 7);
    }
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            QColor expected = background();
            if (x < 6 && y < 8)
                expected = picture.pixelColor(x, y);
            else if (x >= 8 && x < 11 && y >= 7 && y < 11)
                expected = rowColour(1, 1);
            ASSERT_EQ(target.pixelColor(x, y), expected) << x << "," << y;
        }
    }
}

// The click belongs to the release but is raised ahead of the up signal, so a listener to up finds
// the click already reported.
TEST(PBCanvas, SpringyClickRaisesDownClickUpInOrder)
{
    HostedCanvas host;
    QTest::mousePress(host.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(host.button().state(), S::down);
    QTest::mouseRelease(host.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(host.events, (QStringList{"down", "click", "up"}));
    EXPECT_EQ(host.button().state(), S::up);
}

// While held, the state follows whether the pointer is within the button: x = 60 is past the width
// of 30, (8, 8) is back inside, x = -3 is off to the left. Releasing out there gives up without a
// click.
TEST(PBCanvas, SpringyDragOffAndBackFollowsThePointer)
{
    HostedCanvas host;
    QTest::mousePress(host.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(host.canvas, QPoint(60, 5));
    EXPECT_EQ(host.button().state(), S::up);
    QTest::mouseMove(host.canvas, QPoint(8, 8));
    EXPECT_EQ(host.button().state(), S::down);
    QTest::mouseMove(host.canvas, QPoint(-3, 8));
    EXPECT_EQ(host.button().state(), S::up);
    QTest::mouseRelease(host.canvas, Qt::LeftButton, {}, QPoint(-3, 8));
    EXPECT_EQ(host.events, (QStringList{"down", "up"}));
    EXPECT_EQ(host.button().state(), S::up);
}

// On a 30 by 20 canvas the last pixels are x = 29 and y = 19, yet 30 and 20 still click because
// the button's hit test includes its far edges.
TEST(PBCanvas, ReleaseOnTheFarEdgesCountsAsInside)
{
    for (const QPoint edge : {QPoint(30, 5), QPoint(5, 20)}) {
        HostedCanvas host;
        QTest::mousePress(host.canvas, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(host.canvas, edge);
        QTest::mouseRelease(host.canvas, Qt::LeftButton, {}, edge);
        EXPECT_EQ(host.events, (QStringList{"down", "click", "up"})) << edge.x() << edge.y();
    }
}

// Sticky clicks on the press, but the log reads the same as for springy, since down is raised
// before the click and up after it. A radio button that is already down logs down and up alone.
TEST(PBCanvas, StickyClicksOnEveryPressAndRadioOnlyWhileUp)
{
    HostedCanvas sticky;
    sticky.button().beSticky(nullptr, nullptr);
    QTest::mouseClick(sticky.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(sticky.button().state(), S::down);
    QTest::mouseClick(sticky.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(sticky.button().state(), S::up);
    EXPECT_EQ(sticky.events, (QStringList{"down", "click", "up", "down", "click", "up"}));

    HostedCanvas radio;
    radio.button().beThis(PictureButtonBehavior::radio, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    QTest::mouseClick(radio.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(radio.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(radio.button().state(), S::down);
    EXPECT_EQ(radio.events, (QStringList{"down", "click", "up", "down", "up"}));
    // Putting the radio button up from code arms it again, so the next press clicks.
    radio.canvas->setState(S::up);
    radio.events.clear();
    QTest::mouseClick(radio.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(radio.events, (QStringList{"down", "click", "up"}));
}

// QWidget drops mouse presses and releases for a disabled widget, so relying on that default would
// lose down and up here. The signals still come, while the button keeps its state and shows the
// disabled picture.
TEST(PBCanvas, DisabledCanvasStillReportsMouseButNeverClicks)
{
    HostedCanvas host;
    auto upDisabled = solid(Qt::gray);
    host.button().beSpringy(solid(Qt::red), upDisabled, solid(Qt::green), solid(Qt::blue));
    host.canvas->setEnabled(false);
    EXPECT_FALSE(host.canvas->getEnabled());
    sendEnter(*host.canvas);
    QTest::mousePress(host.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(host.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    sendLeave(*host.canvas);
    EXPECT_EQ(host.events, (QStringList{"enter", "down", "up", "exit"}));
    EXPECT_EQ(host.button().state(), S::up);
    EXPECT_EQ(host.button().getCurrentPicture(), upDisabled);
}

TEST(PBCanvas, HoverFollowsEnterAndLeaveAndDisablingClearsIt)
{
    HostedCanvas host;
    auto up = solid(Qt::red), hover = solid(Qt::green);
    host.button().beSpringy(up, nullptr, hover, nullptr);
    sendEnter(*host.canvas);
    EXPECT_EQ(host.button().getCurrentPicture(), hover);
    // Enabling again does not bring the hover back although no leave was sent; it takes a new
    // enter. Neither call adds to the event log.
    host.canvas->setEnabled(false);
    host.canvas->setEnabled(true);
    EXPECT_EQ(host.button().getCurrentPicture(), up);
    sendLeave(*host.canvas);
    sendEnter(*host.canvas);
    EXPECT_EQ(host.button().getCurrentPicture(), hover);
    sendLeave(*host.canvas);
    EXPECT_EQ(host.button().getCurrentPicture(), up);
    EXPECT_EQ(host.events, (QStringList{"enter", "exit", "enter", "exit"}));
}

// The disabled button ignores the release, so nothing puts it back up: the state stays down and no
// click is raised, though the canvas still reports up.
TEST(PBCanvas, SpringyDisabledWhileHeldStaysDown)
{
    HostedCanvas host;
    QTest::mousePress(host.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    host.canvas->setEnabled(false);
    QTest::mouseRelease(host.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(host.button().state(), S::down);
    EXPECT_EQ(host.events, (QStringList{"down", "up"}));
}

// Each of the 2 by 2 source pixels has to fill a 10 by 10 block, so x = 13 maps to column 13 / 10
// = 1. The exact comparison would fail on smoothed block edges.
TEST(PBCanvas, PaintsTheCurrentPictureScaledOverTheCanvas)
{
    HostedCanvas host(20, 20);
    QImage checker(2, 2, QImage::Format_ARGB32);
    checker.setPixelColor(0, 0, Qt::red);
    checker.setPixelColor(1, 0, Qt::green);
    checker.setPixelColor(0, 1, Qt::blue);
    checker.setPixelColor(1, 1, Qt::yellow);
    auto provider = std::make_shared<PictureProvider>(checker);
    host.button().beSpringy(provider, nullptr, nullptr, solid(Qt::black));
    const QImage image = rendered(*host.canvas);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(image.pixelColor(x, y), checker.pixelColor(x / 10, y / 10)) << x << "," << y;
    host.canvas->setState(S::down);
    EXPECT_TRUE(allPixels(rendered(*host.canvas), Qt::black));
    // An invisible button paints nothing, which leaves the canvas background.
    host.button().setVisible(false);
    EXPECT_TRUE(allPixels(rendered(*host.canvas), background()));
}

TEST(PBCanvas, ButtonKeepsTheRectangleItWasMadeWith)
{
    HostedCanvas host(20, 20);
    // Asking for the button here makes sure it exists while the canvas is still 20 by 20.
    host.button().beSpringy(solid(Qt::red), nullptr, nullptr, nullptr);
    host.canvas->resize(40, 40);
    EXPECT_EQ(host.button().width(), 20);
    const QImage image = rendered(*host.canvas);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 30), background());
    // The release at (30, 30) is inside the resized canvas but outside the 20 by 20 button, so it
    // does not click.
    QTest::mousePress(host.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(host.canvas, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(host.events, (QStringList{"down", "up"}));
}

TEST(PBCanvas, HiddenCanvasHidesItsButton)
{
    HostedCanvas host;
    EXPECT_TRUE(host.button().isVisible());
    // The hover is set first so that hiding has something to clear.
    sendEnter(*host.canvas);
    host.canvas->setVisible(false);
    EXPECT_FALSE(host.button().isVisible());
    EXPECT_FALSE(host.button().isHovering());
    host.canvas->show();
    EXPECT_TRUE(host.button().isVisible());
}

// Doesn't use HostedCanvas, because the canvas must be hidden and resized before the window is
// shown and before getButton is called.
TEST(PBCanvas, ButtonIsMadeOnFirstNeedWithTheSizeAndVisibilityOfThatMoment)
{
    QWidget window;
    auto* canvas = new PBCanvas(&window);
    canvas->hide(); // hidden and resized before anything needs the button
    canvas->resize(36, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PictureButton* button = canvas->getButton();
    EXPECT_EQ(button->width(), 36);
    EXPECT_EQ(button->height(), 30);
    EXPECT_FALSE(button->isVisible());
    // Once made, the button follows later visibility changes of the canvas, and getButton keeps
    // returning the same object.
    canvas->show();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(canvas->getButton(), button);
}

// A fake click changes the state as a real one would but raises click alone, without down or up.
// The disabled row still raises click while its state stays up.
TEST(PBCanvas, FakeClickPlaysAClickOnTheTickCounter)
{
    struct Case
    {
        qint64 behavior;
        bool enabled;
        qint64 stateAfter;
    };
    const Case cases[] = {
        {PictureButtonBehavior::springy, true, S::up},
        {PictureButtonBehavior::sticky, true, S::down},
        {PictureButtonBehavior::radio, true, S::down},
        {PictureButtonBehavior::sticky, false, S::up},
    };
    for (const Case& c : cases) {
        HostedCanvas host;
        qint64 ticks = 0;
        // Each read moves the counter on by one, so waiting inside fakeClick ends after a number
        // of reads and not after real time. The check at the end asks for at least 20 reads.
        host.canvas->setTickSource([&ticks] { return ticks++; });
        host.button().beThis(c.behavior, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        host.canvas->setEnabled(c.enabled);
        host.canvas->fakeClick();
        EXPECT_EQ(host.button().state(), c.stateAfter) << c.behavior;
        EXPECT_EQ(host.events, QStringList{"click"}) << c.behavior;
        EXPECT_GE(ticks, 20);
    }
}
