/*
 * Drives a LayeredButton inside a shown window and checks its mouse states, its pressed value, its
 * signals and what it paints. A test subclass counts the config and paint calls, and a host
 * structure records what the signals reported and when. The painting tests use pictures whose
 * pixels encode their own position, so a rendered pixel shows which tile row and which offset it
 * came from. The last test covers PictureTile alone, without a button.
 */
#include "ButtonPictures.h"

#include "controls/BaseButtonLayer.h"
#include "controls/FourTileLayer.h"
#include "controls/LayeredButton.h"
#include "controls/PictureTile.h"
#include "controls/ThreeTileLayer.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace buttonpictures;
using MS = LayeredButton::MouseStates;

namespace {

// Red holds x and green holds y, so each pixel is unique and a shift by a single pixel is noticed.
// Both coordinates must stay below 256 to be valid colour values; the tallest picture here has 91
// rows.
QImage addressedStrip(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x, y, 90));
    return image;
}

// A subclass as the time bar builds them: layers made in config, a mark drawn last.
class TestButton : public LayeredButton
{
public:
    using LayeredButton::LayeredButton;
    // Counts config calls, so that a test can tell both how often config ran and whether it ran
    // before the Config signal.
    int configCalls = 0;
    int paints = 0;
    // Optional drawing for a single test; customPaint skips it while it is empty.
    std::function<void(QPainter&)> overlay;

protected:
    void config() override { ++configCalls; }
    void customPaint(QPainter& painter) override
    {
        ++paints;
        if (overlay)
            overlay(painter);
    }
};

// The window is the button's parent and deletes it, so the raw pointer is valid as long as the
// host lives. The connected lambdas capture this, so a host must stay where it was built.
struct Host
{
    QWidget window;
    TestButton* button = nullptr;
    int actions = 0;
    // Read while the Action signal is being sent, which shows whether the pressed value changed
    // before the signal or after it.
    bool pressedAtAction = false;
    int configSignals = 0;
    // Stays at -1 until a Config signal arrives, which keeps "no signal" apart from "signal before
    // config", which would read 0.
    int configCallsAtSignal = -1;

    explicit Host(qint64 behavior = LayeredButton::Behaviors::Springy, int width = 30, int height = 30)
    {
        window.resize(100, 100);
        button = new TestButton(&window);
        // The 100 x 100 window leaves room around the button, so drags can end outside the button.
        button->setGeometry(10, 10, width, height);
        button->Behavior = behavior;
        QObject::connect(button, &LayeredButton::Action, [this] {
            ++actions;
            pressedAtAction = button->pressed();
        });
        // Connected before the window is shown, so that a Config signal sent on the first showing
        // is counted.
        QObject::connect(button, &LayeredButton::Config, [this] {
            ++configSignals;
            configCallsAtSignal = button->configCalls;
        });
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// Delivers the event straight to the widget and returns after it was handled, so it also reaches a
// hidden button. The buttons argument is the state after the event, hence NoButton for a release.
void sendMouse(QWidget& widget, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

TEST(LayeredButton, ConfigRunsOnceBeforeTheConfigEvent)
{
    Host host;
    host.button->hide();
    // The host has already shown the button once; this second showing must not run config again.
    host.button->show();
    EXPECT_EQ(host.button->configCalls, 1);
    EXPECT_EQ(host.configSignals, 1);
    EXPECT_EQ(host.configCallsAtSignal, 1);
}

TEST(LayeredButton, DragOffAndBackThenReleaseInsideClicksOnce)
{
    Host host;
    QStringList states;
    QTest::mousePress(host.button, Qt::LeftButton, {}, QPoint(5, 5));
    states << QString::number(host.button->mouseState());
    // The button is 30 wide, so x = 50 is outside while the mouse button is still held.
    QTest::mouseMove(host.button, QPoint(50, 5));
    states << QString::number(host.button->mouseState());
    QTest::mouseMove(host.button, QPoint(6, 6));
    states << QString::number(host.button->mouseState());
    QTest::mouseRelease(host.button, Qt::LeftButton, {}, QPoint(6, 6));
    states << QString::number(host.button->mouseState());
    // In order: pressed, dragged off, dragged back, released. Only the release inside counts as
    // the click, so coming back over the button adds no action.
    EXPECT_EQ(states, (QStringList{"2", "1", "2", "0"}));
    EXPECT_EQ(host.actions, 1);
}

TEST(LayeredButton, ReleaseOutsideChangesNothing)
{
    // With Toggle a completed click would set pressed, so the unchanged value proves that no click
    // took place.
    Host host(LayeredButton::Behaviors::Toggle);
    QTest::mousePress(host.button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(host.button, QPoint(50, 50));
    QTest::mouseRelease(host.button, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(host.actions, 0);
    EXPECT_FALSE(host.button->pressed());
    // The release outside does not reset the state; it stays DownOutside until the next enter
    // event makes it Hover.
    EXPECT_EQ(host.button->mouseState(), MS::DownOutside);
    sendEnter(*host.button);
    EXPECT_EQ(host.button->mouseState(), MS::Hover);
    sendLeave(*host.button);
    EXPECT_EQ(host.button->mouseState(), MS::Normal);
}

TEST(LayeredButton, FarEdgesCountAsInside)
{
    struct Case
    {
        QPoint release;
        bool clicks;
    };
    // Both far edges are inclusive: in a 30 x 30 button the last pixel is 29, yet 30 still clicks
    // and 31 does not. On the near side 0 is the limit, so -1 is outside.
    const Case cases[] = {{QPoint(30, 10), true},  {QPoint(10, 30), true},  {QPoint(30, 30), true},
                          {QPoint(-1, 10), false}, {QPoint(31, 10), false}, {QPoint(10, -1), false}};
    for (const Case& c : cases) {
        Host host;
        QTest::mousePress(host.button, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(host.button, c.release);
        QTest::mouseRelease(host.button, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(host.actions, c.clicks ? 1 : 0) << c.release.x() << "," << c.release.y();
    }
}

TEST(LayeredButton, BehaviorDecidesPressedAndActionSeesTheNewValue)
{
    struct Case
    {
        qint64 behavior;
        bool afterFirst, afterSecond;
    };
    // Starting from false, Sticky goes to true and stays there, while Toggle goes to true and back
    // to false. With no behavior set, pressed never changes, but the action is still raised on
    // each click.
    const Case cases[] = {{LayeredButton::Behaviors::Springy, false, false},
                          {LayeredButton::Behaviors::Sticky, true, true},
                          {LayeredButton::Behaviors::Toggle, true, false},
                          {0, false, false}};
    for (const Case& c : cases) {
        Host host(c.behavior);
        // Puts the button into Hover first, so that Normal after the click is a real change of
        // state.
        sendEnter(*host.button);
        QTest::mouseClick(host.button, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(host.button->pressed(), c.afterFirst) << c.behavior;
        EXPECT_EQ(host.pressedAtAction, c.afterFirst) << c.behavior;
        // A completed click leaves the Normal state though the pointer is still over the button.
        EXPECT_EQ(host.button->mouseState(), MS::Normal);
        QTest::mouseClick(host.button, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(host.button->pressed(), c.afterSecond) << c.behavior;
        EXPECT_EQ(host.actions, 2) << c.behavior;
    }
}

TEST(LayeredButton, DisabledOrHiddenButtonIgnoresPressEnterAndExit)
{
    Host host;
    host.button->setEnabled(false);
    QTest::mousePress(host.button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(host.button, Qt::LeftButton, {}, QPoint(5, 5));
    sendEnter(*host.button);
    EXPECT_EQ(host.button->mouseState(), MS::Normal);
    host.button->setEnabled(true);
    sendEnter(*host.button);
    EXPECT_EQ(host.button->mouseState(), MS::Hover);
    // Leaving while disabled is ignored as well, so the button keeps the Hover state it had when
    // it was disabled.
    host.button->setEnabled(false);
    sendLeave(*host.button);
    EXPECT_EQ(host.button->mouseState(), MS::Hover);

    host.button->setEnabled(true);
    host.button->hide();
    // These events go directly to the hidden button. Hover must survive the press, the release and
    // the leave, and no action may be raised.
    sendMouse(*host.button, QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(*host.button, QEvent::MouseButtonRelease, QPoint(5, 5));
    sendLeave(*host.button);
    EXPECT_EQ(host.button->mouseState(), MS::Hover);
    EXPECT_EQ(host.actions, 0);
}

TEST(LayeredButton, RepaintsOnlyOnRealChanges)
{
    Host host;
    // Lets the paints still pending from the first showing run, or they would be counted for the
    // first change.
    QApplication::processEvents();
    // A requested repaint arrives through the event loop, so events are processed before the
    // difference is taken. Changes are checked with "at least 1" because the system may add paints
    // of its own.
    auto paintsAfter = [&](const std::function<void()>& change) {
        const int before = host.button->paints;
        change();
        QApplication::processEvents();
        return host.button->paints - before;
    };
    EXPECT_EQ(paintsAfter([&] { host.button->setMouseState(MS::Normal); }), 0);
    EXPECT_EQ(paintsAfter([&] { host.button->setPressed(false); }), 0);
    EXPECT_GE(paintsAfter([&] { host.button->setMouseState(MS::Hover); }), 1);
    EXPECT_EQ(paintsAfter([&] { host.button->setMouseState(MS::Hover); }), 0);
    EXPECT_GE(paintsAfter([&] { host.button->setPressed(true); }), 1);
    EXPECT_EQ(paintsAfter([&] { host.button->setPressed(true); }), 0);
}

TEST(LayeredButton, TileLayersShowTheRowOfTheState)
{
    struct Case
    {
        qint64 state;
        bool pressed;
        bool enabled;
        int threeRow, fourRow;
    };
    // The mouse state outranks pressed: pressed gives row 2 only in Normal, while Hover keeps row
    // 1 and DownOutside row 0. Being disabled selects row 3 in the four-row layer whatever the
    // state, but has no effect in the three-row layer. An unknown state such as 42 falls back to
    // row 0.
    const Case cases[] = {
        {MS::Normal, false, true, 0, 0}, {MS::Normal, true, true, 2, 2}, {MS::DownOutside, true, true, 0, 0},
        {MS::Down, false, true, 2, 2},   {MS::Hover, true, true, 1, 1},  {MS::Hover, false, false, 1, 3},
        {MS::Normal, true, false, 2, 3}, {42, false, true, 0, 0},
    };
    const int tile = 20;
    const QImage three = addressedStrip(tile, 3 * tile);
    const QImage four = addressedStrip(tile, 4 * tile);
    Host threeHost;
    Host fourHost;
    auto threeLayer = std::make_shared<ThreeTileLayer>();
    threeLayer->tiles = three;
    auto fourLayer = std::make_shared<FourTileLayer>();
    fourLayer->tiles = four;
    threeHost.button->addLayer(threeLayer);
    fourHost.button->addLayer(fourLayer);
    // The button gets exactly the size of one tile, so the whole rendered image can be compared
    // without any background.
    threeHost.button->resize(tile, tile);
    fourHost.button->resize(tile, tile);
    for (const Case& c : cases) {
        for (Host* host : {&threeHost, &fourHost}) {
            host->button->setEnabled(c.enabled);
            host->button->setMouseState(c.state);
            host->button->setPressed(c.pressed);
        }
        const QImage threeImage = rendered(*threeHost.button);
        const QImage fourImage = rendered(*fourHost.button);
        for (int y = 0; y < tile; ++y) {
            for (int x = 0; x < tile; ++x) {
                // For row 2, the pixel at y = 5 must come from 2 * 20 + 5 = 45 in the strip.
                ASSERT_EQ(threeImage.pixelColor(x, y), three.pixelColor(x, c.threeRow * tile + y))
                    << "three, state " << c.state << " at " << x << "," << y;
                ASSERT_EQ(fourImage.pixelColor(x, y), four.pixelColor(x, c.fourRow * tile + y))
                    << "four, state " << c.state << " at " << x << "," << y;
            }
        }
    }
}

TEST(LayeredButton, TileIsDrawnAtItsOwnSizeAndRemainderRowsNeverShow)
{
    // 30 x 91 in three rows: tiles of 30; row 2 comes from y = 60 to 89, row 90 never shows.
    const QImage picture = addressedStrip(30, 91);
    // The button is larger than the 30 x 30 tile, so a stretched tile would show up as colour
    // where background is expected.
    Host host(LayeredButton::Behaviors::Springy, 40, 40);
    auto layer = std::make_shared<ThreeTileLayer>();
    layer->tiles = picture;
    host.button->addLayer(layer);
    host.button->setMouseState(MS::Down);
    const QImage image = rendered(*host.button);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(image.pixelColor(x, y), x < 30 && y < 30 ? picture.pixelColor(x, 60 + y) : background())
                << x << "," << y;
}

TEST(LayeredButton, LayersPaintInOrderOverTheBackdropWhenAskedThenCustomPaint)
{
    Host host(LayeredButton::Behaviors::Springy, 12, 12);
    QImage backdrop(12, 12, QImage::Format_ARGB32);
    backdrop.fill(Qt::yellow);
    host.button->setCanvasBackdrop(backdrop);
    auto first = std::make_shared<ThreeTileLayer>();
    first->tiles = strip(3, 1, 8, 8); // 8 x 8 tile over the top-left
    auto second = std::make_shared<ThreeTileLayer>();
    second->tiles = strip(3, 1, 4, 4); // row 0 is the same colour, smaller: paint it over in another
    // Fills all three rows, so the layer is blue whichever row is chosen.
    second->tiles.fill(Qt::blue);
    host.button->addLayer(first);
    // A plain base layer between the two must leave the expected colours as they are.
    host.button->addLayer(std::make_shared<BaseButtonLayer>());
    host.button->addLayer(second);
    host.button->overlay = [](QPainter& painter) { painter.fillRect(0, 0, 1, 1, Qt::black); };

    QImage image = rendered(*host.button);
    // Each sampled pixel isolates one stage: (11, 11) lies outside both layers, (0, 0) is under
    // the overlay, (2, 2) is inside both tiles and (6, 6) only inside the first.
    EXPECT_EQ(image.pixelColor(11, 11), background()); // backdrop not painted while drawBackdrop is off
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(6, 6), rowColour(0));

    // The backdrop was set earlier; turning on the flag is enough for the next rendering to use
    // it, and it must stay beneath the layers.
    host.button->drawBackdrop = true;
    image = rendered(*host.button);
    EXPECT_EQ(image.pixelColor(11, 11), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(6, 6), rowColour(0));
}

TEST(PictureTile, DerivesTruncatedTileSizesAndGuardsEmptyGrids)
{
    const QImage picture = addressedStrip(20, 70);
    const PictureTile tile(picture, 4, 2, 3, 1);
    // 70 / 4 is cut to 17, and the source row starts at 3 * 17 = 51. G::tileSourceRect keeps the
    // fraction and would start at 52.5.
    EXPECT_EQ(tile.height, 17);
    EXPECT_EQ(tile.width, 10);
    QImage target(20, 20, QImage::Format_ARGB32);
    target.fill(background());
    {
        QPainter painter(&target);
        tile.draw(painter, 2, 3);
        // An empty grid and row 4 of a four-row grid must both draw nothing. They aim at the
        // top-left corner, which the valid tile at (2, 3) leaves as background, so stray paint
        // would be seen.
        PictureTile(picture, 0, 0, 0, 0).draw(painter, 0, 0);
        PictureTile(picture, 4, 2, 4, 0).draw(painter, 0, 0);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 2 && x < 12 && y >= 3 && y < 20;
            ASSERT_EQ(target.pixelColor(x, y),
                      inside ? picture.pixelColor(10 + x - 2, 51 + y - 3) : background())
                << x << "," << y;
        }
    EXPECT_EQ(PictureTile(picture, 0, 0, 0, 0).width, 0);
}
